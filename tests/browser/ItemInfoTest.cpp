/*
 * Checks the pane that shows and edits the details of selected content items: name, tags, author,
 * description and an extra component from the browser. PaneFixture writes real presets, opens a
 * signed package and hands the pane pointers to items that the sources own. A test selects items,
 * enters an edit mode through a section header, types or clicks, and then confirms or cancels.
 * Results are read back through a new source, so they prove what was stored and not merely what
 * the pane displays. Input is followed by message-loop turns, as edits finish after the call that
 * started them.
 */
#include "browser/ItemInfo.h"
#include "ResultsListTestKit.h"
#include "browser/BrowserContrast.h"
#include "framework/content/ContentTestKit.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace ItemInfoTest
{

// The item pane over real sources in a scratch folder: the user's folder of
// presets and a factory package signed with a test key. What the pane writes
// is checked by a fresh source reading the files.

using namespace ContentTestKit;

namespace
{
using Factory = PresetsPackageContent<Preset>;
using UserFolder = PresetsDirectoryContent<Preset>;

/** The window's side of the seam: a labelled component per item, or none. */
struct StubBrowser : ResultsListTestKit::RecordingHost
{
    // The label's component name, "Patterns", is what the pane shows as the section's title, and
    // its text names the item it was made for. Null means that the pane has no extra section. The
    // caller owns the result.
    std::unique_ptr<juce::Component> createItemExtraInfo (const ContentItem& item) override
    {
        if (! withExtra)
            return nullptr;

        auto label = std::make_unique<juce::Label> ("Patterns", "Patterns of " + item.name);
        label->setSize (100, 40);
        return label;
    }

    // Off by default, so tests that do not ask for it see just the tags, author and description
    // sections.
    bool withExtra = false;
};

// Leaves the design's first member empty; the pane's tests work with the groups alone.
FilterDesign designOf (std::initializer_list<TagGroup> groups)
{
    return { {}, juce::Array<TagGroup> (groups) };
}

/** User presets Alpha (a, b; "Ann " with a trailing space), Beta (b, c; Bob)
    and Gamma; a factory package holding Bass (Dark) and Lead (Bright). */
struct PaneFixture
{
    // The presets are written before the user source is refreshed, and the package before it is
    // opened, so both sources have their items by the time a test selects them.
    PaneFixture()
    {
        const auto& manager = started.manager();
        writePreset (started.userFolder(), { "Alpha", 50.0f, { "a", "b" }, "Ann " }, manager);
        writePreset (started.userFolder(), { "Beta", 50.0f, { "b", "c" }, "Bob" }, manager);
        writePreset (started.userFolder(), { "Gamma", 50.0f, {}, "" }, manager);
        started.user().refresh (true);

        package = writePackage (started.folders.root.getChildFile ("Factory.nvkpkg"),
                                { { "Bass" + extension, presetText ({ "Bass", 64.0f, { "Dark" } }, manager) },
                                  { "Lead" + extension, presetText ({ "Lead", 12.0f, { "Bright" } }, manager) } });
        factory = openFactory();

        pane = std::make_unique<ItemInfo> (browser);
        // The pane does not own its look-and-feel, so the destructor has to detach it again.
        pane->setLookAndFeel (&lookAndFeel);
        pane->setSize (250, 500);
        pane->setBuiltInDesign (builtIn());
        // No preset carries "Unused", so the Spare group tells the two views apart: it is absent
        // while the pane merely shows items and present while tags are edited.
        pane->setDesign (designOf ({ { 0, "Factory", { "Dark", "Bright" } },
                                     { 0, "Mine", { "a", "b", "c" } },
                                     { 0, "Spare", { "Unused" } } }));
    }

    // The pane is deleted before the package source whose items it may still show. settle() comes
    // last, while the started plug-in and its folders still exist.
    ~PaneFixture()
    {
        pane->setLookAndFeel (nullptr);
        pane.reset();
        factory.reset();
        settle();
    }

    static FilterDesign builtIn() { return designOf ({ { 0, "Factory", { "Dark", "Bright" } } }); }

    // Opens another source over the same package, checked against the test key's public half. A
    // test can drop the first source and call this to see what was really stored. The caller owns
    // the result.
    std::unique_ptr<Factory> openFactory() const
    {
        auto source = std::make_unique<Factory> (*started.plugin, "Factory", package, ContentTypes::mainType, extension,
                                                 true, true, PackageTestKit::ownKeys().publicKey);
        source->refresh (false);
        return source;
    }

    // The item belongs to the user source, and the pointer is null when no preset has that name.
    ContentItem* user (const juce::String& name) { return started.user().findItem (name); }

    /** Selects the items, the first shown. */
    void select (juce::Array<ContentItem*> selection) { pane->setItems (selection.getFirst(), selection); }

    /** What a fresh source over the user's folder reads. */
    ContentItemDetails storedUser (const juce::String& name)
    {
        // The edit has to be on disk before a second source reads the folder.
        settle();
        UserFolder fresh (*started.plugin, "Fresh", ContentTypes::mainType, started.userFolder(), extension);
        fresh.refresh (true);
        const auto* item = fresh.findItem (name);
        // Returns a copy, as the source and its items end with this function. A missing preset
        // yields the marker "(missing)", so that a comparison fails with a readable message
        // instead of a crash.
        return item != nullptr ? item->details : ContentItemDetails { { "(missing)" }, {}, {} };
    }

    // The pumped turns let the pane act on the click. A header button may change the edit mode and
    // rebuild the tag groups, so buttons found earlier should be looked up again.
    void pressButton (juce::Button& button)
    {
        WidgetTestSupport::click (button, { 2.0f, 2.0f });
        GuiTestSupport::pumpMessages (20);
    }

    // Types over the old text. Like real keys, each character passes the editor's own length limit
    // and line handling.
    static void type (juce::TextEditor& editor, const juce::String& text)
    {
        editor.selectAll();

        for (auto character : text)
            editor.keyPressed (juce::KeyPress ((int) character, juce::ModifierKeys(), character));

        GuiTestSupport::pumpMessages (20);
    }

    static void press (juce::TextEditor& editor, int keyCode)
    {
        editor.keyPressed (juce::KeyPress (keyCode));
        // The key reaches the pane, which clicks a header button: two turns.
        GuiTestSupport::pumpMessages (20);
        GuiTestSupport::pumpMessages (20);
    }

    // Searches the groups shown at the moment, so "Unused" can be found during a tag edit but not
    // outside one. A reference cannot stand for "nothing found", so a missing tag throws, which
    // GoogleTest reports as a failure of that test.
    FilterTagComp& tagButton (const juce::String& tag)
    {
        auto& editor = pane->getTagEditor();

        for (int i = 0; i < editor.getNumGroupComps(); ++i)
            if (auto* button = editor.getGroupComp (i)->findTagButton (tag))
                return *button;

        throw std::runtime_error ("no tag button " + tag.toStdString());
    }

    // Declared first and so destroyed last: the sources below are built on its plug-in. The pane
    // stands at the end because it refers to the browser and the look-and-feel above it.
    Started started;
    juce::File package;
    std::unique_ptr<Factory> factory;
    StubBrowser browser;
    DefaultLookAndFeel lookAndFeel;
    std::unique_ptr<ItemInfo> pane;
};
} // namespace

TEST (ItemInfo, ShowsTheFirstItemCountsTheOthersAndOffersWhatTheSourcesAllow)
{
    struct Case
    {
        const char* label;
        juce::StringArray user, factory;
        bool shown;
        const char* more; // empty when hidden
        bool deleteShown, tagsEditable, textsEditable;
    };

    // Deleting and editing texts need a selection without factory items, so one Bass next to Alpha
    // is enough to hide those buttons. Tags stay editable, since a factory item can take the
    // user's tags too. The counter leaves out the item that is shown: three selected give "+ 2
    // more". With nothing selected the edit buttons still report visible, because isVisible()
    // reads a component's own flag and not that of its hidden parent.
    const Case cases[] = {
        { "nothing", {}, {}, false, "", false, true, true },
        { "one user item", { "Alpha" }, {}, true, "", true, true, true },
        { "three user items", { "Alpha", "Beta", "Gamma" }, {}, true, "+ 2 more", true, true, true },
        { "a factory item", {}, { "Bass" }, true, "", false, true, false },
        { "a user and a factory item", { "Alpha" }, { "Bass" }, true, "+ 1 more", false, true, false },
    };

    for (const auto& test : cases)
    {
        SCOPED_TRACE (test.label);
        PaneFixture fixture;
        // Switched on before the selection, because the pane asks the browser for the component
        // when it is given its items.
        fixture.browser.withExtra = true;
        juce::Array<ContentItem*> selection;

        // User items are added before factory items, so in the mixed case Alpha is the first and
        // therefore the shown one.
        for (const auto& name : test.user)
            selection.add (fixture.user (name));

        for (const auto& name : test.factory)
            selection.add (fixture.factory->findItem (name));

        // For the "nothing" case getFirst() on the empty array gives a null item, which the pane
        // must accept.
        fixture.select (selection);
        auto& pane = *fixture.pane;

        EXPECT_EQ (pane.getNameLabel().isVisible(), test.shown);
        EXPECT_EQ (pane.getViewport().isVisible(), test.shown);
        EXPECT_EQ (pane.getMoreLabel().isVisible(), juce::String (test.more).isNotEmpty());
        EXPECT_EQ (pane.getDeleteButton().isVisible(), test.deleteShown);
        EXPECT_EQ (pane.getTagsHeader().getEditButton().isVisible(), test.tagsEditable);
        EXPECT_EQ (pane.getAuthorHeader().getEditButton().isVisible(), test.textsEditable);
        EXPECT_EQ (pane.getDescriptionHeader().getEditButton().isVisible(), test.textsEditable);
        EXPECT_EQ (pane.getExtraHeader().isVisible(), test.shown) << "the browser's component for the item";

        // Without a selection there is no first item to compare with below.
        if (! test.shown)
            continue;

        EXPECT_EQ (pane.getNameLabel().getText(), selection.getFirst()->name);
        EXPECT_EQ (pane.getAuthorEditor().getText(), selection.getFirst()->details.author);

        if (pane.getMoreLabel().isVisible())
            EXPECT_EQ (pane.getMoreLabel().getText(), test.more);

        ASSERT_NE (pane.getExtraComponent(), nullptr);
        EXPECT_EQ (pane.getExtraHeader().getTitleLabel().getText(), "Patterns");
        // The stub browser makes a juce::Label, so the cast succeeds, and its text proves that the
        // component was made for the shown item.
        EXPECT_EQ (dynamic_cast<juce::Label*> (pane.getExtraComponent())->getText(),
                   "Patterns of " + selection.getFirst()->name);
    }
}

TEST (ItemInfo, PaneGeometryFollowsItsWidth)
{
    PaneFixture fixture;
    // Two items, so that the counter line is visible and takes part in the layout.
    fixture.select ({ fixture.user ("Alpha"), fixture.user ("Beta") });
    auto& pane = *fixture.pane;

    // A square of 22 pixels in the top right corner, at x = 228; the name gets the 228 pixels to
    // its left.
    EXPECT_EQ (pane.getDeleteButton().getBounds(), juce::Rectangle<int> (250 - 22, 0, 22, 22));
    EXPECT_EQ (pane.getNameLabel().getWidth(), 250 - 22);
    EXPECT_EQ (pane.getMoreLabel().getBounds(), juce::Rectangle<int> (0, pane.getNameLabel().getBottom(), 250, 15));
    EXPECT_EQ (pane.getSeparator().getY(), pane.getMoreLabel().getBottom() + 5);
    EXPECT_EQ (pane.getViewport().getY(), pane.getSeparator().getBottom() + 5);
    EXPECT_EQ (pane.getViewport().getBottom(), 500);

    // The sections leave room for the scroll bar, so their width is the pane's 250 less the bar's
    // thickness.
    const auto column = 250 - pane.getViewport().getScrollBarThickness();
    EXPECT_EQ (pane.getTagEditor().getWidth(), column);
    EXPECT_EQ (pane.getTagsHeader().getBounds(), juce::Rectangle<int> (0, 0, column, 20));
    // The header's 20 pixels and a gap of 5.
    EXPECT_EQ (pane.getTagEditor().getY(), 25);
    EXPECT_EQ (pane.getAuthorHeader().getY(), pane.getTagEditor().getBottom() + 5);
    EXPECT_EQ (pane.getAuthorEditor().getBounds(),
               juce::Rectangle<int> (0, pane.getAuthorHeader().getBottom() + 5, column, 20));
    EXPECT_EQ (pane.getDescriptionEditor().getHeight(), 100);

    // A collapsed section gives its room to the next one.
    fixture.pressButton (pane.getAuthorHeader().getCollapseButton());
    EXPECT_FALSE (pane.getAuthorEditor().isVisible());
    // Just the usual gap of 5 is left between the two headers: the hidden editor takes neither its
    // height nor a gap of its own.
    EXPECT_EQ (pane.getDescriptionHeader().getY(), pane.getAuthorHeader().getBottom() + 5);
}

TEST (ItemInfo, TagsOfSeveralItemsAreCommonOrMixedAndTheEditWritesThemToEveryItem)
{
    struct Case
    {
        const char* label;
        juce::StringArray clicks; // left clicks in this order
        // The tags expected on disk. StringArray compares in order, so a case also fixes the order
        // in which kept and added tags are written.
        juce::StringArray alpha, beta;
    };

    // Alpha carries a, b and Beta b, c: b is common, a and c mixed.
    const Case cases[] = {
        { "a on, c off", { "a", "c", "c" }, { "a", "b" }, { "a", "b" } },
        { "a on, c left mixed", { "a" }, { "a", "b" }, { "c", "a", "b" } },
        { "b off", { "b" }, { "a" }, { "c" } },
        // The on tags follow the tags kept mixed, in the editor's order.
        { "a tag of a group none of them uses", { "Unused" }, { "a", "b", "Unused" }, { "c", "b", "Unused" } },
    };

    for (const auto& test : cases)
    {
        SCOPED_TRACE (test.label);
        PaneFixture fixture;
        fixture.select ({ fixture.user ("Alpha"), fixture.user ("Beta") });
        auto& pane = *fixture.pane;
        // Only a tag carried by both presets is common; the rest are mixed and appear in the order
        // a, c.
        EXPECT_EQ (pane.getCommonTags(), juce::StringArray ({ "b" }));
        EXPECT_EQ (pane.getMixedTags(), juce::StringArray ({ "a", "c" }));
        EXPECT_EQ (pane.getTagEditor().getNumGroupComps(), 1) << "only the groups the items use";
        // Outside an edit the buttons merely display the items' tags.
        EXPECT_FALSE (fixture.tagButton ("b").isEnabled()) << "not while nothing is edited";

        fixture.pressButton (pane.getTagsHeader().getEditButton());
        ASSERT_EQ (pane.getEditMode(), ItemInfo::tagsEdit);
        EXPECT_EQ (pane.getTagEditor().getNumGroupComps(), 3) << "the whole design while editing";
        // The edit starts from what was shown: 1 for the common tag and 0 for the mixed ones.
        EXPECT_EQ (fixture.tagButton ("b").getState(), 1);
        EXPECT_EQ (fixture.tagButton ("a").getState(), 0);
        EXPECT_EQ (fixture.tagButton ("c").getState(), 0);

        // A mixed tag turns on with the first click and off with the second, while a tag that is
        // on turns off with one. So clicks a, c, c put "a" on both presets and take "c" from Beta.
        // When "c" is not clicked it stays mixed: Beta keeps it, giving "c", "a", "b", and Alpha
        // does not receive it.
        for (const auto& tag : test.clicks)
            WidgetTestSupport::click (fixture.tagButton (tag), { 3.0f, 3.0f });

        fixture.pressButton (pane.getTagsHeader().getOkButton());
        EXPECT_EQ (pane.getEditMode(), ItemInfo::noEdit);
        EXPECT_EQ (fixture.storedUser ("Alpha").tags, test.alpha);
        EXPECT_EQ (fixture.storedUser ("Beta").tags, test.beta);
    }
}

TEST (ItemInfo, CancelledTagEditsWriteNothingAndTheClickedStatesAreDiscarded)
{
    PaneFixture fixture;
    fixture.select ({ fixture.user ("Alpha"), fixture.user ("Beta") });
    auto& pane = *fixture.pane;
    int modeChanges = 0;
    // Counts entering the edit mode and leaving it again, hence the 2 expected after the cancel.
    pane.onEditModeChanged = [&modeChanges] { ++modeChanges; };

    fixture.pressButton (pane.getTagsHeader().getEditButton());
    WidgetTestSupport::click (fixture.tagButton ("a"), { 3.0f, 3.0f });
    fixture.pressButton (pane.getTagsHeader().getCancelButton());

    EXPECT_EQ (modeChanges, 2);
    // The click had switched "a" on; after the cancel the button is mixed again, as the items have
    // it.
    EXPECT_EQ (fixture.tagButton ("a").getState(), 0);
    EXPECT_EQ (fixture.storedUser ("Alpha").tags, juce::StringArray ({ "a", "b" }));
    EXPECT_EQ (fixture.storedUser ("Beta").tags, juce::StringArray ({ "b", "c" }));
}

TEST (ItemInfo, FactoryItemsKeepTheirBuiltInTagsLockedAndGetTheUsersInTheTaggingFile)
{
    PaneFixture fixture;
    // One item the pane cannot write into and one it can, so a single edit has to take both
    // routes.
    fixture.select ({ fixture.factory->findItem ("Bass"), fixture.user ("Alpha") });
    auto& pane = *fixture.pane;
    EXPECT_TRUE (pane.isAnyReadOnly());
    // The built-in tags as a whole are locked, including "Bright", which neither of the two items
    // carries.
    EXPECT_EQ (pane.getLockedTags(), juce::StringArray ({ "Dark", "Bright" }));

    fixture.pressButton (pane.getTagsHeader().getEditButton());
    // Bass has "Dark" and Alpha does not, so it starts as mixed.
    ASSERT_EQ (fixture.tagButton ("Dark").getState(), 0);
    EXPECT_TRUE (fixture.tagButton ("Dark").isLocked());
    WidgetTestSupport::click (fixture.tagButton ("Dark"), { 3.0f, 3.0f });
    WidgetTestSupport::click (fixture.tagButton ("Bright"), { 3.0f, 3.0f });
    // The only click of the three that counts: "c" is not locked and is carried by neither item,
    // so one click turns it on for both.
    WidgetTestSupport::click (fixture.tagButton ("c"), { 3.0f, 3.0f });
    EXPECT_EQ (fixture.tagButton ("Dark").getState(), 0) << "a locked tag does not change";
    fixture.pressButton (pane.getTagsHeader().getOkButton());
    settle();

    // The package itself stays as it was signed; the user's tags for its items go to this file in
    // the settings folder.
    const auto taggingFile = fixture.started.settingsFolder().getChildFile ("Factory.tagging");
    const auto stored = SafeXml::parseFile (taggingFile);
    ASSERT_NE (stored, nullptr);
    ASSERT_EQ (stored->getNumChildElements(), 1);
    // Only the user's own tag is stored. "Dark" comes from the package and is not repeated here.
    EXPECT_EQ (stored->getChildElement (0)->getStringAttribute ("tags"), "c");

    // Closes the source that took the edit, so the tags checked next can only come from the
    // package and the tagging file.
    fixture.factory.reset();
    const auto fresh = fixture.openFactory();
    // The package's "Dark" followed by the user's "c". Alpha's "a" and "b" were mixed and not
    // clicked, so Bass does not get them.
    EXPECT_EQ (fresh->findItem ("Bass")->details.tags, juce::StringArray ({ "Dark", "c" }));
    EXPECT_EQ (fixture.storedUser ("Alpha").tags, juce::StringArray ({ "a", "b", "c" }));
}

TEST (ItemInfo, AuthorAndDescriptionEditsReachEverySelectedItemOnlyWhenConfirmedAndChanged)
{
    enum class Section
    {
        author,
        description
    };

    // Return and the OK button confirm, Escape and the loss of focus cancel. The description is
    // the exception: there Return belongs to the text.
    enum class Ending
    {
        returnKey,
        okButton,
        escapeKey,
        focusLost
    };

    struct Case
    {
        const char* label;
        Section section;
        const char* typed; // null: nothing typed
        Ending ending;
        // The stored value of the edited section, author or description, for each of the two
        // presets.
        const char* alpha;
        const char* beta;
    };

    // Alpha's author is "Ann " with a trailing space and Beta's "Bob"; neither
    // has a description.
    const Case cases[] = {
        { "author confirmed with Return", Section::author, "Cid", Ending::returnKey, "Cid", "Cid" },
        { "author confirmed unchanged", Section::author, nullptr, Ending::returnKey, "Ann ", "Bob" },
        { "author trimmed", Section::author, "  Cid ", Ending::okButton, "Cid", "Cid" },
        { "author cancelled with Escape", Section::author, "Cid", Ending::escapeKey, "Ann ", "Bob" },
        { "author cancelled by leaving the field", Section::author, "Cid", Ending::focusLost, "Ann ", "Bob" },
        { "description confirmed with OK", Section::description, "Warm", Ending::okButton, "Warm", "Warm" },
        { "description: Return only starts a line", Section::description, "Warm", Ending::returnKey, "", "" },
        { "description confirmed unchanged", Section::description, nullptr, Ending::okButton, "", "" },
        { "description cancelled with Escape", Section::description, "Warm", Ending::escapeKey, "", "" },
    };

    for (const auto& test : cases)
    {
        SCOPED_TRACE (test.label);
        PaneFixture fixture;
        fixture.select ({ fixture.user ("Alpha"), fixture.user ("Beta") });
        auto& pane = *fixture.pane;
        const auto isAuthor = test.section == Section::author;
        auto& header = isAuthor ? pane.getAuthorHeader() : pane.getDescriptionHeader();
        auto& editor = isAuthor ? pane.getAuthorEditor() : pane.getDescriptionEditor();
        // The first item's text, which a cancelled edit has to bring back.
        const auto shownBefore = editor.getText();

        fixture.pressButton (header.getEditButton());
        ASSERT_EQ (pane.getEditMode(), isAuthor ? ItemInfo::authorEdit : ItemInfo::descriptionEdit);
        // The pane names the one text editor being edited; the tags section is disabled meanwhile,
        // so a second edit cannot start there.
        EXPECT_EQ (pane.getEditedTextEditor(), &editor);
        EXPECT_FALSE (editor.isReadOnly());
        EXPECT_FALSE (pane.getTagsHeader().isEnabled());

        // With nothing typed the author field still holds Alpha's "Ann ". Confirming that must
        // write nothing; otherwise Beta's "Bob" would be replaced by it and Alpha's trailing space
        // would be trimmed.
        if (test.typed != nullptr)
            PaneFixture::type (editor, test.typed);

        if (test.ending == Ending::returnKey)
            PaneFixture::press (editor, juce::KeyPress::returnKey);
        else if (test.ending == Ending::escapeKey)
            PaneFixture::press (editor, juce::KeyPress::escapeKey);
        else if (test.ending == Ending::okButton)
            fixture.pressButton (header.getOkButton());
        else
        {
            // Called directly, as the test does not move the real keyboard focus. The reason
            // passed is the one JUCE gives when the user clicks elsewhere.
            editor.focusLost (juce::Component::focusChangedByMouseClick);
            GuiTestSupport::pumpMessages (40);
        }

        // Return in the description adds a line and leaves the edit open, so nothing has been
        // stored yet and both presets still have an empty description.
        const auto stillEditing = ! isAuthor && test.ending == Ending::returnKey;
        EXPECT_EQ (pane.getEditMode(), stillEditing ? ItemInfo::descriptionEdit : ItemInfo::noEdit);

        if (test.ending == Ending::escapeKey || test.ending == Ending::focusLost)
            EXPECT_EQ (editor.getText(), shownBefore) << "the shown text comes back";

        // Both presets are read back, because the pane shows just the first and an edit could miss
        // the second unnoticed.
        const auto alpha = fixture.storedUser ("Alpha");
        const auto beta = fixture.storedUser ("Beta");
        EXPECT_EQ (isAuthor ? alpha.author : alpha.description, test.alpha);
        EXPECT_EQ (isAuthor ? beta.author : beta.description, test.beta);
    }
}

TEST (ItemInfo, TextsAreCutAtTheirLimitsAsTheyAreTyped)
{
    PaneFixture fixture;
    // Gamma has neither author nor description, so the lengths below count typed text alone.
    fixture.select ({ fixture.user ("Gamma") });
    auto& pane = *fixture.pane;

    fixture.pressButton (pane.getAuthorHeader().getEditButton());
    // One character more than the limit of 64, typed key by key; the last key must have no effect.
    PaneFixture::type (pane.getAuthorEditor(), juce::String::repeatedString ("x", 65));
    EXPECT_EQ (pane.getAuthorEditor().getText().length(), ItemInfo::authorLengthLimit);
    fixture.pressButton (pane.getAuthorHeader().getOkButton());

    fixture.pressButton (pane.getDescriptionHeader().getEditButton());
    // Inserted in one go, as a paste would be: 1030 characters are cut to 1024 and not refused as
    // a whole.
    pane.getDescriptionEditor().insertTextAtCaret (juce::String::repeatedString ("y", 1030));
    GuiTestSupport::pumpMessages (20);
    EXPECT_EQ (pane.getDescriptionEditor().getText().length(), ItemInfo::descriptionLengthLimit);
    fixture.pressButton (pane.getDescriptionHeader().getOkButton());

    const auto stored = fixture.storedUser ("Gamma");
    // The literal numbers here fix the limits themselves, while the comparisons with the constants
    // above would follow a changed constant.
    EXPECT_EQ (stored.author, juce::String::repeatedString ("x", 64));
    EXPECT_EQ (stored.description.length(), 1024);
}

TEST (ItemInfo, TheShownSelectionFollowsTheListsRenamesAndRetains)
{
    PaneFixture fixture;
    auto* alpha = fixture.user ("Alpha");
    auto* beta = fixture.user ("Beta");
    auto* gamma = fixture.user ("Gamma");
    // The primary item need not be the first of the list: Beta leads here although Alpha comes
    // before it.
    fixture.pane->setItems (beta, { alpha, beta });
    auto& pane = *fixture.pane;

    // In the order of the shown items, whatever the list's order or case.
    ContentItem otherCase (&fixture.started.user(), "ALPHA", {});
    // Gamma is not shown and drops out. The other two come back in the pane's order, Alpha before
    // Beta, and as the pointers that were passed in.
    EXPECT_EQ (pane.getShownItemsIn ({ gamma, beta, &otherCase }), juce::Array<ContentItem*> ({ &otherCase, beta }));
    // The same name in another source is another item, so the match needs both the source and the
    // name.
    ContentItem otherSource (fixture.factory.get(), "Alpha", {});
    EXPECT_TRUE (pane.getShownItemsIn ({ &otherSource }).isEmpty());

    // The old name is given in another case and still finds Beta. The pane's own record is
    // renamed; the user source is not touched by this call.
    pane.renameItem (&fixture.started.user(), "beta", "Delta");
    EXPECT_EQ (pane.getPrimaryItem().name, "Delta");
    EXPECT_EQ (pane.getNameLabel().getText(), "Delta");

    // The primary item gone, the first kept item leads.
    pane.retainItems ({ gamma, alpha });
    // Retaining only narrows the selection. Delta is not in the list and goes, and Gamma, which
    // was never shown, is not added, so Alpha is left alone and the counter disappears.
    EXPECT_EQ (pane.getPrimaryItem().name, "Alpha");
    EXPECT_EQ (pane.getItems().size(), 1);
    EXPECT_FALSE (pane.getMoreLabel().isVisible());

    pane.retainItems ({ gamma });
    // A primary item without a source is how the pane says that it shows nothing.
    EXPECT_EQ (pane.getPrimaryItem().source, nullptr);
    EXPECT_FALSE (pane.getNameLabel().isVisible());
}

TEST (ItemInfo, CancellingFromTheBrowserAndTheTagsMenuWhileEditing)
{
    PaneFixture fixture;
    fixture.select ({ fixture.user ("Alpha") });
    auto& pane = *fixture.pane;

    // Cancelling with no edit open must be harmless, since the browser can ask for it at any time.
    pane.cancelEdit();
    GuiTestSupport::pumpMessages (20);
    EXPECT_EQ (pane.getEditMode(), ItemInfo::noEdit);

    fixture.pressButton (pane.getAuthorHeader().getEditButton());
    PaneFixture::type (pane.getAuthorEditor(), "Zed");
    pane.cancelEdit();
    GuiTestSupport::pumpMessages (20);
    EXPECT_EQ (pane.getEditMode(), ItemInfo::noEdit);
    // The typed "Zed" is dropped and the old text returns with its trailing space, in the field as
    // well as on disk.
    EXPECT_EQ (pane.getAuthorEditor().getText(), "Ann ");
    EXPECT_EQ (fixture.storedUser ("Alpha").author, "Ann ");

    // The tags title offers "Add group" only while tags are edited.
    EXPECT_FALSE (pane.getTagsHeader().getTitleLabel().clickable);
    // The handler checks the edit mode itself, so a menu result that arrives outside a tag edit
    // opens no prompt.
    pane.handleTagsMenuResult (ItemInfo::addGroupItemId);
    EXPECT_EQ (pane.getTagEditor().getPrompt (FilterComp::newGroupPrompt), nullptr);
    fixture.pressButton (pane.getTagsHeader().getEditButton());
    EXPECT_TRUE (pane.getTagsHeader().getTitleLabel().clickable);
    // The tags section cannot be folded away while its tags are being edited.
    EXPECT_FALSE (pane.getTagsHeader().getCollapseButton().isEnabled());
    EXPECT_EQ (pane.createTagsMenu().getNumItems(), 1);
    pane.handleTagsMenuResult (ItemInfo::addGroupItemId);
    EXPECT_NE (pane.getTagEditor().getPrompt (FilterComp::newGroupPrompt), nullptr);
}

TEST (ItemInfoGallery, OneSeveralAndReadOnlyItemsInEachEditModeReadablyInBothSchemes)
{
    // Gives the test the GUI theme whose scheme is switched in the loop below.
    SharedGuiTheme theme;

    struct Sheet
    {
        const char* name;
        bool factory;
        // The number of selected items, including the factory item where there is one.
        int items;
        int mode;
    };

    // One column of the picture per entry. "read-only" asks for two items: Bass from the package
    // and Alpha to fill up.
    const Sheet sheets[] = {
        { "one", false, 1, ItemInfo::noEdit },        { "several", false, 3, ItemInfo::noEdit },
        { "read-only", true, 2, ItemInfo::noEdit },   { "tags", false, 2, ItemInfo::tagsEdit },
        { "author", false, 2, ItemInfo::authorEdit }, { "description", false, 2, ItemInfo::descriptionEdit },
    };

    for (const auto* scheme : { "Light", "Dark" })
    {
        theme->setTheme (scheme);
        const int paneWidth = 250, paneHeight = 420;
        // Six sheets of 250 pixels side by side make a picture 1500 pixels wide, one for each
        // scheme.
        juce::Image sheetImage (juce::Image::ARGB, paneWidth * (int) std::size (sheets), paneHeight, true);

        for (size_t index = 0; index < std::size (sheets); ++index)
        {
            const auto& sheet = sheets[index];
            PaneFixture fixture;
            // The extra section appears in the plain views only, which leaves the edit views to
            // the section being edited.
            fixture.browser.withExtra = sheet.mode == ItemInfo::noEdit;
            fixture.pane->setSize (paneWidth, paneHeight);
            // Makes the pane take up the colours of the scheme that was just set before it is
            // drawn.
            fixture.pane->sendLookAndFeelChange();
            juce::Array<ContentItem*> selection;

            if (sheet.factory)
                selection.add (fixture.factory->findItem ("Bass"));

            // Tops the selection up to the wanted number. Counting the array's size takes in a
            // factory item added before.
            for (const auto* name : { "Alpha", "Beta", "Gamma" })
                if (selection.size() < sheet.items)
                    selection.add (fixture.user (name));

            fixture.select (selection);

            if (sheet.mode == ItemInfo::tagsEdit)
            {
                fixture.pressButton (fixture.pane->getTagsHeader().getEditButton());
                // Switches the mixed "a" on, so the picture has "a" and "b" on next to the mixed
                // "c".
                WidgetTestSupport::click (fixture.tagButton ("a"), { 3.0f, 3.0f });
            }
            else if (sheet.mode == ItemInfo::authorEdit)
                fixture.pressButton (fixture.pane->getAuthorHeader().getEditButton());
            else if (sheet.mode == ItemInfo::descriptionEdit)
                fixture.pressButton (fixture.pane->getDescriptionHeader().getEditButton());

            // Painted over the window's background colour, as the pane would be seen in the
            // browser.
            const auto image = GuiTestSupport::renderDrawing (
                paneWidth, paneHeight, fixture.lookAndFeel.findColour (DefaultLookAndFeel::windowBackgroundColourId),
                [&fixture] (juce::Graphics& g) { fixture.pane->paintEntireComponent (g, false); });
            juce::Graphics g (sheetImage);
            // The index picks the column: the third sheet, index 2, starts at x = 500.
            g.drawImageAt (image, paneWidth * (int) index, 0);
            EXPECT_EQ (fixture.pane->getEditMode(), sheet.mode) << sheet.name;
            // An empty result means that no unreadable text was found; otherwise the message names
            // the sheet and the scheme.
            EXPECT_EQ (BrowserContrast::findUnreadable (*fixture.pane), "") << sheet.name << " " << scheme;
        }

        ASSERT_TRUE (GuiTestSupport::saveToGallery (sheetImage, juce::String ("item-info-") + scheme));
    }

    // The scheme outlives the loop, so the light one is put back for whatever runs next.
    theme->setTheme ("Light");
}

} // namespace ItemInfoTest
