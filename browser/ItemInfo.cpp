/*
 * Shows the details of the selected items and lets the user edit their tags, author or
 * description, one section at a time. The pane works on copies: setItems takes them, updateData
 * fills the widgets from them, and an OK looks up the sources' own records by name and writes to
 * those. The shared editMode decides what is enabled and which tags are shown; setEditMode changes
 * it and applyEditMode brings the widgets into line. refreshTagLists stores the items' tags by
 * index, and applyTags relies on that order. Changes of content or visibility end in layout, which
 * stacks the sections in a scrolled column.
 */
#include "browser/ItemInfo.h"

#include "browser/BrowserIcons.h"
#include "browser/BrowserStyle.h"
#include "framework/content/ContentSource.h"
#include "framework/content/ItemNames.h"
#include "framework/threads/ThreadRole.h"

#include <unordered_map>
#include <unordered_set>

namespace
{
constexpr int headerHeight = 20;
constexpr int sectionGap = 5;
constexpr int deleteButtonSize = 22;
constexpr int moreLabelHeight = 15;
constexpr int authorEditorHeight = 20;
constexpr int descriptionEditorHeight = 100;

// One key per item whatever the letter case of its name, as items compare.
struct ItemKey
{
    const ContentSource* source;
    juce::String name;

    bool operator== (const ItemKey& other) const { return source == other.source && name == other.name; }
};

ItemKey itemKey (const ContentSource* source, const juce::String& name)
{
    return { source, ItemNames::keyOf (name) };
}

struct ItemKeyHash
{
    size_t operator() (const ItemKey& key) const
    {
        // Uses the same two fields as operator==, so equal keys hash alike. Items of one name in
        // two sources differ only through the pointer part.
        return std::hash<juce::String>() (key.name) ^ (std::hash<const ContentSource*>() (key.source) << 1);
    }
};
} // namespace

//==============================================================================
ItemInfo::Header::ButtonOK::ButtonOK() : IconButton (BrowserIcons::get (BrowserIcons::Icon::checkMark))
{
    // The base constructor has already turned the image to the accent, because a virtual call made
    // there does not reach this class. okColour must start from that accent, or the first
    // replaceColour would find nothing to replace.
    okColour = getIconColour();
    lookAndFeelChanged();
}

void ItemInfo::Header::ButtonOK::lookAndFeelChanged()
{
    // Skips IconButton's accent: the check mark keeps the OK colours.
    juce::DrawableButton::lookAndFeelChanged();
    const auto colour = okTheme->getColour (ThemeColour::buttonBackground);

    if (auto* image = getNormalImage())
        image->replaceColour (okColour, colour);

    okColour = colour;
    setColour (juce::TextButton::textColourOffId, colour);
    setColour (juce::DrawableButton::backgroundColourId, okTheme->getColour (ThemeColour::confirmButton));
    setColour (juce::DrawableButton::backgroundOnColourId, okTheme->getColour (ThemeColour::accent));
}

ItemInfo::Header::Header (const juce::String& title, bool showEditButton)
    : PaneBlockHeader (title),
      cancelButton (BrowserIcons::get (BrowserIcons::Icon::cross)),
      editButton (BrowserIcons::get (BrowserIcons::Icon::pencil))
{
    addChildComponent (okButton);
    addChildComponent (cancelButton);
    addChildComponent (editButton);
    editButton.setVisible (showEditButton);

    // The cross, an empty spacer and the check mark fill the three columns set in resized, in that
    // order.
    extraItems = { juce::GridItem (cancelButton), juce::GridItem(), juce::GridItem (okButton) };

    editButton.onClick = [this]
    {
        // The buttons swap before the callback runs, so onEdit already finds the header in its
        // editing state.
        showEditButtons (true);

        if (onEdit != nullptr)
            onEdit();
    };
    okButton.onClick = [this]
    {
        showEditButtons (false);

        if (onOK != nullptr)
            onOK();
    };
    cancelButton.onClick = [this]
    {
        showEditButtons (false);

        if (onCancel != nullptr)
            onCancel();
    };
}

void ItemInfo::Header::showEditButtons (bool editing)
{
    editButton.setVisible (! editing);
    okButton.setVisible (editing);
    cancelButton.setVisible (editing);
    setEditing (editing);
}

void ItemInfo::Header::setEditing (bool isEditing)
{
    // The section cannot be folded away while it is being edited. Its title takes clicks only
    // then, which is when the tags title opens its menu.
    collapseButton.setEnabled (! isEditing);
    titleLabel.clickable = isEditing;
    titleLabel.repaint();
}

void ItemInfo::Header::resized()
{
    const auto height = getHeight();
    // The buttons get their size before the base class lays out, since the columns are built from
    // their widths: a header 20 high gives columns of 20, 5 and 20.
    editButton.setSize (height, height);
    okButton.setSize (height, height);
    cancelButton.setSize (height, height);
    extraColumns = { juce::Grid::TrackInfo (juce::Grid::Px (cancelButton.getWidth())),
                     juce::Grid::TrackInfo (juce::Grid::Px (5)),
                     juce::Grid::TrackInfo (juce::Grid::Px (okButton.getWidth())) };
    PaneBlockHeader::resized();
    // The pencil is not in the grid. It borrows the check mark's place, as showEditButtons shows
    // one or the other.
    editButton.setBounds (okButton.getBounds());
}

//==============================================================================
ItemInfo::ItemInfo (ContentBrowserHost& owner)
    : browser (owner), deleteButton (BrowserIcons::get (BrowserIcons::Icon::wasteBin))
{
    // New or renamed items start at the top of the scrolled column. Direct calls of updateData
    // leave the scroll position alone.
    onDataChanged = [this]
    {
        updateData();
        viewport.setViewPosition (0, 0);
    };

    addAndMakeVisible (nameLabel);
    nameLabel.setBorderSize (juce::BorderSize<int> (0, 0, 0, 5));
    nameLabel.setTopLeftPosition (0, 1);
    nameLabel.setFont (juce::Font (22.0f * 0.8f));
    nameLabel.setJustificationType (juce::Justification::topLeft);
    nameLabel.setMaximumLines (2);

    moreLabel.setBorderSize (juce::BorderSize<int> (0));
    moreLabel.setEnabled (false);
    addChildComponent (moreLabel);

    separator.setMargins ({ 5, 0, 5, 5 });
    addAndMakeVisible (separator);

    tagsHeader.onTitleClick = [this] { showTagsMenu(); };
    tagsHeader.onEdit = [this]
    {
        // The notification is synchronous so that a folded section is open before setEditMode
        // scrolls to it.
        tagsHeader.getCollapseButton().setToggleState (true, juce::sendNotificationSync);
        setEditMode (tagsEdit);
    };
    tagsHeader.onOK = [this]
    {
        if (editMode == tagsEdit)
            applyTags();
    };
    tagsHeader.onCancel = [this]
    {
        if (editMode != tagsEdit)
            return;

        // Unsaved clicks live only in the tag editor, so working out the lists again from the
        // untouched copies discards them.
        refreshTagLists();
        setEditMode (noEdit);
    };
    tagsHeader.onExpandedChange = [this] (bool expanded)
    {
        tagEditor.setVisible (expanded);
        layout();
    };

    const auto setUpEditor = [this] (TextEditorEx& editor, Header& header, int limit)
    {
        editor.setFontHeight (BrowserStyle::textHeight);
        // Escape and a lost focus both cancel through the button, so the header swaps its buttons
        // back as it does after a real click.
        editor.onEscapeKey = [&header] { header.getCancelButton().triggerClick(); };
        editor.onFocusLost = [&header] { header.getCancelButton().triggerClick(); };
        editor.onTextChange = [this, &editor, limit] { limitLength (editor, limit); };
        header.onExpandedChange = [this, &editor] (bool expanded)
        {
            editor.setVisible (expanded);
            layout();
        };
    };

    authorEditor.setName ("AuthorTextEditor");
    setUpEditor (authorEditor, authorHeader, authorLengthLimit);
    // Return confirms the author, but starts a new line in the description, which is confirmed
    // only with its OK button.
    authorEditor.onReturnKey = [this] { authorHeader.getOkButton().triggerClick(); };
    authorHeader.onEdit = [this]
    {
        authorHeader.getCollapseButton().setToggleState (true, juce::sendNotificationSync);
        setEditMode (authorEdit);
        // Kept so that applyAuthor can tell an edited field from an untouched one.
        authorAtEditStart = authorEditor.getText();
    };
    authorHeader.onCancel = [this]
    {
        // triggerClick delivers its click later, so a cancel caused by a lost focus can arrive
        // after an OK has ended the edit. The mode check drops it.
        if (editMode != authorEdit)
            return;

        updateData();
        setEditMode (noEdit);
    };
    authorHeader.onOK = [this]
    {
        if (editMode == authorEdit)
            applyAuthor();
    };

    descriptionEditor.setName ("DescTextEditor");
    setUpEditor (descriptionEditor, descriptionHeader, descriptionLengthLimit);
    descriptionEditor.setMultiLine (true, true);
    descriptionEditor.setReturnKeyStartsNewLine (true);
    descriptionEditor.setScrollbarsShown (true);
    descriptionHeader.onEdit = [this]
    {
        descriptionHeader.getCollapseButton().setToggleState (true, juce::sendNotificationSync);
        setEditMode (descriptionEdit);
        descriptionAtEditStart = descriptionEditor.getText();
    };
    descriptionHeader.onCancel = [this]
    {
        if (editMode != descriptionEdit)
            return;

        updateData();
        setEditMode (noEdit);
    };
    descriptionHeader.onOK = [this]
    {
        if (editMode == descriptionEdit)
            applyDescription();
    };

    addChildComponent (deleteButton);
    tagEditor.builtInDesign = builtInDesign;

    content.addChildComponent (extraHeader);
    content.addAndMakeVisible (tagsHeader);
    content.addAndMakeVisible (tagEditor);
    content.addAndMakeVisible (authorHeader);
    content.addAndMakeVisible (authorEditor);
    content.addAndMakeVisible (descriptionHeader);
    content.addAndMakeVisible (descriptionEditor);
    viewport.setWantsKeyboardFocus (false);
    viewport.setViewedComponent (&content, false);
    addAndMakeVisible (viewport);

    lookAndFeelChanged();
    updateData();
    // Called directly because setEditMode returns early when the mode does not change, and the
    // idle state would then never reach the widgets.
    applyEditMode();
}

ItemInfo::~ItemInfo()
{
    // The viewport does not own content. Detaching it here means that neither member refers to the
    // other while they are destroyed.
    viewport.setViewedComponent (nullptr, false);
}

//==============================================================================
void ItemInfo::setItems (const ContentItem* primary, const juce::Array<ContentItem*>& selected)
{
    ThreadRole::assertMessageThread();
    juce::Array<ContentItem> copies;
    copies.ensureStorageAllocated (selected.size());

    // Null entries are skipped, so the number of items shown can be smaller than the size of the
    // list.
    for (const auto* item : selected)
        if (item != nullptr)
            copies.add (*item);

    showItems (primary != nullptr ? *primary : ContentItem(), std::move (copies));
}

void ItemInfo::showItems (const ContentItem& primary, juce::Array<ContentItem> copies)
{
    primaryItem = primary;
    items = std::move (copies);

    if (onDataChanged != nullptr)
        onDataChanged();
}

// Finds the list's own entries for the shown copies, by source and folded name, and leaves out
// those the list no longer has. The result follows the pane's order: with b and a shown, a list of
// a, b, c gives b, a. If two entries share a key the first one wins, as emplace does not
// overwrite.
juce::Array<ContentItem*> ItemInfo::getShownItemsIn (const juce::Array<ContentItem*>& list) const
{
    std::unordered_map<ItemKey, ContentItem*, ItemKeyHash> byKey;
    byKey.reserve ((size_t) list.size());

    for (auto* entry : list)
        if (entry != nullptr)
            byKey.emplace (itemKey (entry->source, entry->name), entry);

    juce::Array<ContentItem*> shown;

    for (const auto& item : items)
        if (const auto found = byKey.find (itemKey (item.source, item.name)); found != byKey.end())
            shown.add (found->second);

    return shown;
}

// Drops the items that have left the list and takes fresh copies of the rest. The primary item
// stays if it is still there, otherwise the first one kept takes its place; with none left,
// setItems gets a null primary and an empty list.
void ItemInfo::retainItems (const juce::Array<ContentItem*>& list)
{
    const auto kept = getShownItemsIn (list);
    const ContentItem* primary = nullptr;

    if (primaryItem.source != nullptr)
        for (const auto* item : kept)
            if (*item == primaryItem)
            {
                primary = item;
                break;
            }

    if (primary == nullptr && ! kept.isEmpty())
        primary = kept.getFirst();

    setItems (primary, kept);
}

// Patches the names in the copies, because findSourceItems looks records up by name and would miss
// a renamed one. The primary item is a copy of its own, so it is renamed apart from the list, and
// onDataChanged runs once however many copies matched.
void ItemInfo::renameItem (const ContentSource* source, const juce::String& oldName, const juce::String& newName)
{
    if (primaryItem.source == nullptr)
        return;

    auto renamed = false;

    if (primaryItem.isItem (source, oldName))
    {
        primaryItem.name = newName;
        renamed = true;
    }

    for (auto& item : items)
    {
        if (item.isItem (source, oldName))
        {
            item.name = newName;
            renamed = true;
        }
    }

    if (renamed && onDataChanged != nullptr)
        onDataChanged();
}

void ItemInfo::setBuiltInDesign (const FilterDesign& newDesign)
{
    if (newDesign.equals (builtInDesign))
        return;

    builtInDesign = newDesign;
    tagEditor.builtInDesign = builtInDesign;
    // The locked tags come from the built-in design, so the lists must be worked out again;
    // setDesign only needs to refresh the tag editor.
    updateData();
}

void ItemInfo::setDesign (const FilterDesign& newDesign)
{
    if (newDesign.equals (design))
        return;

    design = newDesign;
    updateTagEditorDesign();
}

//==============================================================================
void ItemInfo::updateData()
{
    ThreadRole::assertMessageThread();
    refreshTagLists();

    // The old component belongs to the item shown before. Destroying it also takes it out of
    // content.
    extraComponent.reset();

    if (primaryItem.source != nullptr)
        extraComponent = browser.createItemExtraInfo (primaryItem);

    if (extraComponent != nullptr)
    {
        content.addChildComponent (*extraComponent);
        extraHeader.onExpandedChange = [this] (bool expanded)
        {
            // Tested at the time of the click, since the callback stays set when a later
            // updateData leaves no extra component.
            if (extraComponent != nullptr)
                extraComponent->setVisible (expanded);

            layout();
        };
        extraComponent->setVisible (extraHeader.getCollapseButton().getToggleState());
        extraHeader.getTitleLabel().setText (extraComponent->getName(), juce::dontSendNotification);
    }

    const auto shown = primaryItem.source != nullptr;
    extraHeader.setVisible (extraComponent != nullptr);
    nameLabel.setVisible (shown);
    separator.setVisible (shown);
    viewport.setVisible (shown);
    moreLabel.setVisible (items.size() >= 2);
    // Tags need only that every item uses tagging, even if some are read-only, because the
    // built-in tags are then locked. Author and description need every item to be writable.
    tagsHeader.getEditButton().setVisible (allUseTagging && editMode != tagsEdit);
    authorHeader.getEditButton().setVisible (! anyReadOnly && editMode != authorEdit);
    descriptionHeader.getEditButton().setVisible (! anyReadOnly && editMode != descriptionEdit);
    updateDeleteButton();

    if (shown)
    {
        nameLabel.setText (primaryItem.name, juce::dontSendNotification);

        if (moreLabel.isVisible())
            moreLabel.setText ("+ " + juce::String (items.size() - 1) + " more", juce::dontSendNotification);

        // Set without a change message, so that loading a text does not run limitLength on it.
        authorEditor.setText (primaryItem.details.author, false);
        authorEditor.setCaretPosition (0);
        descriptionEditor.setText (primaryItem.getDescription(), false);
        descriptionEditor.setCaretPosition (0);
    }

    layout();
}

// Sorts the selection's tags into those all items carry and those only some carry. With a primary
// item tagged Bass, Warm and a second tagged Bass, Dark, the common list shrinks to Bass, the
// union is Bass, Warm, Dark, and so Warm and Dark are mixed.
void ItemInfo::refreshTagLists()
{
    anyReadOnly = false;
    allUseTagging = true;
    itemTags.clearQuick();
    itemTags.ensureStorageAllocated (items.size());

    juce::StringArray common;

    if (primaryItem.source != nullptr)
        common = primaryItem.details.tags;

    // The union of the items' tags without the common ones; a hashed set of
    // what is listed already keeps this linear in the selection.
    juce::StringArray unionTags;
    std::unordered_set<juce::String> listed;

    for (const auto& item : items)
    {
        anyReadOnly = anyReadOnly || item.isReadOnly();
        allUseTagging = allUseTagging && item.usesTagging();
        const auto& tags = item.details.tags;

        // Runs backwards so that removing an entry does not make the loop skip the next one.
        for (int i = common.size(); --i >= 0;)
            if (! tags.contains (common[i]))
                common.remove (i);

        for (const auto& tag : tags)
            if (listed.insert (tag).second)
                unionTags.add (tag);

        // One entry for each item in the same order, as applyTags pairs them by index.
        itemTags.add (tags);
    }

    mixedTags.clearQuick();

    for (const auto& tag : unionTags)
        if (! common.contains (tag))
            mixedTags.add (tag);

    commonTags = common;
    // A single read-only item locks the built-in tags for the whole selection.
    lockedTags = anyReadOnly ? builtInDesign.getAllTags() : juce::StringArray();

    // The design goes first because it can rebuild the boxes; the lists then set the states of the
    // new buttons.
    updateTagEditorDesign();
    setTagEditorLists();
}

// An edit shows the whole design, so that a tag no item carries yet can be switched on. Otherwise
// only the tags found on the items are shown.
void ItemInfo::updateTagEditorDesign()
{
    if (editMode == tagsEdit)
    {
        tagEditor.setDesign (design);
    }
    else
    {
        auto shownTags = commonTags;
        shownTags.addArray (mixedTags);
        tagEditor.setDesign (design.restrictToTags (shownTags, true));
    }

    layout();
}

void ItemInfo::setTagEditorLists()
{
    const auto editing = editMode == tagsEdit;
    tagEditor.setTagLists (editing, editing, commonTags, mixedTags, lockedTags);
}

void ItemInfo::updateDeleteButton()
{
    // Offered only while idle, and one read-only item hides it for the whole selection.
    deleteButton.setVisible (primaryItem.source != nullptr && ! anyReadOnly && editMode == noEdit);
}

//==============================================================================
void ItemInfo::setEditMode (int newMode)
{
    if (newMode == editMode)
        return;

    // Stored before applyEditMode, whose helpers all read it. The callback comes last, so its
    // listener finds the pane already updated.
    editMode = newMode;
    applyEditMode();

    if (onEditModeChanged != nullptr)
        onEditModeChanged();
}

void ItemInfo::applyEditMode()
{
    const auto idle = editMode == noEdit;
    tagsHeader.setEnabled (idle || editMode == tagsEdit);
    authorHeader.setEnabled (idle || editMode == authorEdit);
    authorEditor.setEnabled (idle || editMode == authorEdit);
    descriptionHeader.setEnabled (idle || editMode == descriptionEdit);
    descriptionEditor.setEnabled (idle || editMode == descriptionEdit);
    extraHeader.setEnabled (idle);

    authorEditor.setReadOnlyLook (editMode != authorEdit);
    descriptionEditor.setReadOnlyLook (editMode != descriptionEdit);
    tagEditor.setEditable (editMode == tagsEdit);
    updateTagEditorDesign();
    setTagEditorLists();
    updateDeleteButton();
    layout();

    // The scroll comes after layout because it reads the bounds set there, and the tag editor may
    // have grown with the full design.
    if (editMode == tagsEdit)
        scrollToSection (tagsHeader, tagEditor);
    else if (editMode == authorEdit)
        scrollToSection (authorHeader, authorEditor);
    else if (editMode == descriptionEdit)
        scrollToSection (descriptionHeader, descriptionEditor);
}

// Moves the view no further than needed. With a view from 100 to 300, a section from 250 to 340
// moves it to 140, so that the section ends at the bottom edge; one from 60 to 90 moves it to 60.
// A section taller than the view is aligned by its top.
void ItemInfo::scrollToSection (juce::Component& header, juce::Component& body)
{
    const auto section = header.getBounds().getUnion (body.getBounds());
    const auto visible = viewport.getViewArea();

    if (section.getHeight() > visible.getHeight() || section.getY() < visible.getY())
        viewport.setViewPosition (visible.getX(), section.getY());
    else if (section.getBottom() > visible.getBottom())
        viewport.setViewPosition (visible.getX(), section.getBottom() - visible.getHeight());
}

// Goes through the button so that the header resets too. The click is delivered later, so the edit
// is still open when this returns.
void ItemInfo::cancelEdit()
{
    if (editMode == tagsEdit)
        tagsHeader.getCancelButton().triggerClick();
    else if (editMode == authorEdit)
        authorHeader.getCancelButton().triggerClick();
    else if (editMode == descriptionEdit)
        descriptionHeader.getCancelButton().triggerClick();
}

juce::TextEditor* ItemInfo::getEditedTextEditor()
{
    if (editMode == authorEdit)
        return &authorEditor;

    if (editMode == descriptionEdit)
        return &descriptionEditor;

    return nullptr;
}

//==============================================================================
juce::Array<ContentItem*> ItemInfo::findSourceItems() const
{
    // One name map per source, so that writing to thousands of selected items
    // does not search the source's list once per item.
    std::unordered_map<const ContentSource*, std::unordered_map<juce::String, ContentItem*>> bySource;
    juce::Array<ContentItem*> found;
    found.ensureStorageAllocated (items.size());

    for (const auto& item : items)
    {
        if (item.source == nullptr)
        {
            // Skipping the item instead would shift the later records against itemTags, and
            // applyTags would give them another item's tags.
            found.add (nullptr);
            continue;
        }

        auto [names, isNew] = bySource.try_emplace (item.source);

        // The source's list is read only when the source is met for the first time; later items
        // reuse its map.
        if (isNew)
            for (auto* record : item.source->getItems())
                names->second.emplace (ItemNames::keyOf (record->name), record);

        const auto record = names->second.find (ItemNames::keyOf (item.name));
        found.add (record != names->second.end() ? record->second : nullptr);
    }

    return found;
}

// Builds each item's new tags from two lists: keep holds tags an item retains only if it had them,
// add holds tags given to every item, and tags switched off are in neither. For items tagged Bass,
// Warm and Bass, Dark, switching Bass off and Dark on leaves Warm in keep and Dark in add, so the
// items end with Warm, Dark and with Dark.
void ItemInfo::applyTags()
{
    const auto on = tagEditor.getTagsInState (1);
    auto keep = tagEditor.getTagsInState (0);
    juce::StringArray add;

    for (const auto& tag : on)
    {
        // A locked tag is never added, only retained, so no item gains a protected tag it did not
        // have.
        if (lockedTags.contains (tag))
            keep.add (tag);
        else
            add.add (tag);
    }

    const std::unordered_set<juce::String> kept (keep.begin(), keep.end());
    const auto records = findSourceItems();

    for (int i = 0; i < records.size(); ++i)
    {
        auto* record = records.getUnchecked (i);

        if (record == nullptr)
            continue;

        juce::StringArray newTags;

        for (const auto& tag : itemTags.getReference (i))
            if (kept.count (tag) != 0)
                newTags.add (tag);

        newTags.addArray (add);
        record->setTags (newTags);
    }

    setEditMode (noEdit);
}

void ItemInfo::applyAuthor()
{
    // Both sides trimmed: an OK without an edit must write nothing, or the
    // first item's author would replace every other selected item's.
    const auto text = authorEditor.getText().trim();

    if (text != authorAtEditStart.trim())
        for (auto* record : findSourceItems())
            if (record != nullptr)
                record->setAuthor (text);

    setEditMode (noEdit);
}

// Compares trimmed texts as applyAuthor does. Clearing the field counts as an edit and writes an
// empty description to every record found.
void ItemInfo::applyDescription()
{
    const auto text = descriptionEditor.getText().trim();

    if (text != descriptionAtEditStart.trim())
        for (auto* record : findSourceItems())
            if (record != nullptr)
                record->setDescription (text);

    setEditMode (noEdit);
}

void ItemInfo::limitLength (TextEditorEx& editor, int limit)
{
    // Cuts from the end, so typing in the middle of a full text pushes out its last characters.
    // setText sends another change message, but that pass finds the text within the limit and
    // stops.
    if (editor.getText().length() > limit)
        editor.setText (editor.getText().substring (0, limit), true);
}

juce::PopupMenu ItemInfo::createTagsMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (addGroupItemId, "Add group");
    return menu;
}

void ItemInfo::handleTagsMenuResult (int result)
{
    // The menu is asynchronous, so the edit may have ended while it was open and the mode is
    // tested again. A dismissed menu gives 0 and does nothing.
    if (result == addGroupItemId && editMode == tagsEdit)
        tagEditor.showNewGroupPrompt();
}

void ItemInfo::showTagsMenu()
{
    if (editMode != tagsEdit)
        return;

    auto menu = createTagsMenu();
    menu.setLookAndFeel (&getLookAndFeel());
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&tagsHeader),
                        [safeThis = juce::Component::SafePointer<ItemInfo> (this)] (int result)
                        {
                            if (safeThis != nullptr)
                                safeThis->handleTagsMenuResult (result);
                        });
}

//==============================================================================
void ItemInfo::lookAndFeelChanged()
{
    nameLabel.setColour (juce::Label::textColourId, theme->getColour (ThemeColour::text));
    authorEditor.setColour (juce::TextEditor::outlineColourId, theme->getColour (ThemeColour::line));
    descriptionEditor.setColour (juce::TextEditor::outlineColourId, theme->getColour (ThemeColour::line));
}

void ItemInfo::resized()
{
    layout();
}

// Works from top to bottom, as each part starts where the one before it ends, then stacks the
// sections and sizes content to fit them.
void ItemInfo::layout()
{
    const auto width = getWidth();
    const auto height = getHeight();

    // Leaves room for the delete button even when it is hidden, so the name does not wrap anew
    // when an edit starts. A pane 300 wide gives the name 278; the minimum of 1 covers a pane that
    // has no size yet.
    nameLabel.fitToWidth (juce::jmax (1, width - deleteButtonSize));
    deleteButton.setBounds (width - deleteButtonSize, 0, deleteButtonSize, deleteButtonSize);
    moreLabel.setBounds (0, nameLabel.getBottom(), width, moreLabelHeight);
    separator.setWidthAndFit (juce::jmax (1, width));
    separator.setTopLeftPosition (0, (moreLabel.isVisible() ? moreLabel.getBottom() : nameLabel.getBottom()) + 5);

    const auto top = separator.getBottom() + 5;
    viewport.setBounds (0, top, width, juce::jmax (0, height - top));

    // The scroll bar's width is always set aside, so the column does not change width when the bar
    // appears.
    const auto columnWidth = juce::jmax (0, viewport.getWidth() - viewport.getScrollBarThickness());
    // Must come before the rows are added, since the tag editor's height depends on how its tags
    // wrap at this width.
    tagEditor.setWidth (columnWidth);

    juce::Grid grid;
    grid.rowGap = juce::Grid::Px (sectionGap);
    grid.templateColumns = { juce::Grid::TrackInfo (juce::Grid::Fr (1)) };

    const auto addRow = [&grid] (juce::Component& component, int rowHeight)
    {
        grid.templateRows.add (juce::Grid::TrackInfo (juce::Grid::Px (rowHeight)));
        grid.items.add (juce::GridItem (component));
    };

    if (extraComponent != nullptr)
    {
        addRow (extraHeader, headerHeight);

        // A folded body gets no row at all, so it leaves no double gap. With an open tag editor 60
        // high below its header at 0, the editor starts at 25 and the author header at 90.
        if (extraComponent->isVisible())
            addRow (*extraComponent, extraComponent->getHeight());
    }

    addRow (tagsHeader, headerHeight);

    if (tagEditor.isVisible())
        addRow (tagEditor, tagEditor.getHeight());

    addRow (authorHeader, headerHeight);

    if (authorEditor.isVisible())
        addRow (authorEditor, authorEditorHeight);

    addRow (descriptionHeader, headerHeight);

    if (descriptionEditor.isVisible())
        addRow (descriptionEditor, descriptionEditorHeight);

    // The rows have fixed pixel heights and may run past the height given here; the true extent is
    // measured below.
    grid.performLayout ({ 0, 0, columnWidth, height });

    juce::Rectangle<int> used;

    for (auto* child : content.getChildren())
        if (child->isVisible())
            used = used.getUnion (child->getBounds());

    content.setSize (used.getRight(), used.getBottom());
}
