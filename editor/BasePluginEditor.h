#pragma once

#include "editor/SkinId.h"
#include "framework/parameters/Parameter.h"
#include "framework/parameters/ParameterController.h"
#include "framework/plugin/ContentTypeId.h"
#include "framework/plugin/PluginEditorInterface.h"
#include "gui/dialogs/AlertWindow.h"
#include "gui/dialogs/FrontWindow.h"
#include "gui/dialogs/ModalComponent.h"
#include "gui/dialogs/ParameterInfo.h"
#include "gui/dialogs/TimeLimitedAlert.h"
#include "gui/widgets/GUIController.h"
#include "gui/widgets/PopupHost.h"
#include "gui/widgets/PresetNameDisplay.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class AboutWindow;
class BasePlugin;
class ContentBrowser;
class ContentBrowserLAF;
class DefaultLookAndFeel;
class ImgAnim;
class PackageSkin;
class ParameterManager;
class ParameterTooltip;
class Preset;
class ScopedDefaultLookAndFeel;
class Skin;

/** The editor's root component and the base of the product's editor. It
    has no layout of its own: its content is one widget tree (a root Panel)
    built from a skin package chosen by theme and name from the catalogue
    of <AppData>/Skins.

    The plug-in builds it with every instance, long before any window, so
    the constructor and initialise only scan the skin folder: the
    look-and-feel, the theme, typefaces, drawings and skins are made when
    the host first opens a window (applyPendingSkin), which builds the
    first skin on the message thread so that the window takes its size at
    once. Every later skin is built on the "SkinLoader" thread while it
    holds the message-manager lock, behind a "LOADING SKIN" or "RESTORING
    SKIN" overlay, and applied on the message thread. A request that
    arrives while a load runs is taken up when that load finishes.

    Skins named by a saved state are looked up in the catalogue and only
    its entries are loaded: no text of a state is joined into a path.

    The skin's "Settings" element opens the settings menu (built by
    createSettingsMenu, its choices routed by id through
    handleSettingsMenuResult); the editor listens to the mouse in the whole
    tree, after the widget that was hit: Shift with a click (or a double
    click, except on switches, text displays and buttons) puts a widget's
    parameter back to the value of its content's reference preset, a left
    press on a float parameter's widget shows its value while it is
    dragged, and a right click opens the parameter popup with MIDI learn.
    File dialogs are asynchronous: several Linux hosts freeze on a modal
    loop inside a plug-in.

    Message thread, except the loader's build (see above) and the state
    calls, which hosts make under the message-manager lock. */
class BasePluginEditor : public PluginEditorInterface,
                         public FrontWindow,
                         public FrontWindow::Callback,
                         public juce::AsyncUpdater,
                         public Parameter::Listener,
                         public GUIController::Listener,
                         public ParameterController::Listener,
                         public ModalComponent::Desktop,
                         public PopupHost,
                         public PresetNameDisplay::Listener,
                         public ParameterInfo::Listener,
                         public Norvik::AlertWindow::Caller,
                         public juce::Button::Listener,
                         private juce::Timer
{
public:
    static constexpr int initialWidth = 800;
    static constexpr int initialHeight = 600;
    static constexpr int confirmationSeconds = 15;
    static constexpr int loaderIntervalMs = 50;
    static constexpr const char* skinExtension = ".nvkskin";
    static constexpr int tooltipDelayMs = 850;
    /** The about box's size at GUI scale 1. */
    static constexpr int aboutWidth = 950;
    static constexpr int aboutHeight = 320;

    /** The settings menu's item ids; 0 is a dismissed menu. Themes and
        sizes have 50 ids each, so the menu lists at most 50 of each. */
    enum SettingsMenuId
    {
        loadMapId = -10,
        saveMapId = -11,
        printScreenId = -4,
        aboutId = -3,
        saveDefaultStateId = -2,
        restoreDefaultStateId = -1,
        firstThemeId = 100,
        firstSizeId = 150,
        firstScaleId = 200,
        lastScaleId = 299,
        firstRealtimeQualityId = 1000,
        firstOfflineQualityId = 1100
    };
    static constexpr int maxMenuThemes = firstSizeId - firstThemeId;
    static constexpr int maxMenuSizes = firstScaleId - firstSizeId;
    /** 100% to 400% in steps of 25%. */
    static constexpr int numScales = 13;

    /** How a menu is shown: juce::PopupMenu::showMenuAsync unless a test puts
        its own in. */
    using MenuShower = PresetNameDisplay::MenuShower;
    /** How a file is asked for: title, pattern, juce::FileBrowserComponent
        flags, and what to do with the chosen file (not called when the user
        cancels). By default an asynchronous native file dialog; tests put
        their own in. */
    using FileRequester = std::function<void (const juce::String& title, const juce::String& pattern, int dialogFlags,
                                              std::function<void (const juce::File&)> chosen)>;

    explicit BasePluginEditor (BasePlugin& plugin);
    ~BasePluginEditor() override;

    // PluginEditorInterface.
    void initialise() override;
    void applyPendingSkin() override;
    float getDisplayScale() const override { return systemScale; }
    void setHostRefreshCallback (std::function<void()> callback) override { hostUpdate = std::move (callback); }
    void startRefreshTimer (int intervalMs) override { startTimer (intervalMs); }
    void stopRefreshTimer() override { stopTimer(); }
    bool isRefreshTimerRunning() const override { return isTimerRunning(); }
    std::unique_ptr<juce::XmlElement> createStateXml (bool asUserDefault) const override;
    /** The editor section's parameters. Any thread in the message thread's role. */
    void restoreStateData (const juce::XmlElement& element) override;
    /** The system scale, the skin and the browsers' states. */
    void restoreStateView (const juce::XmlElement& element) override;

    /** Unless forced, nothing for the current skin. Before the first window
        only the wish is kept; afterwards it loads in the background. */
    void requestSkin (const SkinId& id, bool force, bool confirm, bool restoring);
    void applySkin (bool async);
    /** Clamped to 1..4 (not a finite number reads as 1); asks for
        confirmation unless restoring or from a state. */
    void setSystemScale (float scale, bool restoring, bool fromState);
    /** The state's skin: a theme not in the catalogue becomes the default
        theme; a pair in the catalogue is requested, anything else ignored. */
    void selectSkinFromState (const SkinId& id);

    int findSkin (const SkinId& id) const;
    juce::File getSkinsFolder() const;
    juce::File getSkinFile (const SkinId& id) const;
    SkinId getCurrentSkin() const;
    const SkinId& getWantedSkin() const noexcept { return wantedSkin; }
    const SkinId& getDefaultSkin() const noexcept { return defaultSkin; }
    const SkinId& getPreviousSkin() const noexcept { return previousSkin; }
    const juce::Array<SkinId>& getCatalogue() const noexcept { return catalogue; }
    float getPreviousSystemScale() const noexcept { return previousSystemScale; }
    bool isHosted() const noexcept { return hosted; }
    bool isLoadingSkin() const noexcept;
    juce::Component* getRootComponent() const noexcept { return root.get(); }
    juce::Component* getLoaderOverlay() noexcept;
    juce::String getLoaderMessage() const;
    Norvik::AlertWindow* getSkinErrorAlert() const noexcept { return skinErrorAlert.get(); }
    Norvik::TimeLimitedAlert* getSizeAlert() const noexcept { return sizeAlert.get(); }
    Norvik::TimeLimitedAlert* getScaleAlert() const noexcept { return scaleAlert.get(); }
    ImgAnim* getSettingsButton() const noexcept { return settingsButton; }
    BasePlugin& getPlugin() const noexcept { return plugin; }

    //==============================================================================
    // The settings menu. The product adds its items to the "MIDI" and "GUI"
    // submenus through the builders and receives every id that the base
    // does not handle through the handlers (each called when set).
    std::function<void (juce::PopupMenu&)> guiMenuBuilder;
    std::function<void (int)> guiMenuHandler;
    std::function<void (juce::PopupMenu&)> midiMenuBuilder;
    std::function<void (int)> midiMenuHandler;

    /** The menu as it stands now; rebuilds the theme and size lists that
        the ids of its choices index. */
    juce::PopupMenu createSettingsMenu();
    /** Builds the menu and shows it at the "Settings" element, at the GUI
        scale; a choice arrives asynchronously, and not after the editor is
        gone. */
    void showSettingsMenu();
    /** Shows a menu against the anchor (the editor's look, the GUI scale);
        the choice (0 for none) arrives asynchronously, never after the
        editor is gone. */
    void showMenu (juce::PopupMenu menu, juce::Component* anchor, std::function<void (int)> chosen);
    /** What a chosen id does; 0 does nothing. */
    void handleSettingsMenuResult (int id);
    const juce::StringArray& getThemeNames() const noexcept { return themeNames; }
    const juce::StringArray& getSizeNames() const noexcept { return sizeNames; }
    /** "." + the product's short code + "ccmap", lower-cased. */
    juce::String getMidiMapExtension() const;
    void setMenuShower (MenuShower shower) { menuShower = std::move (shower); }
    void setFileRequester (FileRequester requester) { fileRequester = std::move (requester); }
    /** Writes a PNG of the skin's tree to a file the user chooses. */
    void printScreen();
    Norvik::AlertWindow* getRestoreDefaultAlert() const noexcept { return restoreDefaultAlert.get(); }
    Norvik::AlertWindow* getSaveDefaultAlert() const noexcept { return saveDefaultAlert.get(); }
    Norvik::AlertWindow* getMapOverwriteAlert() const noexcept { return mapOverwriteAlert.get(); }
    /** The message of the last menu action that could not read or write its
        file (a MIDI map, a snapshot); null until one failed. */
    Norvik::AlertWindow* getFileErrorAlert() const noexcept { return fileErrorAlert.get(); }

    //==============================================================================
    // The mouse in the skin's tree (the editor listens to the root and all
    // its descendants): hover frames of the "Settings" element, the menu,
    // reset, the value tooltip and the parameter popup.
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    /** The parameter of the event's widget takes the value of its content's
        reference preset, unless the widget refuses resets and force is
        false; then parameterReset. */
    void resetWidgetParameter (const juce::MouseEvent& event, bool force);
    ParameterTooltip* getParameterTooltip() const noexcept { return parameterTooltip.get(); }
    /** The widget the value tooltip or the popup belongs to; null once that
        widget's tree was replaced. */
    juce::Component* getPopupTarget() const noexcept { return popupTarget.getComponent(); }
    /** The editor's tooltip window, made when a window first opens. */
    juce::TooltipWindow* getTooltipWindow() const noexcept { return tooltipWindow.get(); }

    /** Replaces the parameter popup by one for the parameter, beside the
        widget; any MIDI learning stops first with the map restored. The
        expanded state carries over from the previous popup. */
    void openParameterInfo (Parameter* parameter, juce::Component& target);
    ParameterInfo* getParameterInfo() const noexcept { return parameterInfo.get(); }
    /** Right of the widget when it fits in the root's width, else left. */
    virtual void placeParameterInfo (ParameterInfo& popup);
    void parameterInfoChanged (ParameterInfo& popup) override { placeParameterInfo (popup); }
    void parameterInfoCloseRequested (ParameterInfo& popup) override { remove (&popup); }

    /** A new about box (replacing a shown one) of the about area's size,
        centred in the editor in front of a cover; deleted when hidden. */
    void showAbout();
    AboutWindow* getAboutWindow() const noexcept { return aboutWindow.get(); }
    /** The about box's title drawing: none here. */
    virtual std::unique_ptr<juce::Drawable> getAboutLogo() { return nullptr; }
    virtual juce::Rectangle<int> getAboutArea() { return aboutArea; }
    /** The skin's "PresetName" display, listened to by the editor; null
        without one. */
    PresetNameDisplay* getPresetNameDisplay() const noexcept { return presetNameDisplay; }

    void handleParameterChange (int index);
    static void showOneOf (juce::Component* first, juce::Component* second, bool showFirst);

    // Listener interfaces.
    void parameterChanged (Parameter* parameter) override;
    void controllerValueChanged (GUIController*) override {}
    void parameterControllerChanged (ParameterController*) override {}
    void buttonClicked (juce::Button*) override {}
    void alertWindowResult (Norvik::AlertWindow* window, int code) override;
    void frontComponentHidden (juce::Component* hidden, juce::Component* clicked) override;
    /** The generic presets' commands on the "PresetName" display: previous,
        next, browse and save with generic presets; init from the factory
        source of type 0 and reload of type 0's reference preset. Nothing
        for another display. */
    void presetNameDisplayCommand (PresetNameDisplay* display, int command) override;
    juce::Rectangle<int> getDesktopSize() override { return { 0, 0, getWidth(), getHeight() }; }

    // PopupHost: popups are transient entries of the front-window stack.
    void showPopupCentredOn (juce::Component& popup, juce::Component& anchor, PopupHost::Callback& callback) override;
    void forgetPopup (juce::Component& popup) override;

    void resized() override { repaint(); }
    void paint (juce::Graphics& g) override;

    // The parameter tooltip's hooks.
    /** The parameter's display text here. */
    virtual juce::String getParameterInfoText (Parameter& parameter);
    /** Black, white and grey here. */
    virtual juce::Colour getTooltipBackgroundColour() { return juce::Colour (0xff000000); }
    virtual juce::Colour getTooltipTextColour() { return juce::Colour (0xffffffff); }
    virtual juce::Colour getTooltipOutlineColour() { return juce::Colour (0xff808080); }
    /** Justification flags of where the tooltip goes: above, centred here. */
    virtual int getTooltipPlacement (int /*parameterIndex*/) { return juce::Justification::centredTop; }
    virtual juce::Point<int> getTooltipOffset (int /*parameterIndex*/) { return {}; }

    /** The browser of a content type: the generic browser for every type
        here (null without generic presets). The state of every type's
        browser is part of the editor's state. */
    virtual ContentBrowser* getContentBrowser (ContentTypeId contentType) const;
    ContentBrowser* getGenericBrowser() const noexcept { return genericBrowser.get(); }
    /** Lent to every browser of the editor. */
    ContentBrowserLAF& getBrowserLookAndFeel() const noexcept { return *browserLookAndFeel; }

    /** 1200 here: the width of a skin shown at GUI scale 1. */
    virtual int getBaseWidth() const { return 1200; }
    /** Empty here: the Skins folder itself. */
    virtual juce::String getDefaultTheme() const { return {}; }

protected:
    /** Tells the host of changes it shows (generic presets' values it cannot
        automate, the parameters kept out of presets, the editor's, the
        processing qualities) and answers the common buttons: "About" opens
        the about box and turns itself off, the preset buttons send their
        command to the "PresetName" display. The product calls it first. */
    virtual void handleParameterChange (Parameter& parameter);
    /** A widget's reset: the parameter takes the value its content's
        reference preset holds. */
    virtual void revertParameter (Parameter& parameter);
    /** After a widget's parameter was reset; nothing here. */
    virtual void parameterReset (Parameter&) {}
    /** Whether a left press on a widget of a parameter that is not a float
        shows the value tooltip; no here. */
    virtual bool showsTooltipFor (int /*parameterIndex*/) { return false; }
    virtual void initializeBrowsers() {}
    virtual void refreshDisplays (bool /*visible*/) {}
    virtual void skinApplied() {}
    virtual void closeProductBrowsers() {}
    /** Before a built skin replaces the current one: a text naming what the
        product needs and the skin lacks refuses it (the current skin stays);
        empty accepts it. Empty here. */
    virtual juce::String findMissingSkinElement (const Skin&) const { return {}; }
    /** Before the current tree is deleted: the product drops every
        reference into it and takes its own components out of it. */
    virtual void releaseSkin() {}
    virtual void prepareToUseSkin (Skin&, const juce::String& /*name*/, const juce::String& /*theme*/) {}
    /** After a state's data was restored, on the thread that restored it
        (see restoreStateData): lock-free, no component. */
    virtual void stateDataRestored() {}
    /** After a state's view was restored. */
    virtual void stateRestored() {}
    virtual std::unique_ptr<AboutWindow> createAboutWindow();
    /** Asks the host to read the plug-in's display again, which also marks
        its project changed when the state changed (the refresh callback,
        BasePlugin::notifyHostOfChanges); never in Ableton Live, nor without
        a refresh callback. */
    void notifyHost() const;
    /** The skin of a catalogue file, verified with the build's key (tests
        open packages they signed with their own). Loader thread, under the
        message-manager lock. */
    virtual std::unique_ptr<PackageSkin> openSkin (const juce::File& file);

    /** The generic browser of content type 0, replacing an earlier one; its
        Cancel applies the state of type 0 taken when it was shown. */
    void createGenericPresetBrowser();

    /** Loads the type's default item from its factory source; the type's
        browser then shows no selection. Nothing without either. */
    void loadDefaultItem (ContentTypeId type);

    /** Keeps the state of the content type, as a preset, for a Cancel of its
        browser to bring back whole, edits made after the last load included.
        Only one browser is open at a time, so one snapshot serves them all:
        made when a browser is shown, it replaces the one before. */
    void takeStateSnapshot (ContentTypeId type);
    /** Applies the snapshot when it was taken of the type; nothing else. */
    void restoreStateSnapshot (ContentTypeId type);
    /** A preset that holds all the type's state: a plain preset here. */
    virtual std::unique_ptr<Preset> createStateSnapshot (ContentTypeId type);

    BasePlugin& plugin;
    ParameterManager* parameterManager;
    /** The host the editor runs in, found at construction; tests set its
        type. */
    juce::PluginHostType hostType;
    std::unique_ptr<ContentBrowserLAF> browserLookAndFeel;
    std::unique_ptr<ContentBrowser> genericBrowser;

private:
    class SkinLoader;
    class SkinSizeChangedAlertAsync;
    friend class SkinLoader;

    void scanSkins();
    void ensureLookAndFeel();
    void handleAsyncUpdate() override;
    void timerCallback() override;
    void applyLoadedSkin (const SkinId& id, const juce::String& path, std::unique_ptr<PackageSkin> skin,
                          std::unique_ptr<juce::Component> newRoot);
    /** Shows why the skin was refused, naming the description it read, and
        keeps the state from asking for it again. */
    void refuseLoadedSkin (const SkinId& id, const juce::String& reason, const Skin* skin, const juce::String& path);
    void showSkinError (const juce::String& title, const juce::String& text);
    /** Tells the user that a menu action could not read or write the file. */
    void showFileError (const juce::String& title, const juce::String& action, const juce::File& file,
                        const juce::String& reason = {});
    void saveMidiMapTo (const juce::File& file);
    void showSizeConfirmation();
    void writeBrowserStates (juce::XmlElement& browsers) const;
    void restoreBrowserStates (const juce::XmlElement& browsers);
    void addGuiMenu (juce::PopupMenu& menu);
    void addQualityMenu (juce::PopupMenu& menu);
    void requestFile (const juce::String& title, const juce::String& pattern, int dialogFlags,
                      std::function<void (const juce::File&)> chosen);
    void loadMidiMap();
    void saveMidiMap();
    void askBeforeDefaultState (bool restore);
    /** The parameter of the event's widget (a sub-component of it may be the
        target); null when it has none. */
    Parameter* findWidgetParameter (const juce::MouseEvent& event, juce::Component*& target) const;
    bool isInTree (const juce::Component* component) const;
    void showParameterTooltip (Parameter& parameter, juce::Component& target);
    /** Before a skin replaces the tree: nothing may keep pointing into it. */
    void releaseOldTree();

    struct ShownPopup
    {
        // Cleared when a popup is deleted behind the host's back.
        juce::Component::SafePointer<juce::Component> popup;
        PopupHost::Callback* callback;
    };

    std::function<void()> hostUpdate;
    juce::StringArray sizeNames, themeNames;
    std::unique_ptr<Norvik::AlertWindow> restoreDefaultAlert, saveDefaultAlert, mapOverwriteAlert, fileErrorAlert;
    juce::File pendingMapFile;
    MenuShower menuShower;
    FileRequester fileRequester;
    std::unique_ptr<juce::FileChooser> fileChooser;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    std::unique_ptr<Preset> stateSnapshot;
    ContentTypeId stateSnapshotType;
    std::vector<ShownPopup> shownPopups;
    float systemScale = 1.0f;
    float previousSystemScale = 1.0f;
    ImgAnim* settingsButton = nullptr;
    PresetNameDisplay* presetNameDisplay = nullptr;
    std::unique_ptr<Norvik::TimeLimitedAlert> sizeAlert, scaleAlert;
    std::unique_ptr<SkinSizeChangedAlertAsync> sizeChangedAlertAsync;
    juce::Array<SkinId> catalogue;
    SkinId defaultSkin, currentSkin, wantedSkin, previousSkin;
    bool confirmAfterApply = false, restoringSkin = false, hosted = false, fallBackToDefault = false;
    juce::String pendingSkinError;
    mutable std::mutex currentSkinMutex;
    std::unique_ptr<SkinLoader> skinLoader;
    std::unique_ptr<juce::Component> root;
    std::unique_ptr<Norvik::AlertWindow> skinErrorAlert;
    std::unique_ptr<AboutWindow> aboutWindow;
    std::unique_ptr<ParameterInfo> parameterInfo;
    std::unique_ptr<ParameterTooltip> parameterTooltip;
    juce::Component::SafePointer<juce::Component> popupTarget;
    bool parameterInfoExpanded = false;
    juce::Rectangle<int> aboutArea { 0, 0, aboutWidth, aboutHeight };
    std::unique_ptr<DefaultLookAndFeel> lookAndFeel;
    std::unique_ptr<ScopedDefaultLookAndFeel> defaultLookAndFeelScope;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BasePluginEditor)
};
