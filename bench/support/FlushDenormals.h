#pragma once

#if defined(__SSE2__)
#include <pmmintrin.h>
#include <xmmintrin.h>
#endif

/** The audio thread runs with denormals flushed to zero, so the benchmarks do
    too; the previous mode comes back when the guard ends. */
class FlushDenormals
{
public:
    FlushDenormals() noexcept
    {
#if defined(__SSE2__)
        saved = _mm_getcsr();
        _MM_SET_FLUSH_ZERO_MODE (_MM_FLUSH_ZERO_ON);
        _MM_SET_DENORMALS_ZERO_MODE (_MM_DENORMALS_ZERO_ON);
#endif
    }

    ~FlushDenormals()
    {
#if defined(__SSE2__)
        _mm_setcsr (saved);
#endif
    }

    FlushDenormals (const FlushDenormals&) = delete;
    FlushDenormals& operator= (const FlushDenormals&) = delete;

private:
    unsigned int saved = 0;
};
