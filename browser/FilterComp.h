#pragma once

#include "browser/ClickableLabel.h"
#include "browser/TagButtonLAF.h"
#include "framework/content/FilterDesign.h"
#include "gui/dialogs/InputTextWindow.h"
#include "gui/theme/GlobalGuiTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class FilterComp;

/** One tag of a group box, drawn as a pill in its state: -1 inert (before
    the first tag lists), 0 mixed (some of the selected items carry it: a
    bar along the foot filled as on), 1 on, 2 off. A left click steps the state: on
    after mixed, off after on, and after off what the initial state asks
    (mixed for a tag that started mixed, else on). Locked and inert tags
    ignore the left button; the right button asks for the tag menu. With
    change marks a locked tag shows a barred circle and a changed one an
    asterisk in its left corner.

    Message thread only; owned by its group box. */
class FilterTagComp : public juce::TextButton
{
public:
    FilterTagComp (FilterComp& owner, const juce::String& tag);

    int getState() const noexcept { return state; }
    int getInitialState() const noexcept { return initialState; }
    bool isLocked() const noexcept { return locked; }
    bool isChangedIconVisible() const { return changedIcon->isVisible(); }
    bool isLockedIconVisible() const { return lockedIcon->isVisible(); }

    /** Nothing changes when the state is the current one. */
    void setStates (int newState, int newInitialState);
    void setLocked (bool shouldBeLocked);
    void setShowChangeMarks (bool shouldShow);
    /** Height 16, the width that fits the text (and the mark). */
    void updateSize();

    void mouseUp (const juce::MouseEvent& event) override;
    void resized() override;
    void enablementChanged() override { repaint(); }
    /** Takes the theme's tag colours as its button colours (off, on, text). */
    void lookAndFeelChanged() override;
    void paintButton (juce::Graphics& g, bool over, bool down) override;

private:
    void updateIcons();

    FilterComp& owner;
    int state = -1, initialState = -1, stateAfterOff = -1;
    bool showChangeMarks = false, locked = false;
    juce::Rectangle<float> iconArea;
    std::unique_ptr<juce::Drawable> changedIcon, lockedIcon;
    SharedGuiTheme theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterTagComp)
};

/** A group's All/Any switch; a click sets the group's mode in the filter's
    own design and tells the filter. */
class FilterTagsOperatorComp : public juce::TextButton
{
public:
    FilterTagsOperatorComp (FilterComp& owner, TagGroup& group);

    void lookAndFeelChanged() override;

private:
    using juce::TextButton::clicked;
    void clicked() override;
    void updateText();

    FilterComp& owner;
    TagGroup& group;
    SharedGuiTheme theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterTagsOperatorComp)
};

/** One group's box: a framed title (a factory icon for a built-in group, a
    person for the user's, none for the unassigned group), the All/Any switch
    on the right when asked and the group holds two tags or more, and the tags
    flowing in rows of 21 pixels.

    It refers to its TagGroup inside the FilterComp's design, so it lives
    only until the next rebuild. Message thread only. */
class FilterGroupComp : public juce::Component, private juce::AsyncUpdater
{
public:
    FilterGroupComp (FilterComp& owner, TagGroup& group);
    ~FilterGroupComp() override;

    const TagGroup& getGroup() const noexcept { return group; }
    void setWidth (int newWidth);
    void setEditable (bool shouldBeEditable);
    bool isEditable() const noexcept { return editable; }
    void setOperatorVisible (bool shouldShow);
    void updateTagButtons (bool enabled, bool marks, const juce::StringArray& on, const juce::StringArray& mixed,
                           const juce::StringArray& lockedTags, const juce::StringArray& initialOn,
                           const juce::StringArray& initialMixed);
    juce::StringArray getTagsInState (int state) const;

    FilterTagComp* findTagButton (const juce::String& tag) const;
    juce::DrawableButton& getIconButton() noexcept { return iconButton; }
    ClickableLabel& getTitleLabel() noexcept { return titleLabel; }
    FilterTagsOperatorComp& getOperatorButton() noexcept { return operatorButton; }

    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;

private:
    void handleAsyncUpdate() override;
    void createTagButtons();
    void layout();

    SharedGuiTheme theme;
    TagButtonLAF tagButtonLAF;
    FilterComp& owner;
    TagGroup& group;
    juce::Colour iconColour { juce::Colours::black };
    juce::DrawableButton iconButton { {}, juce::DrawableButton::ImageFitted };
    ClickableLabel titleLabel;
    juce::OwnedArray<FilterTagComp> tagButtons;
    FilterTagsOperatorComp operatorButton;
    int width = 0;
    bool editable = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterGroupComp)
};

/** A filter design shown as a column of group boxes, 10 pixels apart. It
    serves as the browser's tag filter (tags on and off, All/Any per group)
    and as the item pane's tag editor (tags also mixed, changes marked,
    protected tags locked).

    It edits only its own copy of the design and reports each edit through
    its callbacks; the owner stores designs. Groups and tags of builtInDesign
    are protected.

    The name prompts are text-input windows owned by this filter, one slot
    per kind; opening one replaces the window in its slot, and a window dies
    with the filter, so no result reaches a filter that is gone. Message
    thread only. */
class FilterComp : public juce::Component, public Norvik::AlertWindow::Caller
{
public:
    FilterComp();
    ~FilterComp() override;

    std::function<void()> onSelectionChanged, onOperatorChanged;
    std::function<void (const FilterComp&, juce::StringRef)> onTagsAdded;
    std::function<void (const FilterComp&, juce::StringRef, juce::StringRef)> onTagRenamed, onTagMoved, onGroupRenamed;
    std::function<void (const FilterComp&)> onGroupAdded;
    std::function<void (const FilterComp&, juce::StringRef)> onGroupMoved, onGroupRemoved;

    FilterDesign builtInDesign;
    bool tagMenus = false;
    juce::StringArray onTags, mixedTags, initialOnTags, initialMixedTags, lockedTags;

    /** Keeps the design and rebuilds the boxes, unless it equals the current one. */
    void setDesign (const FilterDesign& newDesign);
    /** Every group in "Any" mode, as the owner stores designs. */
    FilterDesign getDesign() const { return design.withMode (0); }
    /** The on tags, with the groups' modes; empty groups kept. */
    FilterDesign getSelectedDesign() const { return design.restrictToTags (onTags, false); }
    const FilterDesign& getShownDesign() const noexcept { return design; }

    void setWidth (int newWidth);
    void setEditable (bool shouldBeEditable);
    void setShowOperators (bool shouldShow);
    void setTagLists (bool enabled, bool marks, const juce::StringArray& on, const juce::StringArray& mixed,
                      const juce::StringArray& locked);
    /** From the tag buttons: 2 off, 1 on, 0 mixed. */
    void setTagState (const juce::String& tag, int state);
    /** Turns a tag on from outside. */
    void selectTag (const juce::String& tag);
    juce::StringArray getTagsInState (int state) const;

    bool isProtectedGroup (const juce::String& groupName) const;
    bool isProtectedTag (const juce::String& tag) const;

    int getNumGroupComps() const noexcept { return groupComps.size(); }
    FilterGroupComp* getGroupComp (int index) const noexcept { return groupComps[index]; }

    /** The tag menu (only while tagMenus is set) and an editable group's
        menu, shown asynchronously; a result that arrives after this filter
        is gone does nothing. */
    void showTagMenu (FilterTagComp* tagButton);
    void showGroupMenu (FilterGroupComp& groupComp);

    /** The "New Group" prompt; the owner's menus open it. */
    void showNewGroupPrompt();

    /** The menus' items for a tag or a group of the design, and what a chosen
        item does. Results work by names and indices: the boxes may have been
        rebuilt meanwhile. "Rename" and "Add tag" open the name prompts. */
    enum MenuItemIds
    {
        renameItemId = 1,
        removeItemId = 2,
        moveUpItemId = 3,
        moveDownItemId = 4,
        addTagItemId = 5,
        firstMoveToItemId = 100
    };
    juce::PopupMenu createTagMenu (const juce::String& tag) const;
    void handleTagMenuResult (const juce::String& tag, int result);
    juce::PopupMenu createGroupMenu (const juce::String& groupName) const;
    void handleGroupMenuResult (const juce::String& groupName, int result);

    enum PromptKind
    {
        newGroupPrompt,
        addTagPrompt,
        renameGroupPrompt,
        renameTagPrompt,
        numPromptKinds
    };
    /** The open prompt of a kind, or null. */
    Norvik::InputTextWindow* getPrompt (PromptKind kind) const noexcept { return prompts[kind].get(); }

    /** Applies an OK from one of this filter's prompts; every answer closes
        the prompt. A window that is not one of its prompts changes nothing. */
    void alertWindowResult (Norvik::AlertWindow* window, int code) override;

    void paint (juce::Graphics&) override {}
    void childBoundsChanged (juce::Component* child) override;

private:
    void showPrompt (PromptKind kind, const juce::String& title, const juce::String& message,
                     const juce::String& initialText, const juce::StringArray& existingNames,
                     const juce::String& refusalText, bool refuseColons);
    void applyPrompt (PromptKind kind, const juce::String& initialText, const juce::String& text);

    void rebuild();
    void layout();
    void configureGroup (FilterGroupComp& groupComp);
    void configureGroups();

    FilterDesign design;
    juce::OwnedArray<FilterGroupComp> groupComps;
    std::unique_ptr<Norvik::InputTextWindow> prompts[numPromptKinds];
    juce::String menuGroupName;
    int width = 0;
    bool editable = false, tagsEnabled = false, showChangeMarks = false, showOperators = false;
    bool layingOut = false;
    SharedGuiTheme theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterComp)
};
