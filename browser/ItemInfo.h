#pragma once

#include "browser/ContentBrowserHost.h"
#include "browser/FilterComp.h"
#include "browser/IconButton.h"
#include "browser/PaneBlockHeader.h"
#include "browser/SelectionPane.h"
#include "framework/content/ContentItem.h"
#include "framework/content/FilterDesign.h"
#include "gui/theme/GlobalGuiTheme.h"
#include "gui/widgets/HorizontalLine.h"
#include "gui/widgets/MultiLineText.h"
#include "gui/widgets/TextEditorEx.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The browser's right-hand pane: the selected item's name (the first of
    several, with "+ N more"), a delete button, and four collapsible sections
    in a scrolled column: the browser's extra component for the item, the
    tags (a FilterComp used as tag editor), the author and the description.

    The tags, author and description of every selected item are edited at
    once, one section at a time (the edit mode), and written through the
    items' sources (ContentItem), which refuse what they cannot keep; the pane
    itself holds only copies, refreshed when the browser passes the items
    again. Tags of the built-in design are locked while a read-only item is
    selected.

    Work is linear in the number of selected items: the tag lists, the lookup
    of shown items in a list and the lookup of the items to write are made
    through hashed names, so that a selection of thousands stays quick.

    Message thread only. */
class ItemInfo : public juce::Component, public SelectionPane
{
public:
    static constexpr int authorLengthLimit = 64;
    static constexpr int descriptionLengthLimit = 1024;

    enum EditMode
    {
        noEdit = 0,
        tagsEdit = 1,
        authorEdit = 2,
        descriptionEdit = 3
    };

    /** A section's header: the caret and title of a block header, and an edit
        button that makes way for cancel and OK while the section is edited. */
    class Header : public PaneBlockHeader
    {
    public:
        /** The check mark in the header's OK colours. */
        class ButtonOK : public IconButton
        {
        public:
            ButtonOK();
            void lookAndFeelChanged() override;

        private:
            juce::Colour okColour;
            SharedGuiTheme okTheme;
        };

        Header (const juce::String& title, bool showEditButton);

        std::function<void()> onEdit, onCancel, onOK;

        /** The collapse button is disabled while editing, and the title is
            clickable exactly then. */
        void setEditing (bool isEditing);

        IconButton& getEditButton() noexcept { return editButton; }
        ButtonOK& getOkButton() noexcept { return okButton; }
        IconButton& getCancelButton() noexcept { return cancelButton; }

        void resized() override;

    private:
        void showEditButtons (bool editing);

        ButtonOK okButton;
        IconButton cancelButton;
        IconButton editButton;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Header)
    };

    explicit ItemInfo (ContentBrowserHost& browser);
    ~ItemInfo() override;

    /** After every change of the edit mode. */
    std::function<void()> onEditModeChanged;
    /** After new data: updateData, then the column scrolls to its top. */
    std::function<void()> onDataChanged;

    /** Shows copies of the selection; the primary item is the one named (none
        for nothing shown). */
    void setItems (const ContentItem* primary, const juce::Array<ContentItem*>& selected) override;
    /** The entries of the list that are shown items (same source, name
        ignoring case), in the order of the shown items. */
    juce::Array<ContentItem*> getShownItemsIn (const juce::Array<ContentItem*>& list) const;
    /** Keeps the shown items that are in the list, with the list's data; the
        primary item stays when kept, else the first kept item leads. */
    void retainItems (const juce::Array<ContentItem*>& list);
    void renameItem (const ContentSource* source, const juce::String& oldName, const juce::String& newName) override;
    const juce::Array<ContentItem>& getShownItems() const override { return items; }
    void setDeleteAction (std::function<void()> action) override { deleteButton.onClick = std::move (action); }

    void setBuiltInDesign (const FilterDesign& newDesign);
    void setDesign (const FilterDesign& newDesign);

    void updateData();
    /** Cancels the section being edited (asynchronously, as its cancel
        button); nothing while nothing is edited. */
    void cancelEdit();
    /** The author or description editor while that section is edited. */
    juce::TextEditor* getEditedTextEditor();

    int getEditMode() const noexcept { return editMode; }
    const ContentItem& getPrimaryItem() const noexcept { return primaryItem; }
    const juce::Array<ContentItem>& getItems() const noexcept { return items; }
    const juce::StringArray& getCommonTags() const noexcept { return commonTags; }
    const juce::StringArray& getMixedTags() const noexcept { return mixedTags; }
    const juce::StringArray& getLockedTags() const noexcept { return lockedTags; }
    bool isAnyReadOnly() const noexcept { return anyReadOnly; }
    bool doAllUseTagging() const noexcept { return allUseTagging; }

    MultiLineText& getNameLabel() noexcept { return nameLabel; }
    juce::Label& getMoreLabel() noexcept { return moreLabel; }
    HorizontalLine& getSeparator() noexcept { return separator; }
    /** The results list sets its click. */
    IconButton& getDeleteButton() noexcept { return deleteButton; }
    FilterComp& getTagEditor() noexcept { return tagEditor; }
    TextEditorEx& getAuthorEditor() noexcept { return authorEditor; }
    TextEditorEx& getDescriptionEditor() noexcept { return descriptionEditor; }
    Header& getExtraHeader() noexcept { return extraHeader; }
    Header& getTagsHeader() noexcept { return tagsHeader; }
    Header& getAuthorHeader() noexcept { return authorHeader; }
    Header& getDescriptionHeader() noexcept { return descriptionHeader; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    juce::Component* getExtraComponent() const noexcept { return extraComponent.get(); }

    /** The tags header's title menu while tags are edited: "Add group", which
        opens the tag editor's "New Group" prompt. Shown asynchronously; a
        result arriving after the pane is gone does nothing. */
    enum
    {
        addGroupItemId = 1
    };
    juce::PopupMenu createTagsMenu() const;
    void handleTagsMenuResult (int result);

    void lookAndFeelChanged() override;
    void resized() override;

private:
    void setEditMode (int newMode);
    void applyEditMode();
    void refreshTagLists();
    void updateTagEditorDesign();
    void setTagEditorLists();
    void updateDeleteButton();
    void layout();
    void scrollToSection (juce::Component& header, juce::Component& body);
    void showItems (const ContentItem& primary, juce::Array<ContentItem> copies);

    void applyTags();
    void applyAuthor();
    void applyDescription();
    void showTagsMenu();
    void limitLength (TextEditorEx& editor, int limit);
    /** The source records of the shown items, in their order (null for one
        its source no longer has), looked up once per source. */
    juce::Array<ContentItem*> findSourceItems() const;

    ContentBrowserHost& browser;

    ContentItem primaryItem;
    juce::Array<ContentItem> items;
    juce::Array<juce::StringArray> itemTags;
    bool anyReadOnly = false, allUseTagging = true;

    FilterDesign design, builtInDesign;
    juce::StringArray commonTags, mixedTags, lockedTags;
    int editMode = noEdit;

    MultiLineText nameLabel { {} };
    juce::Label moreLabel;
    HorizontalLine separator;
    IconButton deleteButton;
    FilterComp tagEditor;
    TextEditorEx authorEditor;
    juce::String authorAtEditStart;
    TextEditorEx descriptionEditor;
    juce::String descriptionAtEditStart;
    Header extraHeader { "Extra", false };
    Header tagsHeader { "Tags", true };
    Header authorHeader { "Author", true };
    Header descriptionHeader { "Description", true };
    juce::Component content;
    juce::Viewport viewport;
    std::unique_ptr<juce::Component> extraComponent;
    SharedGuiTheme theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ItemInfo)
};
