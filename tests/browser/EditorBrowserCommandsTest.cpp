#include "ContentBrowserTestKit.h"
#include "framework/parameters/ParameterManager.h"
#include "gui/support/MemorySkin.h"
#include "gui/support/WidgetTestSupport.h"
#include "instrument/VelmoraContentTypes.h"

#include <VelmoraParameterIds.h>
#include <gtest/gtest.h>

namespace EditorBrowserCommandsTest
{

// The product editor's preset name commands and its browsers shown in place:
// each type's "Cancel" brings back what the type held at show, a second
// browse closes the browser, and previous, next, init, reload and save act
// on the display's type.

using namespace ContentBrowserTestKit;

namespace
{
VelmoraEditor& productEditor (Instrument& instrument)
{
    return dynamic_cast<VelmoraEditor&> (instrument.editor());
}

/** Everything a browser of the type can change: its parameters, both
    pattern banks with their reference copies, and the randomizer. */
juce::String contentOf (Instrument& instrument, ContentKind type)
{
    auto& velmora = instrument.velmora();
    juce::String text = instrument.stateOf (type);

    auto& content = velmora.getContent();

    for (auto* bank : { &content.getSequencerBank(), &content.getSequencerBackupBank(), &content.getArpeggiatorBank(),
                        &content.getArpeggiatorBackupBank() })
        text << bank->toTree (true).toXmlString();

    return text + velmora.getContent().getRandomizerPreset().toTree (true).toXmlString();
}

/** Changes what the type holds beyond its current item: a parameter of the
    type, a pattern in another slot of the bank, the randomizer's octaves. */
void editAfterTheLoad (Instrument& instrument, ContentKind type)
{
    auto& velmora = instrument.velmora();
    auto& manager = velmora.getParameterManager();

    if (type == ContentKind::sequencerPatterns || type == ContentKind::arpeggiatorPatterns)
    {
        auto& bank = type == ContentKind::sequencerPatterns ? velmora.getContent().getSequencerBank()
                                                            : velmora.getContent().getArpeggiatorBank();
        auto* other = bank.getPattern ((manager.getIntValue (ParamId::selectedPattern) + 1) % PatternBank::numPatterns);
        other->setLength (other->getLength() == 5 ? 6 : 5);
        return;
    }

    if (type == ContentKind::randomizer)
    {
        auto preset = velmora.getContent().getRandomizerPreset();
        preset.allowedOctaves = { 1 };
        velmora.getContent().applyRandomizerPreset (preset);
        return;
    }

    const auto ranges = VelmoraContentTypes::rangesOf (type);

    for (int position = 0; position < manager.getNumParameters(); ++position)
        if (auto* parameter = manager.getParameterAt (position);
            ranges.contains (parameter->getIndex()) && dynamic_cast<StringParameter*> (parameter) == nullptr)
        {
            parameter->setNormalisedValue (parameter->getNormalisedValue() < 0.5f ? 0.9f : 0.1f, true);
            return;
        }
}

ContentItem* itemNamed (Instrument& instrument, ContentKind type, const juce::String& name)
{
    auto* factory = instrument.velmora().getContent().getFactorySource (type);
    return factory != nullptr ? factory->findItem (name) : nullptr;
}

/** A skin's display of the name of a type's item, whose commands reach the
    editor as a click on it sends them. */
struct NameDisplay
{
    NameDisplay (Velmora& velmora, const juce::String& name)
        : skin (&velmora.getParameterManager()),
          display (WidgetTestSupport::element (
                       ("<PresetNameDisplay name=\"" + name + "\" w=\"200\" h=\"24\"/>").toRawUTF8()),
                   skin)
    {
        display.setComponentID (name);
    }

    MemorySkin skin;
    PresetNameDisplay display;
};

/** The first listed item other than the current one. */
juce::String anotherItem (ContentBrowser& browser)
{
    auto& results = browser.getResultsList();
    auto* current = results.getCurrentItem();

    for (const auto& name : results.getShownNames())
        if (current == nullptr || name != current->name)
            return name;

    return {};
}
} // namespace

TEST (ProductEditorBrowserCommands, CancelBringsBackWhatEachTypeHeldAtShowAndReloadFindsIt)
{
    for (const auto type : { ContentKind::scene, ContentKind::synthesis, ContentKind::calibration, ContentKind::delay,
                             ContentKind::limiter, ContentKind::sequencerPatterns, ContentKind::arpeggiatorPatterns,
                             ContentKind::randomizer })
    {
        SCOPED_TRACE (ContentKinds::indexOf (type));
        Instrument instrument;
        auto& editor = productEditor (instrument);
        auto& browser = *editor.getContentBrowser (type);
        const auto atShow = contentOf (instrument, type);

        editor.internalBrowserShow (type);
        ASSERT_TRUE (browser.isOpen());
        EXPECT_EQ (editor.getOpenBrowserType(), type);
        EXPECT_EQ (browser.getBoundsInParent(), editor.getBrowserArea (type));

        const auto other = anotherItem (browser);
        ASSERT_TRUE (other.isNotEmpty());
        browser.getResultsList().selectItem (itemNamed (instrument, type, other), true, true);
        pumpMessages (20);
        editAfterTheLoad (instrument, type);
        ASSERT_NE (contentOf (instrument, type), atShow);

        browser.getCancelButton().triggerClick();
        pumpMessages (40);
        EXPECT_FALSE (browser.isOpen());
        EXPECT_TRUE (editor.getOpenBrowserType().isNone());
        EXPECT_EQ (contentOf (instrument, type), atShow);

        // The reference copies came back too: a reload finds what was
        // current at show, not the cancelled item.
        instrument.velmora().getContent().revert (type);
        pumpMessages (20);
        EXPECT_EQ (contentOf (instrument, type), atShow);
    }
}

// One snapshot serves every browser: a Cancel brings back what the open
// browser's type held at its own show, not at an earlier browser's.
TEST (ProductEditorBrowserCommands, CancelAfterAnotherBrowserWasOpenBringsBackTheStateAtTheLastShow)
{
    constexpr auto synthesisPresets = ContentKind::synthesis;
    Instrument instrument;
    auto& editor = productEditor (instrument);
    auto& browser = *editor.getContentBrowser (synthesisPresets);

    for (const auto earlier : { ContentKind::scene, ContentKind::synthesis, ContentKind::sequencerPatterns })
    {
        SCOPED_TRACE (ContentKinds::indexOf (earlier));
        editor.internalBrowserShow (earlier);
        editor.closeProductBrowsers();
        editAfterTheLoad (instrument, synthesisPresets);
        const auto atShow = contentOf (instrument, synthesisPresets);

        editor.internalBrowserShow (synthesisPresets);
        browser.getResultsList().selectItem (itemNamed (instrument, synthesisPresets, anotherItem (browser)), true,
                                             true);
        pumpMessages (20);
        ASSERT_NE (contentOf (instrument, synthesisPresets), atShow);
        browser.getCancelButton().triggerClick();
        pumpMessages (40);
        EXPECT_EQ (contentOf (instrument, synthesisPresets), atShow);
    }
}

TEST (ProductEditorBrowserCommands, BrowseShowsOneBrowserInPlaceAndASecondBrowseKeepsTheItem)
{
    Instrument instrument;
    auto& editor = productEditor (instrument);
    auto& synthesisBrowser = *editor.getContentBrowser (synthesis);
    auto& delayBrowser = *editor.getContentBrowser (ContentKind::delay);

    editor.internalBrowserShow (synthesis);
    EXPECT_TRUE (synthesisBrowser.isVisible());
    EXPECT_FALSE (synthesisBrowser.isShownInFront());
    const auto chosen = anotherItem (synthesisBrowser);
    synthesisBrowser.getResultsList().selectItem (itemNamed (instrument, synthesis, chosen), true, true);
    pumpMessages (20);
    const auto loaded = instrument.stateOf (synthesis);

    // Another type's browse closes the open one as accepted.
    editor.internalBrowserShow (ContentKind::delay);
    EXPECT_FALSE (synthesisBrowser.isVisible());
    EXPECT_TRUE (delayBrowser.isVisible());
    EXPECT_EQ (editor.getOpenBrowserType(), ContentKind::delay);
    EXPECT_EQ (instrument.stateOf (synthesis), loaded);

    editor.internalBrowserShow (ContentKind::delay);
    EXPECT_FALSE (delayBrowser.isVisible());
    EXPECT_TRUE (editor.getOpenBrowserType().isNone());
    EXPECT_EQ (instrument.velmora().getContent().getCurrentItemName (synthesis), chosen);

    // The distortion models have no browser outside developer mode: their
    // browse shows the menu of models instead.
    ASSERT_FALSE (instrument.velmora().getFolders().isDeveloperMode());
    int menusShown = 0;
    editor.setMenuShower ([&menusShown] (auto&&...) { ++menusShown; });
    editor.internalBrowserShow (ContentKind::distortion);
    EXPECT_EQ (menusShown, 1);
    EXPECT_FALSE (editor.getContentBrowser (ContentKind::distortion)->isVisible());
    EXPECT_TRUE (editor.getOpenBrowserType().isNone());

    // Without the skin's sections a browser covers the editor; there is no
    // area for a type the editor does not have.
    EXPECT_EQ (editor.getBrowserArea (ContentKind::scene), editor.getLocalBounds());
    EXPECT_EQ (editor.getBrowserArea (ContentKind::randomizer), editor.getLocalBounds());
    EXPECT_TRUE (editor.getBrowserArea (ContentTypeId (ContentKinds::count)).isEmpty());
    EXPECT_TRUE (editor.getBrowserArea (ContentTypeId()).isEmpty());
}

TEST (ProductEditorBrowserCommands, EachDisplayNamesItsTypeByTheSelectedInsertAndThePlayMode)
{
    Instrument instrument;
    auto& editor = productEditor (instrument);
    auto& manager = instrument.velmora().getParameterManager();
    manager.setIntValue (ParamId::selectedInsert, 2);
    manager.setIntValue (ParamId::playMode, 2);

    struct Case
    {
        const char* name;
        ContentKind type;
    };

    for (const auto& c :
         { Case { "PresetName", ContentKind::scene }, Case { "Synthesis Preset Name", ContentKind::synthesis },
           Case { "Calibration Preset Name", ContentKind::calibration },
           Case { "DistortionModelName", ContentKind::distortion }, Case { "InsertModelName", ContentKind::reverb },
           Case { "InsertModelName Alt", ContentKind::reverb },
           Case { "Pattern Name", ContentKind::arpeggiatorPatterns },
           Case { "Pattern Name Alt", ContentKind::sequencerPatterns },
           Case { "Randomizer Preset", ContentKind::randomizer }, Case { "Other", ContentKind::scene } })
    {
        juce::Component display;
        display.setComponentID (c.name);
        EXPECT_EQ (editor.getContentTypeOfDisplay (&display), c.type) << c.name;
    }

    juce::Component pattern;
    pattern.setComponentID ("Pattern Name");
    manager.setIntValue (ParamId::playMode, 1);
    EXPECT_EQ (editor.getContentTypeOfDisplay (&pattern), ContentKind::sequencerPatterns);
    EXPECT_EQ (editor.getContentTypeOfDisplay (nullptr), ContentKind::scene);
}

TEST (ProductEditorBrowserCommands, PreviousNextInitReloadAndSaveActOnTheDisplaysType)
{
    constexpr auto calibration = ContentKind::calibration;
    Instrument instrument;
    auto& editor = productEditor (instrument);
    auto& velmora = instrument.velmora();
    auto& browser = *editor.getContentBrowser (calibration);
    auto& results = browser.getResultsList();
    const auto names = results.getShownNames();
    ASSERT_EQ (names, juce::StringArray ({ "Ideal Mirel", "Worn Mirel" }));

    NameDisplay calibrationName (velmora, "Calibration Preset Name");
    const auto command = [&] (int which)
    {
        editor.presetNameDisplayCommand (&calibrationName.display, which);
        pumpMessages (20);
    };

    results.selectItem (itemNamed (instrument, calibration, names[0]), true, true);
    command (PresetNameDisplay::commandNext);
    EXPECT_EQ (velmora.getContent().getCurrentItemName (calibration), names[1]);
    command (PresetNameDisplay::commandNext);
    EXPECT_EQ (velmora.getContent().getCurrentItemName (calibration), names[1]);
    command (PresetNameDisplay::commandPrevious);
    EXPECT_EQ (velmora.getContent().getCurrentItemName (calibration), names[0]);
    command (PresetNameDisplay::commandNext);

    // Reload: an edit goes, the item stays.
    const auto loaded = instrument.stateOf (calibration);
    editAfterTheLoad (instrument, calibration);
    ASSERT_NE (instrument.stateOf (calibration), loaded);
    command (PresetNameDisplay::commandReload);
    EXPECT_EQ (instrument.stateOf (calibration), loaded);

    // Init loads the type's default item and leaves nothing selected.
    command (PresetNameDisplay::commandInit);
    EXPECT_EQ (velmora.getContent().getCurrentItemName (calibration), "Ideal Mirel");
    EXPECT_EQ (results.getCurrentItem(), nullptr);

    // None of these touched the scene's browser; an unknown command does
    // nothing; save proposes the current name.
    EXPECT_EQ (editor.getContentBrowser (ContentKind::scene)->getResultsList().getCurrentItem(), nullptr);
    command (64);
    EXPECT_EQ (browser.getNameWindow(), nullptr);
    EXPECT_FALSE (browser.isVisible());
    command (PresetNameDisplay::commandSave);
    auto* prompt = browser.getNameWindow();
    ASSERT_NE (prompt, nullptr);
    EXPECT_EQ (prompt->getText(), "Ideal Mirel");

    command (PresetNameDisplay::commandBrowse);
    EXPECT_EQ (editor.getOpenBrowserType(), calibration);
}

// The randomizer keeps a reference beside its live preset, as the pattern
// banks do: an edit made before the browser opened stays an edit after a
// Cancel, and "Reload" still goes back to the item loaded before it.
TEST (ProductEditorBrowserCommands, RandomizerCancelKeepsAnEditMadeBeforeShowOutOfTheReference)
{
    constexpr auto randomizerPresets = ContentKind::randomizer;
    Instrument instrument;
    auto& editor = productEditor (instrument);
    auto& velmora = instrument.velmora();
    auto& browser = *editor.getContentBrowser (randomizerPresets);
    const auto textOf = [] (const RandomizerPreset& preset) { return preset.toTree (true).toXmlString(); };
    const auto loaded = textOf (velmora.getContent().getBackupRandomizerPreset());

    velmora.getContent().getRandomizer().toggleNote (4);
    const auto edited = textOf (velmora.getContent().getRandomizerPreset());
    ASSERT_NE (edited, loaded);

    editor.internalBrowserShow (randomizerPresets);
    browser.getResultsList().selectItem (itemNamed (instrument, randomizerPresets, anotherItem (browser)), true, true);
    pumpMessages (20);
    ASSERT_NE (textOf (velmora.getContent().getRandomizerPreset()), edited);
    browser.getCancelButton().triggerClick();
    pumpMessages (40);

    EXPECT_EQ (textOf (velmora.getContent().getRandomizerPreset()), edited);
    EXPECT_EQ (textOf (velmora.getContent().getBackupRandomizerPreset()), loaded);

    velmora.getContent().revert (randomizerPresets);
    EXPECT_EQ (textOf (velmora.getContent().getRandomizerPreset()), loaded);
}

// Init needs nothing of a browser never built: it has no selection to
// clear, and building its panes (the costly part of a browser) would be
// wasted, its saved state staying as loaded.
TEST (ProductEditorBrowserCommands, InitLeavesABrowserNeverBuiltUnbuilt)
{
    constexpr auto calibration = ContentKind::calibration;
    Instrument instrument;
    auto& editor = productEditor (instrument);
    auto& velmora = instrument.velmora();
    auto& browser = *editor.getContentBrowser (calibration);
    ASSERT_TRUE (velmora.getContent().loadItem ("Worn Mirel", calibration));
    const auto state = browser.saveState().toXmlString();

    NameDisplay calibrationName (velmora, "Calibration Preset Name");
    editor.presetNameDisplayCommand (&calibrationName.display, PresetNameDisplay::commandInit);
    pumpMessages (20);

    EXPECT_EQ (velmora.getContent().getCurrentItemName (calibration), "Ideal Mirel");
    EXPECT_FALSE (browser.arePanesBuilt());
    EXPECT_EQ (browser.saveState().toXmlString(), state);
}

// An item loaded without the browser (the restored scene, an item of another
// kind's menu, one edited since) is where the arrows step from and where the
// browser opens, highlighted; the next arrow no longer jumps to the top.
TEST (ProductEditorBrowserCommands, TheArrowsStepFromTheLoadedItemAndTheBrowserOpensOnIt)
{
    constexpr auto scene = ContentKind::scene;
    Instrument instrument;
    auto& editor = productEditor (instrument);
    auto& velmora = instrument.velmora();
    auto& results = editor.getContentBrowser (scene)->getResultsList();
    const auto names = results.getShownNames();
    const auto loaded = names.indexOf (velmora.getContent().getCurrentItemName (scene));
    // The restored scene sits among the others, with two before it.
    ASSERT_GT (loaded, 1) << velmora.getContent().getCurrentItemName (scene);
    ASSERT_LT (loaded + 2, names.size());
    ASSERT_EQ (results.getCurrentItem(), nullptr);

    NameDisplay sceneName (velmora, "Scene Name");
    const auto command = [&] (int which)
    {
        editor.presetNameDisplayCommand (&sceneName.display, which);
        pumpMessages (20);
    };

    command (PresetNameDisplay::commandNext);
    EXPECT_EQ (velmora.getContent().getCurrentItemName (scene), names[loaded + 1]);
    command (PresetNameDisplay::commandPrevious);
    EXPECT_EQ (velmora.getContent().getCurrentItemName (scene), names[loaded]);

    // Loaded past the browser, then edited: the arrows still start there.
    ASSERT_TRUE (velmora.getContent().loadItem (names[loaded - 1], scene));
    editAfterTheLoad (instrument, scene);
    pumpMessages (20);
    ASSERT_EQ (velmora.getContent().getCurrentItemName (scene), "*" + names[loaded - 1]);
    command (PresetNameDisplay::commandPrevious);
    EXPECT_EQ (velmora.getContent().getCurrentItemName (scene), names[loaded - 2]);

    // Loaded past the browser, the item is current and lit when it opens.
    ASSERT_TRUE (velmora.getContent().loadItem (names[loaded + 2], scene));
    command (PresetNameDisplay::commandBrowse);
    auto* current = results.getCurrentItem();
    ASSERT_NE (current, nullptr);
    EXPECT_EQ (current->name, names[loaded + 2]);
    EXPECT_EQ (results.getSelectedNames(), juce::StringArray (names[loaded + 2]));
    auto* tile = results.findTile (names[loaded + 2]);
    ASSERT_NE (tile, nullptr);
    EXPECT_TRUE (tile->isSelected());
    EXPECT_EQ (velmora.getContent().getCurrentItemName (scene), names[loaded + 2]) << "opening loads nothing";
}

} // namespace EditorBrowserCommandsTest
