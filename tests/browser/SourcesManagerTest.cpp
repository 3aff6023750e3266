/*
 * Checks the list of content sources: which ones it takes in, how its switches filter the items
 * found, what its saved state restores and what its menu commands do. A fixture sets up four
 * sources and an empty list, and each test adds the sources it needs, in the order that fixes
 * their row numbers. The list holds plain pointers and puts a callback into each source, so
 * removal and destruction have to undo that link. Content changes are reported through the message
 * loop, which is why tests pump messages before they read the counts.
 */
#include "browser/SourcesManager.h"
#include "ResultsListTestKit.h"
#include "browser/BrowserContrast.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/WidgetTestSupport.h"
#include "support/XErrorHandler.h"

#include <gtest/gtest.h>

namespace SourcesManagerTest
{

using namespace ResultsListTestKit;

namespace
{
// An imported bank of the old format: the one kind of source a user may remove.
class LegacyBank : public Directory
{
public:
    using Directory::Directory;
    // This answer alone sets the bank apart from the other folder sources, and the menu test
    // relies on it for the extra command.
    bool isLegacy() const override { return true; }
};

/** Three folder sources ("Mine" writable, "Bank" legacy, "Old;Set" with the
    list separator in its name) of a few presets each, and a factory package. */
struct Sources
{
    // The files are written before the sources over them are made. Together they hold five items:
    // Bass, Lead, Banked, Odd and Fixed. The tags include both "Dark" and "dark", which the list
    // is expected to keep apart.
    Sources()
    {
        const auto root = started.folders.root;
        const auto& manager = started.manager();

        for (const auto* name : { "Bass", "Lead" })
            ContentTestKit::writePreset (root.getChildFile ("Mine"), { name, 1.0f, { "Dark" } }, manager);

        ContentTestKit::writePreset (root.getChildFile ("Bank"), { "Banked", 2.0f, { "Acid", "dark" } }, manager);
        ContentTestKit::writePreset (root.getChildFile ("Odd"), { "Odd", 3.0f, { "Dark", "Wide" } }, manager);
        const auto package =
            ContentTestKit::writePackage (root.getChildFile ("Factory.nvkpkg"),
                                          { { "Fixed" + ContentTestKit::extension,
                                              ContentTestKit::presetText ({ "Fixed", 4.0f, { "Acid" } }, manager) } });

        factory =
            std::make_unique<Package> (*started.plugin, "Factory", package, ContentTypes::mainType,
                                       ContentTestKit::extension, true, true, PackageTestKit::ownKeys().publicKey);
        mine = std::make_unique<Directory> (*started.plugin, "Mine", ContentTypes::mainType, root.getChildFile ("Mine"),
                                            ContentTestKit::extension);
        bank = std::make_unique<LegacyBank> (*started.plugin, "Bank", ContentTypes::mainType,
                                             root.getChildFile ("Bank"), ContentTestKit::extension);
        odd = std::make_unique<Directory> (*started.plugin, "Old;Set", ContentTypes::mainType,
                                           root.getChildFile ("Odd"), ContentTestKit::extension);
        // The host has to be ready before the list that is built on it.
        host.temporaryFolder = started.plugin->getFolders().getTemporaryFolder();
        manager_ = std::make_unique<SourcesManager> (host);
    }

    // The list goes before the sources it points to. A test may have destroyed it already, in
    // which case this does nothing.
    ~Sources() { manager_.reset(); }

    // Valid only while the list exists; a test that resets the manager must not call this
    // afterwards.
    SourcesManager& list() { return *manager_; }
    // Tests that add this array rely on its order for row numbers: 0 is the factory package, 1 is
    // "Mine", 2 is the bank and 3 is "Old;Set".
    juce::Array<ContentSource*> all() { return { factory.get(), mine.get(), bank.get(), odd.get() }; }

    // Names come in the order of all(), not in that of the list, so results compare equal however
    // the sources were added.
    juce::StringArray enabledNames()
    {
        juce::StringArray names;

        for (auto* source : all())
            if (source->isEnabled())
                names.add (source->getName());

        return names;
    }

    ContentTestKit::Started started;
    std::unique_ptr<Package> factory;
    std::unique_ptr<Directory> mine, bank, odd;
    RecordingHost host;
    std::unique_ptr<SourcesManager> manager_;
};

juce::StringArray namesOf (const juce::Array<ContentItem*>& items)
{
    juce::StringArray names;

    for (auto* item : items)
        names.add (item->name);

    return names;
}
} // namespace

TEST (SourcesManager, ListsEachSourceOnceAsASwitchInARowOf20Pixels)
{
    Sources fixture;
    auto& list = fixture.list();
    int added = 0;
    list.onSourcesAdded = [&added] { ++added; };
    list.setWidth (180);

    // Null pointers and sources already listed are skipped. The factory appears twice here and
    // "Mine" comes again in the next call, yet the callback runs once for this call and not at all
    // for the two single additions, which add nothing.
    list.addSources ({ fixture.factory.get(), nullptr, fixture.mine.get(), fixture.factory.get() });
    list.addSource (fixture.mine.get());
    list.addSource (nullptr);
    EXPECT_EQ (added, 1);
    list.addSources ({ fixture.bank.get(), fixture.odd.get() });
    EXPECT_EQ (added, 2);

    ASSERT_EQ (list.getNumItems(), 4);
    EXPECT_EQ (list.getFirstWritableSource(), fixture.mine.get());
    // The width stays as set and the height follows the rows: 4 * 20 = 80.
    EXPECT_EQ (list.getBounds(), juce::Rectangle<int> (0, 0, 180, 80));

    for (int index = 0; index < 4; ++index)
    {
        // Rows are inset by 5 pixels and stacked without gaps, so the last one starts at 60.
        EXPECT_EQ (list.getItem (index)->getPosition(), juce::Point<int> (5, 20 * index));
        EXPECT_EQ (list.getItem (index)->getHeight(), 20);
        EXPECT_EQ (list.getItem (index)->getButtonText(), fixture.all()[index]->getName());
    }

    EXPECT_EQ (namesOf (list.getAllItems()).size(), 5);
    // A tag used by several items appears once, such as "Dark" from three of them, but spellings
    // that differ in case count as two tags.
    EXPECT_EQ (list.getAllTags(), juce::StringArray ({ "Acid", "Dark", "dark", "Wide" }));
}

TEST (SourcesManager, ClicksSwitchSourcesOnAndOffForTheResults)
{
    installXErrorHandler(); // the menus are real windows
    Sources fixture;
    auto& list = fixture.list();
    list.addSources (fixture.all());
    juce::StringArray calls;
    list.onSourceEnabled = [&calls] { calls.add ("on"); };
    list.onSourceDisabled = [&calls] { calls.add ("off"); };
    auto& mine = *list.getItem (1);

    WidgetTestSupport::click (mine, { 5.0f, 5.0f });
    EXPECT_FALSE (fixture.mine->isEnabled());
    EXPECT_FALSE (mine.getToggleState());
    // With "Mine" off, Bass and Lead drop out and the rest keep the order of their sources.
    EXPECT_EQ (namesOf (list.findItems ({}, {}, false, false)), juce::StringArray ({ "Fixed", "Banked", "Odd" }));
    // The text may match anywhere in a name: "ank" is found inside "Banked".
    EXPECT_EQ (namesOf (list.findItems ({}, "ank", false, false)), juce::StringArray ({ "Banked" }));

    WidgetTestSupport::click (mine, { 5.0f, 5.0f });
    EXPECT_TRUE (fixture.mine->isEnabled());
    WidgetTestSupport::click (mine, { 5.0f, 5.0f }, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (calls, juce::StringArray ({ "off", "on" })) << "a right click switches nothing";
    // The right click has opened a menu window; it is closed and the loop is run before the test
    // goes on.
    juce::PopupMenu::dismissAllActiveMenus();
    GuiTestSupport::pumpMessages (20);

    // The new name replaces the old one in place, so the bank's item goes from "Acid", "dark" to
    // "Sour", "dark".
    list.renameTag ("Acid", "Sour");
    GuiTestSupport::pumpMessages (50);
    EXPECT_TRUE (list.getAllTags().contains ("Sour"));
    EXPECT_EQ (fixture.bank->findItem ("Banked")->details.tags, juce::StringArray ({ "Sour", "dark" }));
}

TEST (SourcesManager, TheStateKeepsWhichSourcesAreOnByName)
{
    struct Case
    {
        const char* label;
        juce::String activeSources;
        juce::StringArray enabled;
    };

    // A plain split at semicolons would turn "Old;Set" into "Old" and "Set" and match no source,
    // so the whole name has to be looked for. The expected names follow the fixture's order, not
    // that of the text: "Bank;Factory" gives Factory, then Bank.
    const Case cases[] = {
        { "two of four", "Bank;Factory", { "Factory", "Bank" } },
        { "a name with the separator", "Old;Set", { "Old;Set" } },
        { "pieces of that name alone are not it", "Old", {} },
        { "empty switches all off", "", {} },
        { "a source renamed since is off", "Mine;Gone", { "Mine" } },
        { "names compare exactly", "mine;FACTORY", {} },
    };

    for (const auto& test : cases)
    {
        SCOPED_TRACE (test.label);
        // A new fixture for each case, so switches set by one can't carry over into the next.
        Sources fixture;
        auto& list = fixture.list();
        list.addSources (fixture.all());
        juce::ValueTree state ("SourcesManager");
        state.setProperty ("activeSources", test.activeSources, nullptr);

        list.restoreState (state);
        EXPECT_EQ (fixture.enabledNames(), test.enabled);

        // Restoring has to update the buttons as well as the sources, or a row would show the
        // wrong state until it is clicked.
        for (int index = 0; index < list.getNumItems(); ++index)
            EXPECT_EQ (list.getItem (index)->getToggleState(), list.getItem (index)->getSource().isEnabled());
    }

    // A saved state restores in a list of another order, with the pins.
    Sources saved;
    saved.list().addSources (saved.all());
    saved.mine->setEnabled (false);
    saved.factory->setItemPinned (*saved.factory->findItem ("Fixed"), true);
    const auto state = saved.list().createState();
    // Three names are joined here, though the text has four pieces. The children below number four
    // because the source that is off keeps its entry too.
    EXPECT_EQ (state.getProperty ("activeSources").toString(), "Factory;Bank;Old;Set");
    EXPECT_EQ (state.getChildWithName ("Sources").getNumChildren(), 4);

    Sources restored;
    // Another order than the saved one, so a restore that went by position instead of name would
    // switch off the wrong source.
    restored.list().addSources (
        { restored.odd.get(), restored.mine.get(), restored.bank.get(), restored.factory.get() });
    restored.list().restoreState (state);
    EXPECT_EQ (restored.enabledNames(), juce::StringArray ({ "Factory", "Bank", "Old;Set" }));
    EXPECT_TRUE (restored.factory->findItem ("Fixed")->pinned);

    // Another tree changes nothing.
    restored.list().restoreState (juce::ValueTree ("Other"));
    EXPECT_EQ (restored.enabledNames(), juce::StringArray ({ "Factory", "Bank", "Old;Set" }));
}

TEST (SourcesManager, TheMenuOffersRemoveForLegacyBanksAndRewriteToDevelopers)
{
    installXErrorHandler(); // the menus are real windows
    // Collects the ids in menu order. The iterator stays on the top level and doesn't enter
    // submenus.
    const auto ids = [] (const juce::PopupMenu& menu)
    {
        juce::Array<int> found;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            found.add (it.getItem().itemID);

        return found;
    };

    Sources fixture;
    auto& list = fixture.list();
    list.addSources (fixture.all());
    using Ids = juce::Array<int>;

    EXPECT_EQ (ids (list.createItemMenu (*fixture.factory)), Ids ({ 1 }));
    EXPECT_EQ (ids (list.createItemMenu (*fixture.mine)), Ids ({ 1 }));
    // Id 2 appears for the legacy bank alone, and id 3 needs the developer flag, which is read
    // each time a menu is made, so changing it on the host takes effect at once.
    EXPECT_EQ (ids (list.createItemMenu (*fixture.bank)), Ids ({ 1, 2 }));
    fixture.host.developerMode = true;
    EXPECT_EQ (ids (list.createItemMenu (*fixture.mine)), Ids ({ 1, 3 }));
    EXPECT_EQ (ids (list.createItemMenu (*fixture.odd)), Ids ({ 1 })) << "only the first writable source";

    // Reload rescans; Remove asks the owner; Rewrite saves every item again.
    ContentTestKit::writePreset (fixture.mine->getFolder(), { "Added" }, fixture.started.manager());
    // Showing the menu fixes the source that the next result applies to. The window is then
    // dismissed and the command passed in by hand, so no click on a real menu is needed; the steps
    // below repeat this.
    list.showItemMenu (*list.getItem (1));
    juce::PopupMenu::dismissAllActiveMenus();
    list.itemMenuResult (SourcesManager::reloadId);
    // The preset was written straight to disk, so the source can know of it only through the
    // rescan.
    EXPECT_NE (fixture.mine->findItem ("Added"), nullptr);

    ContentSource* removeAsked = nullptr;
    list.onRemoveRequested = [&removeAsked] (ContentSource* source) { removeAsked = source; };
    list.showItemMenu (*list.getItem (2));
    juce::PopupMenu::dismissAllActiveMenus();
    list.itemMenuResult (SourcesManager::removeId);
    // The command only passes the source to the callback; taking it out of the list is left to
    // whoever handles that.
    EXPECT_EQ (removeAsked, fixture.bank.get());

    const auto file = fixture.mine->getFolder().getChildFile ("Bass" + ContentTestKit::extension);
    // Months count from 0, so this is January 2000. Any file written now gets a later year, which
    // shows that the item was saved again.
    file.setLastModificationTime (juce::Time (2000, 0, 1, 0, 0));
    list.showItemMenu (*list.getItem (1));
    juce::PopupMenu::dismissAllActiveMenus();
    list.itemMenuResult (SourcesManager::rewriteId);
    EXPECT_GT (file.getLastModificationTime().getYear(), 2000);

    // A command for a source removed while the menu was open does nothing.
    list.showItemMenu (*list.getItem (2));
    juce::PopupMenu::dismissAllActiveMenus();
    list.removeSource (fixture.bank.get());
    // Cleared because the earlier command left the bank in it, which would hide whether the
    // callback ran again.
    removeAsked = nullptr;
    list.itemMenuResult (SourcesManager::removeId);
    EXPECT_EQ (removeAsked, nullptr);
    GuiTestSupport::pumpMessages (20);
}

TEST (SourcesManager, ABurstOfChangesIsReportedOnceLater)
{
    Sources fixture;
    auto& list = fixture.list();
    list.addSources (fixture.all());
    int reports = 0;
    list.onSourceContentChanged = [&reports] { ++reports; };

    fixture.mine->saveItem ("One");
    fixture.mine->saveItem ("Two");
    // Nothing is reported during the saves themselves. The first one leaves a report pending and
    // the second joins it, so running the loop delivers a single call.
    EXPECT_EQ (reports, 0);
    GuiTestSupport::pumpMessages (50);
    EXPECT_EQ (reports, 1);
}

TEST (SourcesManager, ASourceThatOutlivesItsListNeverCallsIt)
{
    // Removed, then the list destroyed: neither may be called back (a call
    // into the destroyed list is a use after free under the sanitizers).
    Sources fixture;
    auto& list = fixture.list();
    list.addSources (fixture.all());
    int reports = 0, removals = 0;
    list.onSourceContentChanged = [&reports] { ++reports; };
    list.onSourceRemoved = [&removals] { ++removals; };

    list.removeSource (fixture.bank.get());
    // The second removal finds nothing to remove and must not report again.
    list.removeSource (fixture.bank.get());
    EXPECT_EQ (removals, 1);
    EXPECT_EQ (list.getNumItems(), 3);
    // Taking a source out also clears the callback the list had put into it, so the save below has
    // nobody to tell.
    EXPECT_FALSE (static_cast<bool> (fixture.bank->onChanged));
    fixture.bank->saveItem ("After removal");
    GuiTestSupport::pumpMessages (50);
    EXPECT_EQ (reports, 0);

    list.removeSource (fixture.mine.get());
    // "Old;Set" is still listed, but it doesn't take the place of the removed source.
    EXPECT_EQ (list.getFirstWritableSource(), nullptr);

    // Two sources, the factory package and "Old;Set", are still in the list at this point, so its
    // destructor has to clear their callbacks. The reference taken above is invalid from here on.
    fixture.manager_.reset();

    for (auto* source : fixture.all())
        EXPECT_FALSE (static_cast<bool> (source->onChanged)) << source->getName();

    fixture.odd->saveItem ("After the list");
    fixture.odd->refresh (true);
    // Runs the loop so that a report wrongly left pending by the save or the rescan would be
    // delivered within the test.
    GuiTestSupport::pumpMessages (50);
}

TEST (SourcesManager, ReadableGalleryInBothThemes)
{
    SharedGuiTheme theme;

    for (const auto* themeName : { "Light", "Dark" })
    {
        theme->setTheme (themeName);
        Sources fixture;
        auto& list = fixture.list();
        list.setWidth (200);
        list.addSources (fixture.all());
        fixture.bank->setEnabled (false);
        // The bank was switched off at the source, behind the list's back; restoring the list's
        // own state brings the buttons into line, so the picture shows a switch that is off.
        list.restoreState (list.createState());
        // Moves the mouse onto the last row, so its hover look is drawn and checked for contrast
        // too.
        WidgetTestSupport::send (*list.getItem (3), WidgetTestSupport::Mouse::enter, { 2.0f, 2.0f });

        DefaultLookAndFeel lookAndFeel;
        juce::Component sheet;
        sheet.setLookAndFeel (&lookAndFeel);
        sheet.setSize (200, list.getHeight());
        // The sheet passes its look and feel down to the list but doesn't own it; the fixture
        // does, so the list is taken out again before the sheet goes.
        sheet.addAndMakeVisible (list);
        const auto image =
            GuiTestSupport::renderDrawing (200, list.getHeight(), theme->getColour (ThemeColour::listBackground),
                                           [&list] (juce::Graphics& g) { list.paintEntireComponent (g, false); });
        GuiTestSupport::saveToGallery (image, juce::String ("sources-list-") + themeName);
        EXPECT_EQ (BrowserContrast::findUnreadable (sheet), "") << themeName;
        sheet.removeChildComponent (&list);
        sheet.setLookAndFeel (nullptr);
    }

    // Dark was drawn last, so the theme is set back to Light at the end.
    theme->setTheme ("Light");
}

} // namespace SourcesManagerTest
