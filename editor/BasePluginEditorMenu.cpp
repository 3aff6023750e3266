/*
 * Builds the settings menu, carries out what is chosen in it and runs the file dialogs and
 * questions that follow. Menu items carry integer ids laid out in ranges, so building the menu and
 * handling its result must agree on the same first ids and on the theme and size lists filled
 * during building. Menus and file dialogs answer asynchronously, and their answers are dropped
 * once the editor is gone. File errors, overwriting and default states are put to the user in
 * alerts that the editor holds as members.
 */
#include "editor/BasePluginEditor.h"
#include "framework/files/AtomicFileWrite.h"
#include "framework/plugin/BasePlugin.h"
#include "gui/dialogs/ScaledGUI.h"
#include "gui/widgets/ImgAnim.h"

// The editor base's settings menu: building it, what its choices do, the
// MIDI map files, the snapshot and the default-state questions.

namespace
{
// A quarter is exact in a float, so every scale computed from it can be compared with == when the
// menu ticks the current one. The percent labels are computed separately with 25, so the two have
// to change together.
constexpr float scaleStep = 0.25f;

/** "85%" for a skin 1020 wide when 1200 is scale 1; a name that is not a
    plain number stands as it is. */
juce::String sizeLabel (const juce::String& name, int baseWidth)
{
    // The round trip through an integer accepts only plain numbers: "1020" comes back equal, while
    // "Large" comes back as "0" and "1020px" as "1020", so both are returned unchanged.
    if (juce::String (name.getIntValue()) != name)
        return name;

    // The cast keeps the division from being an integer one, which would give 0 for each width
    // below the base.
    return juce::String (juce::roundToInt (name.getIntValue() / (double) baseWidth * 100.0)) + "%";
}
} // namespace

// Not a pure query: building the GUI part refills themeNames and sizeNames, which later turn a
// chosen id back into a name.
juce::PopupMenu BasePluginEditor::createSettingsMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());

    juce::PopupMenu midi;
    midi.addItem (loadMapId, "Load Map");
    midi.addItem (saveMapId, "Save Map");

    // The hook runs before the submenu is added below, because addSubMenu takes the menu as it is
    // at that moment.
    if (midiMenuBuilder)
        midiMenuBuilder (midi);

    menu.addSubMenu ("MIDI", midi);
    addGuiMenu (menu);
    addQualityMenu (menu);

    juce::PopupMenu defaultState;
    defaultState.addItem (restoreDefaultStateId, "Restore factory");
    defaultState.addItem (saveDefaultStateId, "Save current");
    menu.addSubMenu ("Default State", defaultState);

    menu.addSeparator();
    menu.addItem (aboutId, "About");

    if (plugin.getFolders().isDeveloperMode())
    {
        menu.addSeparator();
        menu.addItem (printScreenId, "Print Screen");
    }

    return menu;
}

void BasePluginEditor::addGuiMenu (juce::PopupMenu& menu)
{
    const auto shown = getCurrentSkin();
    juce::PopupMenu gui;

    // An item's id is its index in these lists plus the first id of its kind, so they are rebuilt
    // with each menu and have to stay unchanged until the choice is handled.
    themeNames.clear();
    sizeNames.clear();

    for (const auto& id : catalogue)
    {
        // A theme or a size past the id range of its kind is left out: its
        // id would name an item of the next kind.
        if (! themeNames.contains (id.theme) && themeNames.size() < maxMenuThemes)
            themeNames.add (id.theme);

        // Sizes come from the shown theme alone, so choosing a size never changes the theme.
        if (id.theme == shown.theme)
            sizeNames.add (id.name);
    }

    // Natural order puts "900" before "1020", where plain text order would not. Sorting comes
    // before the cut and before ids are given out, so a list that is too long loses its last names
    // in this order.
    sizeNames.sortNatural();
    sizeNames.removeRange (maxMenuSizes, sizeNames.size());

    // With a single theme there is nothing to choose, so the submenu is left out.
    if (themeNames.size() > 1)
    {
        juce::PopupMenu themes;

        for (int i = 0; i < themeNames.size(); ++i)
            themes.addItem (firstThemeId + i, themeNames[i], true, themeNames[i] == shown.theme);

        gui.addSubMenu ("Theme", themes);
    }

    juce::PopupMenu sizes;

    // The label is for display only; sizeNames keeps the skin's own name, which the lookup of the
    // chosen skin needs.
    for (int i = 0; i < sizeNames.size(); ++i)
        sizes.addItem (firstSizeId + i, sizeLabel (sizeNames[i], getBaseWidth()), true, sizeNames[i] == shown.name);

    gui.addSubMenu ("Size", sizes);

    juce::PopupMenu scales;

    for (int i = 0; i < numScales; ++i)
    {
        // 200%, 300% and 400% each start a group.
        if (i > 0 && i % 4 == 0)
            scales.addSeparator();

        // For i = 3 the item reads "175%" and is ticked when systemScale is 1.75. A scale between
        // two steps leaves all items unticked.
        scales.addItem (firstScaleId + i, juce::String (100 + 25 * i) + "%", true,
                        systemScale == 1.0f + scaleStep * (float) i);
    }

    gui.addSubMenu ("System Scale", scales);

    if (guiMenuBuilder)
        guiMenuBuilder (gui);

    menu.addSubMenu ("GUI", gui);
}

void BasePluginEditor::addQualityMenu (juce::PopupMenu& menu)
{
    auto* realtime = plugin.getRealtimeQualityParameter();
    auto* offline = plugin.getOfflineQualityParameter();

    // The submenu appears only when the plug-in has both parameters.
    if (realtime == nullptr || offline == nullptr)
        return;

    const auto listValues = [] (EnumParameter& quality, int firstId)
    {
        juce::PopupMenu values;
        const auto names = quality.getChoices();

        // The index of a choice is also the parameter's value, which lets the handler get the
        // value back by subtracting firstId.
        for (int i = 0; i < names.size(); ++i)
            values.addItem (firstId + i, names[i], true, quality.getIntValue() == i);

        return values;
    };

    juce::PopupMenu quality;
    quality.addSubMenu ("Real-time", listValues (*realtime, firstRealtimeQualityId));
    quality.addSubMenu ("Offline", listValues (*offline, firstOfflineQualityId));
    menu.addSubMenu ("Quality", quality);
}

void BasePluginEditor::showSettingsMenu()
{
    // A result of 0 means the menu was dismissed without a choice.
    showMenu (createSettingsMenu(), settingsButton,
              [this] (int result)
              {
                  if (result != 0)
                      handleSettingsMenuResult (result);
              });
}

void BasePluginEditor::showMenu (juce::PopupMenu menu, juce::Component* anchor, std::function<void (int)> chosen)
{
    // JUCE's menu places itself against the target and closes when the target
    // goes: the target lives in the completion callback, and the callback
    // does nothing once the editor is gone.
    auto target = std::make_shared<ScaledGUI::PopupMenuTargetComponent> (anchor);
    const juce::Component::SafePointer<BasePluginEditor> editor (this);
    const auto options = juce::PopupMenu::Options().withTargetComponent (target.get());
    // The target is shared because std::function needs a callable it can copy, and the lambda is
    // mutable so that it can let go of the target.
    auto done = [editor, target, chosen = std::move (chosen)] (int result) mutable
    {
        target.reset();

        if (editor != nullptr)
            chosen (result);
    };

    // A menuShower, when set, takes the place of JUCE's menu and gets the same callback.
    if (menuShower)
        menuShower (menu, options, std::move (done));
    else
        menu.showMenuAsync (options, std::move (done));
}

void BasePluginEditor::handleSettingsMenuResult (int id)
{
    const auto shown = getCurrentSkin();
    const auto requestListed = [this] (const SkinId& skin)
    {
        // A theme without a skin of the shown size cannot be chosen.
        if (findSkin (skin) >= 0)
            requestSkin (skin, false, true, false);
    };

    // Ids are tested range by range in ascending order. The index is then checked against the
    // list, so an id in the range without a name behind it does nothing.
    if (id >= firstThemeId && id < firstSizeId)
    {
        if (id - firstThemeId < themeNames.size())
            requestListed ({ themeNames[id - firstThemeId], shown.name });
    }
    else if (id >= firstSizeId && id < firstScaleId)
    {
        if (id - firstSizeId < sizeNames.size())
            requestListed ({ shown.theme, sizeNames[id - firstSizeId] });
    }
    else if (id >= firstScaleId && id <= lastScaleId)
    {
        // The reverse of the menu's numbering: firstScaleId + 3 gives 1.75.
        setSystemScale (1.0f + scaleStep * (float) (id - firstScaleId), false, false);
    }
    else if (id >= firstRealtimeQualityId && id < firstOfflineQualityId + 100)
    {
        // One branch serves both quality ranges, the offline one starting where the real-time one
        // ends: firstOfflineQualityId + 2 sets the offline parameter to its value 2.
        const auto offline = id >= firstOfflineQualityId;

        if (auto* quality = offline ? plugin.getOfflineQualityParameter() : plugin.getRealtimeQualityParameter())
            quality->setIntValue (id - (offline ? firstOfflineQualityId : firstRealtimeQualityId), true);
    }
    else if (id == loadMapId)
    {
        loadMidiMap();
    }
    else if (id == saveMapId)
    {
        saveMidiMap();
    }
    else if (id == printScreenId)
    {
        printScreen();
    }
    else if (id == aboutId)
    {
        parameterManager->setBoolValue (ParameterManager::aboutIndex, true);
    }
    else if (id == saveDefaultStateId || id == restoreDefaultStateId)
    {
        // Nothing is saved or restored here; this only puts the question.
        askBeforeDefaultState (id == restoreDefaultStateId);
    }
    else if (id != 0)
    {
        // An id not claimed above goes to both handlers, so each has to ignore ids that its own
        // builder did not add.
        if (guiMenuHandler)
            guiMenuHandler (id);

        if (midiMenuHandler)
            midiMenuHandler (id);
    }
}

juce::String BasePluginEditor::getMidiMapExtension() const
{
    // A short code "AbC" gives ".abcccmap". The dot is included, so "*" in front makes the
    // dialog's pattern.
    return ("." + plugin.getProductShortCode() + "ccmap").toLowerCase();
}

void BasePluginEditor::requestFile (const juce::String& title, const juce::String& pattern, int dialogFlags,
                                    std::function<void (const juce::File&)> chosen)
{
    // An answer that comes after the editor went, or names no file, does
    // nothing.
    const juce::Component::SafePointer<BasePluginEditor> editor (this);
    // A cancelled dialog yields an empty File, which is why that value counts as no answer.
    auto answer = [editor, chosen = std::move (chosen)] (const juce::File& file)
    {
        if (editor != nullptr && file != juce::File())
            chosen (file);
    };

    if (fileRequester)
    {
        fileRequester (title, pattern, dialogFlags, std::move (answer));
        return;
    }

    // The editor owns the chooser, so a dialog still open when the editor
    // goes is closed with it.
    fileChooser = std::make_unique<juce::FileChooser> (title, juce::File(), pattern, true);
    // The call returns at once and the answer arrives later. Another request replaces the chooser,
    // and with it a dialog still open.
    fileChooser->launchAsync (dialogFlags, [answer = std::move (answer)] (const juce::FileChooser& chooser)
                              { answer (chooser.getResult()); });
}

void BasePluginEditor::loadMidiMap()
{
    requestFile ("Load MIDI CC map", "*" + getMidiMapExtension(),
                 juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                 [this] (const juce::File& file)
                 {
                     // The host is notified only after a successful load.
                     if (plugin.getMidiControlMap().loadFromFile (file))
                         notifyHost();
                     else
                         showFileError ("MIDI CC map error", "Could not load the MIDI CC map from", file,
                                        "It is missing, unreadable or not a MIDI CC map.");
                 });
}

void BasePluginEditor::saveMidiMapTo (const juce::File& file)
{
    if (! plugin.getMidiControlMap().saveToFile (file))
        showFileError ("MIDI CC map error", "Could not save the MIDI CC map to", file);
}

void BasePluginEditor::showFileError (const juce::String& title, const juce::String& action, const juce::File& file,
                                      const juce::String& reason)
{
    // The old alert goes before the new one is made; assignment alone would create the new one
    // while the old still exists.
    fileErrorAlert.reset();
    fileErrorAlert = Norvik::AlertWindow::showMessage (
        this, title, action + ":\n" + file.getFullPathName() + (reason.isEmpty() ? juce::String() : "\n\n" + reason),
        nullptr);
}

void BasePluginEditor::saveMidiMap()
{
    // The dialog itself does not ask about overwriting: it would ask about
    // the name typed, and the map goes to that name with the map's
    // extension, which may be another file.
    requestFile ("Save MIDI CC map", "*" + getMidiMapExtension(),
                 juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                 [this] (const juce::File& file)
                 {
                     // Typing "map.txt" with the extension ".abcccmap" writes to "map.abcccmap",
                     // so the existence check has to be made on this name.
                     const auto target = file.withFileExtension (getMidiMapExtension());

                     if (! target.exists())
                     {
                         saveMidiMapTo (target);
                         return;
                     }

                     // The target is remembered while the question is open, since nothing is
                     // written at this point.
                     pendingMapFile = target;
                     mapOverwriteAlert.reset();
                     mapOverwriteAlert = Norvik::AlertWindow::showOkCancel (
                         this, "File already exists",
                         "There's already a file called:\n" + target.getFullPathName()
                             + "\n\nAre you sure you want to overwrite it?",
                         nullptr);
                 });
}

void BasePluginEditor::printScreen()
{
    if (root == nullptr)
        return;

    // The picture is taken before the dialog opens, at one pixel per unit of the root's size, so
    // what changes on screen during the dialog does not get into it. An empty root gives an
    // invalid image and no dialog.
    const auto image = root->createComponentSnapshot (root->getLocalBounds(), true, 1.0f);

    if (! image.isValid())
        return;

    // The dialog can ask about overwriting itself here, because the file is written under exactly
    // the name it returns.
    requestFile ("Save snapshot as", "*.png",
                 juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                     | juce::FileBrowserComponent::warnAboutOverwriting,
                 [this, image] (const juce::File& file)
                 {
                     // Written aside and renamed into place: a failed write
                     // leaves the file that was there whole.
                     const auto result = AtomicFileWrite::write (
                         file, [&image] (juce::OutputStream& stream)
                         { return juce::PNGImageFormat().writeImageToStream (image, stream); });

                     if (result.failed())
                         showFileError ("Print Screen error", "Could not save the snapshot to", file,
                                        result.getErrorMessage());
                 });
}

void BasePluginEditor::askBeforeDefaultState (bool restore)
{
    // Each question has its own alert member, so asking one replaces an earlier alert of the same
    // kind and leaves the other alone.
    auto& alert = restore ? restoreDefaultAlert : saveDefaultAlert;
    alert.reset();

    if (restore)
        alert = Norvik::AlertWindow::showOkCancel (this, "Restore default state ",
                                                   "Do you want to restore factory default state?\n\nIt'll be loaded "
                                                   "now and used each time plugin is inserted.",
                                                   nullptr);
    else
        alert = Norvik::AlertWindow::showOkCancel (
            this, "Save default state",
            "Do you want to save current plugin's state as default?\n\nIt'll be used each time plugin is inserted.",
            nullptr);
}
