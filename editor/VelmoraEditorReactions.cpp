/*
 * Turns a parameter change into at most one call on the editor. handleParameterChange lets the
 * base class act, then the id is looked up in the table and its member function is called with
 * that id alone; where a reaction needs the new value, it reads it back from parameterManager.
 * Some reactions store the value in a member and then call update functions that read that member,
 * so the store comes first. Others edit currentPattern, which may be null, and mark it modified
 * before they redraw the views.
 */
#include "editor/VelmoraEditor.h"
#include "instrument/VelmoraContentTypes.h"

// What the editor does when a parameter changes: one table of (parameters,
// reaction), read for every change that reaches the editor. The parameters
// of the "Pattern Control" group edit the current pattern; their buttons
// set them on press and clear them on release.

using SkinElements::Kind;

namespace
{
/** The five inserts' switches, in insert order. */
constexpr ParamId insertActiveParameters[] = { ParamId::eqActive, ParamId::delayActive, ParamId::reverbActive,
                                               ParamId::chorusActive, ParamId::limiterActive };

// Gives the index of id in the list, or -1 if it is absent. For insertActiveParameters the index
// is also the insert's number, so reverbActive gives 2; reordering that list would set the wrong
// switch.
template<size_t size>
int positionIn (const ParamId (&list)[size], ParamId id)
{
    for (size_t i = 0; i < size; ++i)
        if (list[i] == id)
            return (int) i;

    return -1;
}

// Offsets into these ranges become slot and bank numbers, so the ids must stay consecutive and in
// order in ParamId. The table below repeats the same bounds and has to change with them.
constexpr ParamRange patternSelectors { ParamId::selectPattern1, ParamId::selectPattern12 };
constexpr ParamRange bankSelectors { ParamId::selectBankA, ParamId::selectBankD };

// The ranges the pattern's transposition keeps to: MIDI notes 24..83 in
// sequencer patterns, the octaves 2..6 of an arpeggio's pitch indices.
constexpr int lowestPitch = 24, highestPitch = 83;
constexpr int lowestOctave = 2, highestOctave = 6;
} // namespace

/** Which reaction a change of the parameters first..last gets; pressOnly:
    only when the parameter turned on (the buttons' press). */
struct VelmoraEditor::Reaction
{
    ParamRange parameters;
    bool pressOnly;
    void (VelmoraEditor::*react) (ParamId id);
};

// A range covers whatever lies between its two ids in ParamId, so a parameter added there also
// gets the reaction. The first matching entry wins, so of two entries that overlap the later one
// would never see the shared ids.
const VelmoraEditor::Reaction VelmoraEditor::reactions[] = {
    { ParamId::tuningExtended, false, &VelmoraEditor::showTuningExtended },
    { ParamId::eqActive, false, &VelmoraEditor::reactToInsertActive },
    { ParamId::delayActive, false, &VelmoraEditor::reactToInsertActive },
    { ParamId::reverbActive, false, &VelmoraEditor::reactToInsertActive },
    { ParamId::chorusActive, false, &VelmoraEditor::reactToInsertActive },
    { ParamId::limiterActive, false, &VelmoraEditor::reactToInsertActive },
    { ParamId::eqPreset, false, &VelmoraEditor::reactToInsertName },
    { ParamId::delayPreset, false, &VelmoraEditor::reactToInsertName },
    { ParamId::reverbPreset, false, &VelmoraEditor::reactToInsertName },
    { ParamId::chorusPreset, false, &VelmoraEditor::reactToInsertName },
    { ParamId::limiterPreset, false, &VelmoraEditor::reactToInsertName },
    { ParamId::delaySync, false, &VelmoraEditor::showDelayTimeOrScale },
    { { ParamId::delayLScale, ParamId::delayRRateDenominator }, false, &VelmoraEditor::reactToDelayRate },
    { ParamId::playMode, false, &VelmoraEditor::reactToPlayMode },
    { ParamId::selectedInsert, false, &VelmoraEditor::reactToSelectedInsert },
    { ParamId::fxChainOrder, false, &VelmoraEditor::reactToChainOrder },
    { ParamId::sequencerMode, false, &VelmoraEditor::reactToSequencerMode },
    { ParamId::patternFollow, false, &VelmoraEditor::reactToPatternFollow },
    { ParamId::selectedPattern, false, &VelmoraEditor::reactToSelectedPattern },
    { ParamId::seqView, false, &VelmoraEditor::reactToSeqView },
    { ParamId::calibrationCoverOpenState, false, &VelmoraEditor::reactToCalibrationCover },
    { { ParamId::patternNoteRate, ParamId::patternStepLength }, false, &VelmoraEditor::reactToPatternNumber },
    { { ParamId::selectPattern1, ParamId::selectPattern12 }, true, &VelmoraEditor::reactToSelectPattern },
    { { ParamId::selectBankA, ParamId::selectBankD }, true, &VelmoraEditor::reactToSelectBank },
    { { ParamId::patternPrevStep, ParamId::patternNextStep }, false, &VelmoraEditor::reactToKeypad },
    { { ParamId::patternTransposeUp, ParamId::patternTransposeDown }, true, &VelmoraEditor::reactToTranspose },
    { { ParamId::patternShiftLeft, ParamId::patternShiftRight }, true, &VelmoraEditor::reactToShift },
    { ParamId::patternClear, true, &VelmoraEditor::reactToClear },
    { ParamId::patternCopy, true, &VelmoraEditor::reactToCopy },
    { ParamId::patternPaste, true, &VelmoraEditor::reactToPaste },
    { { ParamId::patternToggleNoteC, ParamId::patternToggleVibrato }, false, &VelmoraEditor::reactToKeypad },
    { ParamId::randomizerDraw, true, &VelmoraEditor::reactToRandomizerDraw },
    { { ParamId::randomizerNoteAmount, ParamId::randomizerVibratoAmount },
      false,
      &VelmoraEditor::reactToRandomizerAmount },
    { ParamId::randomizerSeed, false, &VelmoraEditor::reactToRandomizerSeed },
};

// Scans the table from the top; null means the parameter has no reaction here, which
// reactToParameter treats as nothing to do.
const VelmoraEditor::Reaction* VelmoraEditor::findReaction (ParamId id)
{
    for (const auto& reaction : reactions)
        if (reaction.parameters.contains (id))
            return &reaction;

    return nullptr;
}

void VelmoraEditor::handleParameterChange (Parameter& parameter)
{
    BasePluginEditor::handleParameterChange (parameter);
    reactToParameter (paramIdAt (parameter.getIndex()));
}

// For a pressOnly entry the kept press is asked for before the value, so it is taken even while
// the button still reads on. With a kept press or a value of on the reaction runs; with neither,
// the change is a plain release and is dropped. Entries that are not pressOnly skip the question,
// which leaves a keypad press for reactToKeypad to take.
void VelmoraEditor::reactToParameter (ParamId id)
{
    const auto* reaction = findReaction (id);

    if (reaction == nullptr)
        return;

    // A quick click's press and release may reach the editor as one change
    // to off: the instrument kept the press.
    if (reaction->pressOnly && ! velmora.getProcessor().takePatternKeyPress (id)
        && ! parameterManager->getBoolValue (id))
        return;

    (this->*reaction->react) (id);
}

//==============================================================================
void VelmoraEditor::showTuningExtended (ParamId id)
{
    const auto shown = parameterManager->getBoolValue (id);

    if (auto* panel = bound.get<element ("Tuning Extended Panel")>())
    {
        panel->setVisible (shown);

        // Raised only when shown; false keeps the keyboard focus where it is.
        if (shown)
            panel->toFront (false);
    }
}

void VelmoraEditor::reactToInsertActive (ParamId id)
{
    updateInsertSwitch (positionIn (insertActiveParameters, id));
}

void VelmoraEditor::reactToInsertName (ParamId)
{
    updateInsertModelName();
}

void VelmoraEditor::showDelayTimeOrScale (ParamId id)
{
    showOneOf (bound.get<element ("DelayScalePanel")>(), bound.get<element ("DelayTimePanel")>(),
               parameterManager->getBoolValue (id));
}

void VelmoraEditor::reactToDelayRate (ParamId)
{
    updateDelayWarnings();
}

void VelmoraEditor::reactToPlayMode (ParamId id)
{
    // Stored before anything else, because the functions called below read playMode and not the
    // parameter.
    playMode = parameterManager->getIntValue (id);
    showOneOf (bound.get<element ("External Bottom Panel")>(), bound.get<element ("Internal Bottom Panel")>(),
               playMode == externalPlayMode);
    updateEditorHeight();

    if (playMode != externalPlayMode)
    {
        // Back to 0, so that updateSeqEditorMode below finds the edit panel chosen and not the
        // randomizer, which is value 1.
        if (auto* editorMode = bound.get<element ("Seq Editor Mode")>())
            editorMode->setValue (0.0, juce::sendNotificationAsync);

        if (auto* startStop = bound.get<element ("Start Stop Panel")>())
            startStop->setVisible (playMode == Sequencer::sequencerPlayMode);

        // The order matters: following may move selectedPattern, which the current pattern is then
        // taken from. updateSequencerMode comes after updatePatternSelectors and repeats it,
        // because it can change shownBank and with it the button frames.
        followPlayingPattern();
        updateSequencerView();
        updateCurrentPattern();
        updateSeqEditorMode();
        updatePatternSelectors();
        updateSequencerMode();
        patternEditor.setArpeggiatorMode (playMode == Sequencer::arpeggioPlayMode);

        if (auto* exportButton = bound.get<element ("Pattern Export")>())
            exportButton->setFrameState (playMode == Sequencer::sequencerPlayMode ? 0 : 1);
    }

    patternEditorDrag.hideExportPanel();
}

void VelmoraEditor::reactToSelectedInsert (ParamId id)
{
    // Clamped because selectedInsert indexes arrays such as ContentKinds::inserts; a value of -1
    // becomes 0.
    selectedInsert = juce::jlimit (0, numEffects - 1, parameterManager->getIntValue (id));
    updateInsertPanels();
}

void VelmoraEditor::reactToChainOrder (ParamId)
{
    updateInsertPanels();
}

void VelmoraEditor::reactToSequencerMode (ParamId id)
{
    sequencerModeMirror = parameterManager->getIntValue (id);

    // While the sequencer runs in host mode it keeps its own pattern; otherwise it is given the
    // selected one, for instance when the mode leaves host during playback.
    if (! (sequencer.isRunning() && sequencerModeMirror == Sequencer::hostSequencerMode))
        sequencer.selectPattern (parameterManager->getIntValue (ParamId::selectedPattern));

    updateSequencerMode();
}

void VelmoraEditor::reactToPatternFollow (ParamId id)
{
    patternFollow = parameterManager->getBoolValue (id);

    if (patternFollow)
        followPlayingPattern();
}

void VelmoraEditor::reactToSelectedPattern (ParamId)
{
    updateCurrentPattern();

    if (! (sequencer.isRunning() && sequencerModeMirror == Sequencer::hostSequencerMode))
        sequencer.selectPattern (parameterManager->getIntValue (ParamId::selectedPattern));

    // Last, because the frames depend on the sequencer's current pattern, which selectPattern may
    // just have changed.
    updatePatternSelectors();
}

void VelmoraEditor::reactToSeqView (ParamId id)
{
    sequencerView = parameterManager->getIntValue (id);
    updateSequencerView();
}

void VelmoraEditor::reactToCalibrationCover (ParamId id)
{
    // The cover's own buttons have moved it already; a host, a controller
    // or a preset moves it here, as a click would.
    if (parameterManager->getBoolValue (id) != coverShownOpen)
        updateCalibrationCover (mayAnimateCalibrationCover());
}

// Also runs when refreshPatternView writes a newly shown pattern's numbers into the parameters.
// The setters then report no change, and the pattern is not marked modified merely for being
// selected.
void VelmoraEditor::reactToPatternNumber (ParamId id)
{
    if (currentPattern == nullptr)
        return;

    const auto value = parameterManager->getIntValue (id);
    // Shuffle and step length are whole percents in the parameter and fractions in the pattern: 75
    // becomes 0.75.
    constexpr auto percent = 0.01f;
    auto changed = false;

    switch (id)
    {
        case ParamId::patternNoteRate: changed = currentPattern->setRate (value); break;
        case ParamId::patternNoteScale: changed = currentPattern->setModifier (value); break;
        case ParamId::patternLength: changed = currentPattern->setLength (value); break;
        case ParamId::patternShuffle: changed = currentPattern->setShuffle ((float) value * percent); break;
        case ParamId::patternStepLength: changed = currentPattern->setStepLength ((float) value * percent); break;
        default: break;
    }

    if (changed)
        currentPattern->markModified();

    if (id == ParamId::patternLength)
    {
        patternEditor.layoutLanes();
        keySelectors.refresh();
    }
    else if (id == ParamId::patternStepLength)
    {
        updateStepLengthColour();
    }
}

// Slots count through all banks: with 12 patterns to a bank and shownBank 2, selectPattern5 gives
// 4 + 12 * 2 = 28.
void VelmoraEditor::reactToSelectPattern (ParamId id)
{
    selectPatternSlot (patternSelectors.offsetOf (id) + patternsPerBank * shownBank);
}

void VelmoraEditor::reactToSelectBank (ParamId id)
{
    showBank (bankSelectors.offsetOf (id));
}

// The press is taken before the view is checked, so one made outside the keyboard view is not kept
// for later. A quick click arrives as pressed with the value already off, and both calls below
// run, press first. A release alone runs only the second.
void VelmoraEditor::reactToKeypad (ParamId id)
{
    // A press taken here and a release of its key may arrive together.
    const auto pressed = velmora.getProcessor().takePatternKeyPress (id);

    if (! isKeyboardView())
        return;

    if (pressed)
        keySelectors.handlePatternToggle (id, true);

    if (! parameterManager->getBoolValue (id))
        keySelectors.handlePatternToggle (id, false);
}

void VelmoraEditor::reactToTranspose (ParamId id)
{
    if (currentPattern == nullptr)
        return;

    const auto direction = id == ParamId::patternTransposeUp ? 1 : -1;

    // Sequencer patterns hold notes; arpeggio patterns hold pitch indices
    // into the held chord, which move by index.
    if (playMode == Sequencer::sequencerPlayMode)
        currentPattern->transposeWrapped (direction, lowestPitch, highestPitch);
    else
        currentPattern->shiftNoteIndices (direction, lowestOctave, highestOctave);

    currentPattern->markModified();
    patternEditor.layoutLanes();
    keySelectors.refresh();
}

void VelmoraEditor::reactToShift (ParamId id)
{
    if (currentPattern == nullptr)
        return;

    currentPattern->rotateSteps (id == ParamId::patternShiftLeft ? -1 : 1);
    currentPattern->markModified();
    patternEditor.layoutLanes();
    keySelectors.refresh();
}

void VelmoraEditor::reactToClear (ParamId id)
{
    if (currentPattern == nullptr)
        return;

    currentPattern->clearSteps();
    currentPattern->markModified();
    // The steps changed under the same pointer, so the views have to be redrawn. Only the press
    // goes to the key selectors, since a pressOnly entry drops the release.
    refreshPatternView();
    keySelectors.handlePatternToggle (id, true);
}

// One clipboard per kind of pattern keeps notes from being pasted as pitch indices, or the
// reverse. Any mode but the sequencer's uses the arpeggiator's.
Pattern& VelmoraEditor::clipboardOfPlayMode() noexcept
{
    return playMode == Sequencer::sequencerPlayMode ? sequencerClipboard : arpeggiatorClipboard;
}

void VelmoraEditor::reactToCopy (ParamId)
{
    if (currentPattern != nullptr)
        clipboardOfPlayMode() = *currentPattern;
}

void VelmoraEditor::reactToPaste (ParamId id)
{
    const auto& clipboard = clipboardOfPlayMode();

    // An empty clipboard leaves the pattern alone instead of wiping it.
    if (currentPattern == nullptr || clipboard.isEmpty())
        return;

    *currentPattern = clipboard;
    // Marked after the assignment, so that the copied state cannot undo the mark.
    currentPattern->markModified();
    refreshPatternView();
    keySelectors.handlePatternToggle (id, true);
}

void VelmoraEditor::reactToRandomizerDraw (ParamId)
{
    patternEditor.randomize();
    // The draw comes first, so the seed stored is the one randomizer holds after it. If the write
    // returns as a change, reactToRandomizerSeed sets the same seed again.
    parameterManager->setIntValue (ParamId::randomizerSeed, randomizer.getSeed());
}

void VelmoraEditor::reactToRandomizerAmount (ParamId id)
{
    const auto amount = parameterManager->getParameter (id)->getNormalisedValue();

    switch (id)
    {
        case ParamId::randomizerNoteAmount: patternEditor.setRandomizerNoteAmount (amount); break;
        case ParamId::randomizerAccentAmount: patternEditor.setRandomizerAccentAmount (amount); break;
        case ParamId::randomizerSlideAmount: patternEditor.setRandomizerSlideAmount (amount); break;
        case ParamId::randomizerVibratoAmount: patternEditor.setRandomizerVibratoAmount (amount); break;
        default: break;
    }
}

void VelmoraEditor::reactToRandomizerSeed (ParamId id)
{
    randomizer.setSeed (parameterManager->getIntValue (id));
}
