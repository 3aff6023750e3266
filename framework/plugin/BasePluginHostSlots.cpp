/*
 * Binds parameters to numbered host slots and carries values, gestures, latency and audio between
 * the host's adapter and the engine. Two tables describe a binding: slot to parameter under
 * hostSlotLock, and parameter index to slot under hostSlotMapLock; the locks are taken one after
 * the other, never nested. A host write enters through setHostSlotValue, and parameterChanged
 * sends other changes out to the host. Preparing and processing both refresh the offline flag,
 * which decides the quality setting in use.
 */
#include "framework/plugin/BasePlugin.h"

// The host-facing side of the plug-in: parameter slots, the audio entry
// points and the choice of processing quality.

void BasePlugin::assignHostSlots (const juce::SparseSet<int>& ranges)
{
    // Slots follow the order of the ranges, and skipped indices use none up: if 3 and 5 are
    // automatable and 4 is not, 3 and 5 get neighbouring slots.
    for (int r = 0; r < ranges.getNumRanges(); ++r)
    {
        const auto range = ranges.getRange (r);

        for (int index = range.getStart(); index < range.getEnd(); ++index)
        {
            auto* parameter = parameters->getParameter (index);
            if (parameter == nullptr || ! parameter->isAuto())
                continue;

            if (hostSlotCount >= maxHostSlots)
                return;

            // The count has to rise before the binding, because bindHostSlot turns away a slot at
            // or beyond hostSlotCount.
            const auto slot = hostSlotCount++;
            bindHostSlot (slot, parameter, false);
        }
    }
}

// A null parameter empties the slot. Otherwise the parameter first leaves any other slot it holds,
// since the index map can name only one slot for it.
void BasePlugin::bindHostSlot (int slot, Parameter* parameter, bool notify)
{
    if (parameter == nullptr)
    {
        unbindHostSlot (slot);
        return;
    }

    allowsParameterSlotAssignment (slot, parameter, notify);

    const auto previousSlot = getHostSlotOfParameter (parameter->getIndex());
    if (previousSlot >= 0 && previousSlot != slot)
        unbindHostSlot (previousSlot);

    if (! parameter->isAuto() || slot < 0 || slot >= hostSlotCount)
        return;

    Parameter* displaced = nullptr;
    {
        const juce::ScopedLock lock (hostSlotLock);
        // Binding the same parameter again changes nothing, so nobody is notified.
        if (hostSlots[slot] == parameter)
            return;

        displaced = hostSlots[slot];
        hostSlots.set (slot, parameter);
    }

    {
        const juce::ScopedLock lock (hostSlotMapLock);
        // Without this removal the displaced parameter would go on reporting to a slot that now
        // shows another one. If parameter 7 takes slot 2 from parameter 5, the entry for 5 goes
        // and 7 maps to 2.
        if (displaced != nullptr)
            hostSlotOfParameter.remove (displaced->getIndex());
        hostSlotOfParameter.set (parameter->getIndex(), slot);
    }

    if (notify)
    {
        notifyHostOfChanges();
        hostSlotsChanged.sendChangeMessage();
    }
}

void BasePlugin::unbindHostSlot (int slot)
{
    if (slot < 0 || slot >= hostSlotCount)
        return;

    Parameter* parameter = nullptr;
    {
        // Reading and clearing share one lock, so two callers cannot both take the same parameter
        // out of the slot.
        const juce::ScopedLock lock (hostSlotLock);
        parameter = hostSlots[slot];
        if (parameter == nullptr)
            return;
        hostSlots.set (slot, nullptr);
    }

    {
        const juce::ScopedLock lock (hostSlotMapLock);
        hostSlotOfParameter.remove (parameter->getIndex());
    }

    hostSlotsChanged.sendChangeMessage();
}

int BasePlugin::getHostSlotOfParameter (int parameterIndex) const
{
    // The contains test keeps a parameter without a slot, reported as -1, apart from one in slot
    // 0.
    const juce::ScopedLock lock (hostSlotMapLock);
    return hostSlotOfParameter.contains (parameterIndex) ? hostSlotOfParameter[parameterIndex] : -1;
}

Parameter* BasePlugin::getHostSlotParameter (int slot) const
{
    if (slot < 0 || slot >= maxHostSlots)
        return nullptr;

    const juce::ScopedLock lock (hostSlotLock);
    return hostSlots[slot];
}

float BasePlugin::getHostSlotValue (int slot) const
{
    if (slot < 0 || slot >= hostSlotCount)
        return 0.0f;

    if (auto* parameter = getHostSlotParameter (slot))
        return parameter->getNormalisedValue();

    // An unbound slot reads back the position setHostSlotValue stored for it.
    return hostSlotValues[(size_t) slot].load();
}

void BasePlugin::setHostSlotValue (int slot, float value)
{
    if (slot < 0 || slot >= hostSlotCount)
        return;

    // Hosts may send anything; a parameter only ever sees a position in 0..1.
    if (! std::isfinite (value))
        return;
    value = juce::jlimit (0.0f, 1.0f, value);

    // Stored even when no parameter is bound, since getHostSlotValue and getHostSlotText then
    // answer from here.
    hostSlotValues[(size_t) slot].store (value);

    auto* parameter = getHostSlotParameter (slot);
    if (parameter == nullptr)
        return;

    // The flag tells parameterChanged that this change came from the host,
    // so it is not sent straight back.
    hostSetFlags[(size_t) slot].exchange (1);
    // The flag covers just this call, so the change has to reach parameterChanged before it
    // returns; a later notification would go back to the host.
    parameter->setNormalisedValue (value, true);
    hostSetFlags[(size_t) slot].store (0);
}

float BasePlugin::getHostSlotDefaultValue (int slot) const
{
    if (slot < 0 || slot >= hostSlotCount)
        return 0.0f;

    if (auto* parameter = getHostSlotParameter (slot))
        return parameters->getDefaultValue (parameter->getIndex());

    return 0.0f;
}

juce::String BasePlugin::getHostSlotName (int slot) const
{
    if (slot < 0 || slot >= hostSlotCount)
        return {};

    if (auto* parameter = getHostSlotParameter (slot))
        return getParameterName (parameter->getIndex());

    // Names count from 1, so slot 0 is called "Parameter 1".
    return "Parameter " + juce::String (slot + 1);
}

juce::String BasePlugin::getHostSlotText (int slot) const
{
    if (slot < 0 || slot >= hostSlotCount)
        return {};

    if (auto* parameter = getHostSlotParameter (slot))
        return parameter->getDisplayText();

    return juce::String (hostSlotValues[(size_t) slot].load(), 8);
}

bool BasePlugin::isHostSlotMeta (int slot) const
{
    if (slot < 0 || slot >= hostSlotCount)
        return false;

    auto* parameter = getHostSlotParameter (slot);
    return parameter != nullptr && parameter->isMeta();
}

//==============================================================================
void BasePlugin::parameterChanged (Parameter* parameter)
{
    if (parameter == qualityParameter || parameter->affectsLatency())
    {
        if (adapter != nullptr)
            adapter->setLatencySamples (getLatencySamples());
    }
    else if (parameter->getIndex() == realtimeQualityIndex && qualityParameter != nullptr)
    {
        selectProcessingQuality();
    }

    // The quality branches do not end the method, so a quality parameter that has a slot is still
    // reported to the host.
    const auto slot = getHostSlotOfParameter (parameter->getIndex());
    if (slot < 0 || adapter == nullptr)
        return;

    if (hostSetFlags[(size_t) slot].load() != 0)
        return;

    // The slot number doubles as the position in the adapter's parameter list, so the two must
    // keep the same order.
    if (auto* hostParameter = adapter->getParameters()[slot])
        hostParameter->sendValueChangedMessageToListeners (parameter->getNormalisedValue());
}

void BasePlugin::parameterGestureBegin (Parameter* parameter)
{
    // The host hears of a gesture only if the parameter has a slot.
    const auto slot = getHostSlotOfParameter (parameter->getIndex());
    if (slot >= 0 && adapter != nullptr)
        if (auto* hostParameter = adapter->getParameters()[slot])
            hostParameter->beginChangeGesture();
}

void BasePlugin::parameterGestureEnd (Parameter* parameter)
{
    const auto slot = getHostSlotOfParameter (parameter->getIndex());
    if (slot >= 0 && adapter != nullptr)
        if (auto* hostParameter = adapter->getParameters()[slot])
            hostParameter->endChangeGesture();
}

//==============================================================================
void BasePlugin::selectProcessingQuality()
{
    if (qualityParameter == nullptr)
        return;

    // The chosen setting is copied into qualityParameter, so the two user settings themselves stay
    // untouched.
    const auto* source = offline.load() != 0 ? offlineQualityParameter : realtimeQualityParameter;
    qualityParameter->copyValueFrom (*source, true);
}

void BasePlugin::handlePrepareToPlay (double sampleRate, int blockSize)
{
    // A rate no engine block can run at (0, negative, not a number, absurdly
    // high) is refused: the plug-in keeps running as it was prepared before.
    if (! SampleRateCoefficients::isSupportedRate (sampleRate) || blockSize < 0)
        return;

    const auto oldBlockSize = hostBlockSize;
    hostBlockSize = blockSize;

    // setSampleRate stands first so that it runs on each accepted set-up; behind the flag,
    // short-circuiting would skip it the first time.
    const auto rateChanged = hostRate.setSampleRate (sampleRate) || ! preparedOnce;
    preparedOnce = true;

    // The offline flag picks the quality source, so it is set before the selection, and both come
    // before the engine is prepared.
    offline.store (adapter != nullptr && adapter->isNonRealtime() ? 1 : 0);
    selectProcessingQuality();

    prepareToPlay (rateChanged, blockSize != oldBlockSize);

    if (adapter != nullptr)
        adapter->setLatencySamples (getLatencySamples());
}

void BasePlugin::handleProcessBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool bypassed) noexcept
{
    if (! bypassed && adapter != nullptr)
    {
        const int nowOffline = adapter->isNonRealtime() ? 1 : 0;
        // exchange stores the new mode and returns the old one, so the quality is chosen once per
        // switch: 0 to 1 selects, the next block at 1 does not. Bypassed blocks leave the flag
        // alone, and the first block after them catches up.
        if (offline.exchange (nowOffline) != nowOffline)
            selectProcessingQuality();
    }

    // These pointers refer to the caller's objects and are to be used only during this call.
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
