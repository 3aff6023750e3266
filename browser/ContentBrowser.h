#pragma once

#include "browser/ContentBrowserHost.h"
#include "browser/FiltersEditor.h"
#include "browser/IconButton.h"
#include "browser/ItemInfo.h"
#include "browser/ItemRef.h"
#include "browser/PaneBlockHeader.h"
#include "browser/ResultsList.h"
#include "browser/SearchInput.h"
#include "browser/SourcesManager.h"
#include "framework/content/AsyncNotification.h"
#include "framework/content/FilterDesign.h"
#include "framework/plugin/ContentTypeId.h"
#include "gui/dialogs/AlertWindow.h"
#include "gui/dialogs/DialogLookAndFeels.h"
#include "gui/dialogs/InputTextWindow.h"
#include "gui/dialogs/WindowComponent.h"
#include "gui/theme/GlobalGuiTheme.h"
#include "gui/widgets/HorizontalLine.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class BasePlugin;
class PackageContent;

/** The window in which the user picks, searches, filters, tags, renames,
    deletes, saves and imports the items of one content type: the sources
    and the tag filter on the left, the results in the middle, the selected
    items' details on the right, and a bottom row with the search field, the
    pin and heart toggles, "Cancel" and "OK".

    Selecting an item loads it at once; "OK" keeps it, "Cancel" selects (and
    so loads) again the item that was current when the window was shown.
    That item is kept by source and name, never as a record pointer, so a
    reload, deletion, save or import in between cannot leave it dangling.

    The editor builds one per content type, keeps it as a hidden child and
    shows it on request; the browser knows only the plug-in whose content it
    browses, so this library needs no code of the editor (its build refuses
    an editor header).

    Every plug-in instance makes the editor and its browsers, most of which
    are never opened, so a browser builds its panes (the sources, filter,
    results and item panes, their tiles and the text measured for them) only
    when first shown or when one of them is first asked for. Until then its
    state is kept as loaded and saved back unchanged (or, never loaded, as
    the panes would start), and the sources get their part of it at once.
    Whoever deletes a source takes it out of the browser first
    (forgetSource). Message thread only. */
class ContentBrowser : public WindowComponent, public Norvik::AlertWindow::Caller, public ContentBrowserHost
{
public:
    struct Resources
    {
        juce::String kindName, itemNoun, itemNounPlural;
    };

    static constexpr int defaultPaneWidth = 200;
    static constexpr int minimumPaneWidth = 150;
    static constexpr int maximumPaneWidth = 300;
    static constexpr int resizerWidth = 12;
    static constexpr int bottomRowGap = 10;
    static constexpr int searchFieldWidth = 300;
    static constexpr int blockHeaderHeight = 22;
    static constexpr int longestShownName = 64;
    static constexpr const char* userFilterFileName = "User.filter";
    static constexpr const char* builtInFilterEntry = ".filter";

    class ContentPanel;
    class Resizer;
    class FocusTraverser;

    /** The last design scheduled, stored once by the callback. */
    class AsyncUpdateFilterDesign : public AsyncNotification
    {
    public:
        FilterDesign design;
    };

    ContentBrowser (BasePlugin& plugin, ContentTypeId contentType, const Resources& resources);
    ~ContentBrowser() override;

    std::function<void (ContentBrowser&)> onShow;
    std::function<void (ContentBrowser&, bool accepted)> onClose;
    std::function<void (ContentBrowser&)> onStateChanged;

    /** In front: on the parent's front stack; else made visible in place. */
    void show (bool inFront, juce::Component* parent);
    /** Nothing unless the browser is open (visible). */
    void close (bool accepted);
    bool isOpen() const { return isVisible(); }
    /** Selects without loading; false for null or an item not listed. */
    bool selectItem (ContentItem* item);
    /** The item the plug-in holds as this type's current item (edited or
        not): a listed one of that name first, else one of the sources'; null
        when none has it. */
    ContentItem* findLoadedItem();
    /** Makes the loaded item the results' current item, without loading it,
        unless the current item already has its name: an item loaded without
        the browser (a restored state, Init, another browser) is where the
        browser opens and where stepping starts. */
    void followLoadedItem();
    /** Loads the item that many places from the loaded one in the results
        (the preset name display's arrows); false when there is none. */
    bool stepFromLoadedItem (int step);
    void updateResults();
    void setDragOptions (bool allowDrag, bool allowExport);

    juce::ValueTree saveState() const;
    void loadState (const juce::ValueTree& tree);
    /** The package's ".filter" design; empty when it has none or it does not read. */
    static FilterDesign readBuiltInDesign (PackageContent& package);
    void scheduleFilterDesign (const FilterDesign& design);
    /** The refresh after any change of the sources. */
    void sourcesChanged();
    /** Opens the name prompt for saving the plug-in's current state. */
    void saveCurrentAs (const juce::String& suggestedName);
    void saveItemAs (const juce::String& name);

    /** Takes the source out of the sources list, the results, the item pane
        and the item remembered at show; call before deleting it. */
    void forgetSource (ContentSource* source);

    // Extension points of the scene and sequencer browsers.
    std::unique_ptr<juce::Component> createItemExtraInfo (const ContentItem& item) override;
    /** True when the browser has taken the source out (forgetSource) and
        disposed of it. */
    virtual bool removeContentSource (ContentSource* source);
    bool importFiles (const juce::StringArray& paths, int x, int y) override;
    virtual void importForeignFile (const juce::String& path);

    // ContentBrowserHost
    bool isItemDragAllowed() const override { return allowItemDrag; }
    bool isFileExportAllowed() const override { return allowFileExport; }
    bool isInterestedInFiles (const juce::StringArray& paths) override;
    juce::File getTemporaryFolder() const override;
    bool isDeveloperMode() const override;

    // juce::Component and the window
    void lookAndFeelChanged() override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;
    // Norvik::AlertWindow::Caller
    void alertWindowResult (Norvik::AlertWindow* window, int result) override;

    BasePlugin& getPlugin() const noexcept { return plugin; }
    ContentTypeId getContentType() const noexcept { return contentType; }
    const Resources& getResources() const noexcept { return resources; }
    const FilterDesign& getBuiltInDesign() const noexcept { return builtInDesign; }
    // The panes, built on the first call of any of these.
    ResultsList& getResultsList();
    ItemInfo& getItemInfo();
    SourcesManager& getSourcesManager();
    FiltersEditor& getFiltersEditor();
    ContentPanel& getContentPanel();
    SearchInput& getSearchInput();
    IconButton& getPinnedButton();
    IconButton& getFavoriteButton();
    juce::TextButton& getOkButton();
    juce::TextButton& getCancelButton();
    Resizer& getLeftResizer();
    Resizer& getRightResizer();
    bool arePanesBuilt() const noexcept { return panes != nullptr; }
    int getLeftPaneWidth() const noexcept { return leftPaneWidth; }
    int getRightPaneWidth() const noexcept { return rightPaneWidth; }
    const ItemRef& getItemAtShow() const noexcept { return itemAtShow; }
    bool isShownInFront() const noexcept { return shownInFront; }
    Norvik::InputTextWindow* getNameWindow() const noexcept { return nameWindow.get(); }
    Norvik::AlertWindow* getOverwriteWindow() const noexcept { return overwriteWindow.get(); }
    Norvik::AlertWindow* getReportWindow() const noexcept { return reportWindow.get(); }
    const juce::String& getForeignFilePattern() const noexcept { return foreignFilePattern; }
    const juce::File& getUserFolder() const noexcept { return userFolder; }
    const juce::File& getSettingsFolder() const noexcept { return settingsFolder; }

protected:
    /** A source of the subclass's own, listed with the plug-in's (now, or
        when the panes are built); take it out with forgetSource. */
    void addContentSource (ContentSource* source);

    /** A ";"-separated list of extensions that importForeignFile takes. */
    juce::String foreignFilePattern;

private:
    struct Panes;

    Panes& getPanes();
    void buildPanes();
    juce::Array<ContentSource*> getInitialSources() const;
    juce::ValueTree createInitialState() const;
    void installCallbacks();
    void installFilterCallbacks (FilterComp& filter, bool isTagEditor);
    void selectionChanged();
    void editModeChanged();
    void moveFocusOnFromSearch();
    void notifyStateChanged();
    void showOverwriteConfirmation (const juce::String& name);
    /** Tells of damaged tagging or favourites files that the sources kept
        aside, once each, when no other report is showing. */
    void reportFilesKeptAside();
    juce::StringArray getTargetExtensions (ContentSource& target) const;
    bool isInTemporaryFolder (const juce::File& file) const;

    BasePlugin& plugin;
    const ContentTypeId contentType;
    juce::File userFolder, settingsFolder;
    FilterDesign builtInDesign;
    std::unique_ptr<Panes> panes;
    /** Loaded before the panes were built; applied when they are. */
    juce::ValueTree pendingState;
    juce::Array<ContentSource*> ownSources;
    bool buildingPanes = false;
    int leftPaneWidth = defaultPaneWidth;
    int rightPaneWidth = defaultPaneWidth;
    ItemRef itemAtShow;
    bool shownInFront = false;
    std::unique_ptr<Norvik::InputTextWindow> nameWindow;
    std::unique_ptr<Norvik::AlertWindow> overwriteWindow, reportWindow;
    juce::String pendingSaveName, nameToSelect;
    juce::StringArray importedNames;
    int importAttempts = 0;
    const Resources resources;
    AsyncUpdateFilterDesign filterDesignUpdate;
    bool allowItemDrag = true;
    bool allowFileExport = true;
    SharedGuiTheme theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentBrowser)
};

/** The left pane: the "Sources" block and the "Filter" block in a column
    that scrolls vertically when taller than the pane. */
class ContentBrowser::ContentPanel : public juce::Component
{
public:
    /** Lays the panel out again whenever a block changes its height. */
    class Container : public juce::Component
    {
    public:
        explicit Container (ContentPanel& owner) : panel (owner) {}
        void childBoundsChanged (juce::Component*) override { panel.resized(); }

    private:
        ContentPanel& panel;
    };

    enum
    {
        addGroupItemId = 1
    };

    ContentPanel (SourcesManager& sources, FiltersEditor& filters);
    ~ContentPanel() override;

    PaneBlockHeader& getSourcesHeader() noexcept { return sourcesHeader; }
    ActivityHeader& getFilterHeader() noexcept { return filterHeader; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    Container& getContainer() noexcept { return container; }
    juce::PopupMenu createFilterMenu() const;
    void handleFilterMenuResult (int result);

    void resized() override;

private:
    juce::Viewport viewport;
    Container container { *this };
    SourcesManager* sourcesManager;
    FiltersEditor* filtersEditor;
    PaneBlockHeader sourcesHeader { "Sources" };
    HorizontalLine line;
    ActivityHeader filterHeader { "Filter" };
    bool layingOut = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentPanel)
};

/** A handle between two panes: dragging it changes the pane width it holds
    (the owner clamps and lays out in onDrag). Paints nothing itself; its
    button shows a vertical ellipsis. */
class ContentBrowser::Resizer : public juce::Component
{
public:
    explicit Resizer (int& paneWidth);
    ~Resizer() override;

    std::function<void (int startWidth, int dragDistanceX)> onDrag;

    juce::DrawableButton& getButton() noexcept { return button; }
    int getStartWidth() const noexcept { return startWidth; }

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void lookAndFeelChanged() override;
    void resized() override;

private:
    int& width;
    int startWidth = 0;
    juce::DrawableButton button { {}, juce::DrawableButton::ImageFitted };
    SharedGuiTheme theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Resizer)
};

/** Tab and Shift+Tab alternate between the results list and the search
    field, unless the item pane edits a text, which then keeps the focus. */
class ContentBrowser::FocusTraverser : public juce::KeyboardFocusTraverser
{
public:
    explicit FocusTraverser (ContentBrowser& owner) : browser (owner) {}

    juce::Component* getNextComponent (juce::Component* current) override;
    juce::Component* getPreviousComponent (juce::Component* current) override;
    juce::Component* getDefaultComponent (juce::Component* parent) override;

private:
    ContentBrowser& browser;
};

/** Everything of the window that costs to build: made by buildPanes. */
struct ContentBrowser::Panes
{
    Panes (ContentBrowser& owner, const juce::File& userFilterFile);

    DialogButtonLF buttonLookAndFeel;
    ItemInfo itemInfo;
    ResultsList resultsList;
    SourcesManager sourcesManager;
    FiltersEditor filtersEditor;
    std::unique_ptr<ContentPanel> contentPanel;
    SearchInput searchInput { "Find preset..." };
    IconButton pinnedButton;
    IconButton favoriteButton;
    juce::TextButton okButton { "OK" };
    juce::TextButton cancelButton { "Cancel" };
    std::unique_ptr<Resizer> leftResizer, rightResizer;
};
