/*
 * Checks the settings menu in two halves that meet at the item ids: createSettingsMenu is
 * flattened into text lines and compared, and ids are passed straight to handleSettingsMenuResult
 * to see what they change. No real menu or file dialog is needed, because a recorder stands in for
 * the file dialog and the last test replaces the menu display too. The tests answer alerts by
 * calling their button or key methods, then read the effect from the editor, the parameters or
 * files in the fixture's folder. Effects that arrive through the message loop have to be pumped
 * for before they can be checked.
 */
#include "editor/AboutWindow.h"
#include "editor/EditorMouse.h"
#include "editor/EditorTestSupport.h"
#include "framework/content/ContentTestKit.h"
#include "gui/dialogs/ScaledGUI.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/WidgetTestSupport.h"
#include "gui/widgets/ImgAnim.h"

#include <gtest/gtest.h>

namespace SettingsMenuTest
{

// The settings menu without a window: the menu its function returns, and
// what each id does. The host-level tests pick from the real menu.

namespace
{
// Four quality names, so each quality submenu gets four items. An item's id is the submenu's first
// id plus the name's position from 0: High is 1002 for real-time and Ultra is 1103 for offline.
const char* definitionsWithQuality = R"(<PluginParameters application="TestProduct">
  <group name="Editor"><param name="Seq View" index="0" type="enum" enum="Piano Roll;Keyboard" value="Piano Roll"/>
  <param name="Processing Quality" index="2" type="enum" value="Normal" enum="Draft;Normal;High;Ultra"/></group>
</PluginParameters>)";

/** The menu as lines "Path > Text = id", with " ticked" for a ticked item,
    "Path >" for a submenu and "Path ---" for a separator. */
juce::StringArray describe (const juce::PopupMenu& menu, const juce::String& path = {})
{
    juce::StringArray lines;

    // The iterator stays on one level unless told to search recursively, so submenus are entered
    // by the recursive call below.
    for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
    {
        const auto& item = items.getItem();

        if (item.isSeparator)
        {
            lines.add (path + "---");
        }
        else if (item.subMenu != nullptr)
        {
            // The heading comes before its children, so the lines read in the order the menu is
            // seen. A heading shows neither tick nor disabled state.
            lines.add (path + item.text + " >");
            lines.addArray (describe (*item.subMenu, path + item.text + " > "));
        }
        else
        {
            // For example, the shown size 100% under GUI gives "GUI > Size > 100% = 152 ticked".
            lines.add (path + item.text + " = " + juce::String (item.itemID) + (item.isTicked ? " ticked" : "")
                       + (item.isEnabled ? "" : " disabled"));
        }
    }

    return lines;
}

/** The items of the submenu at the path. */
juce::StringArray itemsUnder (const juce::StringArray& lines, const juce::String& path)
{
    juce::StringArray items;

    // The heading "GUI > Size >" has no space after its last bracket, so it fails the prefix test
    // already; the other two tests drop nested headings and separators. Items deeper down are kept
    // with the rest of their path.
    for (const auto& line : lines)
        if (line.startsWith (path + " > ") && ! line.endsWith (">") && ! line.endsWith ("---"))
            items.add (line.fromFirstOccurrenceOf (path + " > ", false, false));

    return items;
}

void turnOnDeveloperMode (EditorFixture& fixture)
{
    // The cast to a reference throws if the fixture was built with another kind of plugin.
    auto& plugin = dynamic_cast<EditorTestPlugin&> (fixture.plugin());
    plugin.branch = "feature";
    plugin.passphraseDigest = "0123456789abcdef0123456789abcdef";
    // The file must hold the same text as the digest set above, which is why it is written from
    // that field and not from a second literal.
    plugin.getFolders().getFolder ("UserData").getChildFile ("superpowers").replaceWithText (plugin.passphraseDigest);
}

FixtureEditor& fixtureEditor (EditorFixture& fixture)
{
    return dynamic_cast<FixtureEditor&> (fixture.editor());
}

/** A file request answered later by the test. */
struct FileRequest
{
    // What the editor passed to its requester, kept so a test can check the wording and flags
    // before answering.
    juce::String title, pattern;
    int flags = 0;
    std::function<void (const juce::File&)> answer;
};

// Replaces the editor's file dialog with a recorder. The list is static, so the requester needs no
// capture and the returned reference outlives any editor. Each call empties the list, which all
// callers share, so only one test's requests are in it at a time.
std::vector<FileRequest>& recordRequests (BasePluginEditor& editor)
{
    static std::vector<FileRequest> requests;
    requests.clear();
    editor.setFileRequester (
        [] (const juce::String& title, const juce::String& pattern, int flags,
            std::function<void (const juce::File&)> answer) {
            // Growing the vector may move its elements, so tests fetch requests.back() anew
            // instead of holding a reference to an entry.
            requests.push_back ({ title, pattern, flags, std::move (answer) });
        });
    return requests;
}

/** What the MIDI map choices work on: the map, its "Seq View" parameter,
    the file requests recorded and a folder for the files. */
struct MapFiles
{
    // Members are initialised in the order they are declared, not in the order written here:
    // requests is made from editor, so editor has to be declared first.
    explicit MapFiles (EditorFixture& fixture)
        : editor (fixture.editor()),
          map (fixture.plugin().getMidiControlMap()),
          view (*fixture.parameters().getParameterByName ("Seq View")),
          requests (recordRequests (editor)),
          folder (fixture.folders.root.getChildFile ("maps"))
    {
        // Saving into this folder has to work, while the failure test relies on its "gone"
        // subfolder not existing.
        folder.createDirectory();
    }

    // The tests unpack this struct with a structured binding, which goes by declaration order, so
    // moving a member gives the unpacked names other meanings. The references are valid only while
    // the fixture's processor and editor live.
    BasePluginEditor& editor;
    MidiControlMap& map;
    Parameter& view;
    std::vector<FileRequest>& requests;
    juce::File folder;
};
} // namespace

// Compares the whole menu at once, so a moved item, a changed id, a missing separator or a stray
// tick all fail. Everything that affects the menu is set up before it is built.
TEST (SettingsMenu, ListsEveryChoiceWithItsIdAndTicksWhatIsInForce)
{
    EditorFixture fixture (
        1180, "Light",
        [] (EditorFixture& f)
        {
            lightAndDark (f);
            f.addSkinFile ("Light", "1020");
            f.addSkinFile ("Light", "_base_");
        },
        definitionsWithQuality);
    turnOnDeveloperMode (fixture);
    auto& editor = fixture.editor();
    // Ids from 5000 lie clear of those the base menu uses. The expected lines show where added
    // items go: after the base's own items in the GUI and MIDI submenus.
    editor.guiMenuBuilder = [] (juce::PopupMenu& gui) { gui.addItem (5000, "Pattern Editor"); };
    editor.midiMenuBuilder = [] (juce::PopupMenu& midi) { midi.addItem (5001, "Learn All"); };
    auto window = fixture.openWindow();
    editor.setSystemScale (1.5f, false, true);
    // The values are positions counted from 0 in Draft, Normal, High, Ultra: 2 is High and ticks
    // 1002, 3 is Ultra and ticks 1103. Two different values show that the submenus do not share a
    // tick.
    fixture.plugin().getRealtimeQualityParameter()->setIntValue (2, true);
    fixture.plugin().getOfflineQualityParameter()->setIntValue (3, true);

    const auto lines = describe (editor.createSettingsMenu());

    // Themes come in the order the Skins folder lists its folders.
    const auto themes = editor.getThemeNames();
    // A fatal check, because the expected lines below use the names at 0 and 1.
    ASSERT_EQ (themes.size(), 2);
    EXPECT_TRUE (themes.contains ("Light") && themes.contains ("Dark"));
    // Builds the expected line from the actual folder order: if Dark comes first it is 100 and
    // Light is "101 ticked", otherwise Light is "100 ticked".
    const auto themeLine = [&themes] (int i)
    { return "GUI > Theme > " + themes[i] + " = " + juce::String (100 + i) + (themes[i] == "Light" ? " ticked" : ""); };

    // Scale ids go up by one for each 25% from 200, so 150% is 200 + 50 / 25 = 202. A separator
    // follows each group of four scales.
    const juce::StringArray expected {
        "MIDI >",
        "MIDI > Load Map = -10",
        "MIDI > Save Map = -11",
        "MIDI > Learn All = 5001",
        "GUI >",
        "GUI > Theme >",
        themeLine (0),
        themeLine (1),
        "GUI > Size >",
        // In JUCE's natural order; 1020 and 1416 of the 1180 that is scale
        // 1, and a name that is not a width as it is.
        "GUI > Size > _base_ = 150",
        "GUI > Size > 86% = 151",
        "GUI > Size > 100% = 152 ticked",
        "GUI > Size > 120% = 153",
        "GUI > System Scale >",
        "GUI > System Scale > 100% = 200",
        "GUI > System Scale > 125% = 201",
        "GUI > System Scale > 150% = 202 ticked",
        "GUI > System Scale > 175% = 203",
        "GUI > System Scale > ---",
        "GUI > System Scale > 200% = 204",
        "GUI > System Scale > 225% = 205",
        "GUI > System Scale > 250% = 206",
        "GUI > System Scale > 275% = 207",
        "GUI > System Scale > ---",
        "GUI > System Scale > 300% = 208",
        "GUI > System Scale > 325% = 209",
        "GUI > System Scale > 350% = 210",
        "GUI > System Scale > 375% = 211",
        "GUI > System Scale > ---",
        "GUI > System Scale > 400% = 212",
        "GUI > Pattern Editor = 5000",
        "Quality >",
        "Quality > Real-time >",
        "Quality > Real-time > Draft = 1000",
        "Quality > Real-time > Normal = 1001",
        "Quality > Real-time > High = 1002 ticked",
        "Quality > Real-time > Ultra = 1003",
        "Quality > Offline >",
        "Quality > Offline > Draft = 1100",
        "Quality > Offline > Normal = 1101",
        "Quality > Offline > High = 1102",
        "Quality > Offline > Ultra = 1103 ticked",
        "Default State >",
        "Default State > Restore factory = -1",
        "Default State > Save current = -2",
        "---",
        "About = -3",
        "---",
        "Print Screen = -4",
    };
    EXPECT_EQ (lines, expected);
}

// Covers the parts of the menu that depend on the setup. The skins lie directly in the Skins
// folder, so there is no theme to choose; the parameters have no quality; and developer mode is
// not turned on.
TEST (SettingsMenu, LeavesOutTheThemesOfOneThemeTheQualitiesOfNoneAndPrintScreenOutsideDeveloperMode)
{
    EditorFixture fixture (1200, "",
                           [] (EditorFixture& f)
                           {
                               f.addSkin (".", "1200", describeSkin (1200, 700));
                               // 1020 of the shown 1200 is 0.85, hence the 85% expected below.
                               f.addSkinFile (".", "1020");
                               f.addSkinFile (".", "_base_");
                           });
    auto& editor = fixture.editor();
    auto window = fixture.openWindow();

    const juce::StringArray expected {
        "MIDI >",       "MIDI > Load Map = -10",     "MIDI > Save Map = -11",  "GUI >",
        "GUI > Size >", "GUI > Size > _base_ = 150", "GUI > Size > 85% = 151", "GUI > Size > 100% = 152 ticked",
    };
    const auto lines = describe (editor.createSettingsMenu());
    // Only the first eight lines are compared as text; the rest is covered by the checks that
    // follow.
    EXPECT_EQ (juce::StringArray (lines.begin(), expected.size()), expected);
    // The separators between the scales are dropped by itemsUnder, so this counts choices only.
    EXPECT_EQ (itemsUnder (lines, "GUI > System Scale").size(), BasePluginEditor::numScales);
    EXPECT_EQ (lines.indexOf ("Quality >"), -1);
    // About being last shows that Print Screen is absent. An index out of range gives an empty
    // string in JUCE, so a menu that is too short fails here without crashing.
    EXPECT_EQ (lines[lines.size() - 2], "---");
    EXPECT_EQ (lines[lines.size() - 1], "About = -3");
}

// Themes and sizes have 50 ids each: a 51st would take the first id of the
// next kind, and picking that size would set the display scale instead.
TEST (SettingsMenu, AThemeOrASizePastFiftyIsLeftOutSoItsIdNamesNothingElse)
{
    EditorFixture fixture (1180, "Light",
                           [] (EditorFixture& f)
                           {
                               f.addSkin ("Light", "1180", describeSkin (1180, 700));

                               // With Light and its 1180 this makes 51 themes and 51 sizes, one
                               // more of each than there are ids.
                               for (int i = 1; i <= 50; ++i)
                               {
                                   f.addSkinFile ("Theme " + juce::String (i), "1180");
                                   f.addSkinFile ("Light", juce::String (2000 + i));
                               }
                           });
    auto& editor = fixture.editor();
    auto window = fixture.openWindow();
    const auto lines = describe (editor.createSettingsMenu());

    const auto themes = itemsUnder (lines, "GUI > Theme");
    const auto sizes = itemsUnder (lines, "GUI > Size");
    // Fatal checks, as the last items are read by index next. Their ids are 100 + 49 = 149 and 150
    // + 49 = 199, the last before sizes and scales begin.
    ASSERT_EQ (themes.size(), 50);
    ASSERT_EQ (sizes.size(), 50);
    EXPECT_TRUE (themes[49].endsWith ("= 149"));
    EXPECT_TRUE (sizes[49].endsWith ("= 199")) << sizes[49];
    // In natural order the widest is the 51st size.
    EXPECT_EQ (editor.getSizeNames().size(), 50);
    // 1180 is at 0 and 2001 at 1, so position 49 holds 2049, and 2050 is the size left out.
    EXPECT_EQ (editor.getSizeNames()[49], "2049");
    EXPECT_EQ (editor.getThemeNames().size(), 50);

    // Picking the last size asks for that size, and leaves the scale alone.
    editor.handleSettingsMenuResult (199);
    // 199 - 150 = 49 leads back to 2049. The wanted skin is what was asked for; the test does not
    // wait for it to load.
    EXPECT_TRUE (editor.getWantedSkin() == SkinId ("Light", "2049"));
    EXPECT_FLOAT_EQ (editor.getDisplayScale(), 1.0f);
    EXPECT_EQ (editor.getScaleAlert(), nullptr);
}

// The blocks share one editor and build on each other, so their order matters: the second makes
// Dark the shown theme, which the third relies on, and the last checks what the handlers received
// over the whole test.
TEST (SettingsMenu, ChoicesAreRoutedByTheirIds)
{
    EditorFixture fixture (
        1180, "Light",
        [] (EditorFixture& f)
        {
            lightAndDark (f);
            // Blue exists only at 1416, so it has nothing to show at the current 1180.
            f.addSkin ("Blue", "1416", describeSkin (1416, 840));
        },
        definitionsWithQuality);
    auto& editor = fixture.editor();
    juce::Array<int> guiIds, midiIds;
    editor.guiMenuHandler = [&guiIds] (int id) { guiIds.add (id); };
    editor.midiMenuHandler = [&midiIds] (int id) { midiIds.add (id); };
    auto window = fixture.openWindow();
    // The returned menu is not needed. The call comes before the theme names are turned into ids,
    // and is repeated below once the shown theme has changed.
    editor.createSettingsMenu();
    const auto themeId = [&editor] (const char* theme) { return 100 + editor.getThemeNames().indexOf (theme); };

    {
        SCOPED_TRACE ("a theme without a skin of the shown size");
        editor.handleSettingsMenuResult (themeId ("Blue"));
        // Refused outright: no load is started and the wanted skin stays where it was.
        EXPECT_FALSE (editor.isUpdatePending());
        EXPECT_TRUE (editor.getWantedSkin() == SkinId ("Light", "1180"));
    }
    {
        SCOPED_TRACE ("a theme, then confirmed");
        editor.handleSettingsMenuResult (themeId ("Dark"));
        // The wanted skin changes at once, but the current one is checked only after the load has
        // finished and the size alert has been confirmed.
        EXPECT_TRUE (editor.getWantedSkin() == SkinId ("Dark", "1180"));
        ASSERT_TRUE (fixture.waitForLoad());
        // The alert may come some messages after the load, so the loop is pumped for up to a
        // second. The check is fatal because the alert is used next.
        ASSERT_TRUE (GuiTestSupport::pumpMessagesUntil ([&] { return editor.getSizeAlert() != nullptr; }, 1000));
        editor.getSizeAlert()->buttonClicked (editor.getSizeAlert()->getDefaultButton());
        EXPECT_TRUE (editor.getCurrentSkin() == SkinId ("Dark", "1180"));
    }
    {
        SCOPED_TRACE ("a size of the shown theme: Dark has one");
        editor.createSettingsMenu();
        EXPECT_EQ (editor.getSizeNames(), juce::StringArray ("1180"));
        editor.handleSettingsMenuResult (150);
        // 150 is the only size and is already shown, so picking it starts no update.
        EXPECT_FALSE (editor.isUpdatePending());
    }
    {
        SCOPED_TRACE ("a display scale");
        // 203 is the fourth scale: 100% + 3 * 25% = 175%.
        editor.handleSettingsMenuResult (203);
        EXPECT_FLOAT_EQ (editor.getDisplayScale(), 1.75f);
        ASSERT_NE (editor.getScaleAlert(), nullptr);
        EXPECT_EQ (editor.getScaleAlert()->getTitleLabel().getText(), "System scale was changed");
    }
    {
        SCOPED_TRACE ("the qualities");
        editor.handleSettingsMenuResult (1002);
        editor.handleSettingsMenuResult (1103);
        // Both ids are sent before either value is read, so one choice overwriting the other would
        // be noticed.
        EXPECT_EQ (fixture.plugin().getRealtimeQualityParameter()->getIntValue(), 2);
        EXPECT_EQ (fixture.plugin().getOfflineQualityParameter()->getIntValue(), 3);
    }
    {
        SCOPED_TRACE ("About, through its parameter");
        editor.handleSettingsMenuResult (-3);
        EXPECT_EQ (editor.getAboutWindow(), nullptr) << "the parameter's reaction comes on the message loop";
        ASSERT_TRUE (GuiTestSupport::pumpMessagesUntil ([&] { return editor.getAboutWindow() != nullptr; }, 1000));
        EXPECT_TRUE (editor.containsComponent (editor.getAboutWindow(), FrontWindow::modalMode));
        // The parameter reads false again while the window is open: it acts as a trigger, not as a
        // record of whether the window is shown.
        EXPECT_FALSE (fixture.parameters().getBoolValue (ParameterManager::aboutIndex));
    }
    {
        SCOPED_TRACE ("ids the base does not use go to both handlers; 0 to none");
        editor.handleSettingsMenuResult (4242);
        // 0 is what JUCE reports when a menu is dismissed without a choice.
        editor.handleSettingsMenuResult (0);
        // The lists were filled from the start of the test, so a single entry also proves that
        // none of the ids used above reached the handlers.
        EXPECT_EQ (guiIds, juce::Array<int> (4242));
        EXPECT_EQ (midiIds, juce::Array<int> (4242));
    }
}

// Follows both questions through cancel and confirm, using the user default state file as
// evidence. No window is opened, so the alerts have to work without one.
TEST (SettingsMenu, DefaultStateChoicesAskFirstWithTheirOwnWords)
{
    EditorFixture fixture;
    auto& editor = fixture.editor();
    auto& plugin = fixture.plugin();
    const auto userDefault = plugin.getStateCodec().getUserDefaultStateFile();
    auto& view = *fixture.parameters().getParameterByName ("Seq View");

    editor.handleSettingsMenuResult (-2);
    auto* save = editor.getSaveDefaultAlert();
    ASSERT_NE (save, nullptr);
    EXPECT_EQ (save->getTitleLabel().getText(), "Save default state");
    EXPECT_EQ (save->getMessage().getText(),
               "Do you want to save current plugin's state as default?\n\nIt'll be used each time plugin is inserted.");

    // Asked again, the earlier question goes.
    juce::Component::SafePointer<juce::Component> earlier (save);
    // The safe pointer turns null when its component is deleted, which tells deletion from mere
    // hiding. The plain pointer save is dangling after this call, so the alert is fetched from the
    // editor from here on.
    editor.handleSettingsMenuResult (-2);
    EXPECT_EQ (earlier, nullptr);

    // Escape counts as Cancel: the alert goes and no file is written.
    editor.getSaveDefaultAlert()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (editor.getSaveDefaultAlert(), nullptr);
    EXPECT_FALSE (userDefault.existsAsFile());

    view.setIntValue (1, true);
    editor.handleSettingsMenuResult (-2);
    editor.getSaveDefaultAlert()->buttonClicked (editor.getSaveDefaultAlert()->getDefaultButton());
    EXPECT_EQ (editor.getSaveDefaultAlert(), nullptr);
    EXPECT_TRUE (userDefault.existsAsFile());

    editor.handleSettingsMenuResult (-1);
    auto* restore = editor.getRestoreDefaultAlert();
    ASSERT_NE (restore, nullptr);
    // The comparison is exact, including the space at the end of the title.
    EXPECT_EQ (restore->getTitleLabel().getText(), "Restore default state ");
    EXPECT_EQ (restore->getMessage().getText(),
               "Do you want to restore factory default state?\n\nIt'll be loaded now and used each time plugin is "
               "inserted.");
    restore->buttonClicked (restore->getDefaultButton());
    EXPECT_EQ (editor.getRestoreDefaultAlert(), nullptr);
    // Confirming removes the file that the save above created.
    EXPECT_FALSE (userDefault.existsAsFile());
}

// One file goes through the whole cycle: saved with 20, kept on Cancel, overwritten with 21, then
// loaded. Each step depends on what the one before left on disk.
TEST (SettingsMenu, MapFilesComeFromAsynchronousDialogsAndSavingAsksAboutTheFileItWrites)
{
    EditorFixture fixture;
    MapFiles files (fixture);
    auto& [editor, map, view, requests, folder] = files;
    EXPECT_EQ (editor.getMidiMapExtension(), ".xxccmap");

    map.assign (&view, 20);
    editor.handleSettingsMenuResult (-11);
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].title, "Save MIDI CC map");
    EXPECT_EQ (requests[0].pattern, "*.xxccmap");
    EXPECT_NE (requests[0].flags & juce::FileBrowserComponent::saveMode, 0);
    // The dialog cannot ask about the right file: the editor does.
    EXPECT_EQ (requests[0].flags & juce::FileBrowserComponent::warnAboutOverwriting, 0);

    // A name without the map's extension, or with another, gets it.
    requests[0].answer (folder.getChildFile ("map.txt"));
    const auto saved = folder.getChildFile ("map.xxccmap");
    ASSERT_TRUE (saved.existsAsFile());
    // Nothing existed under the final name yet, so the file is written without a question.
    EXPECT_EQ (editor.getMapOverwriteAlert(), nullptr);
    const auto firstMap = saved.loadFileAsString();
    EXPECT_TRUE (firstMap.contains ("CC=\"20\""));

    // "map" names that same file: the user is asked, and Cancel keeps it.
    map.assign (&view, 21);
    editor.handleSettingsMenuResult (-11);
    requests.back().answer (folder.getChildFile ("map"));
    auto* question = editor.getMapOverwriteAlert();
    ASSERT_NE (question, nullptr);
    EXPECT_TRUE (question->getMessage().getText().contains (saved.getFullPathName()));
    // Checked while the question is still open: nothing may be written before it is answered.
    EXPECT_EQ (saved.loadFileAsString(), firstMap);
    question->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (saved.loadFileAsString(), firstMap);

    editor.handleSettingsMenuResult (-11);
    requests.back().answer (folder.getChildFile ("map"));
    editor.getMapOverwriteAlert()->buttonClicked (editor.getMapOverwriteAlert()->getDefaultButton());
    // The map has held 21 since before the cancelled attempt, so finding 21 now shows that this
    // confirmation did the writing.
    EXPECT_TRUE (saved.loadFileAsString().contains ("CC=\"21\""));

    // Loading reads the chosen file into the map.
    map.assign (&view, -1);
    // The assignment was set to -1 just before, so the 21 found afterwards can only have come from
    // the file.
    editor.handleSettingsMenuResult (-10);
    EXPECT_EQ (requests.back().title, "Load MIDI CC map");
    EXPECT_EQ (requests.back().pattern, "*.xxccmap");
    EXPECT_NE (requests.back().flags & juce::FileBrowserComponent::openMode, 0);
    requests.back().answer (saved);
    EXPECT_EQ (map.getControllerFor (&view), 21);

    // A dialog that answers after the editor went does nothing.
    editor.handleSettingsMenuResult (-10);
    // A copy of the callback, called after the processor and its editor are destroyed. From the
    // reset on, the unpacked editor, map and view are dangling; the test passes if the late call
    // does not touch them.
    auto late = requests.back().answer;
    fixture.processor.reset();
    late (saved);
}

// A map or snapshot that cannot be read or written says so and names the
// file; the map in force stays as it was.
TEST (SettingsMenu, FileActionsThatFailTellTheUserWhichFile)
{
    EditorFixture fixture (1180, "Light", lightAndDark);
    MapFiles files (fixture);
    auto& [editor, map, view, requests, folder] = files;
    // A known assignment, so the failed load below can be shown to leave it alone.
    map.assign (&view, 20);

    // Captures files and not the names unpacked from it, since C++17 does not let a lambda capture
    // structured bindings.
    const auto expectAlertNaming = [&files] (const juce::File& file, const char* title)
    {
        auto* alert = files.editor.getFileErrorAlert();
        // A fatal check ends only this lambda, not the test around it, and it requires the lambda
        // to return nothing.
        ASSERT_NE (alert, nullptr) << title;
        EXPECT_EQ (alert->getTitleLabel().getText(), title);
        EXPECT_TRUE (alert->getMessage().getText().contains (file.getFullPathName())) << alert->getMessage().getText();
    };

    // Loading something that is no map.
    const auto notAMap = folder.getChildFile ("notes.xxccmap");
    notAMap.replaceWithText ("not a map");
    editor.handleSettingsMenuResult (-10);
    requests.back().answer (notAMap);
    expectAlertNaming (notAMap, "MIDI CC map error");
    EXPECT_EQ (map.getControllerFor (&view), 20);

    // Saving into a folder that does not exist.
    const auto nowhere = folder.getChildFile ("gone/map.xxccmap");
    editor.handleSettingsMenuResult (-11);
    requests.back().answer (nowhere);
    expectAlertNaming (nowhere, "MIDI CC map error");
    // The failed save must not leave the missing folder's file behind either.
    EXPECT_FALSE (nowhere.exists());

    // Overwriting, after the question, what turns out to be a folder.
    const auto folderNamedAsMap = folder.getChildFile ("taken.xxccmap");
    // A folder with the map's name exists, so the overwrite question appears, and the write fails
    // only after it is confirmed. This reaches the error path behind the question, which the case
    // above does not.
    folderNamedAsMap.createDirectory();
    editor.handleSettingsMenuResult (-11);
    requests.back().answer (folderNamedAsMap);
    ASSERT_NE (editor.getMapOverwriteAlert(), nullptr);
    editor.getMapOverwriteAlert()->buttonClicked (editor.getMapOverwriteAlert()->getDefaultButton());
    expectAlertNaming (folderNamedAsMap, "MIDI CC map error");
    EXPECT_TRUE (folderNamedAsMap.isDirectory());

    // A snapshot into a folder that does not exist.
    auto window = fixture.openWindow();
    // Print Screen needs a component tree, so the window is opened only now; the map actions above
    // work without it.
    const auto noSnapshot = folder.getChildFile ("gone/snapshot.png");
    editor.handleSettingsMenuResult (-4);
    requests.back().answer (noSnapshot);
    expectAlertNaming (noSnapshot, "Print Screen error");
    EXPECT_FALSE (noSnapshot.exists());
}

TEST (SettingsMenu, PrintScreenWritesTheTreeAsAPngOverwritingWholly)
{
    EditorFixture fixture (1180, "Light", lightAndDark);
    auto& editor = fixture.editor();
    // The recorder goes in before the first attempt, so an empty list really means that no dialog
    // was requested.
    auto& requests = recordRequests (editor);

    // Without a tree there is nothing to write.
    editor.handleSettingsMenuResult (-4);
    EXPECT_TRUE (requests.empty());

    auto window = fixture.openWindow();
    editor.handleSettingsMenuResult (-4);
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].title, "Save snapshot as");
    EXPECT_EQ (requests[0].pattern, "*.png");
    // Unlike when saving a map, the dialog itself is asked to warn about overwriting.
    EXPECT_NE (requests[0].flags & juce::FileBrowserComponent::warnAboutOverwriting, 0);

    const auto file = fixture.folders.root.getChildFile ("snapshot.png");
    // Four mebibytes of zeros, meant to be longer than the picture. If the file were written over
    // without being cut, its size would stay at 4194304 and the size check would fail, even though
    // a PNG reader could still read the start.
    juce::MemoryBlock longer (4 * 1024 * 1024, true);
    file.replaceWithData (longer.getData(), longer.getSize());
    requests[0].answer (file);

    EXPECT_LT (file.getSize(), (juce::int64) longer.getSize());
    const auto image = juce::ImageFileFormat::loadFrom (file);
    ASSERT_TRUE (image.isValid());
    // One image pixel for each unit of the root component, with no display scale applied.
    EXPECT_EQ (image.getBounds(), editor.getRootComponent()->getLocalBounds());
}

TEST (SettingsMenu, TheSettingsElementOpensTheMenuAtItselfAndLightsUnderTheMouse)
{
    EditorFixture fixture (1180, "Light",
                           [] (EditorFixture& f)
                           {
                               // Two frames of 28 by 28: frame 0 is shown at rest and frame 1
                               // under the mouse.
                               f.packages.addImage ("settings_2.png", WidgetTestSupport::frameStrip (2, 28, 28));
                               f.addSkin ("Light", "1180",
                                          "<PluginEditor gui_ver=\"10021\"><Panel name=\"Root\" w=\"1180\" h=\"700\">"
                                          "<controls><ImgAnim name=\"Settings\" x=\"1140\" y=\"6\" "
                                          "img=\"settings_2.png\"/></controls></Panel></PluginEditor>");
                           });
    auto& editor = fixture.editor();
    auto window = fixture.openWindow();
    auto* settings = editor.getSettingsButton();
    ASSERT_NE (settings, nullptr);

    struct Shown
    {
        juce::StringArray items;
        // In the editor's coordinates, so it can be compared with the area of the Settings element
        // whatever component the menu targets.
        juce::Rectangle<int> targetArea;
        std::function<void (int)> done;
    };
    std::vector<Shown> shown;
    editor.setMenuShower (
        [&shown, &editor] (juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                           std::function<void (int)> done)
        {
            // Without a target the area is left empty, so the comparison below fails instead of a
            // null pointer being used.
            auto* target = options.getTargetComponent();
            // The menu is turned into text during the call, as it arrives by reference and is not
            // kept.
            shown.push_back (
                { describe (menu),
                  target != nullptr ? editor.getLocalArea (target, target->getLocalBounds()) : juce::Rectangle<int>(),
                  std::move (done) });
        });

    EditorMouse::enter (editor, *settings);
    EXPECT_EQ (settings->getCurrentFrame(), 1);
    EditorMouse::exit (editor, *settings);
    EXPECT_EQ (settings->getCurrentFrame(), 0);

    EditorMouse::click (editor, *settings);
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (shown[0].items, describe (editor.createSettingsMenu()));
    EXPECT_EQ (shown[0].targetArea, editor.getLocalArea (settings, settings->getLocalBounds()));

    // Dismissing the menu changes nothing; 204, the fifth scale, then gives 200%.
    shown[0].done (0);
    EXPECT_FLOAT_EQ (editor.getDisplayScale(), 1.0f);
    shown[0].done (204);
    EXPECT_FLOAT_EQ (editor.getDisplayScale(), 2.0f);

    // A choice that arrives after the editor went is dropped.
    EditorMouse::click (editor, *settings);
    // Copied out before the editor goes, with the window closed first and the processor after it.
    // The 205 sent at the end would otherwise set a scale on a destroyed editor.
    auto late = shown.back().done;
    window.reset();
    fixture.processor.reset();
    late (205);
}
} // namespace SettingsMenuTest
