#include "editor/VelmoraEditor.h"
#include "instrument/VelmoraContentTypes.h"

// What the editor does when a parameter changes: one table of (parameters,
// reaction), read for every change that reaches the editor. The parameters
// of the "Pattern Control" group edit the current pattern; their buttons
// set them on press and clear them on release.

using SkinElements::Kind;

namespace
{
/** The five inserts' parameters of one kind, in insert order. */
constexpr int insertActiveParameters[] = { ParamId::eqActive, ParamId::delayActive, ParamId::reverbActive,
                                           ParamId::chorusActive, ParamId::limiterActive };
constexpr int insertNameParameters[] = { ParamId::eqPreset, ParamId::delayPreset, ParamId::reverbPreset,
                                         ParamId::chorusPreset, ParamId::limiterPreset };

template<size_t size>
int positionIn (const int (&list)[size], int index)
{
    for (size_t i = 0; i < size; ++i)
        if (list[i] == index)
            return (int) i;

    return -1;
}

// The ranges the pattern's transposition keeps to: MIDI notes 24..83 in
// sequencer patterns, the octaves 2..6 of an arpeggio's pitch indices.
constexpr int lowestPitch = 24, highestPitch = 83;
constexpr int lowestOctave = 2, highestOctave = 6;
} // namespace

/** Which reaction a change of the parameters first..last gets; pressOnly:
    only when the parameter turned on (the buttons' press). */
struct VelmoraEditor::Reaction
{
    int first, last;
    bool pressOnly;
    void (VelmoraEditor::*react) (int index);
};

const VelmoraEditor::Reaction VelmoraEditor::reactions[] = {
    { ParamId::tuningExtended, ParamId::tuningExtended, false, &VelmoraEditor::showTuningExtended },
    { ParamId::eqActive, ParamId::eqActive, false, &VelmoraEditor::reactToInsertActive },
    { ParamId::delayActive, ParamId::delayActive, false, &VelmoraEditor::reactToInsertActive },
    { ParamId::reverbActive, ParamId::reverbActive, false, &VelmoraEditor::reactToInsertActive },
    { ParamId::chorusActive, ParamId::chorusActive, false, &VelmoraEditor::reactToInsertActive },
    { ParamId::limiterActive, ParamId::limiterActive, false, &VelmoraEditor::reactToInsertActive },
    { ParamId::eqPreset, ParamId::eqPreset, false, &VelmoraEditor::reactToInsertName },
    { ParamId::delayPreset, ParamId::delayPreset, false, &VelmoraEditor::reactToInsertName },
    { ParamId::reverbPreset, ParamId::reverbPreset, false, &VelmoraEditor::reactToInsertName },
    { ParamId::chorusPreset, ParamId::chorusPreset, false, &VelmoraEditor::reactToInsertName },
    { ParamId::limiterPreset, ParamId::limiterPreset, false, &VelmoraEditor::reactToInsertName },
    { ParamId::delaySync, ParamId::delaySync, false, &VelmoraEditor::showDelayTimeOrScale },
    { ParamId::delayLScale, ParamId::delayRRateDenominator, false, &VelmoraEditor::reactToDelayRate },
    { ParamId::playMode, ParamId::playMode, false, &VelmoraEditor::reactToPlayMode },
    { ParamId::selectedInsert, ParamId::selectedInsert, false, &VelmoraEditor::reactToSelectedInsert },
    { ParamId::fxChainOrder, ParamId::fxChainOrder, false, &VelmoraEditor::reactToChainOrder },
    { ParamId::sequencerMode, ParamId::sequencerMode, false, &VelmoraEditor::reactToSequencerMode },
    { ParamId::patternFollow, ParamId::patternFollow, false, &VelmoraEditor::reactToPatternFollow },
    { ParamId::selectedPattern, ParamId::selectedPattern, false, &VelmoraEditor::reactToSelectedPattern },
    { ParamId::seqView, ParamId::seqView, false, &VelmoraEditor::reactToSeqView },
    { ParamId::patternNoteRate, ParamId::patternStepLength, false, &VelmoraEditor::reactToPatternNumber },
    { ParamId::selectPattern1, ParamId::selectPattern12, true, &VelmoraEditor::reactToSelectPattern },
    { ParamId::selectBankA, ParamId::selectBankD, true, &VelmoraEditor::reactToSelectBank },
    { ParamId::patternPrevStep, ParamId::patternNextStep, false, &VelmoraEditor::reactToKeypad },
    { ParamId::patternTransposeUp, ParamId::patternTransposeDown, true, &VelmoraEditor::reactToTranspose },
    { ParamId::patternShiftLeft, ParamId::patternShiftRight, true, &VelmoraEditor::reactToShift },
    { ParamId::patternClear, ParamId::patternClear, true, &VelmoraEditor::reactToClear },
    { ParamId::patternCopy, ParamId::patternCopy, true, &VelmoraEditor::reactToCopy },
    { ParamId::patternPaste, ParamId::patternPaste, true, &VelmoraEditor::reactToPaste },
    { ParamId::patternToggleNoteC, ParamId::patternToggleVibrato, false, &VelmoraEditor::reactToKeypad },
    { ParamId::randomizerDraw, ParamId::randomizerDraw, true, &VelmoraEditor::reactToRandomizerDraw },
    { ParamId::randomizerNoteAmount, ParamId::randomizerVibratoAmount, false,
      &VelmoraEditor::reactToRandomizerAmount },
    { ParamId::randomizerSeed, ParamId::randomizerSeed, false, &VelmoraEditor::reactToRandomizerSeed },
};

const VelmoraEditor::Reaction* VelmoraEditor::findReaction (int index)
{
    for (const auto& reaction : reactions)
        if (index >= reaction.first && index <= reaction.last)
            return &reaction;

    return nullptr;
}

void VelmoraEditor::handleParameterChange (Parameter& parameter)
{
    BasePluginEditor::handleParameterChange (parameter);
    reactToParameter (parameter.getIndex());
}

void VelmoraEditor::reactToParameter (int index)
{
    const auto* reaction = findReaction (index);

    if (reaction == nullptr)
        return;

    // A quick click's press and release may reach the editor as one change
    // to off: the instrument kept the press.
    if (reaction->pressOnly && ! velmora.takePatternKeyPress (index) && ! parameterManager->getBoolValue (index))
        return;

    (this->*reaction->react) (index);
}

//==============================================================================
void VelmoraEditor::showTuningExtended (int index)
{
    const auto shown = parameterManager->getBoolValue (index);

    if (auto* panel = bound.get<element ("Tuning Extended Panel")>())
    {
        panel->setVisible (shown);

        if (shown)
            panel->toFront (false);
    }
}

void VelmoraEditor::reactToInsertActive (int index)
{
    updateInsertSwitch (positionIn (insertActiveParameters, index));
}

void VelmoraEditor::reactToInsertName (int)
{
    updateInsertModelName();
}

void VelmoraEditor::showDelayTimeOrScale (int index)
{
    showOneOf (bound.get<element ("DelayScalePanel")>(), bound.get<element ("DelayTimePanel")>(),
               parameterManager->getBoolValue (index));
}

void VelmoraEditor::reactToDelayRate (int)
{
    updateDelayWarnings();
}

void VelmoraEditor::reactToPlayMode (int index)
{
    playMode = parameterManager->getIntValue (index);
    showOneOf (bound.get<element ("External Bottom Panel")>(), bound.get<element ("Internal Bottom Panel")>(),
               playMode == externalPlayMode);
    updateEditorHeight();

    if (playMode != externalPlayMode)
    {
        if (auto* editorMode = bound.get<element ("Seq Editor Mode")>())
            editorMode->setValue (0.0, juce::sendNotificationAsync);

        if (auto* startStop = bound.get<element ("Start Stop Panel")>())
            startStop->setVisible (playMode == Sequencer::sequencerPlayMode);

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

void VelmoraEditor::reactToSelectedInsert (int index)
{
    selectedInsert = juce::jlimit (0, numEffects - 1, parameterManager->getIntValue (index));
    updateInsertPanels();
}

void VelmoraEditor::reactToChainOrder (int)
{
    updateInsertPanels();
}

void VelmoraEditor::reactToSequencerMode (int index)
{
    sequencerModeMirror = parameterManager->getIntValue (index);

    if (! (sequencer.isRunning() && sequencerModeMirror == Sequencer::hostSequencerMode))
        sequencer.selectPattern (parameterManager->getIntValue (ParamId::selectedPattern));

    updateSequencerMode();
}

void VelmoraEditor::reactToPatternFollow (int index)
{
    patternFollow = parameterManager->getBoolValue (index);

    if (patternFollow)
        followPlayingPattern();
}

void VelmoraEditor::reactToSelectedPattern (int)
{
    updateCurrentPattern();

    if (! (sequencer.isRunning() && sequencerModeMirror == Sequencer::hostSequencerMode))
        sequencer.selectPattern (parameterManager->getIntValue (ParamId::selectedPattern));

    updatePatternSelectors();
}

void VelmoraEditor::reactToSeqView (int index)
{
    sequencerView = parameterManager->getIntValue (index);
    updateSequencerView();
}

void VelmoraEditor::reactToPatternNumber (int index)
{
    if (currentPattern == nullptr)
        return;

    const auto value = parameterManager->getIntValue (index);
    constexpr auto percent = 0.01f;
    auto changed = false;

    switch (index)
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

    if (index == ParamId::patternLength)
    {
        patternEditor.layoutLanes();
        keySelectors.refresh();
    }
    else if (index == ParamId::patternStepLength)
    {
        updateStepLengthColour();
    }
}

void VelmoraEditor::reactToSelectPattern (int index)
{
    selectPatternSlot (index - ParamId::selectPattern1 + patternsPerBank * shownBank);
}

void VelmoraEditor::reactToSelectBank (int index)
{
    showBank (index - ParamId::selectBankA);
}

void VelmoraEditor::reactToKeypad (int index)
{
    // A press taken here and a release of its key may arrive together.
    const auto pressed = velmora.takePatternKeyPress (index);

    if (! isKeyboardView())
        return;

    if (pressed)
        keySelectors.handlePatternToggle (index, true);

    if (! parameterManager->getBoolValue (index))
        keySelectors.handlePatternToggle (index, false);
}

void VelmoraEditor::reactToTranspose (int index)
{
    if (currentPattern == nullptr)
        return;

    const auto direction = index == ParamId::patternTransposeUp ? 1 : -1;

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

void VelmoraEditor::reactToShift (int index)
{
    if (currentPattern == nullptr)
        return;

    currentPattern->rotateSteps (index == ParamId::patternShiftLeft ? -1 : 1);
    currentPattern->markModified();
    patternEditor.layoutLanes();
    keySelectors.refresh();
}

void VelmoraEditor::reactToClear (int index)
{
    if (currentPattern == nullptr)
        return;

    currentPattern->clearSteps();
    currentPattern->markModified();
    refreshPatternView();
    keySelectors.handlePatternToggle (index, true);
}

Pattern& VelmoraEditor::clipboardOfPlayMode() noexcept
{
    return playMode == Sequencer::sequencerPlayMode ? sequencerClipboard : arpeggiatorClipboard;
}

void VelmoraEditor::reactToCopy (int)
{
    if (currentPattern != nullptr)
        clipboardOfPlayMode() = *currentPattern;
}

void VelmoraEditor::reactToPaste (int index)
{
    const auto& clipboard = clipboardOfPlayMode();

    if (currentPattern == nullptr || clipboard.isEmpty())
        return;

    *currentPattern = clipboard;
    currentPattern->markModified();
    refreshPatternView();
    keySelectors.handlePatternToggle (index, true);
}

void VelmoraEditor::reactToRandomizerDraw (int)
{
    patternEditor.randomize();
    parameterManager->setIntValue (ParamId::randomizerSeed, randomizer.getSeed());
}

void VelmoraEditor::reactToRandomizerAmount (int index)
{
    const auto amount = parameterManager->getParameter (index)->getNormalisedValue();

    switch (index)
    {
        case ParamId::randomizerNoteAmount: patternEditor.setRandomizerNoteAmount (amount); break;
        case ParamId::randomizerAccentAmount: patternEditor.setRandomizerAccentAmount (amount); break;
        case ParamId::randomizerSlideAmount: patternEditor.setRandomizerSlideAmount (amount); break;
        case ParamId::randomizerVibratoAmount: patternEditor.setRandomizerVibratoAmount (amount); break;
        default: break;
    }
}

void VelmoraEditor::reactToRandomizerSeed (int index)
{
    randomizer.setSeed (parameterManager->getIntValue (index));
}
