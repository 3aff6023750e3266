/*
 * Copies editor state and parameter values into the components the skin has bound; one that the
 * skin lacks is looked up as null. Several of the pattern functions return early in external mode
 * or without a pattern, and they depend on playMode, currentPattern and shownBank being set
 * beforehand. Insert changes run from panels to tabs to switches, while a new pattern goes to the
 * views and then into the parameters. The calibration cover is split over time:
 * updateCalibrationCover starts the animation, and its two callbacks swap the panels.
 */
#include "browser/ContentBrowser.h"
#include "editor/VelmoraEditor.h"
#include "gui/dialogs/ScaledGUI.h"
#include "instrument/VelmoraContentTypes.h"

// The sections of the editor kept in step with the parameters: the play
// mode's bottom panel and the editor's height, the pattern views, the
// insert tabs, the delay's panels and warnings, the calibration cover.

using SkinElements::Kind;

namespace
{
// The displays the editor recolours all draw their text in this colour.
constexpr int displayTextColourId = NumericDisplay::digitColourId;
// One id is set on number and enum displays alike, so a difference here would leave one kind in
// its old colour.
static_assert (displayTextColourId == EnumDisplay::textColourId);
} // namespace

//==============================================================================
void VelmoraEditor::updateEditorHeight()
{
    const auto sectionBottom = playMode == externalPlayMode ? externalBottom : internalBottom;

    // Before a skin is bound there is no section to fit.
    if (sectionBottom <= 0)
        return;

    // Only the first visible browser counts. Its bounds are unscaled, so a bottom edge at 600 with
    // a scale of 1.5 becomes 900; against a section bottom of 800 the wanted height is 900, and
    // the browser is not cut off.
    auto browserBottom = 0;

    for (const auto& browser : browsers)
    {
        if (browser->isVisible())
        {
            browserBottom =
                juce::roundToInt ((float) (browser->getY() + browser->getHeight()) * ScaledGUI::getInstance().scale);
            break;
        }
    }

    resizer.setWantedSize (getWidth(), juce::jmax (sectionBottom, browserBottom));
    // The resize is deferred to the message loop, so several calls in a row can end in one.
    resizer.triggerAsyncUpdate();
}

PatternBank& VelmoraEditor::bankOfPlayMode() noexcept
{
    return playMode == Sequencer::sequencerPlayMode ? velmora.getContent().getSequencerBank()
                                                    : velmora.getContent().getArpeggiatorBank();
}

void VelmoraEditor::updateCurrentPattern()
{
    if (playMode == externalPlayMode)
        return;

    // A selection past the banks selects no pattern, as the sequencer reads it.
    currentPattern = bankOfPlayMode().getPattern (getSelectedSlot());
    patternEditor.setPattern (currentPattern);

    if (keySelectors.getPattern() != currentPattern)
    {
        keySelectors.setPattern (currentPattern);
        keySelectors.refresh();
    }

    refreshPatternView();
}

void VelmoraEditor::refreshPatternView()
{
    if (playMode == externalPlayMode)
        return;

    // Done before the null test, so that a selection without a pattern still refreshes both views.
    keySelectors.refresh();
    patternEditor.layoutLanes();

    if (currentPattern == nullptr)
        return;

    // The pattern's numbers show in their parameters; their own reactions
    // then find nothing changed.
    velmora.getContent().showPatternInParameters (*currentPattern);
    updateStepLengthColour();
}

void VelmoraEditor::refreshPatternSection()
{
    patternEditor.layoutLanes();
    keySelectors.refresh();
    parameterManager->setValueFromText (ParamId::randomizerPreset, randomizer.getPreset().name);
}

void VelmoraEditor::followPlayingPattern()
{
    if (! isHostLayout() || ! patternFollow)
        return;

    // With 12 patterns to a bank, playing slot 17 gives bank 1. shownBank is set here because
    // reactToSelectedPattern does not move it. That reaction also holds the selection back from a
    // sequencer running in host mode, so following does not feed the pattern back to it.
    const auto playing = sequencer.getCurrentPattern();
    parameterManager->setIntValue (ParamId::selectedPattern, playing);
    shownBank = playing / patternsPerBank;
    updatePatternSelectors();
}

void VelmoraEditor::updatePatternSelectors()
{
    if (playMode == externalPlayMode)
        return;

    const auto host = isHostLayout();
    const auto firstPattern = host ? element ("Select Pattern C") : element ("Select Pattern 01");
    const auto firstBank = host ? element ("Select Octave 0") : element ("Select Bank A");
    const auto playing = sequencer.getCurrentPattern();
    const auto selected = getSelectedSlot();
    const auto playingBank = playing / patternsPerBank;

    // 2: playing; 4: selected, not playing.
    for (int slot = 0; slot < patternsPerBank; ++slot)
    {
        // Playing wins over selected. With 12 patterns to a bank, bank 1 shown, slot 14 playing
        // and 17 selected, button 2 gets state 2 and button 5 gets state 4. A selection of -1
        // leaves a remainder of -1 and matches no button.
        auto state = 0;

        if (playingBank == shownBank && playing % patternsPerBank == slot)
            state = 2;
        else if (selected % patternsPerBank == slot && selected != playing && selected / patternsPerBank == shownBank)
            state = 4;

        if (auto* button = bound.at<Kind::imgButton> (firstPattern, slot))
            button->setFrameState (state);
    }

    for (int bank = 0; bank < numBanks; ++bank)
    {
        // If the playing pattern is in bank 0 while bank 1 is shown, bank 0 gets 2 and bank 1 gets
        // 4.
        const auto state = playingBank == bank ? 2 : bank == shownBank && playingBank != shownBank ? 4 : 0;

        if (auto* button = bound.at<Kind::imgButton> (firstBank, bank))
            button->setFrameState (state);
    }
}

void VelmoraEditor::updateSequencerMode()
{
    if (playMode == externalPlayMode)
        return;

    const auto host = isHostLayout();
    showOneOf (bound.get<element ("Pattern Host Panel")>(), bound.get<element ("Pattern Live Panel")>(), host);

    for (int slot = 0; slot < patternsPerBank; ++slot)
        showOneOf (bound.at<Kind::imgButton> (element ("Select Pattern C"), slot),
                   bound.at<Kind::imgButton> (element ("Select Pattern 01"), slot), host);

    if (auto* modeSwitch = bound.get<element ("Sequencer Mode")>())
        modeSwitch->setEnabled (playMode == Sequencer::sequencerPlayMode);

    // Without a selection in the banks the shown bank stays.
    if (const auto selected = getSelectedSlot(); selected >= 0)
        shownBank = selected / patternsPerBank;

    // After shownBank, since the frames are worked out against it.
    updatePatternSelectors();
}

void VelmoraEditor::updateSequencerView()
{
    const auto keyboardView = isKeyboardView();
    showOneOf (bound.get<element ("Keyboard Panel")>(), bound.get<element ("Piano Roll Panel")>(), keyboardView);

    // Each view has its own placeholder. Its bounds are relative to its parent, so they are
    // converted to patternEditorDrag's coordinates before they mark the drop area.
    if (auto* place = keyboardView ? bound.get<element ("Keyboard Drag Area Placeholder")>()
                                   : bound.get<element ("Piano Roll Drag Area Placeholder")>())
        patternEditorDrag.setDropArea (
            patternEditorDrag.getLocalArea (place->getParentComponent(), place->getBounds()));

    if (keyboardView)
        keySelectors.refresh();
}

void VelmoraEditor::updateSeqEditorMode()
{
    auto* editorMode = bound.get<element ("Seq Editor Mode")>();

    if (playMode == externalPlayMode || editorMode == nullptr)
        return;

    const auto sequencerShown = playMode == Sequencer::sequencerPlayMode;
    // The control's value is a floating-point number, so it is rounded before the comparison. 1
    // opens the randomizer, and only in sequencer mode: an arpeggio gets the edit panel even if
    // the value is 1.
    const auto randomizerShown = sequencerShown && juce::roundToInt (editorMode->getValue()) == 1;
    editorMode->setEnabled (sequencerShown);

    if (auto* words = bound.get<element ("Pattern Transpose_Inversion")>())
        words->setFrameIndex (sequencerShown ? 0 : 1);

    showOneOf (bound.get<element ("Pattern Random Panel")>(), bound.get<element ("Pattern Edit Panel")>(),
               randomizerShown);
    patternEditor.setRandomizerEditMode (randomizerShown);
}

//==============================================================================
void VelmoraEditor::updateInsertPanels()
{
    for (int insertEffect = 0; insertEffect < numEffects; ++insertEffect)
        for (const auto first : { element ("Insert EQ Panel"), element ("Insert EQ Panel Alt") })
            if (auto* panel = bound.at<Kind::panel> (first, insertEffect))
                panel->setVisible (insertEffect == selectedInsert);

    // The selector counts positions in the chain, not inserts: insert 2 moved to the front gives
    // 0.
    for (const auto index : { element ("InsertSelector"), element ("InsertSelector Alt") })
        if (auto* selector = bound.at<Kind::imgSwitch> (index, 0))
            selector->setValue (velmoraParameters.getEffectPosition (selectedInsert), juce::sendNotificationAsync);

    updateInsertModelName();
    updateInsertTabs();
}

// Walks the chain by position, since a tab belongs to a place and shows whichever insert sits
// there. light and dark serve only as sources of image strips: the selected insert's tab takes the
// light one, the others the dark one, and the frame within the strip is the insert's number.
// Without both sources the tabs stay as they are, but the switches are still updated.
void VelmoraEditor::updateInsertTabs()
{
    auto* light = bound.get<element ("InsertTypeLight")>();
    auto* dark = bound.get<element ("InsertTypeDark")>();

    for (int position = 0; position < numEffects; ++position)
    {
        const auto insertEffect = velmoraParameters.getEffectAtPosition (position);

        if (light == nullptr || dark == nullptr)
            continue;

        for (const auto first : { element ("Insert1Type"), element ("Insert1Type Alt") })
        {
            if (auto* type = bound.at<Kind::imgAnim> (first, position))
            {
                type->setImageStrip ((insertEffect == selectedInsert ? light : dark)->getImageStrip());
                type->setFrameIndex (insertEffect);
            }
        }
    }

    for (int insertEffect = 0; insertEffect < numEffects; ++insertEffect)
        updateInsertSwitch (insertEffect);
}

// Expects an insert number from 0 to numEffects - 1 and turns it into a chain position, because
// the buttons are laid out by position. The state is set without notification, so showing it does
// not count as a click.
void VelmoraEditor::updateInsertSwitch (int insertEffect)
{
    const auto position = velmoraParameters.getEffectPosition (insertEffect);
    const auto active = velmoraParameters.isEffectAtPositionActive (position);

    for (const auto first : { element ("Insert1Active"), element ("Insert1Active Alt") })
        if (auto* button = bound.at<Kind::imgButton> (first, position))
            button->setToggleState (active, juce::dontSendNotification);
}

void VelmoraEditor::updateInsertModelName()
{
    // Needs selectedInsert within the array, which reactToSelectedInsert ensures by clamping.
    const auto kind = ContentKinds::inserts[(size_t) selectedInsert];
    const auto name = parameterManager->getValueText (VelmoraContentTypes::nameParameterOf (kind));

    for (const auto index : { element ("InsertModelName"), element ("InsertModelName Alt") })
        if (auto* display = bound.at<Kind::presetNameDisplay> (index, 0))
            display->setText (name);
}

void VelmoraEditor::updateDelayWarnings()
{
    // Both colours are worked out on each call, so a display returns to normal once its delay fits
    // again.
    const auto colourOf = [this] (bool exceeded) { return exceeded ? alertTextColour : normalTextColour; };
    const auto left = colourOf (velmoraParameters.isLeftDelayBufferExceeded());
    const auto right = colourOf (velmoraParameters.isRightDelayBufferExceeded());

    // Each display draws its text in the colour of this id.
    const std::pair<int, juce::Colour> displays[] = {
        { element ("Delay L Scale"), left },
        { element ("Delay Left Denominator"), left },
        { element ("Delay Left Nominator"), left },
        { element ("Delay R Scale"), right },
        { element ("Delay Right Denominator"), right },
        { element ("Delay Right Nominator"), right },
    };

    for (const auto& [index, colour] : displays)
        if (auto* display = bound.component (index))
            display->setColour (displayTextColourId, colour);
}

void VelmoraEditor::updateStepLengthColour()
{
    auto* display = bound.get<element ("Pattern Step Length")>();

    if (playMode == externalPlayMode || currentPattern == nullptr || display == nullptr)
        return;

    // Here the alert colour marks the default step length; any other length shows in the normal
    // colour.
    display->setColour (displayTextColourId, currentPattern->getStepLength() == Pattern::defaultStepLengthPercent
                                                 ? alertTextColour
                                                 : normalTextColour);
}

//==============================================================================
void VelmoraEditor::updateCalibrationCover (bool animate)
{
    const auto open = parameterManager->getBoolValue (ParamId::calibrationCoverOpenState);
    auto* coverAnimation = bound.get<element ("Cover")>();
    // Recorded before the animation ends, so that reactToCalibrationCover does not start a second
    // one for the same state.
    coverShownOpen = open;

    // The panels are not swapped on this path. When opening, animationStarted shows the opened
    // panel behind the moving cover; when closing, the opened panel stays until animationFinished.
    if (animate && coverAnimation != nullptr && ! parameterManager->getBoolValue (ParamId::disableCalibrationCoverAnim))
    {
        constexpr int frameIntervalMs = 15;
        coverAnimation->setVisible (true);
        coverAnimation->toFront (false);
        coverAnimation->play (open ? AnimatedComponent::forward : AnimatedComponent::backward, false, frameIntervalMs);

        // Raised again because the cover has just gone in front of it.
        if (auto* link = bound.get<element ("AccVol Link2")>())
            link->toFront (false);

        return;
    }

    // Without an animation there is no callback to wait for, so the panels are swapped and the
    // cover hidden at once.
    showOneOf (bound.get<element ("Opened Calibration")>(), bound.get<element ("Closed Calibration")>(), open);

    if (coverAnimation != nullptr)
        coverAnimation->setVisible (false);
}

bool VelmoraEditor::mayAnimateCalibrationCover() const
{
    auto* expandedInserts = bound.get<element ("Insert Tabs Panel Alt")>();
    return expandedInserts == nullptr || ! expandedInserts->isVisible();
}

// Acts only for the cover, told apart by its address. The state is read again here, and closing
// does nothing yet because the closed panel would show too early.
void VelmoraEditor::animationStarted (AnimatedComponent& animation)
{
    if (auto* coverAnimation = bound.get<element ("Cover")>();
        coverAnimation == nullptr || &animation != coverAnimation)
        return;

    if (parameterManager->getBoolValue (ParamId::calibrationCoverOpenState))
        showOneOf (bound.get<element ("Opened Calibration")>(), bound.get<element ("Closed Calibration")>(), true);
}

void VelmoraEditor::animationFinished (AnimatedComponent& animation)
{
    auto* coverAnimation = bound.get<element ("Cover")>();

    if (coverAnimation == nullptr || &animation != coverAnimation)
        return;

    // An opening cover had its panels swapped at the start, so only a close is left to do.
    if (! parameterManager->getBoolValue (ParamId::calibrationCoverOpenState))
        showOneOf (bound.get<element ("Opened Calibration")>(), bound.get<element ("Closed Calibration")>(), false);

    // Opened or closed, the cover's last frame has nothing more to show.
    coverAnimation->setVisible (false);
}
