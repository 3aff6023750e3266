#include "framework/plugin/BasePlugin.h"

#include "framework/threads/ThreadRole.h"

// The host-facing side of the plug-in: binding parameters to host slots, the
// host notification of parameter changes, the audio entry points and the
// choice of processing quality. The slot table itself is HostSlotTable.

void BasePlugin::assignHostSlots (const juce::SparseSet<int>& ranges)
{
    ThreadRole::assertMessageThread();

    for (int r = 0; r < ranges.getNumRanges(); ++r)
    {
        const auto range = ranges.getRange (r);

        for (int index = range.getStart(); index < range.getEnd(); ++index)
        {
            auto* parameter = parameters->getParameter (index);
            if (parameter == nullptr || ! parameter->isAuto())
                continue;

            const auto slot = hostSlots.addSlot();
            if (slot < 0)
                return;

            bindHostSlot (slot, parameter, false);
        }
    }
}

void BasePlugin::bindHostSlot (int slot, Parameter* parameter, bool notify)
{
    ThreadRole::assertMessageThread();

    if (parameter == nullptr)
    {
        getHostSlots().unbind (slot);
        return;
    }

    allowsParameterSlotAssignment (slot, parameter, notify);

    if (hostSlots.bind (slot, *parameter) && notify)
    {
        notifyHostOfChanges();
        hostSlots.getChangeBroadcaster().sendChangeMessage();
    }
}

//==============================================================================
void BasePlugin::parameterChanged (Parameter* parameter)
{
    if (parameter == qualityParameter || parameter->affectsLatency())
    {
        reportLatency();
    }
    else if (parameter->getIndex() == realtimeQualityIndex && qualityParameter != nullptr)
    {
        selectProcessingQuality();
    }

    const auto slot = hostSlots.findSlot (parameter->getIndex());
    if (slot < 0 || adapter == nullptr)
        return;

    // A value the host itself is writing is not sent back to it.
    if (hostSlots.isBeingSetByHost (slot))
        return;

    if (auto* hostParameter = adapter->getParameters()[slot])
        hostParameter->sendValueChangedMessageToListeners (parameter->getNormalisedValue());
}

void BasePlugin::parameterGestureBegin (Parameter* parameter)
{
    const auto slot = hostSlots.findSlot (parameter->getIndex());
    if (slot >= 0 && adapter != nullptr)
        if (auto* hostParameter = adapter->getParameters()[slot])
            hostParameter->beginChangeGesture();
}

void BasePlugin::parameterGestureEnd (Parameter* parameter)
{
    const auto slot = hostSlots.findSlot (parameter->getIndex());
    if (slot >= 0 && adapter != nullptr)
        if (auto* hostParameter = adapter->getParameters()[slot])
            hostParameter->endChangeGesture();
}

//==============================================================================
void BasePlugin::selectProcessingQuality()
{
    if (qualityParameter == nullptr)
        return;

    const auto* source = offline.load() != 0 ? offlineQualityParameter : realtimeQualityParameter;
    qualityParameter->copyValueFrom (*source, true);
}

bool BasePlugin::acceptsProcessSetup (double sampleRate, int blockSize) noexcept
{
    return SampleRateCoefficients::isSupportedRate (sampleRate) && blockSize > 0;
}

void BasePlugin::handlePrepareToPlay (double sampleRate, int blockSize)
{
    // A set-up refused here leaves everything as it was prepared before, so
    // that a later playable one goes on from there. Meanwhile the host plays
    // at a rate the engine was not prepared for: it hears silence, not the
    // engine's samples at the wrong rate.
    if (! acceptsProcessSetup (sampleRate, blockSize))
    {
        setupRefused.store (true);
        return;
    }

    const auto oldBlockSize = hostBlockSize;
    hostBlockSize = blockSize;

    const auto rateChanged = hostRate.setSampleRate (sampleRate) || ! preparedOnce;
    preparedOnce = true;

    offline.store (adapter != nullptr && adapter->isNonRealtime() ? 1 : 0);
    selectProcessingQuality();

    prepareToPlay (rateChanged, blockSize != oldBlockSize);
    setupRefused.store (false);

    // The host reads the new figure through the adapter as soon as this
    // returns; telling its listeners is left to the message thread even when
    // this is it, since a host that prepares from its UI thread with its
    // plug-in lock held would be called back under that lock.
    latencyReportPending.store (true);
}

void BasePlugin::reportLatency()
{
    if (ThreadRole::isMessageThread() && ! ThreadRole::isAudioThread())
    {
        latencyReportPending.store (false);
        if (adapter != nullptr)
            adapter->setLatencySamples (getLatencySamples());
    }
    else
    {
        latencyReportPending.store (true);
    }
}

void BasePlugin::dispatchPendingLatencyReport()
{
    ThreadRole::assertMessageThread();

    if (latencyReportPending.exchange (false) && adapter != nullptr)
        adapter->setLatencySamples (getLatencySamples());
}

void BasePlugin::handleProcessBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool bypassed) noexcept
{
    const ThreadRole::ScopedAudioThread audioThread;

    if (setupRefused.load())
    {
        buffer.clear();
        midi.clear();
        return;
    }

    if (! bypassed && adapter != nullptr)
    {
        const int nowOffline = adapter->isNonRealtime() ? 1 : 0;
        if (offline.exchange (nowOffline) != nowOffline)
            selectProcessingQuality();
    }

    processContext.buffer = &buffer;
    processContext.midi = &midi;
    processContext.numInputChannels = adapter != nullptr ? adapter->getTotalNumInputChannels() : 0;
    processContext.numOutputChannels =
        adapter != nullptr ? adapter->getTotalNumOutputChannels() : buffer.getNumChannels();
    processContext.playHead = adapter != nullptr ? adapter->getPlayHead() : nullptr;
    processContext.bypassed = bypassed;

    const juce::ScopedNoDenormals noDenormals;
    processBlock (processContext);
}
