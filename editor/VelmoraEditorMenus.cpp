/*
 * Builds popup menus and turns the id of the chosen item into a parameter change or a loaded
 * distortion model. The MIDI and GUI parts are pairs of a builder and a handler, handed over as
 * callbacks and tied together by the ids below. The other two menus are opened here directly and
 * get their result in a callback; the distortion one also keeps modelMenuOpen, so that browsing
 * again closes it.
 */
#include "browser/ContentBrowser.h"
#include "editor/VelmoraEditor.h"
#include "framework/content/ContentSource.h"
#include "instrument/VelmoraContentTypes.h"

// The product's menus: its items in the settings menu's "MIDI" and "GUI"
// submenus, the live mode's "Host Link Active" menu, and the menu of
// distortion models that stands for the distortion browser outside
// developer mode.

namespace
{
// A builder and its handler must use the same constant, and ids within one menu must differ. None
// may be 0, which JUCE reports when a menu closes without a choice.
constexpr int noteVelocitySettingsId = 40000;
constexpr int enableMidiOutId = 40106;
constexpr int disableCoverAnimationId = 20000;
constexpr int pianoRollViewId = 20100;
constexpr int keyboardViewId = 20101;
constexpr int hostLinkId = 109;
} // namespace

void VelmoraEditor::installMenuBuilders()
{
    // These callbacks hold the editor by pointer, so they must not be called once it is gone.
    midiMenuBuilder = [this] (juce::PopupMenu& menu) { addMidiMenuItems (menu); };
    midiMenuHandler = [this] (int id) { handleMidiMenuResult (id); };
    guiMenuBuilder = [this] (juce::PopupMenu& menu) { addGuiMenuItems (menu); };
    guiMenuHandler = [this] (int id) { handleGuiMenuResult (id); };
}

void VelmoraEditor::addMidiMenuItems (juce::PopupMenu& menu)
{
    menu.addSeparator();
    menu.addItem (noteVelocitySettingsId, "Note Velocity Settings", true, false);
    menu.addItem (enableMidiOutId, parameterManager->getParameterName (ParamId::enableMidiOut), true,
                  parameterManager->getBoolValue (ParamId::enableMidiOut));
}

void VelmoraEditor::handleMidiMenuResult (int id)
{
    if (id == enableMidiOutId)
    {
        // Flips the value as it is now, not as it was when the menu was built.
        parameterManager->setBoolValue (ParamId::enableMidiOut, ! parameterManager->getBoolValue (ParamId::enableMidiOut));
    }
    else if (id == noteVelocitySettingsId)
    {
        // The settings open next to the settings button; without that button nothing opens.
        if (auto* settings = getSettingsButton())
            noteVelocitySettings.showRelativeTo (*this, *settings);
    }
}

void VelmoraEditor::addGuiMenuItems (juce::PopupMenu& menu)
{
    // 0 is the piano roll and 1 the keyboard, the same numbers handleGuiMenuResult writes; any
    // other value ticks neither.
    const auto view = parameterManager->getIntValue (ParamId::seqView);
    juce::PopupMenu views;
    views.addItem (pianoRollViewId, "Piano Roll", true, view == 0);
    views.addItem (keyboardViewId, "Keyboard", true, view == 1);

    menu.addSeparator();
    // The last argument enables the submenu, so outside the sequencer's play mode it is greyed
    // out.
    menu.addSubMenu ("Sequencer View", views, playMode == Sequencer::sequencerPlayMode);
    menu.addSeparator();
    menu.addItem (disableCoverAnimationId, parameterManager->getParameterName (ParamId::disableCalibrationCoverAnim),
                  true, parameterManager->getBoolValue (ParamId::disableCalibrationCoverAnim));
}

void VelmoraEditor::handleGuiMenuResult (int id)
{
    switch (id)
    {
        case disableCoverAnimationId:
            parameterManager->setBoolValue (ParamId::disableCalibrationCoverAnim,
                                            ! parameterManager->getBoolValue (ParamId::disableCalibrationCoverAnim));
            break;
        case pianoRollViewId: parameterManager->setIntValue (ParamId::seqView, 0); break;
        case keyboardViewId: parameterManager->setIntValue (ParamId::seqView, 1); break;
        default: break;
    }
}

void VelmoraEditor::showSeqLiveModeMenu()
{
    juce::PopupMenu menu;
    menu.addItem (hostLinkId, "Host Link Active", true, parameterManager->getBoolValue (ParamId::hostLink));

    showMenu (menu, bound.get<element ("Seq Live Mode Settings")>(),
              [this] (int result)
              {
                  // Closing the menu without a choice gives 0 and changes nothing.
                  if (result == hostLinkId)
                      parameterManager->setBoolValue (ParamId::hostLink,
                                                      ! parameterManager->getBoolValue (ParamId::hostLink));
              });
}

//==============================================================================
void VelmoraEditor::showDistortionModelMenu()
{
    // A second browse closes the menu.
    if (modelMenuOpen)
    {
        juce::PopupMenu::dismissAllActiveMenus();
        // Cleared here as well as in the callback, so the next browse opens the menu whether or
        // not the dismissed one has reported back.
        modelMenuOpen = false;
        return;
    }

    const auto current = plugin.getContentTypes().getCurrentItemName (ContentKind::distortion);
    juce::PopupMenu menu;

    // Ids start at 1 to leave 0 for a dismissed menu. The tick goes by name, so a current item
    // that is not in the list leaves the menu without one.
    for (int i = 0; i < distortionModelNames.size(); ++i)
        menu.addItem (i + 1, distortionModelNames[i], true, distortionModelNames[i] == current);

    modelMenuOpen = true;
    showMenu (menu, bound.get<element ("DistortionModelName")>(), [this] (int result) { distortionModelChosen (result); });
}

void VelmoraEditor::distortionModelChosen (int result)
{
    modelMenuOpen = false;
    // The second model has id 2 and reads index 1. A dismissed menu gives 0 and so index -1, for
    // which JUCE's StringArray returns an empty string; the test below then leaves.
    const auto name = distortionModelNames[result - 1];
    auto* factory = plugin.getContentTypes().getFactorySource (ContentKind::distortion);

    if (name.isEmpty() || factory == nullptr || ! factory->loadItemByName (name))
        return;

    // Reached after a successful load, so the browser does not select a model that failed to load.
    getContentBrowser (ContentKind::distortion)->selectItem (factory->findItem (name));
}
