#pragma once

#include "editor/SkinId.h"
#include "framework/parameters/Parameter.h"
#include "framework/parameters/ParameterController.h"
#include "framework/plugin/PluginEditorInterface.h"
#include "gui/dialogs/AlertWindow.h"
#include "gui/dialogs/FrontWindow.h"
#include "gui/dialogs/ModalComponent.h"
#include "gui/dialogs/ParameterInfo.h"
#include "gui/dialogs/TimeLimitedAlert.h"
#include "gui/widgets/GUIController.h"
#include "gui/widgets/PopupHost.h"
#include "gui/widgets/PresetNameDisplay.h"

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
    bool restoreStateXml (const juce::XmlElement* element) override;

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

    /** Replaces the parameter popup by one for the parameter, beside the
        widget; any MIDI learning stops first with the map restored. The
        expanded state carries over from the previous popup. */
    void openParameterInfo (Parameter* parameter, juce::Component& target);
    ParameterInfo* getParameterInfo() const noexcept { return parameterInfo.get(); }
    /** Right of the widget when it fits in the root's width, else left. */
    virtual void placeParameterInfo (ParameterInfo& popup);
    bool hideFrontComponent (juce::Component* component) { return remove (component); }
    void parameterInfoChanged (ParameterInfo& popup) override { placeParameterInfo (popup); }
    void parameterInfoCloseRequested (ParameterInfo& popup) override { hideFrontComponent (&popup); }

    /** Makes the about box on first use, sizes it to the about area centred
        in the editor and shows it in front (covered). */
    void showAboutWindow();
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
    /** Nothing here: the product acts on the commands of its displays. */
    void presetNameDisplayCommand (PresetNameDisplay*, int) override {}
    juce::Rectangle<int> getDesktopSize() override { return { 0, 0, getWidth(), getHeight() }; }

    // PopupHost: popups are transient entries of the front-window stack.
    void showPopupCentredOn (juce::Component& popup, juce::Component& anchor, PopupHost::Callback& callback) override;
    void forgetPopup (juce::Component& popup) override;

    void resized() override { repaint(); }
    void paint (juce::Graphics& g) override;

    // The parameter tooltip's hooks.
    /** The parameter's display text here. */
    virtual juce::String getParameterInfoText (Parameter& parameter);
    virtual juce::Colour getTooltipBackgroundColour();
    virtual juce::Colour getTooltipTextColour();
    virtual juce::Colour getTooltipOutlineColour();
    /** Justification flags of where the tooltip goes: above, centred here. */
    virtual int getTooltipPlacement (int /*parameterIndex*/) { return juce::Justification::centredTop; }
    virtual juce::Point<int> getTooltipOffset (int /*parameterIndex*/) { return {}; }

    /** The browser of a content type: the generic browser for every type
        here (null without generic presets). The state of every type's
        browser is part of the editor's state. */
    virtual ContentBrowser* getContentBrowser (int contentType) const;
    ContentBrowser* getGenericBrowser() const noexcept { return genericBrowser.get(); }
    /** Lent to every browser of the editor. */
    ContentBrowserLAF& getBrowserLookAndFeel() const noexcept { return *browserLookAndFeel; }

    /** 1200 here: the width of a skin shown at GUI scale 1. */
    virtual int getBaseWidth() const { return 1200; }
    /** Empty here: the Skins folder itself. */
    virtual juce::String getDefaultTheme() const { return {}; }

protected:
    virtual void handleParameterChange (Parameter&) {}
    virtual void initializeBrowsers() {}
    virtual void refreshDisplays (bool /*visible*/) {}
    virtual void skinApplied() {}
    virtual void closeProductBrowsers() {}
    virtual void prepareToUseSkin (Skin&, const juce::String& /*name*/, const juce::String& /*theme*/) {}
    virtual void stateRestored() {}
    virtual std::unique_ptr<AboutWindow> createAboutWindow();
    /** Asks the host to read the plug-in's display again. */
    void notifyHost() const;
    /** The skin of a catalogue file, verified with the build's key (tests
        open packages they signed with their own). Loader thread, under the
        message-manager lock. */
    virtual std::unique_ptr<PackageSkin> openSkin (const juce::File& file);

    /** The generic browser of content type 0, replacing an earlier one; its
        Cancel applies the state of type 0 taken when it was shown. */
    void createGenericPresetBrowser();

    /** Keeps the state of the content type, as a preset, for a Cancel of its
        browser to bring back whole, edits made after the last load included.
        Only one browser is open at a time, so one snapshot serves them all:
        made when a browser is shown, it replaces the one before. */
    void takeStateSnapshot (int type);
    /** Applies the snapshot when it was taken of the type; nothing else. */
    void restoreStateSnapshot (int type);
    /** A preset that holds all the type's state: a plain preset here. */
    virtual std::unique_ptr<Preset> createStateSnapshot (int type);

    BasePlugin& plugin;
    ParameterManager* parameterManager;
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
    void showSkinError (const juce::String& title, const juce::String& text);
    void showSizeConfirmation();
    void writeBrowserStates (juce::XmlElement& browsers) const;
    void restoreBrowserStates (const juce::XmlElement& browsers);

    struct ShownPopup
    {
        // Cleared when a popup is deleted behind the host's back.
        juce::Component::SafePointer<juce::Component> popup;
        PopupHost::Callback* callback;
    };

    std::function<void()> hostUpdate;
    std::unique_ptr<Preset> stateSnapshot;
    int stateSnapshotType = -1;
    std::vector<ShownPopup> shownPopups;
    float systemScale = 1.0f;
    float previousSystemScale = 1.0f;
    ImgAnim* settingsButton = nullptr;
    PresetNameDisplay* presetNameDisplay = nullptr;
    std::unique_ptr<Norvik::TimeLimitedAlert> sizeAlert, scaleAlert;
    std::unique_ptr<SkinSizeChangedAlertAsync> sizeChangedAlertAsync;
    juce::Array<SkinId> catalogue;
    SkinId defaultSkin, currentSkin, wantedSkin, previousSkin;
    bool confirmAfterApply = false, restoringSkin = false, hosted = false;
    juce::String pendingSkinError;
    mutable std::mutex currentSkinMutex;
    std::unique_ptr<SkinLoader> skinLoader;
    std::unique_ptr<juce::Component> root;
    std::unique_ptr<Norvik::AlertWindow> skinErrorAlert;
    std::unique_ptr<AboutWindow> aboutWindow;
    std::unique_ptr<ParameterInfo> parameterInfo;
    juce::Component::SafePointer<juce::Component> popupTarget;
    bool parameterInfoExpanded = false;
    juce::Rectangle<int> aboutArea { 0, 0, 950, 320 };
    std::unique_ptr<DefaultLookAndFeel> lookAndFeel;
    std::unique_ptr<ScopedDefaultLookAndFeel> defaultLookAndFeelScope;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BasePluginEditor)
};
