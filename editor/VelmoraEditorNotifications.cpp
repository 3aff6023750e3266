#include "browser/ContentBrowser.h"
#include "editor/VelmoraEditor.h"
#include "framework/content/ContentItem.h"
#include "instrument/VelmoraContentTypes.h"

// What the instrument tells the editor, always on the message thread: loaded
// content (through the plug-in's listeners), the running sequencer (through
// its listeners), edits of the patterns of both banks (through the banks'
// callbacks) and a restored state; and the selection of patterns that
// follows them.

void VelmoraEditor::installBankCallbacks()
{
    velmora.getContent().getSequencerBank().onPatternChanged = [this] (PatternBank&, int index)
    { patternBankChanged (Sequencer::sequencerPlayMode, index); };
    velmora.getContent().getArpeggiatorBank().onPatternChanged = [this] (PatternBank&, int index)
    { patternBankChanged (Sequencer::arpeggioPlayMode, index); };
}

void VelmoraEditor::patternBankChanged (int playModeOfBank, int index)
{
    if (playMode == playModeOfBank && index == getSelectedSlot())
        refreshPatternView();

    // A pattern is part of the scene and of the host's project.
    notifyHost();
    plugin.getContentTypes().markChanged (ContentKind::scene);
}

void VelmoraEditor::contentChanged (ContentKind kind)
{
    switch (kind)
    {
        case ContentKind::scene:
            // A restored state names its own pattern; a scene loaded by the
            // user starts at the first one.
            if (stateRestoredFlag.exchange (0) != 1)
                selectPatternSlot (0);

            refreshPatternView();
            refreshPatternSection();
            break;

        case ContentKind::distortion:
        {
            const auto name = parameterManager->getValueText (VelmoraContentTypes::nameParameterOf (kind));
            getContentBrowser (kind)->selectItem (plugin.getContentTypes().findItem (name, kind));
            break;
        }

        case ContentKind::sequencerPatterns:
        case ContentKind::arpeggiatorPatterns: refreshPatternView(); break;
        case ContentKind::randomizer: refreshPatternSection(); break;
        default: break;
    }
}

void VelmoraEditor::stateDataRestored()
{
    stateRestoredFlag.store (1);
}

void VelmoraEditor::stateRestored()
{
    updateCurrentPattern();
    updateCalibrationCover (false);
}

//==============================================================================
void VelmoraEditor::sequencerStepChanged (Sequencer&)
{
    const auto selected = getSelectedSlot();
    const auto position =
        selected >= 0 && sequencer.getCurrentPattern() == selected ? sequencer.getPlayPosition() : -1.0;
    patternEditor.setPlayingStep (position);
    keySelectors.setPlayStep (position < 0.0 ? -1 : (int) position);
}

void VelmoraEditor::sequencerPatternChanged (Sequencer&)
{
    followPlayingPattern();
    updatePatternSelectors();
}

void VelmoraEditor::sequencerStarted (Sequencer& source)
{
    sequencerStepChanged (source);

    if (auto* startStop = bound.get<element ("Start Stop")>())
        startStop->setFrameState (2);
}

void VelmoraEditor::sequencerStopped (Sequencer& source)
{
    sequencerStepChanged (source);

    if (auto* startStop = bound.get<element ("Start Stop")>())
        startStop->setFrameState (0);
}

//==============================================================================
int VelmoraEditor::getSelectedSlot() const
{
    const auto selected = parameterManager->getIntValue (ParamId::selectedPattern);
    return selected >= 0 && selected < PatternBank::numPatterns ? selected : -1;
}

void VelmoraEditor::selectPatternSlot (int pattern)
{
    if (playMode == externalPlayMode || pattern < 0 || pattern >= PatternBank::numPatterns)
        return;

    // In Host mode the host's notes choose while the sequencer runs.
    if (! (sequencer.isRunning() && sequencerModeMirror == Sequencer::hostSequencerMode))
        sequencer.selectPattern (pattern);

    // With follow on in the Host layout the edited pattern changes when the
    // sequencer switches to the queued one.
    if (sequencerModeMirror == Sequencer::liveSequencerMode || ! patternFollow)
    {
        parameterManager->setIntValue (ParamId::selectedPattern, pattern);
        updatePatternSelectors();
    }
}

void VelmoraEditor::showBank (int bank)
{
    if (playMode == externalPlayMode || (isHostLayout() && patternFollow) || bank == shownBank || bank < 0
        || bank >= numBanks)
        return;

    shownBank = bank;
    updatePatternSelectors();
}
