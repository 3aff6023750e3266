/*
 * Lets the user pick an item of one content type, hear it at once and then accept or cancel the
 * choice. The panes are built on the first getPanes call; until then added sources wait in
 * ownSources and a saved state in pendingState. The search text and the two toggles lead to
 * updateResults, which gives the list new items, and a new selection leads to selectionChanged,
 * which loads the item. show remembers the item selected at that moment, and close (false) selects
 * it again. A source that is about to be deleted has to go through forgetSource first.
 */
#include "browser/ContentBrowser.h"

#include "browser/BrowserIcons.h"
#include "browser/BrowserStyle.h"
#include "framework/content/ItemNames.h"
#include "framework/content/PackageContent.h"
#include "framework/plugin/BasePlugin.h"
#include "gui/dialogs/FrontWindow.h"
#include "gui/drawing/DrawingHelpers.h"
#include "gui/widgets/CharactersInputFilter.h"

// The window itself: construction, layout, showing and closing, keys and
// focus, and the flow from a selection to a load. The state, the filter
// designs, saving and importing are in ContentBrowserState.cpp.

namespace
{
std::unique_ptr<juce::Drawable> iconCopy (BrowserIcons::Icon icon)
{
    return BrowserIcons::createCopy (icon);
}
} // namespace

//==============================================================================
ContentBrowser::Panes::Panes (ContentBrowser& owner, const juce::File& userFilterFile)
    : itemInfo (owner),
      resultsList (owner, itemInfo),
      sourcesManager (owner),
      filtersEditor (userFilterFile),
      pinnedButton (*iconCopy (BrowserIcons::Icon::pin)),
      favoriteButton (*iconCopy (BrowserIcons::Icon::heart))
{
    // The panel keeps pointers to the two members it shows. Each resizer keeps a reference to a
    // width field of the browser, so a drag starts from the width in use at that moment.
    contentPanel = std::make_unique<ContentPanel> (sourcesManager, filtersEditor);
    leftResizer = std::make_unique<Resizer> (owner.leftPaneWidth);
    rightResizer = std::make_unique<Resizer> (owner.rightPaneWidth);
}

//==============================================================================
ContentBrowser::ContentBrowser (BasePlugin& owner, ContentTypeId type, const Resources& newResources)
    : plugin (owner),
      contentType (type),
      userFolder (plugin.getContentTypes().getUserFolder (type)),
      settingsFolder (plugin.getContentTypes().getSettingsFolder (type)),
      resources (newResources)
{
    // Failures are not reported: the window works with what there is.
    if (userFolder != juce::File())
        userFolder.createDirectory();
    if (settingsFolder != juce::File())
        settingsFolder.createDirectory();

    getTitleLabel().setText (plugin.getContentTypes().getTypeName (type), juce::dontSendNotification);
    // The browser takes no focus itself; as a focus container it lets its own FocusTraverser
    // decide where the Tab key goes.
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    setWantsKeyboardFocus (false);

    // Read here but handed to the panes only in buildPanes, which tests the same two conditions:
    // no developer mode, and a factory source that is a package.
    if (! plugin.getFolders().isDeveloperMode())
        if (auto* package = dynamic_cast<PackageContent*> (plugin.getContentTypes().getFactorySource (type)))
            builtInDesign = readBuiltInDesign (*package);

    // There are no panes yet, so this covers the window's own part only; buildPanes sends the
    // change again for the buttons.
    lookAndFeelChanged();
}

ContentBrowser::~ContentBrowser()
{
    // Dialogs first: their results would reach a half-destroyed browser.
    nameWindow.reset();
    overwriteWindow.reset();
    reportWindow.reset();
    // The update's callback captures this browser, so a design still waiting must not be delivered
    // once the destruction has begun.
    filterDesignUpdate.cancelPendingUpdate();

    if (panes == nullptr)
        return;

    // The sources outlive the browser, and the sources list detaches from
    // them as it goes; nothing it reports on the way needs a refresh.
    auto& sources = panes->sourcesManager;
    for (auto* callback : { &sources.onSourcesAdded, &sources.onSourceRemoved, &sources.onSourceEnabled,
                            &sources.onSourceDisabled, &sources.onSourceContentChanged })
        *callback = nullptr;

    // The buttons use a look-and-feel that lives in the panes beside them. They let go of it
    // first, so the order in which the members are destroyed does not matter.
    for (auto* button : { &panes->okButton, &panes->cancelButton })
        button->setLookAndFeel (nullptr);

    // While the rest of the browser, which the panes reach, is still whole.
    panes.reset();
}

// The first call builds the panes, so even a mere query can set off the whole construction. Code
// that must not do that tests panes or arePanesBuilt first. Calls made from within buildPanes
// return the new panes, because the pointer is set before anything else there needs it.
ContentBrowser::Panes& ContentBrowser::getPanes()
{
    if (panes == nullptr)
    {
        // The panes' own construction never asks for them.
        jassert (! buildingPanes);
        buildPanes();
    }

    return *panes;
}

// The order matters. The callbacks are installed before the sources are added, so what the sources
// list reports meanwhile already reaches the browser. A waiting state is loaded after that, onto
// panes that have their sources and their design, and the layout comes last.
void ContentBrowser::buildPanes()
{
    // Building shows the state the browser already has: nothing the host
    // needs to hear of.
    const juce::ScopedValueSetter<bool> building (buildingPanes, true);

    panes = std::make_unique<Panes> (*this, settingsFolder.getChildFile (userFilterFileName));
    auto& built = *panes;

    if (! plugin.getFolders().isDeveloperMode()
        && dynamic_cast<PackageContent*> (plugin.getContentTypes().getFactorySource (contentType)) != nullptr)
    {
        built.filtersEditor.setBuiltInDesign (builtInDesign);
        built.itemInfo.setBuiltInDesign (builtInDesign);
    }

    installCallbacks();

    for (auto* child : std::initializer_list<juce::Component*> {
             built.leftResizer.get(), built.rightResizer.get(), built.contentPanel.get(), &built.resultsList,
             &built.itemInfo, &built.searchInput, &built.pinnedButton, &built.favoriteButton, &built.okButton,
             &built.cancelButton })
        addAndMakeVisible (child);

    for (auto* toggle : { &built.pinnedButton, &built.favoriteButton })
        toggle->setClickingTogglesState (true);

    for (auto* button : { &built.okButton, &built.cancelButton })
    {
        button->setLookAndFeel (&built.buttonLookAndFeel);
        // Clicking OK or Cancel leaves the keyboard focus where it is; Return and Escape reach the
        // buttons through keyPressed.
        button->setWantsKeyboardFocus (false);
        button->setMouseClickGrabsKeyboardFocus (false);
    }

    built.sourcesManager.addSources (getInitialSources());
    // The information pane starts with the design the filters editor holds now; later ones are
    // passed to both by the filterDesignUpdate callback.
    built.itemInfo.setDesign (built.filtersEditor.getFilterComp().getDesign());

    // The look-and-feel and the size were set before the panes existed.
    sendLookAndFeelChange();

    // The exchange empties pendingState before loadState runs, so the state is applied once.
    if (pendingState.isValid())
        loadState (std::exchange (pendingState, {}));

    resized();
}

// A source found in several places is listed once, at its first place. With factory source F, user
// source U and ownSources holding U and X, the result is F, U, X.
juce::Array<ContentSource*> ContentBrowser::getInitialSources() const
{
    juce::Array<ContentSource*> sources;

    for (auto* source : { plugin.getContentTypes().getFactorySource (contentType),
                          plugin.getContentTypes().getUserSource (contentType) })
        if (source != nullptr)
            sources.addIfNotAlreadyThere (source);

    for (auto* source : ownSources)
        sources.addIfNotAlreadyThere (source);

    return sources;
}

void ContentBrowser::addContentSource (ContentSource* source)
{
    if (source == nullptr)
        return;

    // ownSources is read when the panes are built. A source added later would go unnoticed there,
    // so it goes straight to the sources list.
    if (panes != nullptr)
        panes->sourcesManager.addSource (source);
    else
        ownSources.addIfNotAlreadyThere (source);
}

// Like the accessors that follow, this builds the panes if they do not exist yet, and the
// reference is good for as long as the panes are.
ResultsList& ContentBrowser::getResultsList()
{
    return getPanes().resultsList;
}

ItemInfo& ContentBrowser::getItemInfo()
{
    return getPanes().itemInfo;
}

SourcesManager& ContentBrowser::getSourcesManager()
{
    return getPanes().sourcesManager;
}

FiltersEditor& ContentBrowser::getFiltersEditor()
{
    return getPanes().filtersEditor;
}

ContentBrowser::ContentPanel& ContentBrowser::getContentPanel()
{
    return *getPanes().contentPanel;
}

SearchInput& ContentBrowser::getSearchInput()
{
    return getPanes().searchInput;
}

IconButton& ContentBrowser::getPinnedButton()
{
    return getPanes().pinnedButton;
}

IconButton& ContentBrowser::getFavoriteButton()
{
    return getPanes().favoriteButton;
}

juce::TextButton& ContentBrowser::getOkButton()
{
    return getPanes().okButton;
}

juce::TextButton& ContentBrowser::getCancelButton()
{
    return getPanes().cancelButton;
}

ContentBrowser::Resizer& ContentBrowser::getLeftResizer()
{
    return *getPanes().leftResizer;
}

ContentBrowser::Resizer& ContentBrowser::getRightResizer()
{
    return *getPanes().rightResizer;
}

// Must run after buildPanes has assigned panes, since getPanes would otherwise try to build them a
// second time.
void ContentBrowser::installCallbacks()
{
    auto& built = getPanes();
    // The destructor clears these same five callbacks. One that is added here has to be cleared
    // there as well, or it would run while the panes are being destroyed.
    for (auto* callback : { &built.sourcesManager.onSourcesAdded, &built.sourcesManager.onSourceRemoved,
                            &built.sourcesManager.onSourceEnabled, &built.sourcesManager.onSourceDisabled,
                            &built.sourcesManager.onSourceContentChanged })
        *callback = [this]
        {
            sourcesChanged();
            notifyStateChanged();
        };

    built.sourcesManager.onRemoveRequested = [this] (ContentSource* source)
    {
        // A browser that disposes of the source has already taken it out of
        // every list (forgetSource), before it was deleted.
        removeContentSource (source);
    };

    built.filtersEditor.onDesignLoaded = [this]
    {
        scheduleFilterDesign (panes->filtersEditor.getFilterComp().getDesign());
        notifyStateChanged();
    };
    built.filtersEditor.onStateChanged = [this]
    {
        updateResults();
        notifyStateChanged();
    };

    installFilterCallbacks (built.filtersEditor.getFilterComp(), false);
    installFilterCallbacks (built.itemInfo.getTagEditor(), true);

    built.resultsList.onSelectionChanged = [this] { selectionChanged(); };
    built.resultsList.onItemDoubleClicked = [this] { close (true); };
    built.resultsList.onItemRenamed = [this] (ContentItem* item, const juce::String& oldName)
    {
        // Only the item the plug-in holds takes its new name there, keeping
        // the mark of an edited item.
        if (item == nullptr)
            return;

        // When "Bass" becomes "Bass 2", a current name of "Bass" turns into "Bass 2" and "*Bass"
        // into "*Bass 2". Any other current name belongs to a different item and stays.
        const auto currentName = plugin.getContentTypes().getCurrentItemName (contentType);
        if (currentName == oldName)
            plugin.getContentTypes().setCurrentItemName (item->name, contentType);
        else if (currentName == "*" + oldName)
            plugin.getContentTypes().setCurrentItemName ("*" + item->name, contentType);
    };
    // The deletion may have taken the item the information pane was showing, and resized then
    // hides the pane.
    built.resultsList.onItemsDeleted = [this] { resized(); };

    built.itemInfo.onEditModeChanged = [this] { editModeChanged(); };
    // Gives the same design to the filters editor and the information pane, so that filtering and
    // tagging work with the same one.
    filterDesignUpdate.callback = [this]
    {
        if (panes == nullptr)
            return;

        panes->filtersEditor.setDesign (filterDesignUpdate.design, true);
        panes->itemInfo.setDesign (filterDesignUpdate.design);
    };

    // A changed text refilters the list, but the owner hears of the new state only when the field
    // loses the focus, not for each change.
    built.searchInput.onSearchChange = [this] { updateResults(); };
    built.searchInput.onSearchCommit = [this] { moveFocusOnFromSearch(); };
    built.searchInput.onSearchFocusLost = [this] { notifyStateChanged(); };

    for (auto* toggle : { &built.pinnedButton, &built.favoriteButton })
        toggle->onClick = [this] { updateResults(); };

    built.okButton.onClick = [this] { close (true); };
    built.cancelButton.onClick = [this] { close (false); };

    built.leftResizer->onDrag = [this] (int startWidth, int distance)
    {
        // The distance covers the whole drag, so it is added to the width at mouse-down; adding it
        // to the current width would count the earlier steps again. Only the result is limited, so
        // a mouse that went too far picks the edge up again where it left it.
        leftPaneWidth = juce::jlimit (minimumPaneWidth, maximumPaneWidth, startWidth + distance);
        resized();
    };
    built.rightResizer->onDrag = [this] (int startWidth, int distance)
    {
        // This pane lies to the right of its resizer, so a drag to the right makes it narrower:
        // 300 at mouse-down and a distance of 40 give 260, if the limits allow it.
        rightPaneWidth = juce::jlimit (minimumPaneWidth, maximumPaneWidth, startWidth - distance);
        resized();
    };
}

// Reports go through here rather than to onStateChanged directly, or the events of the panes'
// construction would reach the owner as changes by the user.
void ContentBrowser::notifyStateChanged()
{
    if (buildingPanes)
        return;

    if (onStateChanged)
        onStateChanged (*this);
}

//==============================================================================
void ContentBrowser::show (bool inFront, juce::Component* parent)
{
    // Done before the item is recorded, so that cancelling returns to the item the plug-in holds
    // and not to an older selection of the list.
    followLoadedItem();
    itemAtShow = ItemRef (getPanes().resultsList.getCurrentItem());

    if (inFront)
        FrontWindow::showComponent (parent, this, FrontWindow::modalMode);
    else
        setVisible (true);

    // Remembered for close, which takes the window out of FrontWindow only if it was put there,
    // and for keyPressed.
    shownInFront = inFront;
    getPanes().resultsList.scrollToSelection();

    // Only a component that is on screen can take the focus; inside a parent that is not showing
    // yet, this step is left out.
    if (isShowing())
        getPanes().resultsList.grabKeyboardFocus();

    if (onShow)
        onShow (*this);
}

// Accepting has nothing to load, because selectionChanged did that when the item was selected;
// only cancelling has something to undo. The owner is told last, when the browser is hidden and an
// edit has been given up.
void ContentBrowser::close (bool accepted)
{
    // Open means visible: a browser shown in an editor whose window is
    // closed is still open, and closing it still reaches the owner.
    if (! isVisible())
        return;

    if (! accepted)
    {
        // Found again by source and name: the record of the item at show may
        // have moved or gone with a refresh since.
        auto* item = itemAtShow.resolve();
        getPanes().resultsList.selectItem (item, true, true);
    }

    if (shownInFront)
        FrontWindow::hideComponent (getParentComponent(), this);

    // This is also what marks the browser as closed: a second call returns at the visibility test
    // and does not report again.
    setVisible (false);
    juce::Component::unfocusAllComponents();
    // Comes after hiding on purpose. editModeChanged moves the focus only in a visible browser, so
    // ending the edit here does not pull the focus back to the list.
    getPanes().itemInfo.cancelEdit();

    if (onClose)
        onClose (*this, accepted);
}

bool ContentBrowser::selectItem (ContentItem* item)
{
    if (item == nullptr)
        return false;

    return getPanes().resultsList.selectItem (item, true, false);
}

// The plug-in knows its item by name only, so "*Bass" is looked up as "Bass". Items in the list
// come first: if two sources have the name, the one that passes the filters wins. After that the
// sources are asked in their order. The result is null without a name or a match.
ContentItem* ContentBrowser::findLoadedItem()
{
    const auto name = ItemNames::withoutEditedMark (plugin.getContentTypes().getCurrentItemName (contentType));

    if (name.isEmpty())
        return nullptr;

    auto& built = getPanes();

    if (auto* listed = built.resultsList.findShownItem (name))
        return listed;

    for (auto* source : built.sourcesManager.getSources())
        if (auto* item = source->findItem (name))
            return item;

    return nullptr;
}

// A selection whose name already fits is kept, since a search by name could jump to an item of the
// same name in another source. If nothing is found, the selection stays as it is.
void ContentBrowser::followLoadedItem()
{
    auto& results = getPanes().resultsList;

    if (auto* current = results.getCurrentItem();
        current != nullptr
        && ItemNames::isCurrentItem (plugin.getContentTypes().getCurrentItemName (contentType), current->name))
        return;

    if (auto* loaded = findLoadedItem())
        results.selectItem (loaded, true, false);
}

// The plug-in may have changed its item without the browser, so the selection catches up first;
// otherwise the step would start from an outdated place. This works on a browser that was never
// shown, and builds its panes.
bool ContentBrowser::stepFromLoadedItem (int step)
{
    followLoadedItem();
    return getPanes().resultsList.moveSelection (false, step, false);
}

// Reads the design, the text and both toggles afresh each time, so a caller changes one of them
// and then calls this, with nothing to pass on.
void ContentBrowser::updateResults()
{
    auto& built = getPanes();
    const auto design = built.filtersEditor.getActiveDesign();
    built.resultsList.setItems (built.sourcesManager.findItems (design, built.searchInput.getText(),
                                                                built.favoriteButton.getToggleState(),
                                                                built.pinnedButton.getToggleState()));
}

void ContentBrowser::setDragOptions (bool allowDrag, bool allowExport)
{
    allowItemDrag = allowDrag;
    allowFileExport = allowExport;
}

void ContentBrowser::forgetSource (ContentSource* source)
{
    if (source == nullptr)
        return;

    // A later cancel would otherwise try to find the item through a source that is gone.
    if (itemAtShow.source == source)
        itemAtShow = {};

    ownSources.removeFirstMatchingValue (source);

    // Unbuilt, the browser lists nothing yet.
    if (panes == nullptr)
        return;

    getPanes().resultsList.forgetSource (source);

    // The pane shows copies, so each one is looked up again in its own source to get the live
    // record. Copies from this source, without a source or no longer found drop out. With three
    // shown and one of them from this source, two are kept, the sizes differ and the pane is cut
    // down; with equal sizes it is left alone.
    juce::Array<ContentItem*> kept;
    for (auto& copy : getPanes().itemInfo.getShownItems())
        if (copy.source != source)
            if (auto* record = copy.source != nullptr ? copy.source->findItemPreferringCase (copy.name) : nullptr)
                kept.add (record);
    if (kept.size() != getPanes().itemInfo.getShownItems().size())
        getPanes().itemInfo.retainItems (kept);

    // Left until last, so that the list and the information pane have already let go of the source
    // when its removal is reported. The test covers a source that was removed before or never
    // added.
    if (getPanes().sourcesManager.getSources().contains (source))
        getPanes().sourcesManager.removeSource (source);
}

void ContentBrowser::selectionChanged()
{
    // Loading happens on selection, ahead of OK. An empty selection loads nothing, so the plug-in
    // keeps what it has.
    if (auto* item = getPanes().resultsList.getCurrentItem())
        item->load();

    // Showing or hiding the information pane changes the list's size, so the list scrolls to the
    // selection only after the new layout.
    resized();
    getPanes().resultsList.scrollToSelection();
}

void ContentBrowser::editModeChanged()
{
    auto& built = getPanes();
    const bool editing = built.itemInfo.getEditMode() != ItemInfo::noEdit;
    built.resultsList.setEditView (editing);

    // Keeps the selection and the filters from changing under the items being edited. The
    // information pane is not in the list, because the edit takes place there. Enabling also has
    // to come before the focus change below, as a disabled list could not take the focus.
    for (auto* component : std::initializer_list<juce::Component*> {
             &built.sourcesManager, &built.filtersEditor, &built.resultsList, &built.searchInput, &built.pinnedButton,
             &built.favoriteButton, &built.okButton, &built.cancelButton })
        component->setEnabled (! editing);

    if (isVisible())
    {
        if (! editing)
            built.resultsList.grabKeyboardFocus();
        else if (auto* textEditor = built.itemInfo.getEditedTextEditor())
            textEditor->grabKeyboardFocus();
        else
            built.itemInfo.grabKeyboardFocus();
    }

    repaint();
}

void ContentBrowser::moveFocusOnFromSearch()
{
    auto& built = getPanes();
    if (auto* textEditor = built.itemInfo.getEditedTextEditor())
        textEditor->grabKeyboardFocus();
    else
        built.resultsList.grabKeyboardFocus();
}

//==============================================================================
std::unique_ptr<juce::Component> ContentBrowser::createItemExtraInfo (const ContentItem&)
{
    return nullptr;
}

// This browser disposes of no sources and answers false.
bool ContentBrowser::removeContentSource (ContentSource*)
{
    return false;
}

void ContentBrowser::importForeignFile (const juce::String&)
{
}

juce::File ContentBrowser::getTemporaryFolder() const
{
    return plugin.getFolders().getTemporaryFolder();
}

bool ContentBrowser::isDeveloperMode() const
{
    return plugin.getFolders().isDeveloperMode();
}

//==============================================================================
void ContentBrowser::lookAndFeelChanged()
{
    WindowComponent::lookAndFeelChanged();

    if (panes != nullptr)
        DrawingHelpers::applyButtonThemeColours (panes->okButton, *theme);
}

std::unique_ptr<juce::ComponentTraverser> ContentBrowser::createKeyboardFocusTraverser()
{
    return std::make_unique<FocusTraverser> (*this);
}

bool ContentBrowser::keyPressed (const juce::KeyPress& key)
{
    // Shown in place, the editor around the browser owns these keys.
    if (! shownInFront)
        return false;

    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        // The click is posted to the button and has no effect on a disabled one. During an edit,
        // when editModeChanged has disabled both buttons, Escape and Return therefore do not close
        // the window, though the key still counts as used.
        getPanes().cancelButton.triggerClick();
        return true;
    }

    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        getPanes().okButton.triggerClick();
        return true;
    }

    return false;
}

void ContentBrowser::buttonClicked (juce::Button* button)
{
    // The title bar's button keeps the selection, as OK does.
    if (button == &getCloseButton())
        close (true);
    else
        WindowComponent::buttonClicked (button);
}

void ContentBrowser::resized()
{
    if (getWidth() < 1 || getHeight() < 1)
        return;

    WindowComponent::resized();

    if (panes == nullptr)
        return;

    const auto area = getContentArea();

    // The information pane gets a column only while its primary item has a source. This is decided
    // here alone, so code that changes the primary item has to call resized afterwards.
    const bool rightPaneShown = getPanes().itemInfo.getPrimaryItem().source != nullptr;
    getPanes().rightResizer->setVisible (rightPaneShown);
    getPanes().itemInfo.setVisible (rightPaneShown);

    using Track = juce::Grid::TrackInfo;
    using Px = juce::Grid::Px;
    using Fr = juce::Grid::Fr;

    juce::Grid columns;
    columns.templateRows = { Track (Fr (1)) };
    columns.templateColumns = { Track (Px (leftPaneWidth)), Track (Px (resizerWidth)), Track (Fr (1)) };
    columns.items = { juce::GridItem (*getPanes().contentPanel), juce::GridItem (*getPanes().leftResizer),
                      juce::GridItem (getPanes().resultsList) };

    if (rightPaneShown)
    {
        columns.templateColumns.add (Track (Px (resizerWidth)));
        columns.templateColumns.add (Track (Px (rightPaneWidth)));
        columns.items.add (juce::GridItem (*getPanes().rightResizer));
        columns.items.add (juce::GridItem (getPanes().itemInfo));
    }

    const int rowHeight = BrowserStyle::buttonRowHeight;
    // Leaves room for the button row and its gap; the lower limit keeps the height from going
    // negative in a very low window.
    columns.performLayout (area.withHeight (juce::jmax (0, area.getHeight() - rowHeight - bottomRowGap)));

    // The widths are fitted before the row is laid out, because its last two columns are taken
    // from them.
    getPanes().okButton.changeWidthToFitText (rowHeight);
    getPanes().cancelButton.changeWidthToFitText (rowHeight);

    // Valid only after the columns have been placed. The button row starts at the list's left edge
    // and ends with the rightmost visible pane.
    const int left = getPanes().resultsList.getX();
    const int right = rightPaneShown ? getPanes().itemInfo.getRight() : getPanes().resultsList.getRight();

    juce::Grid row;
    row.templateRows = { Track (Fr (1)) };
    row.columnGap = Px (bottomRowGap);
    row.templateColumns = { Track (Px (searchFieldWidth)),
                            Track (Px (rowHeight)),
                            Track (Px (rowHeight)),
                            Track (Fr (1)),
                            Track (Px (getPanes().cancelButton.getWidth())),
                            Track (Px (getPanes().okButton.getWidth())) };
    // Items and columns match by position. The empty item takes the stretching column and so
    // pushes Cancel and OK to the right edge.
    row.items = { juce::GridItem (getPanes().searchInput),    juce::GridItem (getPanes().pinnedButton),
                  juce::GridItem (getPanes().favoriteButton), juce::GridItem(),
                  juce::GridItem (getPanes().cancelButton),   juce::GridItem (getPanes().okButton) };
    row.performLayout (
        { left, getPanes().resultsList.getBottom() + bottomRowGap, juce::jmax (0, right - left), rowHeight });
}

//==============================================================================
ContentBrowser::ContentPanel::ContentPanel (SourcesManager& sources, FiltersEditor& filters)
    : sourcesManager (&sources), filtersEditor (&filters)
{
    viewport.setWantsKeyboardFocus (false);
    viewport.setScrollBarsShown (true, false);
    // The container is a member, so the viewport is told not to delete it.
    viewport.setViewedComponent (&container, false);
    addAndMakeVisible (viewport);

    line.setMargins ({ 5, 0, 5, 0 });

    for (auto* child : std::initializer_list<juce::Component*> { &sourcesHeader, sourcesManager, &line, &filterHeader,
                                                                 filtersEditor })
        container.addAndMakeVisible (child);

    sourcesHeader.onExpandedChange = [this] (bool expanded)
    {
        sourcesManager->setVisible (expanded);
        resized();
    };
    filterHeader.onExpandedChange = [this] (bool expanded)
    {
        filtersEditor->setVisible (expanded);
        resized();
    };
    filterHeader.onActivityChange = [this] (ActivityHeader& header) { filtersEditor->setActive (header.isActive()); };
    filterHeader.onTitleClick = [this]
    {
        // The menu returns at once and its result comes later, perhaps after the panel has been
        // destroyed; the safe pointer is then null and the result is dropped.
        juce::Component::SafePointer<ContentPanel> safeThis (this);
        createFilterMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&filterHeader),
                                          [safeThis] (int result)
                                          {
                                              if (safeThis != nullptr)
                                                  safeThis->handleFilterMenuResult (result);
                                          });
    };
}

ContentBrowser::ContentPanel::~ContentPanel()
{
    // Detaches the children without deleting them: the sources list and the filters editor belong
    // to Panes, not to this panel.
    container.removeAllChildren();
}

juce::PopupMenu ContentBrowser::ContentPanel::createFilterMenu() const
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    menu.addItem (addGroupItemId, "Add group");
    return menu;
}

void ContentBrowser::ContentPanel::handleFilterMenuResult (int result)
{
    // A menu dismissed without a choice returns 0 and ends up doing nothing.
    if (result == addGroupItemId)
        filtersEditor->getFilterComp().showNewGroupPrompt();
}

void ContentBrowser::ContentPanel::resized()
{
    // The blocks' own size changes land here again through the container.
    if (layingOut)
        return;

    const juce::ScopedValueSetter<bool> guard (layingOut, true);

    viewport.setBounds (getLocalBounds());
    // The scroll bar's width is set aside even while the bar is hidden, so the blocks do not
    // change width when it appears.
    const int innerWidth = getWidth() - viewport.getScrollBarThickness();

    // The widths are set first, since the rows below are made from the heights the blocks have at
    // that width.
    sourcesManager->setWidth (innerWidth);
    filtersEditor->setWidth (innerWidth);

    using Track = juce::Grid::TrackInfo;
    using Px = juce::Grid::Px;

    juce::Grid grid;
    grid.templateColumns = { Track (juce::Grid::Fr (1)) };
    grid.rowGap = Px (5);
    grid.templateRows.add (Track (Px (blockHeaderHeight)));
    grid.items.add (juce::GridItem (sourcesHeader));

    if (sourcesManager->isVisible())
    {
        grid.templateRows.add (Track (Px (sourcesManager->getHeight())));
        grid.items.add (juce::GridItem (*sourcesManager));
    }

    grid.templateRows.add (Track (Px (line.getPreferredHeight())));
    grid.items.add (juce::GridItem (line));
    grid.templateRows.add (Track (Px (blockHeaderHeight)));
    grid.items.add (juce::GridItem (filterHeader));

    if (filtersEditor->isVisible())
    {
        grid.templateRows.add (Track (Px (filtersEditor->getHeight())));
        grid.items.add (juce::GridItem (*filtersEditor));
    }

    // The rows have fixed pixel heights and may run past the panel's own height. The container is
    // then sized to the last visible block, and the viewport scrolls whatever does not fit.
    grid.performLayout ({ 0, 0, juce::jmax (0, innerWidth), getHeight() });

    const int bottom = filtersEditor->isVisible() ? filtersEditor->getBottom() : filterHeader.getBottom();
    container.setSize (juce::jmax (0, innerWidth), bottom);
}

//==============================================================================
ContentBrowser::Resizer::Resizer (int& paneWidth) : width (paneWidth)
{
    button.setClickingTogglesState (false);
    button.setWantsKeyboardFocus (false);
    button.setEdgeIndent (0);

    for (auto id : { (int) juce::DrawableButton::backgroundColourId, (int) juce::DrawableButton::backgroundOnColourId,
                     0x0F00A000, 0x0F00A001 })
        button.setColour (id, juce::Colours::transparentBlack);

    // The button lies over the resizer and receives the mouse, so the resizer listens to it to get
    // its own mouseDown and mouseDrag calls.
    button.addMouseListener (this, false);
    lookAndFeelChanged();
    addAndMakeVisible (button);
}

ContentBrowser::Resizer::~Resizer()
{
    button.removeMouseListener (this);
}

void ContentBrowser::Resizer::mouseDown (const juce::MouseEvent&)
{
    // width refers to the browser's field, which onDrag changes during the drag, so the starting
    // value has to be kept apart.
    startWidth = width;
}

void ContentBrowser::Resizer::mouseDrag (const juce::MouseEvent& event)
{
    if (onDrag)
        onDrag (startWidth, event.getDistanceFromDragStartX());
}

void ContentBrowser::Resizer::lookAndFeelChanged()
{
    const auto colour = theme->getColour (ThemeColour::secondaryText);
    const auto normal = BrowserIcons::createCopy (BrowserIcons::Icon::verticalEllipsis, colour);
    const auto over = BrowserIcons::createCopy (BrowserIcons::Icon::verticalEllipsis, colour.contrasting (0.95f));
    button.setImages (normal.get(), over.get(), over.get());
}

void ContentBrowser::Resizer::resized()
{
    // The square is half as wide again as the strip: a width of 8 gives 12 x 12, centred, with 2
    // pixels cut off at either side.
    const int side = juce::roundToInt (getWidth() * 1.5);
    button.setBounds (getLocalBounds().withSizeKeepingCentre (side, side));
}

//==============================================================================
juce::Component* ContentBrowser::FocusTraverser::getNextComponent (juce::Component* current)
{
    // Moving the focus must not be what builds the panes.
    if (! browser.arePanesBuilt())
        return nullptr;

    // While a text is being edited, the Tab key stays in its editor.
    if (auto* textEditor = browser.getPanes().itemInfo.getEditedTextEditor())
        return textEditor;

    // Otherwise the focus alternates between the list and the search field; from anywhere else it
    // goes to the list.
    if (current == &browser.getPanes().resultsList)
        return &browser.getPanes().searchInput;

    return &browser.getPanes().resultsList;
}

juce::Component* ContentBrowser::FocusTraverser::getPreviousComponent (juce::Component* current)
{
    // With two stops, backwards and forwards lead to the same place.
    return getNextComponent (current);
}

juce::Component* ContentBrowser::FocusTraverser::getDefaultComponent (juce::Component* parent)
{
    if (! browser.arePanesBuilt())
        return nullptr;

    // Null outside a text edit, so the pane then offers no default of its own.
    if (parent == &browser.getPanes().itemInfo)
        return browser.getPanes().itemInfo.getEditedTextEditor();

    // Without a current component this gives the edited text's editor or else the list.
    if (parent == &browser)
        return getNextComponent (nullptr);

    return nullptr;
}
