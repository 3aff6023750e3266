/*
 * Drives a content browser through its getters and handlers and checks what it stores: the state
 * tree, the files in the user folder and the messages it reports. Tests built on the kit's Window
 * act on the browser, pump messages so that posted work can arrive, and then compare. Prompts are
 * not clicked: a test takes the open window from the browser, fills in its field and passes a
 * result to alertWindowResult. The expected tree comes from an XML fixture, so a changed outline
 * shows up even when saving and loading still agree with each other.
 */
#include "ContentBrowserTestKit.h"
#include "framework/content/ContentTestKit.h"
#include "framework/content/PresetsPackageContent.h"
#include "framework/files/UnreadableFiles.h"
#include "gui/support/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace ContentBrowserStateTest
{

// What the browser keeps and writes: its state tree, the factory ".filter"
// design, saving the plug-in's state as an item (with the overwrite
// confirmation) and importing dropped files. Files are checked on disk.

using namespace ContentBrowserTestKit;

namespace
{
// The results handed to alertWindowResult in place of a button press: 3 accepts and 0 backs out.
constexpr int ok = 3, cancel = 0;

// Lists the presets lying directly in the folder, without their extension. Sorting without regard
// to case makes the comparisons independent of the order in which the disk returns the files. An
// empty folder gives an empty array, which the tests use to show that nothing was written.
juce::StringArray filesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.vl2snt"))
        names.add (file.getFileNameWithoutExtension());
    names.sort (true);
    return names;
}

/** Answers the browser's open name prompt. */
void answerNamePrompt (ContentBrowser& browser, const juce::String& text, int result)
{
    // ASSERT_NE leaves this helper and not the test that called it, so the caller carries on after
    // a missing prompt, with the failure recorded.
    auto* prompt = browser.getNameWindow();
    ASSERT_NE (prompt, nullptr);
    prompt->getField().setText (text);
    browser.alertWindowResult (prompt, result);
}

// A fixture that cannot be read gives an empty string, which does not parse, so the callers'
// asserts on the parsed result stop the test there.
juce::String fixtureText()
{
    return juce::File (VELMORA_TEST_BROWSER_FIXTURES).getChildFile ("SynthesisBrowserState.xml").loadFileAsString();
}
} // namespace

// The tree of a browser with every setting away from its default, against
// the outline a project stores; a fresh browser restores each setting.
TEST (ContentBrowserState, TheTreeMatchesItsFixtureAndRestores)
{
    // Declared outside the block so that the tree outlives the first window; the second browser
    // then starts with nothing left over from the first one's panes.
    juce::ValueTree saved;
    {
        Window window;
        window.saveUserItems ({ "Mine" });
        auto& browser = *window.browser;
        auto* user = window.velmora().getContent().getUserSource (synthesis);
        user->setItemPinned (*user->findItem ("Mine"), true);
        pumpMessages (20);

        browser.getSearchInput().setText ("Ac", true);
        browser.getPinnedButton().setToggleState (true, juce::sendNotification);
        browser.getContentPanel().getFilterHeader().getCollapseButton().triggerClick();
        browser.getItemInfo().getAuthorHeader().getCollapseButton().triggerClick();
        // The arguments are the width at the start of the drag and the distance moved. The left
        // pane grows to 200 + 40 = 240, while the right pane shrinks as its edge moves right, to
        // 200 - 30 = 170. Both numbers are expected again after loading.
        browser.getLeftResizer().onDrag (200, 40);
        browser.getRightResizer().onDrag (200, 30);
        browser.getFiltersEditor().getFilterComp().setTagState ("Acid", 1);
        pumpMessages (20);
        // Clicking the first source's row switches that source off. The pumping before it lets the
        // collapse clicks, which are posted and not run at once, take effect first.
        WidgetTestSupport::click (*browser.getSourcesManager().getItem (0), { 5.0f, 5.0f });
        pumpMessages (20);

        saved = browser.saveState();
    }

    const auto expected = juce::parseXML (fixtureText());
    ASSERT_NE (expected, nullptr);
    const auto xml = saved.createXml();
    // The false makes the order of the attributes count as well, so the saved tree has to match
    // the fixture's layout and not just its values.
    EXPECT_TRUE (xml->isEquivalentTo (expected.get(), false)) << xml->toString().toStdString() << "\nexpected\n"
                                                              << expected->toString().toStdString();

    Window window;
    window.saveUserItems ({ "Mine" });
    auto& browser = *window.browser;
    // Loads the fixture and not the tree saved above, so restoring is tested on its own: an error
    // made alike in saving and loading could not cancel itself out.
    browser.loadState (juce::ValueTree::fromXml (*expected));

    EXPECT_EQ (browser.getSearchInput().getText(), "Ac");
    EXPECT_TRUE (browser.getPinnedButton().getToggleState());
    EXPECT_FALSE (browser.getFavoriteButton().getToggleState());
    EXPECT_EQ (browser.getLeftPaneWidth(), 240);
    EXPECT_EQ (browser.getRightPaneWidth(), 170);
    EXPECT_FALSE (browser.getContentPanel().getFilterHeader().getCollapseButton().getToggleState());
    EXPECT_FALSE (browser.getFiltersEditor().isVisible());
    EXPECT_FALSE (browser.getItemInfo().getAuthorHeader().getCollapseButton().getToggleState());
    // The first browser never touched this header, so it has to stay open while the author block
    // beside it comes back collapsed.
    EXPECT_TRUE (browser.getItemInfo().getTagsHeader().getCollapseButton().getToggleState());
    EXPECT_FALSE (browser.getSourcesManager().getSources()[0]->isEnabled());
    EXPECT_TRUE (browser.getSourcesManager().getSources()[1]->isEnabled());
    // Nothing is left to show: the first source is off, and the item in the second, \"Mine\", does
    // not contain the search text \"Ac\".
    EXPECT_EQ (browser.getResultsList().getShownNames(), juce::StringArray());
    EXPECT_TRUE (browser.saveState().isEquivalentTo (juce::ValueTree::fromXml (*expected)));
}

// A project's browser state usually arrives before the browser is ever
// shown, when its panes are not built yet: saved again at once it is the
// same tree, the sources take their part at once, and the panes show the
// rest when they are built.
TEST (ContentBrowserState, AStateLoadedBeforeThePanesExistIsSavedAsLoadedAndShownOnceBuilt)
{
    Window window;
    window.saveUserItems ({ "Mine" });
    auto& browser = *window.browser;
    const auto expected = juce::ValueTree::fromXml (fixtureText());
    ASSERT_TRUE (expected.isValid());
    // Guards the premise. With panes already there, the test would go through the ordinary loading
    // path and prove nothing about a state that arrives early.
    ASSERT_FALSE (browser.arePanesBuilt());

    browser.loadState (expected);
    EXPECT_FALSE (browser.arePanesBuilt());
    EXPECT_TRUE (browser.saveState().isEquivalentTo (expected));
    // Until show is called, the checks ask the browser and the content's sources and leave the
    // panes alone, since what matters is that the values hold without any pane.
    EXPECT_EQ (browser.getLeftPaneWidth(), 240);
    EXPECT_FALSE (window.velmora().getContent().getFactorySource (synthesis)->isEnabled());
    EXPECT_TRUE (window.velmora().getContent().getUserSource (synthesis)->isEnabled());
    // Nothing in this test pins the item, so its mark has to come from the loaded tree.
    EXPECT_TRUE (window.userItem ("Mine")->pinned);

    browser.show (false, nullptr);
    ASSERT_TRUE (browser.arePanesBuilt());
    EXPECT_EQ (browser.getSearchInput().getText(), "Ac");
    EXPECT_TRUE (browser.getPinnedButton().getToggleState());
    EXPECT_FALSE (browser.getContentPanel().getFilterHeader().getCollapseButton().getToggleState());
    EXPECT_FALSE (browser.getItemInfo().getAuthorHeader().getCollapseButton().getToggleState());
    // The panel's real width is compared here, not the stored number checked earlier, so the early
    // value must have reached the layout.
    EXPECT_EQ (browser.getContentPanel().getWidth(), 240);
    EXPECT_TRUE (browser.saveState().isEquivalentTo (expected));
}

TEST (ContentBrowserState, AnotherKindsStateChangesNothingAndMissingValuesTakeDefaults)
{
    Window window;
    auto& browser = *window.browser;
    browser.getSearchInput().setText ("Round", true);
    browser.getPinnedButton().setToggleState (true, juce::dontSendNotification);
    browser.getItemInfo().getTagsHeader().getCollapseButton().triggerClick();

    // Each of these two trees is right in one respect and wrong in the other: the first has the
    // browser's type with another name, the second the name with another type. Both must be
    // ignored as a whole, so the search text stays and the left pane keeps 200 instead of taking
    // 290.
    browser.loadState (juce::ValueTree::fromXml (R"(<ContentBrowser name="Delay Presets" leftPane="290"/>)"));
    browser.loadState (juce::ValueTree::fromXml (R"(<Browser name="Synthesis Presets" leftPane="290"/>)"));
    EXPECT_EQ (browser.getSearchInput().getText(), "Round");
    EXPECT_EQ (browser.getLeftPaneWidth(), 200);

    // This tree does belong to the browser, so it is applied in full. The widths are clamped, 1000
    // to 300 and -5 to 150, and what it leaves out is reset instead of kept: the search text is
    // emptied and the pinned switch goes off.
    browser.loadState (
        juce::ValueTree::fromXml (R"(<ContentBrowser name="Synthesis Presets" leftPane="1000" rightPane="-5"/>)"));
    EXPECT_EQ (browser.getSearchInput().getText(), "");
    EXPECT_FALSE (browser.getPinnedButton().getToggleState());
    EXPECT_TRUE (browser.getItemInfo().getTagsHeader().getCollapseButton().getToggleState());
    EXPECT_EQ (browser.getLeftPaneWidth(), 300);
    EXPECT_EQ (browser.getRightPaneWidth(), 150);
    EXPECT_TRUE (browser.getResultsList().getShownNames().contains ("Round Sub"));
}

TEST (ContentBrowserState, TheFactoryPackagesFilterIsTheLockedBuiltInDesign)
{
    Window window;
    auto& browser = *window.browser;
    const auto& builtIn = browser.getBuiltInDesign();

    juce::StringArray groups;
    for (const auto& group : builtIn.groups)
        groups.add (group.name);
    // The names are compared as a list, so the order of the groups counts too.
    EXPECT_EQ (groups, juce::StringArray ({ "Style", "Sound", "Character" }));
    EXPECT_TRUE (builtIn.getAllTags().contains ("Acid"));
    EXPECT_TRUE (browser.getFiltersEditor().getFilterComp().isProtectedGroup ("Style"));
}

TEST (ContentBrowserState, ABuiltInDesignIsReadOnlyFromAFilterEntryThatHoldsOne)
{
    struct Case
    {
        // Also used as the name of the package file, so it must be different in each case and
        // valid as a file name.
        const char* what;
        const char* entry;
        int groups;
    };

    // One well-formed design gives one group. The other three must end in a design without groups
    // and not in an error: a root element other than Filter, text that is not XML, and a null
    // entry, for which no \".filter\" is written at all.
    const Case cases[] = {
        { "a design", R"(<Filter><group name="Mood" tags="Dark|Light"/></Filter>)", 1 },
        { "another root", R"(<Design><group name="Mood" tags="Dark"/></Design>)", 0 },
        { "no XML", "Mood: Dark", 0 },
        { "no entry", nullptr, 0 },
    };

    Instrument instrument;
    for (const auto& c : cases)
    {
        const auto file = instrument.folders.root.getChildFile (juce::String (c.what) + ".nvkpkg");
        // Each package holds the same preset, so the cases differ in nothing but the filter entry.
        std::vector<PackageTestKit::Entry> entries {
            { "Bass.vl2snt", ContentTestKit::presetText ({ "Bass" }, instrument.velmora().getParameterManager()) }
        };
        if (c.entry != nullptr)
            entries.push_back ({ ".filter", c.entry });

        ContentTestKit::writePackage (file, entries);
        PresetsPackageContent<Preset> package (instrument.velmora(), "Factory", file, synthesis, ".vl2snt", true, true,
                                               PackageTestKit::ownKeys().publicKey);
        // The design is read straight from the package, so no browser window is needed here.
        EXPECT_EQ (ContentBrowser::readBuiltInDesign (package).groups.size(), c.groups) << c.what;
    }
}

TEST (ContentBrowserSave, ThePromptOffersTheNameWithoutTheLeadingModificationMark)
{
    struct Case
    {
        const char* suggested;
        const char* offered;
    };

    Window window;
    auto& browser = *window.browser;

    // Just one leading asterisk is taken off, so \"**Twice\" still offers \"*Twice\", and an
    // asterisk further inside the name is left where it is.
    for (const auto& c : { Case { "*Bass 1", "Bass 1" }, Case { "**Twice", "*Twice" }, Case { "Odd*Name", "Odd*Name" },
                           Case { "Plain", "Plain" } })
    {
        // The prompt of the previous round is still open here. Asking again has to show the new
        // name, not the old one, and a single cancel after the loop must leave no prompt behind.
        browser.saveCurrentAs (c.suggested);
        ASSERT_NE (browser.getNameWindow(), nullptr);
        EXPECT_EQ (browser.getNameWindow()->getText(), c.offered) << c.suggested;
        EXPECT_EQ (browser.getNameWindow()->getTitleLabel().getText(), "Save synthesis preset");
    }

    browser.alertWindowResult (browser.getNameWindow(), cancel);
    EXPECT_EQ (browser.getNameWindow(), nullptr);
    EXPECT_EQ (filesIn (browser.getUserFolder()), juce::StringArray());
}

TEST (ContentBrowserSave, ANewNameIsSavedSelectedAndLoaded)
{
    Window window;
    auto& browser = *window.browser;
    window.click ("Goa Growl");
    // Recorded while Goa Growl is loaded. The last check compares it with the state after \"My
    // Growl\" has been saved, selected and loaded, so a value lost on the way to the file or back
    // would show.
    const auto state = window.stateOf (synthesis);
    window.click ("Round Sub");
    window.velmora().getContentTypes().loadPreset (nullptr, synthesis, false);

    // Saved from the state the plug-in holds now: Goa Growl's values.
    window.click ("Goa Growl");
    browser.saveCurrentAs ("Goa Growl");
    answerNamePrompt (browser, "My Growl", ok);
    // The file is checked before any messages are pumped, so it has to be written by the time the
    // prompt's answer returns. The checks on the selection and the loaded name come after the
    // pumping.
    EXPECT_EQ (filesIn (browser.getUserFolder()), juce::StringArray ("My Growl"));
    pumpMessages (30);

    EXPECT_EQ (browser.getResultsList().getSelectedNames(), juce::StringArray ("My Growl"));
    EXPECT_EQ (window.velmora().getContent().getCurrentItemName (synthesis), "My Growl");
    EXPECT_EQ (window.stateOf (synthesis), state);
}

// Names compare ignoring letter case, as the sources find items: "Bass"
// over "bass" asks first, and overwriting renames that one file, deleting
// no other.
TEST (ContentBrowserSave, AnExistingNameInAnyCaseAsksAndOverwritesOnlyThatFile)
{
    Window window;
    window.saveUserItems ({ "bass", "Other" });
    auto& browser = *window.browser;

    // The suggested name does not matter, as answering the prompt replaces the text.
    browser.saveCurrentAs ("x");
    answerNamePrompt (browser, "Bass", ok);
    auto* confirmation = browser.getOverwriteWindow();
    ASSERT_NE (confirmation, nullptr);
    EXPECT_EQ (confirmation->getTitleLabel().getText(), "Overwrite confirmation");
    // The two spaces after the closing quote are part of the expected message.
    EXPECT_EQ (confirmation->getMessage().getText(), "'Bass'  already exists.\nDo you want to overwrite it?");

    // Cancel goes back to the prompt with that name.
    browser.alertWindowResult (confirmation, cancel);
    ASSERT_NE (browser.getNameWindow(), nullptr);
    EXPECT_EQ (browser.getNameWindow()->getText(), "Bass");
    EXPECT_EQ (filesIn (browser.getUserFolder()), juce::StringArray ({ "bass", "Other" }));

    // Accepting the name a second time has to ask again; the earlier cancel must not count as
    // consent.
    answerNamePrompt (browser, "Bass", ok);
    browser.alertWindowResult (browser.getOverwriteWindow(), ok);
    EXPECT_EQ (filesIn (browser.getUserFolder()), juce::StringArray ({ "Bass", "Other" }));
    pumpMessages (30);
    EXPECT_EQ (browser.getResultsList().getSelectedNames(), juce::StringArray ("Bass"));
}

TEST (ContentBrowserSave, ALongNameIsShortenedInTheConfirmation)
{
    Window window;
    // At 70 characters the name is too long for the message, which keeps the first 63 and adds
    // three dots, 66 in all. The prompt still takes the full name, or the existing file would not
    // be found.
    const auto longName = juce::String::repeatedString ("n", 70);
    window.saveUserItems ({ longName });
    auto& browser = *window.browser;

    browser.saveCurrentAs (longName);
    answerNamePrompt (browser, longName, ok);
    ASSERT_NE (browser.getOverwriteWindow(), nullptr);
    EXPECT_EQ (browser.getOverwriteWindow()->getMessage().getText(),
               "'" + longName.substring (0, 63) + "...'  already exists.\nDo you want to overwrite it?");
}

TEST (ContentBrowserSave, AFailedSaveIsReported)
{
    Window window;
    auto& browser = *window.browser;
    // A file where the user folder was: nothing can be written there.
    const auto folder = browser.getUserFolder();
    // The real folder is moved aside, not deleted, so that it can be put back once the save has
    // been refused.
    const auto moved = folder.getSiblingFile ("Moved away");
    ASSERT_TRUE (folder.moveFileTo (moved));
    ASSERT_TRUE (folder.replaceWithText ("not a folder"));

    browser.saveCurrentAs ("x");
    answerNamePrompt (browser, "Refused", ok);
    // The folder is restored before the checks because the assert below can end the test early,
    // and because the last check lists the real folder.
    folder.deleteFile();
    moved.moveFileTo (folder);

    auto* report = browser.getReportWindow();
    ASSERT_NE (report, nullptr);
    EXPECT_EQ (report->getTitleLabel().getText(), "Save failed");
    EXPECT_EQ (report->getMessage().getText(), "'Refused' could not be saved.");
    EXPECT_EQ (filesIn (folder), juce::StringArray());
}

// The user's favourites were in the damaged file: the browser says where
// they went, once for each file kept aside.
TEST (ContentBrowserSave, ADamagedFavouritesFileThatAFavouriteReplacesIsReportedKeptAsideOnce)
{
    Window window;
    window.saveUserItems ({ "Liked" });
    auto& browser = *window.browser;
    browser.getResultsList(); // the sources are listed
    auto* user = window.velmora().getContent().getUserSource (synthesis);
    const auto favourites = browser.getSettingsFolder().getChildFile ("User.favorites");
    const auto keptAside = UnreadableFiles::copyOf (favourites);

    // Sets or clears the favourite, lets the write and its report happen, and returns the report
    // as \"title: message\", or an empty string if there was none. It also closes the report, so
    // the next call cannot mistake an old one for its own.
    auto favour = [&] (bool favourite)
    {
        user->setItemFavorite (*user->findItem ("Liked"), favourite);
        pumpMessages (30);
        auto* report = browser.getReportWindow();
        const auto message = report != nullptr
                                 ? report->getTitleLabel().getText() + ": " + report->getMessage().getText()
                                 : juce::String();
        if (report != nullptr)
            browser.alertWindowResult (report, ok);
        return message;
    };

    const juce::String told = "Damaged file kept: 'User.favorites' could not be read; it was kept as "
                              "'User.favorites.unreadable' and a new one was written.";

    // Each round damages the file, and the next change has to report it and keep the damaged text
    // aside. That change also writes a good file, so clearing the favourite straight after has
    // nothing to tell. The second round uses other text to show that the copy under the same name
    // is replaced by the newer damage.
    for (const auto* damage : { "Liked, and many more", "damaged again" })
    {
        ASSERT_TRUE (favourites.replaceWithText (damage));
        EXPECT_EQ (favour (true), told);
        EXPECT_EQ (keptAside.loadFileAsString(), damage);
        EXPECT_EQ (favour (false), juce::String()) << "told once";
    }
}

TEST (ContentBrowserImport, DroppedFilesAreImportedReportedAndSelected)
{
    Window window;
    auto& browser = *window.browser;
    const auto outside = window.folders.root.getChildFile ("dropped");
    outside.createDirectory();
    const auto& manager = window.velmora().getParameterManager();

    for (const auto* name : { "Drop A", "Drop B" })
        outside.getChildFile (juce::String (name) + ".vl2snt")
            .replaceWithText (ContentTestKit::presetText ({ name }, manager));
    // The tag is never closed, so the file has the right extension but cannot be parsed.
    outside.getChildFile ("Broken.vl2snt").replaceWithText ("<Preset");

    struct Case
    {
        juce::StringArray files;
        const char* report;
        juce::StringArray selected;
    };

    const auto path = [&outside] (const char* name) { return outside.getChildFile (name).getFullPathName(); };
    // The order matters: the second drop brings \"Drop A\" again and gets the name \"Drop A (1)\"
    // because the first has already imported it. In the first case the broken file in the middle
    // is counted among the three but does not stop the one after it.
    const Case cases[] = {
        { { path ("Drop A.vl2snt"), path ("Broken.vl2snt"), path ("Drop B.vl2snt") },
          "2 of 3 item(s) successfully imported.",
          { "Drop A", "Drop B" } },
        { { path ("Drop A.vl2snt") }, "1 item(s) successfully imported.", { "Drop A (1)" } },
    };

    for (const auto& c : cases)
    {
        // The broken file does not make the browser turn the drop away; it only lowers the count
        // in the report.
        EXPECT_TRUE (browser.isInterestedInFiles (c.files));
        EXPECT_TRUE (browser.importFiles (c.files, 0, 0));
        pumpMessages (30);

        auto* report = browser.getReportWindow();
        ASSERT_NE (report, nullptr);
        EXPECT_EQ (report->getTitleLabel().getText(), "Import completed");
        EXPECT_EQ (report->getMessage().getText(), c.report);
        // The selection is replaced by each import, so the second case expects the new copy alone.
        EXPECT_EQ (browser.getResultsList().getSelectedNames(), c.selected);
    }

    EXPECT_EQ (filesIn (browser.getUserFolder()), juce::StringArray ({ "Drop A", "Drop A (1)", "Drop B" }));
}

TEST (ContentBrowserImport, OnlyFilesOfTheTargetsKindFromOutsideTheTemporaryFolderAreOfInterest)
{
    Window window;
    auto& browser = *window.browser;
    const auto temporary = browser.getTemporaryFolder().getChildFile ("drag");
    const auto outside = window.folders.root;

    struct Case
    {
        juce::File file;
        bool interesting;
    };

    // None of these files exists at this point, so the answer has to come from the path. Letter
    // case in the extension is ignored, another kind's extension is refused, and a name without
    // any extension is let through. The last case has the right extension and is refused for its
    // folder.
    const Case cases[] = {
        { outside.getChildFile ("A.vl2snt"), true },    { outside.getChildFile ("A.VL2SNT"), true },
        { outside.getChildFile ("A.txt"), false },      { outside.getChildFile ("A.vl2dly"), false },
        { outside.getChildFile ("NoExtension"), true }, { temporary.getChildFile ("A.vl2snt"), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (browser.isInterestedInFiles ({ c.file.getFullPathName() }), c.interesting)
            << c.file.getFullPathName();

    // Items the list exported for a drag come back to nothing.
    temporary.createDirectory();
    temporary.getChildFile ("Back.vl2snt")
        .replaceWithText (ContentTestKit::presetText ({ "Back" }, window.velmora().getParameterManager()));
    // The call still returns true, so the drop counts as handled although nothing is copied and no
    // report opens.
    EXPECT_TRUE (browser.importFiles ({ temporary.getChildFile ("Back.vl2snt").getFullPathName() }, 0, 0));
    pumpMessages (30);
    EXPECT_EQ (browser.getReportWindow(), nullptr);
    EXPECT_EQ (filesIn (browser.getUserFolder()), juce::StringArray());
}

} // namespace ContentBrowserStateTest
