/*
 * Drives a product with generic presets through its preset name display and through a MIDI
 * controller, and checks which item ends up loaded. The fixture lays out presets and a skin on
 * disk, starts the processor on them, adds two user presets and opens the editor window. A test
 * then sends display commands as a click would, and reads the result from the content types, the
 * parameters and the browser's list. The browser's selection and the currently loaded item are
 * separate state, and several tests turn on the difference between them.
 */
#include "browser/ContentBrowser.h"
#include "browser/ResultsList.h"
#include "editor/EditorTestSupport.h"
#include "framework/content/ContentTestKit.h"
#include "framework/plugin/GenericPresetContent.h"
#include "gui/support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace GenericPresetCommandsTest
{

// A product with generic presets gets the editor base's preset commands on
// its skin's "PresetName" display and on the common preset buttons.

namespace
{
/** Generic presets over "Cutoff" and "Resonance" whose default item is the
    factory's "Bass", with the editor base. */
class GenericPlugin : public ContentTestKit::PresetPlugin
{
public:
    explicit GenericPlugin (const PackageKey& skinKey) : key (skinKey)
    {
        // Installed in the constructor, so the content is in place before the processor is given
        // the product. The last setting, "Bass", is the item that Init loads in the tests below.
        installContent (std::make_unique<GenericPresetContent> (
            *this, GenericPresetContent::Settings { "Presets", 2, "1.2", ContentTestKit::extension, "Bass" }));
    }

    // The empty theme goes with a skin that lies straight in the Skins folder, not in a theme's
    // subfolder. The width 1200 matches both the skin's file name and its root panel.
    PluginEditorInterface* createEditor() override { return new FixtureEditor (*this, key, 1200, {}); }

private:
    PackageKey key;
};

// A running product with its editor window open. The order in the constructor matters: files
// first, then the processor that reads them, then the user presets, which need the processor's
// parameters, and the window last.
struct Fixture
{
    Fixture()
    {
        // Set before the processor is made, since the processor is given these roots when it is
        // constructed.
        folders.roots.appDataIsBundleResources = true;
        const auto appData = folders.roots.appDataRoot;
        appData.getChildFile ("Presets").createDirectory();
        juce::File (VELMORA_TEST_GENERIC_PRESETS_PACKAGE).copyFileTo (appData.getChildFile ("Presets/Presets.nvkpkg"));

        appData.getChildFile ("Skins").createDirectory();
        skins.addText ("main.nvkgui", "<PluginEditor gui_ver=\"10021\"><Panel name=\"Root\" w=\"1200\" h=\"700\">"
                                      "<controls><PresetNameDisplay name=\"PresetName\" x=\"10\" y=\"10\" w=\"300\" "
                                      "h=\"24\" param=\"Preset Name\"/></controls></Panel></PluginEditor>");
        skins.pack ("1200.nvkskin").copyFileTo (appData.getChildFile ("Skins/1200.nvkskin"));

        processor = std::make_unique<PluginAudioProcessor> (
            stereoOutputOnly(), std::make_unique<GenericPlugin> (skins.getPublicKey()), &folders.roots);

        // The user folder is asked of the running plug-in, so these presets are written after its
        // start; the refresh makes the user source list them before the window opens.
        const auto userFolder = plugin().getContentTypes().getUserFolder (ContentTypes::mainType);
        ContentTestKit::writePreset (userFolder, { "High", 90.0f }, parameters());
        ContentTestKit::writePreset (userFolder, { "Low", 10.0f }, parameters());
        plugin().getContentTypes().getUserSource (ContentTypes::mainType)->refresh (true);
        window.reset (processor->createEditor());
    }

    BasePlugin& plugin() { return processor->getPlugin(); }
    ParameterManager& parameters() { return plugin().getParameterManager(); }
    // Needs the open window: without an editor component there would be nothing to dereference.
    // The cast to a reference throws if the editor is of another class.
    FixtureEditor& editor() { return dynamic_cast<FixtureEditor&> (*plugin().getEditorComponent()); }
    ContentBrowser& browser() { return *editor().getGenericBrowser(); }
    float cutoff() { return parameters().getParameter (0)->getValue(); }
    juce::String currentItem() { return plugin().getContentTypes().getCurrentItemName (ContentTypes::mainType); }

    // Members are destroyed from the bottom up: the window goes before the processor that made it,
    // and the processor before the scratch folders it was given.
    SkinPackageFixture skins;
    ScratchFolders folders;
    std::unique_ptr<PluginAudioProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> window;
};
} // namespace

TEST (GenericPresetCommands, TheBaseOffersInitAndReloadOnThePresetNameDisplay)
{
    Fixture fixture;
    auto* display = fixture.editor().getPresetNameDisplay();
    ASSERT_NE (display, nullptr);
    // An exact match, so an additional flag fails too. Next, previous and save are not among the
    // flags, although the display's listeners act on them in the next test.
    EXPECT_EQ (display->getCommandFlags(),
               PresetNameDisplay::commandBrowse | PresetNameDisplay::commandInit | PresetNameDisplay::commandReload);
}

TEST (GenericPresetCommands, TheDisplayStepsBrowsesSavesInitsAndReloads)
{
    Fixture fixture;
    auto& editor = fixture.editor();
    auto& display = *editor.getPresetNameDisplay();
    auto& results = fixture.browser().getResultsList();
    const auto shown = results.getShownNames();
    // The two user presets "High" and "Low" and two items from the package. The steps below go by
    // position in this list, so they don't depend on how it is sorted.
    ASSERT_EQ (shown.size(), 4);

    // Next from no selection takes the first item and loads it; previous
    // steps back.
    display.notifyListeners (PresetNameDisplay::commandNext);
    display.notifyListeners (PresetNameDisplay::commandNext);
    EXPECT_EQ (fixture.currentItem(), shown[1]);
    display.notifyListeners (PresetNameDisplay::commandPrevious);
    EXPECT_EQ (fixture.currentItem(), shown[0]);

    // Browse shows the browser in front, and again closes it keeping the item.
    display.notifyListeners (PresetNameDisplay::commandBrowse);
    EXPECT_TRUE (fixture.browser().isOpen());
    // Either mode counts as being in front, so the test does not fix which of the two the editor
    // picks.
    EXPECT_TRUE (editor.containsComponent (&fixture.browser(), FrontWindow::modalMode)
                 || editor.containsComponent (&fixture.browser(), FrontWindow::coveredMode));
    display.notifyListeners (PresetNameDisplay::commandBrowse);
    EXPECT_FALSE (fixture.browser().isOpen());
    EXPECT_EQ (fixture.currentItem(), shown[0]);

    // Reload brings the item's values back over an edit.
    const auto loaded = fixture.cutoff();
    // Moves the cutoff away from the value just noted, so that the reload has something to undo.
    fixture.parameters().setValueFromText (0, "55");
    display.notifyListeners (PresetNameDisplay::commandReload);
    EXPECT_FLOAT_EQ (fixture.cutoff(), loaded);

    // Init loads the factory's default item and leaves no selection.
    display.notifyListeners (PresetNameDisplay::commandInit);
    EXPECT_EQ (fixture.currentItem(), "Bass");
    EXPECT_FLOAT_EQ (fixture.cutoff(), 5.0f);
    // "Bass" is current while the list has nothing selected: Init goes past the browser's
    // selection.
    EXPECT_TRUE (results.getSelectedItems().isEmpty());

    // Save proposes the current item's name.
    display.notifyListeners (PresetNameDisplay::commandSave);
    auto* prompt = fixture.browser().getNameWindow();
    ASSERT_NE (prompt, nullptr);
    EXPECT_EQ (prompt->getText(), "Bass");
}

TEST (GenericPresetCommands, TheArrowsStepFromTheLoadedItemNotFromAStaleSelection)
{
    Fixture fixture;
    auto& display = *fixture.editor().getPresetNameDisplay();
    const auto shown = fixture.browser().getResultsList().getShownNames();
    ASSERT_EQ (shown.size(), 4);

    // The list selects the first item; then the host or a program change
    // loads the third one without the browser.
    display.notifyListeners (PresetNameDisplay::commandNext);
    ASSERT_EQ (fixture.currentItem(), shown[0]);
    // The third name may belong to a user preset or to a factory one, depending on the sort order,
    // so the source that has it is looked up first.
    auto* loaded =
        fixture.plugin().getContentTypes().getUserSource (ContentTypes::mainType)->findItem (shown[2]) != nullptr
            ? fixture.plugin().getContentTypes().getUserSource (ContentTypes::mainType)
            : fixture.plugin().getContentTypes().getFactorySource (ContentTypes::mainType);
    ASSERT_TRUE (loaded->loadItemByName (shown[2]));

    // From the loaded shown[2] this gives shown[3]; a step from the list's old selection,
    // shown[0], would give shown[1]. The two steps back then pass shown[2] and end on shown[1].
    display.notifyListeners (PresetNameDisplay::commandNext);
    EXPECT_EQ (fixture.currentItem(), shown[3]);
    display.notifyListeners (PresetNameDisplay::commandPrevious);
    display.notifyListeners (PresetNameDisplay::commandPrevious);
    EXPECT_EQ (fixture.currentItem(), shown[1]);
}

TEST (GenericPresetCommands, TheCommonPresetButtonsActOnTheDisplayFromAControllerAndOtherDisplaysDoNothing)
{
    Fixture fixture;
    auto& editor = fixture.editor();
    auto& map = fixture.plugin().getMidiControlMap();
    const auto shown = fixture.browser().getResultsList().getShownNames();
    // Controller 30 now drives the "next" parameter, whose change the editor has to turn into a
    // display command.
    map.assign (fixture.parameters().getParameter (ParameterManager::presetNextIndex), 30);

    auto& next = *fixture.parameters().getParameter (ParameterManager::presetNextIndex);

    // A button's press and release. The listeners must hear both, yet the pair counts as one step:
    // if the release stepped as well, shown[1] would be loaded below and not shown[0].
    for (const auto value : { 127, 0 })
        EXPECT_TRUE (changeAndWaitForListeners (next,
                                                [&map, value]
                                                {
                                                    // The controller message arrives on a thread other
                                                    // than the message thread, as it would from audio
                                                    // processing. The join ends that thread before the
                                                    // message loop is pumped, so the step has to come
                                                    // through the asynchronous listeners.
                                                    std::thread audio ([&map, value]
                                                                       { map.handleControllerMessage (30, value); });
                                                    audio.join();
                                                }));

    EXPECT_EQ (fixture.currentItem(), shown[0]);

    // A command from anything but the skin's display is not the base's.
    const auto before = fixture.currentItem();
    // FixtureEditor's override notes the command and passes it on, so it is the base class that
    // has to ignore the null display.
    editor.presetNameDisplayCommand (nullptr, PresetNameDisplay::commandNext);
    editor.presetNameDisplayCommand (nullptr, PresetNameDisplay::commandInit);
    EXPECT_EQ (fixture.currentItem(), before);
}
} // namespace GenericPresetCommandsTest
