// A libFuzzer target for the filter design reader (".filter" package entries,
// "User.filter", the browser state's filter). A failed check stops the run
// with the input saved by libFuzzer.

#include "FilterDesignCheck.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (const auto problem = FilterDesignCheck::check (data, size); problem.isNotEmpty())
    {
        std::fprintf (stderr, "filter design reader: %s\n", problem.toRawUTF8());
        std::abort();
    }

    return 0;
}
