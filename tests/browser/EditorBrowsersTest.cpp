/*
 * Checks how the plug-in editors hold and drive their content browsers. Four tests start an
 * Instrument and ask its editor for the browser of a content kind, then look at the setup, the
 * late building of panes, the state saved to XML and read back by another instance, and the
 * closing of open browsers. The last test builds a BasePluginEditor by hand over a started content
 * kit and follows one cutoff value through show, selection and close. Each test makes its own
 * instrument or kit.
 */
#include "ContentBrowserTestKit.h"
#include "framework/content/ContentTestKit.h"
#include "gui/support/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace EditorBrowsersTest
{

// The editors' browsers: the product editor's twelve, made with every
// instance (their panes only when first used) and kept in the editor's
// state, and the editor base's generic browser of plug-ins with generic
// presets.

using namespace ContentBrowserTestKit;

TEST (ProductEditorBrowsers, EachContentTypeHasAHiddenBrowserInTheEditorWithTheBrowsersLook)
{
    Instrument instrument;
    auto& editor = instrument.editor();
    juce::Array<ContentBrowser*> seen;

    for (const auto kind : ContentKinds::all)
    {
        auto* browser = editor.getContentBrowser (kind);
        ASSERT_NE (browser, nullptr) << ContentKinds::indexOf (kind);
        // An id outside the kinds is answered with the scene browser, as checked after the loop,
        // so a non-null result alone would not prove that a kind has a browser of its own.
        EXPECT_FALSE (seen.contains (browser));
        seen.add (browser);
        EXPECT_EQ (browser->getContentType(), ContentTypeId (kind));
        EXPECT_EQ (browser->getTitleLabel().getText(), instrument.velmora().getContent().getTypeName (kind));
        EXPECT_EQ (browser->getParentComponent(), &editor);
        EXPECT_FALSE (browser->isVisible());
        // Both sides are pointers, so this asks for the very object the editor owns and not for a
        // look that merely resembles it.
        EXPECT_EQ (&browser->getLookAndFeel(), (juce::LookAndFeel*) &editor.getBrowserLookAndFeel());
        // Distortion is the one kind whose items can be neither dragged nor exported as files.
        EXPECT_EQ (browser->isItemDragAllowed(), kind != ContentKind::distortion) << ContentKinds::indexOf (kind);
        EXPECT_EQ (browser->isFileExportAllowed(), kind != ContentKind::distortion) << ContentKinds::indexOf (kind);
    }

    // The count used as an id, and a default-made id, both lead to the scene browser, so callers
    // with such ids get a browser to work with.
    EXPECT_EQ (editor.getContentBrowser (ContentTypeId (ContentKinds::count)),
               editor.getContentBrowser (ContentKind::scene));
    EXPECT_EQ (editor.getContentBrowser (ContentTypeId()), editor.getContentBrowser (ContentKind::scene));
    EXPECT_EQ (editor.getContentBrowser (ContentKind::delay)->getResources().itemNoun, "model");
    EXPECT_EQ (editor.getContentBrowser (ContentKind::sequencerPatterns)->getResources().kindName, "sequencer");
    EXPECT_EQ (editor.getGenericBrowser(), nullptr);
}

// Every instance makes the editor with its twelve browsers, most never
// opened: their panes are built when first used, and until then each saves
// the very tree its panes save once built.
TEST (ProductEditorBrowsers, APaneIsBuiltOnlyWhenUsedAndSavesTheSameBeforeAsAfter)
{
    Instrument instrument;
    auto& editor = instrument.editor();
    // The result is dropped on purpose: what matters is that saving the whole editor leaves every
    // browser's panes unbuilt, which the next loop checks.
    dynamic_cast<PluginEditorInterface&> (editor).createStateXml (false);

    for (const auto kind : ContentKinds::all)
        EXPECT_FALSE (editor.getContentBrowser (kind)->arePanesBuilt()) << ContentKinds::indexOf (kind);

    editor.getContentBrowser (ContentKind::reverb)->show (false, nullptr);
    EXPECT_TRUE (editor.getContentBrowser (ContentKind::reverb)->arePanesBuilt());
    EXPECT_TRUE (editor.getContentBrowser (ContentKind::reverb)->getResultsList().isVisible());
    EXPECT_FALSE (editor.getContentBrowser (ContentKind::delay)->arePanesBuilt());
    editor.getContentBrowser (ContentKind::reverb)->close (true);

    for (const auto kind : ContentKinds::all)
    {
        // Reverb was shown above, so its panes exist already and its two saves compare a built
        // browser with itself. The other kinds give the real comparison of before and after.
        auto& browser = *editor.getContentBrowser (kind);
        const auto unbuilt = browser.saveState().createXml();
        // Called for its side effect, as asking for the list builds the panes. The pumped messages
        // give work posted by the build time to run before the second save.
        browser.getResultsList();
        GuiTestSupport::pumpMessages (20);
        const auto built = browser.saveState().createXml();
        // Passing false makes the order of attributes count too, so a reordered tree fails as
        // well.
        EXPECT_TRUE (unbuilt->isEquivalentTo (built.get(), false)) << ContentKinds::indexOf (kind) << "\n"
                                                                   << unbuilt->toString().toStdString() << "built\n"
                                                                   << built->toString().toStdString();
    }
}

TEST (ProductEditorBrowsers, TheEditorStateKeepsEveryBrowserAndAnotherInstanceRestoresIt)
{
    // Declared outside the block so that the XML outlives the first instrument, which is gone
    // before the second one is made.
    std::unique_ptr<juce::XmlElement> state;
    {
        Instrument instrument;
        auto& editor = instrument.editor();
        editor.getContentBrowser (ContentKind::delay)->getSearchInput().setText ("Dub", true);
        // A drag of 60 from a width of 200 gives the 260 expected after the restore.
        editor.getContentBrowser (ContentKind::sequencerPatterns)->getLeftResizer().onDrag (200, 60);
        state = dynamic_cast<PluginEditorInterface&> (editor).createStateXml (false);
    }

    ASSERT_NE (state, nullptr);
    // This points into the tree that state owns, so the element added below is part of what the
    // other instance restores.
    auto* browsers = state->getChildByName ("Browsers");
    ASSERT_NE (browsers, nullptr);
    EXPECT_EQ (browsers->getNumChildElements(), 12);
    EXPECT_EQ (browsers->getChildElement (3)->getStringAttribute ("name"), "Distortion Presets");

    // An element of a kind the instrument does not have is skipped.
    auto* foreign = browsers->createNewChildElement ("ContentBrowser");
    foreign->setAttribute ("name", "Wavetables");
    foreign->setAttribute ("search", "x");

    Instrument other;
    auto& editor = other.editor();
    ASSERT_TRUE (dynamic_cast<PluginEditorInterface&> (editor).restoreStateXml (state.get()));
    EXPECT_EQ (editor.getContentBrowser (ContentKind::delay)->getSearchInput().getText(), "Dub");
    EXPECT_EQ (editor.getContentBrowser (ContentKind::sequencerPatterns)->getLeftPaneWidth(), 260);
    EXPECT_EQ (editor.getContentBrowser (ContentKind::scene)->getSearchInput().getText(), "");
}

TEST (ProductEditorBrowsers, ClosingAllBeforeASkinChangeReachesOnlyTheOpenOneAsAccepted)
{
    Instrument instrument;
    auto& editor = dynamic_cast<VelmoraEditor&> (instrument.editor());
    juce::StringArray closes;

    // Each browser gets the callback, so a close that reached an unopened one would add an entry.
    // The kind is captured by value because the loop variable is gone when the callback runs.
    for (const auto kind : ContentKinds::all)
        editor.getContentBrowser (kind)->onClose = [&closes, &editor, kind] (ContentBrowser&, bool accepted)
        { closes.add (editor.getContentBrowser (kind)->getTitleLabel().getText() + (accepted ? " ok" : " cancel")); };

    editor.getContentBrowser (ContentKind::reverb)->show (false, nullptr);
    editor.closeProductBrowsers();
    // The second call finds nothing open and must add no further entry.
    editor.closeProductBrowsers();
    EXPECT_EQ (closes,
               juce::StringArray (editor.getContentBrowser (ContentKind::reverb)->getTitleLabel().getText() + " ok"));
}

// The generic browser's Cancel applies the whole state of type 0 taken at
// show, so an edit made after the last load goes too.
TEST (GenericBrowser, CancelAppliesTheStateTakenAtShow)
{
    ContentTestKit::Started started;
    const auto& manager = started.manager();
    // The two cutoffs differ, 10 and 90, so the value alone tells which preset was loaded.
    ContentTestKit::writePreset (started.userFolder(), { "Low", 10.0f }, manager);
    ContentTestKit::writePreset (started.userFolder(), { "High", 90.0f }, manager);
    started.user().refresh (true);

    BasePluginEditor editor (*started.plugin);
    editor.setSize (800, 600);
    editor.initialise();
    auto* browser = editor.getGenericBrowser();
    ASSERT_NE (browser, nullptr);
    EXPECT_EQ (editor.getContentBrowser (ContentKind::scene), browser);
    EXPECT_EQ (browser->getParentComponent(), &editor);
    EXPECT_EQ (browser->getBounds(), juce::Rectangle<int> (0, 0, 720, 540));
    EXPECT_EQ (browser->getResources().kindName, "main");
    EXPECT_EQ (browser->getResultsList().getShownNames(), juce::StringArray ({ "High", "Low" }));

    // The value goes from 33 at show to 90 by loading High, then to 70 by the edit, and Cancel
    // must bring back 33, not 90.
    started.setCutoff (33.0f);
    browser->show (true, &editor);
    browser->getResultsList().selectItem (started.user().findItem ("High"), true, true);
    EXPECT_FLOAT_EQ (started.cutoff(), 90.0f);
    started.setCutoff (70.0f);
    browser->close (false);
    EXPECT_FLOAT_EQ (started.cutoff(), 33.0f);

    browser->show (true, &editor);
    browser->getResultsList().selectItem (started.user().findItem ("Low"), true, true);
    // Accepting keeps the loaded 10 instead of the 33 that was in force at the second show.
    browser->close (true);
    EXPECT_FLOAT_EQ (started.cutoff(), 10.0f);
}

} // namespace EditorBrowsersTest
