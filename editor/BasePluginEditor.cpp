/*
 * Runs the plug-in's editor window: it loads skins, shows popups and alerts over them, and saves
 * and restores the view. A skin change goes from requestSkin, which records the wish, through
 * applySkin to the loader and comes back in applyLoadedSkin, which swaps the component tree or
 * refuses the skin and keeps the old tree. Until applyPendingSkin marks the editor hosted, wishes
 * are only recorded; that first load runs within the call, later ones in the background. Alert
 * answers arrive in alertWindowResult, which may ask for the previous skin or scale again.
 */
#include "editor/BasePluginEditor.h"
#include "browser/ContentBrowser.h"
#include "editor/AboutWindow.h"
#include "editor/EditorWidgetFactory.h"
#include "editor/ParameterTooltip.h"
#include "framework/content/Preset.h"

#include "framework/parameters/ParameterManager.h"
#include "framework/plugin/BasePlugin.h"
#include "framework/plugin/GenericPresetContent.h"
#include "framework/threads/MessageRole.h"
#include "gui/dialogs/ScaledGUI.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"
#include "gui/lookandfeel/ScopedDefaultLookAndFeel.h"
#include "gui/skin/PackageSkin.h"
#include "gui/theme/GlobalGuiTheme.h"
#include "gui/widgets/ImgAnim.h"
#include "gui/widgets/Panel.h"

#include <algorithm>
#include <cmath>

//==============================================================================
/** The overlay and thread that build a skin in the background. start shows
    the overlay; the first 50 ms tick marks the load busy and starts the
    thread, which builds in the message thread's role; the tick that sees
    the build done hands skin and tree to the editor and removes the
    overlay. A start while a load runs is remembered and taken up by the
    finish, so the overlay never outlives the loads. */
class BasePluginEditor::SkinLoader : public juce::Component, public juce::Thread, public juce::Timer
{
public:
    explicit SkinLoader (BasePluginEditor& owner) : juce::Thread ("SkinLoader"), editor (owner)
    {
        setInterceptsMouseClicks (true, true);
    }

    ~SkinLoader() override
    {
        // The timer goes first, so that no further tick can start the thread or finish a load into
        // an editor that is being destroyed.
        stopTimer();
        // A thread waiting for the message thread's role gives up when told
        // to stop, so this never waits on the role it holds.
        stopThread (10000);
    }

    // Three tests, because each covers a different stretch: the timer runs before the first tick
    // has set busy, busy holds from that tick until finish clears it, and the thread may need a
    // moment to end after it has set done.
    bool isLoading() const { return busy.load() == 1 || isTimerRunning() || isThreadRunning(); }

    void start (const SkinId& id, bool async, bool restoring)
    {
        if (isLoading())
        {
            restartWanted = true;
            return;
        }

        message = restoring ? "RESTORING SKIN" : "LOADING SKIN";
        // The first tick recognises itself by finding 0 here.
        busy.store (0);
        setBounds (editor.getLocalBounds());
        FrontWindow::showComponent (&editor, this, FrontWindow::modalMode);
        // A copy, since id may refer to the editor's wantedSkin, which a new request can change
        // while the thread is still building from this one.
        loading = id;

        if (async)
        {
            startTimer (loaderIntervalMs);
            return;
        }

        // Without async the skin is built and applied before start returns, with neither timer nor
        // thread. The caller must then be on the message thread, as finish changes the component
        // tree.
        build();
        finish();
    }

    void timerCallback() override
    {
        // exchange gives back the old value, so only the first tick of a load sees 0 and starts
        // the thread; later ones see 1 and go on to look at done.
        if (busy.exchange (1) == 0)
        {
            // A synchronous load leaves done at 1. Without this the next background load would
            // count as finished before its thread had built anything.
            done.store (0);
            startThread();
        }

        if (done.exchange (0) == 1)
        {
            // Stopped before finish, which can start another load; stopping afterwards would also
            // stop the timer of that load.
            stopTimer();
            finish();
            return;
        }

        repaint();
    }

    void run() override
    {
        const MessageRole::ScopedTake messageRole (*this);

        // Without the role nothing is built and done stays 0, so no tick takes up a half-made
        // skin.
        if (! messageRole.isHeld())
            return;

        build();
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black.withAlpha (0.65f));
        g.setColour (juce::Colours::white);
        g.setFont (g.getCurrentFont().withHeight (0.05f * (float) getWidth()).boldened());
        g.drawText (message, getLocalBounds(), juce::Justification::centred, true);
    }

    void parentSizeChanged() override
    {
        // Keeps the overlay over the whole editor when the size changes during a load.
        if (auto* parent = getParentComponent())
            setBounds (parent->getLocalBounds());

        repaint();
    }

    const juce::String& getMessage() const noexcept { return message; }

private:
    // Makes the skin and its tree without touching what the editor shows. It runs on the loader
    // thread for a background load and on the message thread otherwise, and leaves its results in
    // skin, root and path for finish.
    void build()
    {
        path = editor.getSkinFile (loading).getFullPathName();
        skin = editor.openSkin (juce::File (path));
        root.reset();
        auto built = skin->createRootComponent();

        // The root has to be a Panel. Anything else, null included, leaves root empty, and
        // applyLoadedSkin then refuses the skin.
        if (dynamic_cast<Panel*> (built.get()) != nullptr)
            root = std::move (built);

        // Must stay the last step: it tells the message thread that skin, root and path are
        // complete and may be read.
        done.store (1);
    }

    // Hands the result to the editor while the overlay is still up, then hides it. In a background
    // load busy is still 1 during the hand-over, so parameter changes and display refreshes stay
    // out until the new tree is in place.
    void finish()
    {
        {
            auto finishedSkin = std::move (skin);
            editor.applyLoadedSkin (loading, path, std::move (finishedSkin), std::move (root));
        }

        FrontWindow::hideComponent (&editor, this);
        busy.store (0);

        // Built here and now, with the refusal's message left showing.
        if (std::exchange (editor.fallBackToDefault, false))
        {
            // refuseLoadedSkin has set wantedSkin to the default skin. The nested finish goes no
            // deeper, because a refusal of the default skin itself does not ask for the fallback
            // again.
            loading = editor.wantedSkin;
            build();
            finish();
            return;
        }

        if (std::exchange (restartWanted, false) && editor.wantedSkin != editor.getCurrentSkin())
            editor.applySkin (true);
    }

    BasePluginEditor& editor;
    SkinId loading;
    juce::String path;
    std::unique_ptr<PackageSkin> skin;
    std::unique_ptr<juce::Component> root;
    juce::String message;
    std::atomic<int> busy { 0 }, done { 0 };
    bool restartWanted = false;
};

// Puts the question about the new size off to a later message, since applyLoadedSkin runs inside
// the loader's finish, with the overlay still shown. Its destructor cancels a pending question, so
// none reaches an editor that is gone.
class BasePluginEditor::SkinSizeChangedAlertAsync : public juce::AsyncUpdater
{
public:
    explicit SkinSizeChangedAlertAsync (BasePluginEditor& owner) : editor (owner) {}
    ~SkinSizeChangedAlertAsync() override { cancelPendingUpdate(); }
    void handleAsyncUpdate() override { editor.showSizeConfirmation(); }

private:
    BasePluginEditor& editor;
};

//==============================================================================
BasePluginEditor::BasePluginEditor (BasePlugin& pluginToEdit)
    : FrontWindow (static_cast<juce::Component&> (*this)),
      plugin (pluginToEdit),
      parameterManager (&pluginToEdit.getParameterManager()),
      browserLookAndFeel (std::make_unique<ContentBrowserLAF>()),
      sizeChangedAlertAsync (std::make_unique<SkinSizeChangedAlertAsync> (*this)),
      skinLoader (std::make_unique<SkinLoader> (*this))
{
    parameterManager->addAsyncListenerToAll (this);

    if (getWidth() != initialWidth || getHeight() != initialHeight)
        setSize (initialWidth, initialHeight);
}

BasePluginEditor::~BasePluginEditor()
{
    // Timer and pending update end before anything is taken apart, so neither a display refresh
    // nor a queued skin change can run on a half-destroyed editor.
    stopTimer();
    cancelPendingUpdate();
    hideAll();
    removeAllChildren();
    parameterManager->removeAsyncListenerFromAll (this);
    genericBrowser.reset();
    skinLoader.reset();
    // A file dialog still open answers nobody.
    fileChooser.reset();
    sizeAlert.reset();
    scaleAlert.reset();
    skinErrorAlert.reset();
    restoreDefaultAlert.reset();
    saveDefaultAlert.reset();
    mapOverwriteAlert.reset();
    fileErrorAlert.reset();
    aboutWindow.reset();
    parameterTooltip.reset();
    parameterInfo.reset();
    tooltipWindow.reset();
    root.reset();
    // The component lets go of the look-and-feel before it is deleted, and the scope made from it
    // goes before it too. Both come after the tree and the windows, which may still use it.
    setLookAndFeel (nullptr);
    defaultLookAndFeelScope.reset();
    lookAndFeel.reset();
}

void BasePluginEditor::showPopupCentredOn (juce::Component& popup, juce::Component& anchor,
                                           PopupHost::Callback& callback)
{
    // A popup shown again gets one entry with the new callback instead of two. The sweep after it
    // drops entries whose popup was deleted without being forgotten.
    forgetPopup (popup);
    shownPopups.erase (std::remove_if (shownPopups.begin(), shownPopups.end(),
                                       [] (const ShownPopup& entry) { return entry.popup == nullptr; }),
                       shownPopups.end());
    // Listed before it is shown, so that frontComponentHidden can find the callback as soon as the
    // popup may be hidden.
    shownPopups.push_back ({ &popup, &callback });
    showRelative (this, &popup, &anchor, AnchorFlags (juce::Justification::centred),
                  OwnFlags (juce::Justification::centred), {}, transientMode);
}

void BasePluginEditor::forgetPopup (juce::Component& popup)
{
    // Dropped from the list first, so that taking it off the stack does not
    // call back an owner that is deleting it.
    const auto shown =
        std::find_if (shownPopups.begin(), shownPopups.end(),
                      [&popup] (const ShownPopup& entry) { return entry.popup.getComponent() == &popup; });

    if (shown == shownPopups.end())
        return;

    shownPopups.erase (shown);
    remove (&popup);
}

void BasePluginEditor::openParameterInfo (Parameter* parameter, juce::Component& target)
{
    popupTarget = &target;
    plugin.getMidiControlMap().stopLearning (false);

    // Read before the assignment below deletes the old popup, so the next parameter's popup opens
    // as expanded or as small as this one was.
    if (parameterInfo != nullptr)
        parameterInfoExpanded = parameterInfo->isExpanded();

    parameterInfo = std::make_unique<ParameterInfo> (plugin, parameter, parameterInfoExpanded);
    // The transform comes before placing, because placeParameterInfo measures the popup's scaled
    // width.
    ScaledGUI::getInstance().applyTransform (*parameterInfo);
    parameterInfo->addListener (this);
    placeParameterInfo (*parameterInfo);
}

// Puts the popup to the right of its target if it fits into the window there, otherwise to the
// left. If the target has been deleted meanwhile, the popup is not shown.
void BasePluginEditor::placeParameterInfo (ParameterInfo& popup)
{
    if (popupTarget == nullptr)
        return;

    const auto referenceWidth = root != nullptr ? root->getWidth() : getWidth();
    const auto area = getLocalArea (popupTarget.getComponent(), popupTarget->getLocalBounds());
    constexpr int gap = 5;

    // In a window 1000 wide, a target ending at 700 and a popup 280 wide give 980, so it opens on
    // the right. A target ending at 750 gives 1030, so it opens on the left.
    if (area.getRight() + ScaledGUI::getInstance().scaleCeil (popup) < referenceWidth)
        showRelative (this, &popup, popupTarget.getComponent(), AnchorFlags (juce::Justification::centredRight),
                      OwnFlags (juce::Justification::centredLeft), { gap, 0 }, transientMode);
    else
        showRelative (this, &popup, popupTarget.getComponent(), AnchorFlags (juce::Justification::centredLeft),
                      OwnFlags (juce::Justification::centredRight), { -gap, 0 }, transientMode);
}

void BasePluginEditor::frontComponentHidden (juce::Component* hidden, juce::Component*)
{
    if (hidden != nullptr && hidden == parameterInfo.get())
    {
        parameterInfoExpanded = parameterInfo->isExpanded();
        parameterInfo.reset();
        plugin.getMidiControlMap().stopLearning (false);
        // The popup may have learned or cleared a controller: the map is
        // part of the project.
        notifyHost();
        return;
    }

    if (hidden != nullptr && hidden == aboutWindow.get())
    {
        // The close button's click ends here; nothing of the box runs after.
        aboutWindow.reset();
        return;
    }

    const auto shown =
        std::find_if (shownPopups.begin(), shownPopups.end(),
                      [hidden] (const ShownPopup& entry) { return entry.popup.getComponent() == hidden; });

    if (shown == shownPopups.end())
        return;

    // The callback is copied out because erase makes the iterator invalid. The entry goes before
    // the call, so the owner may show or forget popups from inside it without disturbing this
    // search.
    auto* callback = shown->callback;
    shownPopups.erase (shown);
    // May delete the popup; nothing of it is touched afterwards.
    callback->popupHidden (*hidden);
}

std::unique_ptr<AboutWindow> BasePluginEditor::createAboutWindow()
{
    return std::make_unique<AboutWindow> (*this);
}

void BasePluginEditor::showAbout()
{
    if (aboutWindow != nullptr)
        remove (aboutWindow.get());

    aboutWindow = createAboutWindow();

    if (aboutWindow == nullptr)
        return;

    aboutWindow->sendLookAndFeelChange();
    // addChildComponent does not make the box visible, so its bounds are set before show puts it
    // up and the credits begin to scroll.
    addChildComponent (aboutWindow.get());
    ScaledGUI::getInstance().setScaledBounds (*aboutWindow, getAboutArea());
    show (this, aboutWindow.get(), modalMode);
}

juce::String BasePluginEditor::getParameterInfoText (Parameter& parameter)
{
    return parameter.getDisplayText();
}

void BasePluginEditor::ensureLookAndFeel()
{
    if (lookAndFeel != nullptr)
        return;

    // Made when a window first needs it, not with every plug-in instance.
    lookAndFeel = std::make_unique<DefaultLookAndFeel>();
    defaultLookAndFeelScope = std::make_unique<ScopedDefaultLookAndFeel> (*lookAndFeel);
    setLookAndFeel (lookAndFeel.get());

    // Likewise: it watches the mouse on a timer from its construction on.
    tooltipWindow = std::make_unique<juce::TooltipWindow> (this, tooltipDelayMs);
    tooltipWindow->setOpaque (false);
}

void BasePluginEditor::initialise()
{
    scanSkins();

    // The generic browser serves the generic presets; a product with content
    // kinds of its own brings its own browsers.
    if (dynamic_cast<const GenericPresetContent*> (&plugin.getContentTypes()) != nullptr)
        createGenericPresetBrowser();

    if (findSkin (defaultSkin) < 0)
    {
        // Shown when a window opens: nobody would see it now.
        pendingSkinError = "Plugin skins not found in directory:\n" + getSkinsFolder().getFullPathName()
                           + "\nPlease reinstall to repair.";
    }
    else
    {
        // As long as the editor is not hosted this only records the wish; applyPendingSkin loads
        // it when a window opens.
        requestSkin (defaultSkin, false, false, false);
    }

    initializeBrowsers();
}

// Lists the skin files in the Skins folder itself, under the theme ".", and in its direct
// subfolders, but no deeper. A skin file named 1000 in the subfolder Dark becomes theme Dark, name
// 1000, and getSkinFile turns that pair back into the path.
void BasePluginEditor::scanSkins()
{
    catalogue.clear();
    const auto skins = getSkinsFolder();

    if (! skins.isDirectory())
    {
        defaultSkin = {};
        return;
    }

    juce::Array<juce::File> folders { skins };
    folders.addArray (skins.findChildFiles (juce::File::findDirectories, false, "*"));

    for (const auto& folder : folders)
    {
        const auto theme = folder == skins ? juce::String (".") : folder.getRelativePathFrom (skins);

        for (const auto& file :
             folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + skinExtension))
            catalogue.add ({ theme, file.getFileNameWithoutExtension() });
    }

    defaultSkin = {};

    // The first candidate in the catalogue wins: the default theme's skin named after the base
    // width, such as "1000", then the two in the Skins folder itself. If none is there,
    // defaultSkin stays empty and initialise prepares the error message.
    for (const auto& candidate : { SkinId (getDefaultTheme(), juce::String (getBaseWidth())),
                                   SkinId (".", "_prototype_"), SkinId (".", "_base_") })
    {
        if (findSkin (candidate) >= 0)
        {
            defaultSkin = candidate;
            break;
        }
    }
}

int BasePluginEditor::findSkin (const SkinId& id) const
{
    for (int i = 0; i < catalogue.size(); ++i)
        if (catalogue.getReference (i) == id)
            return i;

    return -1;
}

juce::File BasePluginEditor::getSkinsFolder() const
{
    return plugin.getFolders().getFolder ("AppData").getChildFile ("Skins");
}

juce::File BasePluginEditor::getSkinFile (const SkinId& id) const
{
    return getSkinsFolder().getChildFile (id.theme).getChildFile (id.name + skinExtension);
}

SkinId BasePluginEditor::getCurrentSkin() const
{
    // The lock covers the copy, so a caller on another thread cannot read the id while
    // applyLoadedSkin is writing it.
    const std::lock_guard<std::mutex> lock (currentSkinMutex);
    return currentSkin;
}

bool BasePluginEditor::isLoadingSkin() const noexcept
{
    return skinLoader->isLoading();
}

juce::Component* BasePluginEditor::getLoaderOverlay() noexcept
{
    return skinLoader.get();
}

juce::String BasePluginEditor::getLoaderMessage() const
{
    return skinLoader->getMessage();
}

// Records the wish; the load follows in a later message. Several requests before that message end
// in one load, of the last skin asked for. With force the skin already shown is loaded again,
// confirm asks afterwards whether to keep it, and restoring only changes the overlay's text.
void BasePluginEditor::requestSkin (const SkinId& id, bool force, bool confirm, bool restoring)
{
    if (! force && id == getCurrentSkin())
        return;

    wantedSkin = id;
    confirmAfterApply = confirm;
    restoringSkin = restoring;

    if (hosted)
        triggerAsyncUpdate();
}

void BasePluginEditor::handleAsyncUpdate()
{
    applySkin (true);
}

// Takes up what was recorded before a window existed. It acts once, on the first call. The load is
// synchronous, so the tree is in place when this returns.
void BasePluginEditor::applyPendingSkin()
{
    if (hosted)
        return;

    hosted = true;
    ensureLookAndFeel();

    // The text is taken out of the member, so the error kept by initialise is shown only once.
    if (pendingSkinError.isNotEmpty())
        showSkinError ("Skin error", std::exchange (pendingSkinError, {}));

    if (getCurrentSkin() != wantedSkin)
        applySkin (false);
}

void BasePluginEditor::applySkin (bool async)
{
    ensureLookAndFeel();

    // A load that runs keeps its overlay; the loader takes this request up
    // when it finishes.
    if (skinLoader->isLoading())
    {
        skinLoader->start (wantedSkin, async, restoringSkin);
        return;
    }

    // Browsers and popups close before the load begins, because popups are placed against
    // components of the tree that the load will replace.
    if (genericBrowser != nullptr)
        genericBrowser->close (true);

    hideAll();
    closeProductBrowsers();
    skinLoader->start (wantedSkin, async, restoringSkin);
}

// Takes ownership of the skin and its tree but keeps only the tree: the skin is destroyed when the
// call ends, so nothing set up here may hold on to it. The steps before the swap can refuse the
// load and leave the current skin untouched.
void BasePluginEditor::applyLoadedSkin (const SkinId& id, const juce::String& path, std::unique_ptr<PackageSkin> skin,
                                        std::unique_ptr<juce::Component> newRoot)
{
    if (skin == nullptr || newRoot == nullptr)
    {
        refuseLoadedSkin (id, skin != nullptr ? skin->getErrorText() : juce::String ("Internal error."), skin.get(),
                          path);
        return;
    }

    // The whole skin is checked before anything of the current one goes.
    if (const auto missing = findMissingSkinElement (*skin); missing.isNotEmpty())
    {
        refuseLoadedSkin (id, "The skin lacks the element " + missing + ".", skin.get(), path);
        return;
    }

    {
        const std::lock_guard<std::mutex> lock (currentSkinMutex);
        // Kept for the size question: cancelling it requests this skin again.
        previousSkin = currentSkin;
        currentSkin = id;
    }

    // Both calls come while the old root still exists; it is deleted only when the new one is
    // assigned to root.
    releaseOldTree();
    releaseSkin();

    if (root != nullptr)
        removeChildComponent (root.get());

    SharedGuiTheme theme;
    theme->setTheme (id.theme);
    root = std::move (newRoot);
    // Position 0 is the back of the z-order, so the tree lies under the loader's overlay. It stays
    // invisible until prepareToUseSkin is done with it.
    addChildComponent (root.get(), 0);

    // A root 1500 wide with a base width of 1000 gives a scale of 1.5. The about box's area grows
    // by the same factor and is rounded outwards to whole pixels.
    const auto scale = (float) root->getWidth() / (float) getBaseWidth();
    ScaledGUI::getInstance().scale = scale;
    aboutArea = juce::Rectangle<float> (aboutWidth * scale, aboutHeight * scale).getSmallestIntegerContainer();

    if (auto* panel = dynamic_cast<Panel*> (root.get()))
        panel->addListenersRecursively (this);

    root->addMouseListener (this, true);

    // A root without a size would shrink the window to nothing, so the initial size is used
    // instead.
    if (! root->getBounds().isEmpty())
        setSize (root->getWidth(), root->getHeight());
    else
        setSize (initialWidth, initialHeight);

    // The lookup gives null for an element the skin lacks or has as another type, so these
    // pointers need a test before use.
    settingsButton = skin->findComponentAs<ImgAnim> ("Settings");
    presetNameDisplay = skin->findComponentAs<PresetNameDisplay> ("PresetName");

    if (presetNameDisplay != nullptr)
    {
        presetNameDisplay->addListener (this);
        presetNameDisplay->addCommandFlags (PresetNameDisplay::commandInit | PresetNameDisplay::commandReload);
    }

    prepareToUseSkin (*skin, id.name, id.theme);
    root->setVisible (true);
    skinApplied();
    sendLookAndFeelChange();

    // Cleared as it is read, so a later load does not ask again unless its own request wants it.
    if (std::exchange (confirmAfterApply, false))
        sizeChangedAlertAsync->triggerAsyncUpdate();
}

void BasePluginEditor::refuseLoadedSkin (const SkinId& id, const juce::String& reason, const Skin* skin,
                                         const juce::String& path)
{
    // The description read is named: a skin whose first description is an
    // include is refused for what the include lacks.
    auto text = reason;

    if (skin != nullptr && skin->getDescriptionEntry().isNotEmpty())
        text << "\nGUI description: " << skin->getDescriptionEntry();

    // The state must not keep asking for a skin that cannot load, or the
    // error would come back with every project load. Without a tree shown
    // (the first window, on a skin a state named) the default skin follows
    // at once, so the window is never left empty.
    wantedSkin = getCurrentSkin();
    // Three conditions: nothing is shown yet, the refused skin is not the default itself, and
    // there is a default. The second one keeps a broken default skin from being loaded over and
    // over.
    fallBackToDefault = root == nullptr && id != defaultSkin && ! defaultSkin.isEmpty();

    if (fallBackToDefault)
        wantedSkin = defaultSkin;

    showSkinError ("Skin loading error", text + "\n" + path);
}

void BasePluginEditor::showSkinError (const juce::String& title, const juce::String& text)
{
    skinErrorAlert.reset();
    skinErrorAlert = Norvik::AlertWindow::showMessage (this, title, text, nullptr);
}

void BasePluginEditor::showSizeConfirmation()
{
    sizeAlert.reset();
    sizeAlert = std::make_unique<Norvik::TimeLimitedAlert> (
        this, "GUI size was changed", "Do you want to keep this settings?\n\nPrevious size will be restored in",
        confirmationSeconds, nullptr);
}

void BasePluginEditor::setSystemScale (float scale, bool restoring, bool fromState)
{
    // A scale that is not a finite number would pass through the limits and
    // make the host's window 0 x 0.
    const auto clamped = std::isfinite (scale) ? juce::jlimit (1.0f, 4.0f, scale) : 1.0f;

    // An unchanged scale stops here, so previousSystemScale keeps the value a cancelled question
    // has to go back to.
    if (clamped == systemScale)
        return;

    previousSystemScale = systemScale;
    systemScale = clamped;
    // The transform is the inverse of the scale: at 2.0 the editor is drawn at half size.
    setTransform (juce::AffineTransform::scale (1.0f / systemScale));

    // Only a change that is neither an undo nor read from a state asks for confirmation. Otherwise
    // cancelling the question would raise the next one.
    if (! restoring && ! fromState)
    {
        scaleAlert.reset();
        scaleAlert = std::make_unique<Norvik::TimeLimitedAlert> (
            this, "System scale was changed",
            "Do you want to keep this settings?\n\nPrevious scale will be restored in", confirmationSeconds, nullptr);
    }
}

// Finds the question by comparing pointers and deletes that alert before acting on the answer.
// Codes other than ok and cancel just close it.
void BasePluginEditor::alertWindowResult (Norvik::AlertWindow* window, int code)
{
    if (window == nullptr)
        return;

    if (window == sizeAlert.get())
    {
        // The alert touches nothing of itself after telling its caller.
        sizeAlert.reset();

        if (code == Norvik::AlertWindow::okResult)
            notifyHost();
        else if (code == Norvik::AlertWindow::cancelResult)
            requestSkin (previousSkin, false, false, true);
    }
    else if (window == scaleAlert.get())
    {
        scaleAlert.reset();

        if (code == Norvik::AlertWindow::okResult)
            notifyHost();
        else if (code == Norvik::AlertWindow::cancelResult)
            setSystemScale (previousSystemScale, true, false);
    }
    else if (window == restoreDefaultAlert.get())
    {
        restoreDefaultAlert.reset();

        if (code == Norvik::AlertWindow::okResult)
            plugin.getStateCodec().resetUserDefaultState();
    }
    else if (window == saveDefaultAlert.get())
    {
        saveDefaultAlert.reset();

        if (code == Norvik::AlertWindow::okResult)
            plugin.getStateCodec().saveUserDefaultState();
    }
    else if (window == mapOverwriteAlert.get())
    {
        mapOverwriteAlert.reset();

        // The file is taken out of the member, so a later answer cannot write to it again.
        if (code == Norvik::AlertWindow::okResult)
            saveMidiMapTo (std::exchange (pendingMapFile, {}));
    }
}

// SkinLoader::build calls this, on the loader thread for a background load, so what it does must
// be allowed there under the message thread's role.
std::unique_ptr<PackageSkin> BasePluginEditor::openSkin (const juce::File& file)
{
    return std::make_unique<PackageSkin> (file, plugin, getEditorWidgetFactory());
}

void BasePluginEditor::notifyHost() const
{
    if (hostUpdate && ! hostType.isAbletonLive())
        hostUpdate();
}

void BasePluginEditor::parameterChanged (Parameter* parameter)
{
    // Changes during a load are dropped, since the tree they would act on is about to be replaced.
    if (parameter != nullptr && ! isLoadingSkin())
        handleParameterChange (*parameter);
}

// The tests are independent of each other, so one change can tell the host more than once and also
// run a command. A parameter counts as one of a type when its index lies in that type's ranges.
void BasePluginEditor::handleParameterChange (Parameter& parameter)
{
    const auto index = parameter.getIndex();
    const auto isOfType = [this, index] (ContentTypeId type)
    { return plugin.getContentTypes().getInfo (type).ranges.contains (index); };

    // The host cannot follow what it does not automate: it is told, so that
    // it saves the project with the change.
    if (! parameter.isAuto() && isOfType (ContentTypes::mainType))
        notifyHost();

    if (isOfType (ContentTypes::notPresetableType) || isOfType (ContentTypes::editorType))
        notifyHost();

    if (index == BasePlugin::realtimeQualityIndex || index == BasePlugin::offlineQualityIndex)
    {
        notifyHost();
    }
    else if (index == ParameterManager::aboutIndex && parameter.getBoolValue())
    {
        // A button, from a host or a controller: back off at once.
        parameter.setBoolValue (false, true);
        showAbout();
    }

    struct PresetButton
    {
        int index, command;
    };

    static constexpr PresetButton presetButtons[] = {
        { ParameterManager::presetPreviousIndex, PresetNameDisplay::commandPrevious },
        { ParameterManager::presetNextIndex, PresetNameDisplay::commandNext },
        { ParameterManager::presetBrowseIndex, PresetNameDisplay::commandBrowse },
        { ParameterManager::presetInitIndex, PresetNameDisplay::commandInit },
        { ParameterManager::presetReloadIndex, PresetNameDisplay::commandReload },
        { ParameterManager::presetSaveIndex, PresetNameDisplay::commandSave },
    };

    // A button acts on the change to true and not on its release. The display is passed on even
    // when the skin has none, so presetNameDisplayCommand has to accept null.
    for (const auto& button : presetButtons)
        if (button.index == index && parameter.getBoolValue())
            presetNameDisplayCommand (presetNameDisplay, button.command);
}

void BasePluginEditor::handleParameterChange (int index)
{
    // An index that has no parameter is ignored.
    if (auto* parameter = parameterManager->getParameter (index))
        handleParameterChange (*parameter);
}

// Shows one component of a pair and hides the other; either may be null when a skin lacks it.
void BasePluginEditor::showOneOf (juce::Component* first, juce::Component* second, bool showFirst)
{
    if (first != nullptr)
        first->setVisible (showFirst);

    if (second != nullptr)
        second->setVisible (! showFirst);
}

void BasePluginEditor::timerCallback()
{
    if (! isLoadingSkin())
        refreshDisplays (isVisible());
}

void BasePluginEditor::paint (juce::Graphics& g)
{
    // With a tree in place there is nothing to paint here, as the root gives the window its size
    // and covers it.
    if (root != nullptr)
        return;

    // Without a skin the editor says which product and version it is.
    g.fillAll (findColour (juce::ResizableWindow::backgroundColourId));
    g.setColour (findColour (juce::Label::textColourId));
    g.setFont (juce::Font (28.0f));
    g.drawFittedText (plugin.getProductName() + " " + plugin.getVersionString(), getLocalBounds(),
                      juce::Justification::centred, 1);
}

//==============================================================================
std::unique_ptr<juce::XmlElement> BasePluginEditor::createStateXml (bool) const
{
    auto state = std::make_unique<juce::XmlElement> (getStateTagName());
    state->setAttribute ("systemScale", (double) systemScale);

    auto* skin = state->createNewChildElement ("Skin");
    // The wanted skin is saved, not the one shown, so a state written before the first window
    // opens or during a load keeps the user's choice.
    skin->setAttribute ("theme", wantedSkin.theme);
    skin->setAttribute ("name", wantedSkin.name);

    // release hands the element over to state, which deletes its children.
    if (auto preset = plugin.getContentTypes().getSectionPresetXml (ContentTypes::editorType))
        state->addChildElement (preset.release());

    writeBrowserStates (*state->createNewChildElement ("Browsers"));
    return state;
}

void BasePluginEditor::restoreStateData (const juce::XmlElement& element)
{
    plugin.getContentTypes().loadPresetXml (PluginStateCodec::findChildIgnoringCase (element, "Preset"),
                                            ContentTypes::editorType);
    stateDataRestored();
}

// Restores scale, skin and browsers, while restoreStateData handles the editor's parameters. A
// missing scale counts as 1.0; a missing Skin or Browsers element leaves that part as it is.
void BasePluginEditor::restoreStateView (const juce::XmlElement& element)
{
    setSystemScale ((float) element.getDoubleAttribute ("systemScale", 1.0), false, true);

    if (auto* skin = element.getChildByName ("Skin"))
        selectSkinFromState (
            { skin->getStringAttribute ("theme", getDefaultTheme()), skin->getStringAttribute ("name") });

    if (auto* browsers = element.getChildByName ("Browsers"))
        restoreBrowserStates (*browsers);

    stateRestored();
}

void BasePluginEditor::selectSkinFromState (const SkinId& id)
{
    auto index = findSkin (id);

    // If the state's theme is gone, the same size in the default theme is tried: Old/1000 becomes
    // 1000 in the default theme. If that is missing too, nothing is requested and the earlier wish
    // stands.
    if (index < 0)
        index = findSkin ({ getDefaultTheme(), id.name });

    // The catalogue's own entry is requested, never the state's texts.
    if (index >= 0)
        requestSkin (catalogue.getReference (index), false, false, false);
}
