#include "browser/ContentBrowser.h"

#include "browser/BrowserIcons.h"
#include "browser/BrowserStyle.h"
#include "editor/BasePluginEditor.h"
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
ContentBrowser::ContentBrowser (BasePluginEditor& owner, int type, const Resources& newResources)
    : editor (owner),
      plugin (owner.getPlugin()),
      contentType (type),
      userFolder (plugin.getUserContentFolder (type)),
      settingsFolder (plugin.getContentSettingsFolder (type)),
      itemInfo (*this),
      resultsList (*this, itemInfo),
      sourcesManager (*this),
      filtersEditor (settingsFolder.getChildFile (userFilterFileName)),
      pinnedButton (*iconCopy (BrowserIcons::Icon::pin)),
      favoriteButton (*iconCopy (BrowserIcons::Icon::heart)),
      resources (newResources)
{
    // Failures are not reported: the window works with what there is.
    if (userFolder != juce::File())
        userFolder.createDirectory();
    if (settingsFolder != juce::File())
        settingsFolder.createDirectory();

    getTitleLabel().setText (plugin.getContentTypeName (type), juce::dontSendNotification);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    setWantsKeyboardFocus (false);

    auto* factory = plugin.getFactoryContent (type);
    auto* user = plugin.getUserContent (type);

    if (! plugin.isDeveloperMode())
        if (auto* package = dynamic_cast<PackageContent*> (factory))
        {
            builtInDesign = readBuiltInDesign (*package);
            filtersEditor.setBuiltInDesign (builtInDesign);
            itemInfo.setBuiltInDesign (builtInDesign);
        }

    contentPanel = std::make_unique<ContentPanel> (sourcesManager, filtersEditor);
    leftResizer = std::make_unique<Resizer> (leftPaneWidth);
    rightResizer = std::make_unique<Resizer> (rightPaneWidth);

    installCallbacks();

    for (auto* child : std::initializer_list<juce::Component*> {
             leftResizer.get(), rightResizer.get(), contentPanel.get(), &resultsList, &itemInfo, &searchInput,
             &pinnedButton, &favoriteButton, &okButton, &cancelButton })
        addAndMakeVisible (child);

    for (auto* toggle : { &pinnedButton, &favoriteButton })
        toggle->setClickingTogglesState (true);

    for (auto* button : { &okButton, &cancelButton })
    {
        button->setLookAndFeel (&buttonLookAndFeel);
        button->setWantsKeyboardFocus (false);
        button->setMouseClickGrabsKeyboardFocus (false);
    }

    sourcesManager.addSources ({ factory, user });
    itemInfo.setDesign (filtersEditor.getFilterComp().getDesign());
    lookAndFeelChanged();
}

ContentBrowser::~ContentBrowser()
{
    // Dialogs first: their results would reach a half-destroyed browser.
    nameWindow.reset();
    overwriteWindow.reset();
    reportWindow.reset();
    filterDesignUpdate.cancelPendingUpdate();

    // The sources outlive the browser, and the sources list detaches from
    // them as it goes; nothing it reports on the way needs a refresh.
    for (auto* callback :
         { &sourcesManager.onSourcesAdded, &sourcesManager.onSourceRemoved, &sourcesManager.onSourceEnabled,
           &sourcesManager.onSourceDisabled, &sourcesManager.onSourceContentChanged })
        *callback = nullptr;

    for (auto* button : { &okButton, &cancelButton })
        button->setLookAndFeel (nullptr);
}

void ContentBrowser::installCallbacks()
{
    for (auto* callback :
         { &sourcesManager.onSourcesAdded, &sourcesManager.onSourceRemoved, &sourcesManager.onSourceEnabled,
           &sourcesManager.onSourceDisabled, &sourcesManager.onSourceContentChanged })
        *callback = [this]
        {
            sourcesChanged();
            notifyStateChanged();
        };

    sourcesManager.onRemoveRequested = [this] (ContentSource* source)
    {
        // A browser that disposes of the source has already taken it out of
        // every list (forgetSource), before it was deleted.
        removeContentSource (source);
    };

    filtersEditor.onDesignLoaded = [this]
    {
        scheduleFilterDesign (filtersEditor.getFilterComp().getDesign());
        notifyStateChanged();
    };
    filtersEditor.onStateChanged = [this]
    {
        updateResults();
        notifyStateChanged();
    };

    installFilterCallbacks (filtersEditor.getFilterComp(), false);
    installFilterCallbacks (itemInfo.getTagEditor(), true);

    resultsList.onSelectionChanged = [this] { selectionChanged(); };
    resultsList.onItemDoubleClicked = [this] { close (true); };
    resultsList.onItemRenamed = [this] (ContentItem* item, const juce::String& oldName)
    {
        // Only the item the plug-in holds takes its new name there, keeping
        // the mark of an edited item.
        if (item == nullptr)
            return;

        const auto currentName = plugin.getCurrentItemName (contentType);
        if (currentName == oldName)
            plugin.setCurrentItemName (item->name, contentType);
        else if (currentName == "*" + oldName)
            plugin.setCurrentItemName ("*" + item->name, contentType);
    };
    resultsList.onItemsDeleted = [this] { resized(); };

    itemInfo.onEditModeChanged = [this] { editModeChanged(); };
    filterDesignUpdate.callback = [this]
    {
        filtersEditor.setDesign (filterDesignUpdate.design, true);
        itemInfo.setDesign (filterDesignUpdate.design);
    };

    searchInput.onSearchChange = [this] { updateResults(); };
    searchInput.onSearchCommit = [this] { moveFocusOnFromSearch(); };
    searchInput.onSearchFocusLost = [this] { notifyStateChanged(); };

    for (auto* toggle : { &pinnedButton, &favoriteButton })
        toggle->onClick = [this] { updateResults(); };

    okButton.onClick = [this] { close (true); };
    cancelButton.onClick = [this] { close (false); };

    leftResizer->onDrag = [this] (int startWidth, int distance)
    {
        leftPaneWidth = juce::jlimit (minimumPaneWidth, maximumPaneWidth, startWidth + distance);
        resized();
    };
    rightResizer->onDrag = [this] (int startWidth, int distance)
    {
        rightPaneWidth = juce::jlimit (minimumPaneWidth, maximumPaneWidth, startWidth - distance);
        resized();
    };
}

void ContentBrowser::notifyStateChanged()
{
    if (onStateChanged)
        onStateChanged (*this);
}

//==============================================================================
void ContentBrowser::show (bool inFront, juce::Component* parent)
{
    itemAtShow = ItemRef (resultsList.getCurrentItem());

    if (inFront)
        FrontWindow::showComponent (parent, this, FrontWindow::modalMode);
    else
        setVisible (true);

    shownInFront = inFront;
    resultsList.scrollToSelection();

    if (isShowing())
        resultsList.grabKeyboardFocus();

    if (onShow)
        onShow (*this);
}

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
        resultsList.selectItem (item, true, true);
    }

    if (shownInFront)
        FrontWindow::hideComponent (getParentComponent(), this);

    setVisible (false);
    juce::Component::unfocusAllComponents();
    itemInfo.cancelEdit();

    if (onClose)
        onClose (*this, accepted);
}

bool ContentBrowser::selectItem (ContentItem* item)
{
    if (item == nullptr)
        return false;

    return resultsList.selectItem (item, true, false);
}

void ContentBrowser::updateResults()
{
    const auto design = filtersEditor.getActiveDesign();
    resultsList.setItems (sourcesManager.findItems (design, searchInput.getText(), favoriteButton.getToggleState(),
                                                    pinnedButton.getToggleState()));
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

    if (itemAtShow.source == source)
        itemAtShow = {};

    resultsList.forgetSource (source);

    juce::Array<ContentItem*> kept;
    for (auto& copy : itemInfo.getShownItems())
        if (copy.source != source)
            if (auto* record = copy.source != nullptr ? copy.source->findItemPreferringCase (copy.name) : nullptr)
                kept.add (record);
    if (kept.size() != itemInfo.getShownItems().size())
        itemInfo.retainItems (kept);

    if (sourcesManager.getSources().contains (source))
        sourcesManager.removeSource (source);
}

void ContentBrowser::selectionChanged()
{
    if (auto* item = resultsList.getCurrentItem())
        item->load();

    resized();
    resultsList.scrollToSelection();
}

void ContentBrowser::editModeChanged()
{
    const bool editing = itemInfo.getEditMode() != ItemInfo::noEdit;
    resultsList.setEditView (editing);

    for (auto* component :
         std::initializer_list<juce::Component*> { &sourcesManager, &filtersEditor, &resultsList, &searchInput,
                                                   &pinnedButton, &favoriteButton, &okButton, &cancelButton })
        component->setEnabled (! editing);

    if (isVisible())
    {
        if (! editing)
            resultsList.grabKeyboardFocus();
        else if (auto* textEditor = itemInfo.getEditedTextEditor())
            textEditor->grabKeyboardFocus();
        else
            itemInfo.grabKeyboardFocus();
    }

    repaint();
}

void ContentBrowser::moveFocusOnFromSearch()
{
    if (auto* textEditor = itemInfo.getEditedTextEditor())
        textEditor->grabKeyboardFocus();
    else
        resultsList.grabKeyboardFocus();
}

//==============================================================================
std::unique_ptr<juce::Component> ContentBrowser::createItemExtraInfo (const ContentItem&)
{
    return nullptr;
}

bool ContentBrowser::removeContentSource (ContentSource*)
{
    return false;
}

void ContentBrowser::importForeignFile (const juce::String&)
{
}

juce::File ContentBrowser::getTemporaryFolder() const
{
    return plugin.getTemporaryFolder();
}

bool ContentBrowser::isDeveloperMode() const
{
    return plugin.isDeveloperMode();
}

//==============================================================================
void ContentBrowser::lookAndFeelChanged()
{
    WindowComponent::lookAndFeelChanged();
    DrawingHelpers::applyButtonThemeColours (okButton, *theme);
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
        cancelButton.triggerClick();
        return true;
    }

    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        okButton.triggerClick();
        return true;
    }

    return false;
}

void ContentBrowser::buttonClicked (juce::Button* button)
{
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
    const auto area = getContentArea();

    const bool rightPaneShown = itemInfo.getPrimaryItem().source != nullptr;
    rightResizer->setVisible (rightPaneShown);
    itemInfo.setVisible (rightPaneShown);

    using Track = juce::Grid::TrackInfo;
    using Px = juce::Grid::Px;
    using Fr = juce::Grid::Fr;

    juce::Grid panes;
    panes.templateRows = { Track (Fr (1)) };
    panes.templateColumns = { Track (Px (leftPaneWidth)), Track (Px (resizerWidth)), Track (Fr (1)) };
    panes.items = { juce::GridItem (*contentPanel), juce::GridItem (*leftResizer), juce::GridItem (resultsList) };

    if (rightPaneShown)
    {
        panes.templateColumns.add (Track (Px (resizerWidth)));
        panes.templateColumns.add (Track (Px (rightPaneWidth)));
        panes.items.add (juce::GridItem (*rightResizer));
        panes.items.add (juce::GridItem (itemInfo));
    }

    const int rowHeight = BrowserStyle::buttonRowHeight;
    panes.performLayout (area.withHeight (juce::jmax (0, area.getHeight() - rowHeight - bottomRowGap)));

    okButton.changeWidthToFitText (rowHeight);
    cancelButton.changeWidthToFitText (rowHeight);

    const int left = resultsList.getX();
    const int right = rightPaneShown ? itemInfo.getRight() : resultsList.getRight();

    juce::Grid row;
    row.templateRows = { Track (Fr (1)) };
    row.columnGap = Px (bottomRowGap);
    row.templateColumns = {
        Track (Px (searchFieldWidth)),        Track (Px (rowHeight)),          Track (Px (rowHeight)), Track (Fr (1)),
        Track (Px (cancelButton.getWidth())), Track (Px (okButton.getWidth()))
    };
    row.items = { juce::GridItem (searchInput),    juce::GridItem (pinnedButton),
                  juce::GridItem (favoriteButton), juce::GridItem(),
                  juce::GridItem (cancelButton),   juce::GridItem (okButton) };
    row.performLayout ({ left, resultsList.getBottom() + bottomRowGap, juce::jmax (0, right - left), rowHeight });
}

//==============================================================================
ContentBrowser::ContentPanel::ContentPanel (SourcesManager& sources, FiltersEditor& filters)
    : sourcesManager (&sources), filtersEditor (&filters)
{
    viewport.setWantsKeyboardFocus (false);
    viewport.setScrollBarsShown (true, false);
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
    const int innerWidth = getWidth() - viewport.getScrollBarThickness();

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
    startWidth = width;
}

void ContentBrowser::Resizer::mouseDrag (const juce::MouseEvent& event)
{
    if (onDrag)
        onDrag (startWidth, event.getDistanceFromDragStartX());
}

void ContentBrowser::Resizer::lookAndFeelChanged()
{
    const auto colour = theme->getColour (1);
    const auto normal = BrowserIcons::createCopy (BrowserIcons::Icon::verticalEllipsis, colour);
    const auto over = BrowserIcons::createCopy (BrowserIcons::Icon::verticalEllipsis, colour.contrasting (0.95f));
    button.setImages (normal.get(), over.get(), over.get());
}

void ContentBrowser::Resizer::resized()
{
    const int side = juce::roundToInt (getWidth() * 1.5);
    button.setBounds (getLocalBounds().withSizeKeepingCentre (side, side));
}

//==============================================================================
juce::Component* ContentBrowser::FocusTraverser::getNextComponent (juce::Component* current)
{
    if (auto* textEditor = browser.itemInfo.getEditedTextEditor())
        return textEditor;

    if (current == &browser.resultsList)
        return &browser.searchInput;

    return &browser.resultsList;
}

juce::Component* ContentBrowser::FocusTraverser::getPreviousComponent (juce::Component* current)
{
    return getNextComponent (current);
}

juce::Component* ContentBrowser::FocusTraverser::getDefaultComponent (juce::Component* parent)
{
    if (parent == &browser.itemInfo)
        return browser.itemInfo.getEditedTextEditor();

    if (parent == &browser)
        return getNextComponent (nullptr);

    return nullptr;
}
