/*
 * Merges two runs of events sorted by position, the host's buffer and the carried array, through
 * one cursor each. A block goes through addBlock, then nextEventPosition and nextEventAt as often
 * as needed, then endBlock; the cursors only move forward, so an event once passed cannot be asked
 * for again. endBlock refills the array with what lies past the block, and the next addBlock fits
 * those positions to its own length. hostBuffer is set only between addBlock and endBlock, and the
 * queries find nothing while it is null.
 */
#include "instrument/MidiInputQueue.h"

#include <algorithm>
#include <limits>

void MidiInputQueue::reset() noexcept
{
    numCarried = 0;
    nextCarried = 0;
    hostBuffer = nullptr;
    currentBlockLength = 0;
}

void MidiInputQueue::addBlock (const juce::MidiBuffer& buffer, int blockLength) noexcept
{
    hostBuffer = &buffer;
    nextHostEvent = buffer.cbegin();
    currentBlockLength = juce::jmax (0, blockLength);
    nextCarried = 0;

    // Must come before the clamping below: with length 0 every carried position counts as beyond
    // the block and would be set to 0.
    if (currentBlockLength == 0)
        return;

    // Carried events still beyond this block would be carried a second time:
    // they come at the first sample instead, after the events already due there.
    auto* const first = carried.data();
    auto* const last = first + numCarried;
    auto* const beyond =
        std::lower_bound (first, last, currentBlockLength,
                          [] (const CarriedEvent& event, int position) { return event.samplePosition < position; });

    // With a length of 64 and events carried at 0, 10, 70 and 90, the last two move to 0.
    for (auto* event = beyond; event != last; ++event)
        event->samplePosition = 0;

    // Searches only up to beyond, because the zeros after it break the sorting. In the example the
    // rotation puts the events from 70 and 90 between those at 0 and 10.
    auto* const afterFirstSample = std::upper_bound (
        first, beyond, 0, [] (int position, const CarriedEvent& event) { return position < event.samplePosition; });
    std::rotate (afterFirstSample, beyond, last);
}

bool MidiInputQueue::isDeliverable (const std::uint8_t* data, int numBytes) noexcept
{
    // The upper bound also keeps the copy in carry() within the three bytes of a CarriedEvent.
    if (numBytes < 1 || numBytes > 3)
        return false;

    const auto status = data[0];

    if (status < 0x80 || status == 0xf0 || status == 0xf7)
        return false;

    if (numBytes != juce::MidiMessage::getMessageLengthFromFirstByte (status))
        return false;

    for (int i = 1; i < numBytes; ++i)
        if (data[i] >= 0x80)
            return false;

    return true;
}

void MidiInputQueue::skipUndeliverableHostEvents() noexcept
{
    // Moves the shared cursor, so a rejected event never shows up as a position to stop at.
    // hostBuffer must not be null here.
    for (; nextHostEvent != hostBuffer->cend(); ++nextHostEvent)
    {
        const auto event = *nextHostEvent;

        if (isDeliverable (event.data, event.numBytes))
            return;
    }
}

int MidiInputQueue::nextEventPosition() noexcept
{
    if (hostBuffer == nullptr)
        return std::numeric_limits<int>::max();

    skipUndeliverableHostEvents();
    auto position = std::numeric_limits<int>::max();
    if (nextHostEvent != hostBuffer->cend())
        position = (*nextHostEvent).samplePosition;
    if (nextCarried < numCarried)
        position = std::min (position, carried[(size_t) nextCarried].samplePosition);
    return position;
}

bool MidiInputQueue::nextEventAt (juce::MidiMessage& message, int sampleIndex) noexcept
{
    if (hostBuffer == nullptr)
        return false;

    // Goes round again only after dropping an event that lies before sampleIndex.
    for (;;)
    {
        skipUndeliverableHostEvents();

        const auto hasHostEvent = nextHostEvent != hostBuffer->cend();
        const auto hasCarriedEvent = nextCarried < numCarried;

        if (! hasHostEvent && ! hasCarriedEvent)
            return false;

        const auto hostPosition = hasHostEvent ? (*nextHostEvent).samplePosition : std::numeric_limits<int>::max();
        // The <= puts carried events first at equal positions. Without a host event, hostPosition
        // is the largest int and the carried one wins.
        const auto takeCarried = hasCarriedEvent && carried[(size_t) nextCarried].samplePosition <= hostPosition;
        const auto position = takeCarried ? carried[(size_t) nextCarried].samplePosition : hostPosition;

        // The cursors stay where they are, so the event is still there for a later index.
        if (position > sampleIndex)
            return false;

        if (takeCarried)
        {
            const auto& event = carried[(size_t) nextCarried++];

            if (position == sampleIndex)
            {
                message = juce::MidiMessage (event.bytes.data(), event.numBytes, (double) position);
                return true;
            }
        }
        else
        {
            const auto event = *nextHostEvent;
            ++nextHostEvent;

            if (position == sampleIndex)
            {
                message = juce::MidiMessage (event.data, event.numBytes, (double) position);
                return true;
            }
        }

        // An event before the current sample (a negative position) never
        // comes due; dropping it keeps it from holding back the events after it.
    }
}

// Inserts after events at the same position, which keeps their order of arrival. The caller makes
// sure a slot is free, or the shift would run past the array.
void MidiInputQueue::carry (const juce::MidiMessageMetadata& event, int samplePosition) noexcept
{
    auto* const first = carried.data();
    auto* const last = first + numCarried;
    auto* const at =
        std::upper_bound (first, last, samplePosition,
                          [] (int position, const CarriedEvent& other) { return position < other.samplePosition; });
    std::move_backward (at, last, last + 1);

    at->samplePosition = samplePosition;
    at->numBytes = event.numBytes;
    std::copy (event.data, event.data + event.numBytes, at->bytes.begin());
    ++numCarried;
}

void MidiInputQueue::endBlock() noexcept
{
    if (hostBuffer == nullptr)
        return;

    // Every carried event was due in a block that had samples.
    if (currentBlockLength > 0)
        numCarried = 0;

    // In a block of 480 samples, an event at 500 is carried at 20. In a block of length 0,
    // positions stay as they are and new events sort in among those already carried.
    for (auto it = nextHostEvent; it != hostBuffer->cend() && numCarried < carryCapacity; ++it)
    {
        const auto event = *it;

        if (event.samplePosition >= currentBlockLength && isDeliverable (event.data, event.numBytes))
            carry (event, event.samplePosition - currentBlockLength);
    }

    // Also makes a second endBlock() return early instead of clearing what was just carried.
    hostBuffer = nullptr;
    nextCarried = 0;
}
