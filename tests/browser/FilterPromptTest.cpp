/*
 * Drives a FilterComp through the naming of tags and groups and checks what reaches its design and
 * its callbacks. A test builds a PromptFixture, opens a prompt through a menu-result handler or
 * showNewGroupPrompt(), and finds the window by its prompt kind. Typed text and clicks are
 * followed by message-loop turns, because listeners are told later, not during the call. A closed
 * prompt may already be deleted, so the tests look it up again or hold a SafePointer instead of
 * using the old pointer.
 */
#include "browser/FilterComp.h"
#include "browser/ProductEditorFixture.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace FilterPromptTest
{

// The filter's name prompts, answered through the program's text-input window
// shown in the product editor's front stack: typed key by key, then OK.

namespace
{
// Leaves the design's first member empty; the tests here compare groups and tags only.
FilterDesign designOf (std::initializer_list<TagGroup> groups)
{
    return { {}, juce::Array<TagGroup> (groups) };
}

/** A filter inside the editor: built-in Factory, the user's Mine and the
    unassigned group; every callback logged. */
struct PromptFixture
{
    // The callbacks are attached after setDesign(), so the log starts empty whatever filling the
    // filter sets off, and a test can compare the whole list.
    PromptFixture()
    {
        filter = std::make_unique<FilterComp>();
        // Set before setDesign(), so that Factory is already known as built-in when the groups are
        // shown.
        filter->builtInDesign = designOf ({ { 0, "Factory", { "Acid", "Dark" } } });
        filter->setDesign (designOf (
            { { 0, "Factory", { "Acid", "Dark" } }, { 0, "Mine", { "Own", "Soft" } }, { 0, {}, { "Loose" } } }));
        filter->setWidth (180);
        // A StringRef does not own its characters, so the log takes a juce::String copy.
        filter->onTagsAdded = [this] (const FilterComp&, juce::StringRef text)
        { calls.add ("added " + juce::String (text)); };
        filter->onTagRenamed = [this] (const FilterComp&, juce::StringRef from, juce::StringRef to)
        { calls.add ("tag " + juce::String (from) + " to " + juce::String (to)); };
        filter->onGroupRenamed = [this] (const FilterComp&, juce::StringRef from, juce::StringRef to)
        { calls.add ("group " + juce::String (from) + " to " + juce::String (to)); };
        // This callback carries no name; a new group's name has to be checked through
        // getGroupNames().
        filter->onGroupAdded = [this] (const FilterComp&) { calls.add ("group added"); };
        // The prompts are expected in this editor's front stack, so the filter has to be inside
        // the editor before one opens. The editor does not take ownership: the unique_ptr keeps
        // it.
        product.editor().addAndMakeVisible (*filter);
    }

    // The filter goes first, while the log its callbacks write to and the editor around it still
    // exist. Left to the members' reverse order, the log would be destroyed before the filter. The
    // pump then delivers what is still queued.
    ~PromptFixture()
    {
        filter.reset();
        GuiTestSupport::pumpMessages (10);
    }

    /** Replaces the field's text by typing it, as keys. */
    static void type (Norvik::InputTextWindow& window, const juce::String& text)
    {
        auto& field = window.getField();
        // With everything selected the first key replaces the old text. An empty text would send
        // no key and leave the old one standing.
        field.selectAll();

        // The keys go straight to the field, so the test needs no keyboard focus.
        for (auto character : text)
            field.keyPressed (juce::KeyPress ((int) character, juce::ModifierKeys(), character));

        // The field tells its listeners of changes on the next message-loop turn.
        GuiTestSupport::pumpMessages (20);
    }

    // The window may be gone when this returns, so callers must not use their reference after an
    // accepted answer. It is also called with OK disabled, where the click must have no effect.
    static void pressOk (Norvik::InputTextWindow& window)
    {
        auto* ok = window.getDefaultButton();
        WidgetTestSupport::click (*ok, { 3.0f, 3.0f });
        GuiTestSupport::pumpMessages (20);
    }

    // A missing group gives the marker "(no group)", which a failed comparison shows apart from a
    // group that exists but has no tags.
    juce::StringArray groupTags (const juce::String& name) const
    {
        const auto* group = filter->getShownDesign().findGroup (name);
        return group != nullptr ? group->tags : juce::StringArray { "(no group)" };
    }

    ProductEditorFixture product;
    std::unique_ptr<FilterComp> filter;
    juce::StringArray calls;
};
} // namespace

TEST (FilterPrompts, TypedNamesConfirmedWithOkEditTheDesignAndReportIt)
{
    struct Case
    {
        const char* label;
        // Opens the prompt the way the user's menu choice would, without showing a menu.
        std::function<void (FilterComp&)> open;
        FilterComp::PromptKind kind;
        const char* title;
        const char* initialText;
        const char* typed;
        juce::StringArray calls;
        juce::StringArray groupNames;
        // Looked up under the old name "Mine", so the case that renames this group expects the
        // "(no group)" marker.
        juce::StringArray tagsOfMine;
    };

    // The names when no group is added or renamed. The unassigned group has an empty name and
    // stays last: a new "Moods" lands between "Mine" and "".
    const juce::StringArray groups { "Factory", "Mine", "" };
    // The first case passes "mine" for the group Mine, so the handler has to find groups whatever
    // their case. A new tag goes to the end of its group, while a renamed one keeps its place:
    // "Own", "Soft" becomes "Deep", "Soft". "OWN" for "Own" must not count as a duplicate of
    // itself. In the last case "|" and "," vanish from "Lo|ud,er", leaving "Louder".
    const Case cases[] = {
        { "new tag from the group menu",
          [] (auto& f) { f.handleGroupMenuResult ("mine", FilterComp::addTagItemId); },
          FilterComp::addTagPrompt,
          "New Tag",
          "My Tag",
          "Fresh",
          { "added Fresh" },
          groups,
          { "Own", "Soft", "Fresh" } },
        { "rename a user tag",
          [] (auto& f) { f.handleTagMenuResult ("Own", FilterComp::renameItemId); },
          FilterComp::renameTagPrompt,
          "Rename Tag",
          "Own",
          "Deep",
          { "tag Own to Deep" },
          groups,
          { "Deep", "Soft" } },
        { "rename a tag in its other case",
          [] (auto& f) { f.handleTagMenuResult ("Own", FilterComp::renameItemId); },
          FilterComp::renameTagPrompt,
          "Rename Tag",
          "Own",
          "OWN",
          { "tag Own to OWN" },
          groups,
          { "OWN", "Soft" } },
        { "rename a group",
          [] (auto& f) { f.handleGroupMenuResult ("Mine", FilterComp::renameItemId); },
          FilterComp::renameGroupPrompt,
          "Rename group",
          "Mine",
          "Ours",
          { "group Mine to Ours" },
          { "Factory", "Ours", "" },
          { "(no group)" } },
        { "new group",
          [] (auto& f) { f.showNewGroupPrompt(); },
          FilterComp::newGroupPrompt,
          "New Group",
          "My Group",
          "Moods",
          { "group added" },
          { "Factory", "Mine", "Moods", "" },
          { "Own", "Soft" } },
        { "separators typed into a name are dropped",
          [] (auto& f) { f.handleGroupMenuResult ("Mine", FilterComp::addTagItemId); },
          FilterComp::addTagPrompt,
          "New Tag",
          "My Tag",
          "Lo|ud,er",
          { "added Louder" },
          groups,
          { "Own", "Soft", "Louder" } },
    };

    for (const auto& test : cases)
    {
        SCOPED_TRACE (test.label);
        // A new fixture per case, so that neither the design nor the log carries over.
        PromptFixture fixture;
        test.open (*fixture.filter);
        auto* prompt = fixture.filter->getPrompt (test.kind);
        // Stops the test here, as the pointer is dereferenced below.
        ASSERT_NE (prompt, nullptr);
        EXPECT_TRUE (fixture.product.isShownInFront (prompt)) << "shown in the editor's front stack";
        EXPECT_EQ (prompt->getTitleLabel().getText(), juce::String (test.title));
        EXPECT_EQ (prompt->getText(), test.initialText);

        PromptFixture::type (*prompt, test.typed);
        PromptFixture::pressOk (*prompt);

        // The old pointer is not touched any more; the lookup by kind tells that the prompt has
        // gone.
        EXPECT_EQ (fixture.filter->getPrompt (test.kind), nullptr) << "the answer closes the prompt";
        EXPECT_EQ (fixture.product.editor().getNumEntries(), 0);
        EXPECT_EQ (fixture.calls, test.calls);
        EXPECT_EQ (fixture.filter->getShownDesign().getGroupNames(), test.groupNames);
        EXPECT_EQ (fixture.groupTags ("Mine"), test.tagsOfMine);
        // The unassigned group counts too: three names with the empty one need three boxes.
        EXPECT_EQ (fixture.filter->getNumGroupComps(), test.groupNames.size()) << "boxes rebuilt";
    }
}

// A ":" would be read back from stored tag lists as a group separator: "a|x:y|b"
// comes back as "y", "b". Both tag prompts refuse it, shown in the hint, even
// when pasted; the window switches on the raw text, so Return must not pass it.
TEST (FilterPrompts, NamesThatCannotBeConfirmedKeepOkDisabledAndChangeNothing)
{
    struct Case
    {
        const char* label;
        std::function<void (FilterComp&)> open;
        FilterComp::PromptKind kind;
        const char* typed;
        const char* hint;
    };

    // Duplicates are sought across the whole design and without regard to case: "acid" is refused
    // in Mine because Factory holds "Acid", and "loose" because the unassigned group holds
    // "Loose".
    const Case cases[] = {
        { "colon in a renamed tag", [] (auto& f) { f.handleTagMenuResult ("Own", FilterComp::renameItemId); },
          FilterComp::renameTagPrompt, "x:y", "A tag name cannot contain \":\"." },
        { "colon in a new tag", [] (auto& f) { f.handleGroupMenuResult ("Mine", FilterComp::addTagItemId); },
          FilterComp::addTagPrompt, "g:x", "A tag name cannot contain \":\"." },
        { "a tag of another group in other case",
          [] (auto& f) { f.handleGroupMenuResult ("Mine", FilterComp::addTagItemId); }, FilterComp::addTagPrompt,
          "acid", "Tag already exists." },
        { "a tag of the same group in other case",
          [] (auto& f) { f.handleGroupMenuResult ("Mine", FilterComp::addTagItemId); }, FilterComp::addTagPrompt,
          "SOFT", "Tag already exists." },
        { "renamed onto another tag", [] (auto& f) { f.handleTagMenuResult ("Own", FilterComp::renameItemId); },
          FilterComp::renameTagPrompt, "loose", "Tag already exists." },
        { "a group that exists", [] (auto& f) { f.showNewGroupPrompt(); }, FilterComp::newGroupPrompt, "factory",
          "Group already exists." },
    };

    for (const auto& test : cases)
    {
        SCOPED_TRACE (test.label);
        PromptFixture fixture;
        // A copy, taken before the prompt opens, to compare with once it has been cancelled.
        const auto before = fixture.filter->getShownDesign();
        test.open (*fixture.filter);
        auto* prompt = fixture.filter->getPrompt (test.kind);
        ASSERT_NE (prompt, nullptr);

        PromptFixture::type (*prompt, test.typed);
        EXPECT_FALSE (prompt->getDefaultButton()->isEnabled());
        EXPECT_TRUE (prompt->getHintLabel().isVisible());
        EXPECT_EQ (prompt->getHintLabel().getText(), test.hint);

        // Return reaches the window through the field and not through the OK button, so a disabled
        // button alone would not stop it.
        prompt->getField().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        GuiTestSupport::pumpMessages (20);
        PromptFixture::pressOk (*prompt);
        EXPECT_EQ (fixture.filter->getPrompt (test.kind), prompt) << "still open";

        // Pasted text takes the same check.
        prompt->getField().setText ({}, true);
        // Arrives as one insertion instead of single keys. The field was emptied first, so it
        // holds exactly the refused name again.
        prompt->getField().insertTextAtCaret (test.typed);
        GuiTestSupport::pumpMessages (20);
        EXPECT_FALSE (prompt->getDefaultButton()->isEnabled());

        WidgetTestSupport::click (*prompt->getEscapeButton(), { 3.0f, 3.0f });
        GuiTestSupport::pumpMessages (20);
        EXPECT_EQ (fixture.filter->getPrompt (test.kind), nullptr) << "Cancel closes it";
        EXPECT_TRUE (fixture.calls.isEmpty());
        // Together with the empty log this shows that neither Return, nor the click on OK, nor
        // Cancel left a trace.
        EXPECT_TRUE (fixture.filter->getShownDesign().equals (before));
    }
}

TEST (FilterPrompts, ProtectedTagsAndGroupsOpenNoPromptAndAnotherOfOneKindReplacesTheFirst)
{
    PromptFixture fixture;
    // Three names that are protected: a built-in tag, a built-in group, and the unassigned group
    // with its empty name, which takes no new tag through this menu.
    fixture.filter->handleTagMenuResult ("Acid", FilterComp::renameItemId);
    fixture.filter->handleGroupMenuResult ("Factory", FilterComp::renameItemId);
    fixture.filter->handleGroupMenuResult ({}, FilterComp::addTagItemId);
    EXPECT_EQ (fixture.product.editor().getNumEntries(), 0);

    fixture.filter->showNewGroupPrompt();
    // A SafePointer turns null when its component is deleted, so the first window can be checked
    // without touching freed memory.
    const juce::Component::SafePointer<juce::Component> first (fixture.filter->getPrompt (FilterComp::newGroupPrompt));
    fixture.filter->showNewGroupPrompt();
    EXPECT_EQ (first, nullptr) << "the first window is deleted";
    // One entry, not two: the replaced window has left the editor's stack as well.
    EXPECT_EQ (fixture.product.editor().getNumEntries(), 1);

    // A window that is not one of the filter's prompts changes nothing.
    Norvik::AlertWindow stranger (fixture.filter.get(), "Other", "");
    // Sends an OK from a foreign window while the new-group prompt is open; the filter must tell
    // them apart by the window, or it would close its own prompt.
    fixture.filter->alertWindowResult (&stranger, Norvik::AlertWindow::okResult);
    EXPECT_NE (fixture.filter->getPrompt (FilterComp::newGroupPrompt), nullptr);
}

// Run under the sanitizers: the window dies with its filter and leaves the
// editor's stack, and no answer reaches the deleted filter.
TEST (FilterPrompts, APromptWhoseFilterIsGoneLeavesTheEditorAndAnswersNobody)
{
    PromptFixture fixture;
    fixture.filter->handleTagMenuResult ("Own", FilterComp::renameItemId);
    const juce::Component::SafePointer<juce::Component> prompt (
        fixture.filter->getPrompt (FilterComp::renameTagPrompt));
    ASSERT_NE (prompt, nullptr);
    // A valid name is waiting in the field, so an answer that did get through would show up in the
    // log.
    PromptFixture::type (*fixture.filter->getPrompt (FilterComp::renameTagPrompt), "Deep");

    // Deletes the filter while its prompt is open. The fixture's destructor later resets a pointer
    // that is already null, which does nothing.
    fixture.filter.reset();
    GuiTestSupport::pumpMessages (20);
    EXPECT_EQ (prompt, nullptr);
    EXPECT_EQ (fixture.product.editor().getNumEntries(), 0);
    EXPECT_TRUE (fixture.calls.isEmpty());
}

} // namespace FilterPromptTest
