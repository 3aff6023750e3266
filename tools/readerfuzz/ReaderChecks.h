#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <vector>

/** One input through one of the pattern, bank, scene and randomizer readers,
    with what must hold whatever the input: a refused input changed nothing;
    an accepted one left only valid step words and fields, writes back into
    a form that reads back the same, and exports a MIDI file that reads
    back.

    The same checks run under libFuzzer (FuzzReader.cpp, one executable per
    reader) and over the fixed corpus in the normal test run. Each returns
    an empty text when everything held, else what went wrong. Message thread
    (or any single thread); allocates. */
namespace ReaderChecks
{
using Check = juce::String (*) (const std::uint8_t* data, size_t size);

struct Reader
{
    /** Also the name of the reader's corpus folder. */
    const char* name;
    Check check;
};

/** compact, legacy, foreign, record, bank, randomizer; scene (a whole
    scene preset), vlbank (version 1.0's text bank) and vlptrb (version
    1.6's XML bank). */
const std::vector<Reader>& allReaders();

/** The reader of that name; null for another name. */
const Reader* findReader (const juce::String& name);
} // namespace ReaderChecks
