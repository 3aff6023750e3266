#include "tools/fuzz/RandomMidi.h"

#include <limits>

namespace
{
juce::uint8 dataByte (juce::Random& random)
{
    // Now and then a byte with its top bit set where data belongs.
    return (juce::uint8) (random.nextInt (40) == 0 ? 0x80 + random.nextInt (128) : random.nextInt (128));
}

int dataLengthOf (juce::uint8 status)
{
    if (status >= 0xf4) // the rest of the system messages, end of exclusive and real time
        return 0;

    if (status == 0xf1 || status == 0xf3 || (status >= 0xc0 && status < 0xe0))
        return 1;

    return 2;
}
} // namespace

namespace RandomMidi
{
Bytes makeStream (juce::Random& random, int numMessages)
{
    Bytes stream;
    juce::uint8 runningStatus = 0;

    for (int message = 0; message < numMessages; ++message)
    {
        const auto choice = random.nextInt (100);

        if (choice < 8)
        {
            // System exclusive: terminated, cut short by a status, or a lone 0xF0.
            stream.push_back (0xf0);
            const auto length = random.nextInt (3) == 0 ? 0 : random.nextInt (40);
            for (int i = 0; i < length; ++i)
                stream.push_back ((juce::uint8) random.nextInt (128));
            if (random.nextBool())
                stream.push_back (0xf7);
            runningStatus = 0;
            continue;
        }

        if (choice < 12)
        {
            stream.push_back ((juce::uint8) (0xf8 + random.nextInt (8))); // real time
            continue;
        }

        if (choice < 15)
        {
            stream.push_back (dataByte (random)); // a stray data byte
            continue;
        }

        // Notes are made likelier, so that the instrument has something to play.
        const auto status =
            choice < 45 ? (juce::uint8) (0x90 + random.nextInt (16)) : (juce::uint8) (0x80 + random.nextInt (128));
        const auto useRunningStatus = status == runningStatus && random.nextInt (3) != 0;

        if (! useRunningStatus)
            stream.push_back (status);

        runningStatus = status < 0xf0 ? status : runningStatus;

        // Sometimes the message is cut short.
        auto length = dataLengthOf (status);
        if (length > 0 && random.nextInt (25) == 0)
            length = random.nextInt (length);

        for (int i = 0; i < length; ++i)
        {
            if (random.nextInt (60) == 0)
                stream.push_back ((juce::uint8) (0xf8 + random.nextInt (8))); // real time in between

            stream.push_back (dataByte (random));
        }
    }

    return stream;
}

std::vector<Bytes> splitStream (const Bytes& stream)
{
    std::vector<Bytes> messages;
    juce::uint8 runningStatus = 0;
    size_t i = 0;

    while (i < stream.size())
    {
        const auto byte = stream[i];

        if (byte >= 0xf8)
        {
            messages.push_back ({ byte });
            ++i;
            continue;
        }

        if (byte == 0xf0)
        {
            Bytes sysEx { byte };
            for (++i; i < stream.size() && (stream[i] < 0x80 || stream[i] == 0xf7); ++i)
            {
                sysEx.push_back (stream[i]);
                if (stream[i] == 0xf7)
                {
                    ++i;
                    break;
                }
            }
            messages.push_back (sysEx);
            runningStatus = 0;
            continue;
        }

        juce::uint8 status = 0;

        if (byte >= 0x80)
        {
            status = byte;
            runningStatus = byte < 0xf0 ? byte : 0;
            ++i;
        }
        else if (runningStatus != 0)
        {
            status = runningStatus;
        }
        else
        {
            messages.push_back ({ byte });
            ++i;
            continue;
        }

        Bytes message { status };
        for (int k = 0; k < dataLengthOf (status) && i < stream.size(); ++k)
        {
            while (i < stream.size() && stream[i] >= 0xf8) // real time taken out
                messages.push_back ({ stream[i++] });

            if (i >= stream.size() || stream[i] >= 0x80)
                break;

            message.push_back (stream[i++]);
        }

        messages.push_back (message);
    }

    return messages;
}

int makePosition (juce::Random& random, int blockSize)
{
    const auto choice = random.nextInt (100);

    if (choice < 70)
        return random.nextInt (blockSize);
    if (choice < 78)
        return blockSize;
    if (choice < 86)
        return blockSize + random.nextInt (3 * blockSize + 1);
    if (choice < 92)
        return random.nextBool() ? std::numeric_limits<int>::max() : 1000000 + random.nextInt (2000000000);
    if (choice < 97)
        return -1 - random.nextInt (1000);
    return 0;
}

void addRandomEvents (juce::Random& random, juce::MidiBuffer& midi, int blockSize)
{
    const auto numMessages = random.nextInt (6);

    if (numMessages == 0)
        return;

    if (random.nextInt (10) == 0)
    {
        // Raw slices of a stream, as a careless host might pass them.
        const auto stream = makeStream (random, numMessages);
        for (size_t start = 0; start < stream.size();)
        {
            const auto length = juce::jmin ((size_t) (1 + random.nextInt (4)), stream.size() - start);
            midi.addEvent (stream.data() + start, (int) length, makePosition (random, blockSize));
            start += length;
        }
        return;
    }

    for (const auto& message : splitStream (makeStream (random, numMessages)))
        midi.addEvent (message.data(), (int) message.size(), makePosition (random, blockSize));
}
} // namespace RandomMidi
