// A libFuzzer target for one reader, chosen when compiled
// (VELMORA_FUZZ_READER names it, see ReaderChecks::allReaders). A failed
// check stops the run with the input saved by libFuzzer.

#include "ReaderChecks.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    static const auto* reader = ReaderChecks::findReader (VELMORA_FUZZ_READER);

    if (reader == nullptr)
        std::abort();

    if (const auto problem = reader->check (data, size); problem.isNotEmpty())
    {
        std::fprintf (stderr, "%s reader: %s\n", reader->name, problem.toRawUTF8());
        std::abort();
    }

    return 0;
}
