#include "instrument/Velmora.h"

#include "instrument/VelmoraParameterManager.h"

#include <VelmoraResources.h>

#include <algorithm>

namespace
{
constexpr int externalPlayMode = 0;

static_assert (ParamId::patternToggleNoteB == ParamId::patternToggleNoteC + 11,
               "the twelve note toggles follow one another");

/** The pattern-edit parameter an incoming note presses in the sequencer play
    modes (notes 0..22; -1 where a note presses nothing). */
int patternToggleForNote (int note) noexcept
{
    if (note >= 0 && note <= 11)
        return ParamId::patternToggleNoteC + note;

    switch (note)
    {
        case 12: return ParamId::patternToggleSlide;
        case 13: return ParamId::patternToggleOctaveMinus1;
        case 14: return ParamId::patternToggleAccent;
        case 15: return ParamId::patternToggleOctaveBase;
        case 16: return ParamId::patternToggleVibrato;
        case 18: return ParamId::patternToggleOctavePlus1;
        case 20: return ParamId::patternToggleOctavePlus2;
        case 22: return ParamId::patternToggleOctavePlus3;
        default: return -1;
    }
}
} // namespace

Velmora::Velmora()
    : BasePlugin (std::make_unique<VelmoraParameterManager> (this, VelmoraResources::PluginParameters_xml,
                                                             VelmoraResources::PluginParameters_xmlSize))
{
    // Until scene presets exist, the state's parameter section holds every
    // product parameter, so that a host's saved project restores all of them.
    static_assert (ParamTable::rows[ParamTable::count - 1].index == numProductParameters - 1,
                   "the product's parameters fill the indices from 0 without a gap");
    juce::SparseSet<int> everything;
    everything.addRange ({ 0, numProductParameters });
    defineContentType (everything, -1, 0, "2.0.0");

    coreAdapter =
        std::make_unique<VelmoraCoreAdapter> (*this, static_cast<VelmoraParameterManager&> (getParameterManager()));

    auto& manager = getParameterManager();
    enableMidiOut = dynamic_cast<BoolParameter*> (manager.getParameter (ParamId::enableMidiOut));
    for (int note = 0; note < (int) patternToggles.size(); ++note)
        patternToggles[(size_t) note] =
            dynamic_cast<BoolParameter*> (manager.getParameter (patternToggleForNote (note)));

    generatedMidi.ensureSize (4096);
    midiInput.reset();
}

Velmora::~Velmora() = default;

juce::String Velmora::getDeveloperPassphraseDigest() const
{
    return VELMORA_DEVELOPER_PASSPHRASE_MD5;
}

juce::SparseSet<int> Velmora::getHostParameterRanges() const
{
    juce::SparseSet<int> ranges;
    // The synthesis, calibration and effect parameters, up to the output volume.
    ranges.addRange ({ ParamId::waveform, ParamId::outputVolume + 1 });
    return ranges;
}

bool Velmora::isBusesLayoutSupported (const juce::AudioProcessor::BusesLayout& layout) const
{
    return layout.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

//==============================================================================
void Velmora::parameterChanged (Parameter* parameter)
{
    if (parameter->getIndex() == ParamId::playMode)
        requestedPlayMode.store (parameter->getIntValue());

    if (coreAdapter != nullptr)
    {
        const juce::ScopedLock lock (getCoreLock());
        coreAdapter->parameterChanged (parameter);
    }

    BasePlugin::parameterChanged (parameter);
}

void Velmora::prepareToPlay (bool sampleRateChanged, bool blockSizeChanged)
{
    {
        const juce::ScopedLock lock (getCoreLock());
        coreAdapter->prepare (sampleRateChanged, blockSizeChanged);
    }

    midiInput.reset();
}

//==============================================================================
void Velmora::processBlock (ProcessContext& context)
{
    auto& buffer = *context.buffer;
    auto& midi = *context.midi;
    const auto numSamples = buffer.getNumSamples();
    const bool midiOut = enableMidiOut != nullptr && enableMidiOut->getBoolValue();

    generatedMidi.clear();
    applyPlayModeRequest (generatedMidi);

    for (int channel = 0; channel < context.numOutputChannels && channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);

    if (buffer.getNumChannels() < 2 || numSamples == 0)
    {
        midiInput.addBlock (midi, numSamples);
        midiInput.endBlock();
        midi.clear();
        return;
    }

    outputLeft = buffer.getWritePointer (0);
    outputRight = buffer.getWritePointer (1);
    pendingSamples = 0;

    midiInput.addBlock (midi, numSamples);
    followHostPosition (context.playHead);

    // Every event lands between the samples before it and the sample it is at.
    juce::MidiMessage message;
    for (int i = 0; i < numSamples; ++i)
    {
        // The samples before the next event only wait to be rendered.
        const auto nextEvent = std::min (numSamples, std::max (i, midiInput.nextEventPosition()));
        pendingSamples += nextEvent - i;
        i = nextEvent;
        if (i == numSamples)
            break;

        bool renderedForThisSample = false;

        while (midiInput.nextEventAt (message, i))
        {
            if (! renderedForThisSample)
            {
                renderPending (context.bypassed);
                renderedForThisSample = true;
            }

            routeMidiInput (message);
        }

        ++pendingSamples;
    }

    renderPending (context.bypassed);
    midiInput.endBlock();

    if (! midiOut)
    {
        midi.clear();
    }
    else if (appliedPlayMode != externalPlayMode)
    {
        midi.clear();
        midi.addEvents (generatedMidi, 0, -1, 0);
    }
}

void Velmora::applyPlayModeRequest (juce::MidiBuffer& generated) noexcept
{
    const auto requested = requestedPlayMode.load();
    if (requested == appliedPlayMode)
        return;

    appliedPlayMode = requested;
    {
        const juce::ScopedLock lock (getCoreLock());
        getEngine().allNotesOff();
    }
    generated.addEvent (juce::MidiMessage::allNotesOff (1), 0);
}

void Velmora::followHostPosition (juce::AudioPlayHead* playHead) noexcept
{
    if (playHead == nullptr)
        return;

    // A host that gives no position leaves tempo and transport as they were.
    const auto position = playHead->getPosition();
    if (! position.hasValue())
        return;

    if (const auto bpm = position->getBpm())
    {
        const juce::ScopedLock lock (getCoreLock());
        getEngine().setTempo (*bpm);
    }
}

void Velmora::renderPending (bool bypassed) noexcept
{
    if (pendingSamples == 0)
        return;

    {
        const juce::ScopedLock lock (getCoreLock());
        getEngine().render (outputLeft, outputRight, pendingSamples, bypassed);
    }

    outputLeft += pendingSamples;
    outputRight += pendingSamples;
    pendingSamples = 0;
}

void Velmora::routeMidiInput (const juce::MidiMessage& message) noexcept
{
    if (message.isController())
        getMidiControlMap().handleControllerMessage (message.getControllerNumber(), message.getControllerValue());

    // Until the sequencer plays patterns, incoming notes sound the voice in
    // every play mode; in the sequencer modes they also press the
    // pattern-edit parameters.
    sendMidiToCore (message);

    if (appliedPlayMode == externalPlayMode || ! message.isNoteOnOrOff())
        return;

    const auto note = message.getNoteNumber();
    if (note < (int) patternToggles.size() && patternToggles[(size_t) note] != nullptr)
        patternToggles[(size_t) note]->setBoolValue (message.isNoteOn(), true);
}

void Velmora::sendMidiToCore (const juce::MidiMessage& message) noexcept
{
    const juce::ScopedLock lock (getCoreLock());
    auto& core = getEngine();

    if (message.isPitchWheel())
        core.setPitchBend ((double) ((float) message.getPitchWheelValue() / 16383.0f * 2.0f - 1.0f));
    else if (message.isAllNotesOff())
        core.allNotesOff();
    else if (message.isControllerOfType (1))
        core.setModWheel (message.getControllerValue() / 127.0);
    else if (message.isControllerOfType (64))
        core.setSustain (message.getControllerValue() >= 64);
    else if (message.isNoteOn())
        core.queueNoteOn (message.getNoteNumber(), message.getVelocity());
    else if (message.isNoteOff())
        core.queueNoteOff (message.getNoteNumber());
}

PluginAudioProcessor::BusesProperties Velmora::getBusesProperties()
{
    return PluginAudioProcessor::BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}
