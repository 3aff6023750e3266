#include "instrument/MidiInputQueue.h"

namespace
{
constexpr int reservedBytes = 16384;
}

MidiInputQueue::MidiInputQueue() : iterator (buffers[0].begin())
{
}

void MidiInputQueue::reset()
{
    for (auto& buffer : buffers)
    {
        buffer.clear();
        buffer.ensureSize (reservedBytes);
    }

    current = &buffers[0];
    other = &buffers[1];
    iterator = current->begin();
    hasMore = pending = false;
    pendingPosition = -1;
}

void MidiInputQueue::addBlock (const juce::MidiBuffer& buffer) noexcept
{
    for (const auto event : buffer)
        current->addEvent (event.data, event.numBytes, event.samplePosition);

    iterator = current->begin();
    pendingPosition = -1;
    pending = false;
    hasMore = ! current->isEmpty();
}

bool MidiInputQueue::readNext() noexcept
{
    // Longer messages (system exclusive) are of no use to the instrument and
    // would make building a message allocate, so they are passed over.
    while (iterator != current->end())
    {
        const auto event = *iterator;
        ++iterator;

        if (event.numBytes <= 3)
        {
            pendingMessage = juce::MidiMessage (event.data, event.numBytes, (double) event.samplePosition);
            pendingPosition = event.samplePosition;
            return true;
        }
    }

    return false;
}

bool MidiInputQueue::nextEventAt (juce::MidiMessage& message, int sampleIndex) noexcept
{
    if (! hasMore)
        return false;

    for (;;)
    {
        if (! pending)
        {
            if (! readNext())
            {
                hasMore = false;
                return false;
            }

            pending = true;
        }

        // An event before the current sample (a negative position) never
        // comes due; dropping it keeps it from holding back the events after it.
        if (pendingPosition < sampleIndex)
        {
            pending = false;
            continue;
        }

        if (pendingPosition != sampleIndex)
            return false;

        message = pendingMessage;
        pending = false;
        return true;
    }
}

void MidiInputQueue::endBlock (int blockLength) noexcept
{
    other->clear();

    for (const auto event : *current)
        if (event.samplePosition >= blockLength)
            other->addEvent (event.data, event.numBytes, event.samplePosition - blockLength);

    swapBuffers();
}

void MidiInputQueue::swapBuffers() noexcept
{
    std::swap (current, other);
    iterator = current->begin();
    pendingPosition = -1;
    pending = false;
    hasMore = ! current->isEmpty();
}
