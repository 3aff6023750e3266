#include "engine/oscillator/DecimatorCascade.h"

#include "engine/blocks/CpuFeatures.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define VELMORA_CASCADE_IN_REGISTERS 1
#else
#define VELMORA_CASCADE_IN_REGISTERS 0
#endif

#if VELMORA_CASCADE_IN_REGISTERS
namespace
{
// One stage's pair step as the two-lane block form takes it: lanes (branch 1,
// branch 0), over a pair branch 1 taking the first sample.
struct StageLanes
{
    __m128d previousInput, previousOutput;

    __attribute__ ((target ("avx2"))) __m128d step (__m128d a, __m128d x) noexcept
    {
        const __m128d y = _mm_add_pd (_mm_mul_pd (a, _mm_sub_pd (x, previousOutput)), previousInput);
        previousInput = x;
        previousOutput = y;
        return y;
    }
};

// 0.5 (branch 0's new output + branch 1's newest) of two pair steps in a row:
// the two results, in order, which are the next stage's input pair. (The sum
// is taken low lane first; the two orders give the same sum bit for bit.)
__attribute__ ((target ("avx2"))) inline __m128d resultsOf (__m128d y0, __m128d y1, __m128d half) noexcept
{
    return _mm_mul_pd (half, _mm_hadd_pd (y0, y1));
}

// The pair steps and results of stages 2.. over one input pair of stage
// "stage" (0-based): returns the pair its stage forms from two such calls.
template<int stage>
struct Cascade
{
    // Runs stages stage..4 over the 2^(4 - stage) input pairs of one cycle of 32
    // steps; returns the last stage's final pair step.
    __attribute__ ((target ("avx2"))) static __m128d run (StageLanes* lanes, __m128d a, __m128d half,
                                                          const __m128d* pairs) noexcept
    {
        constexpr int count = 1 << (4 - stage);
        if constexpr (count == 1)
        {
            return lanes[stage].step (a, pairs[0]);
        }
        else
        {
            __m128d next[count / 2];
            for (int i = 0; i < count / 2; ++i)
            {
                const __m128d y0 = lanes[stage].step (a, pairs[2 * i]);
                const __m128d y1 = lanes[stage].step (a, pairs[2 * i + 1]);
                next[i] = resultsOf (y0, y1, half);
            }
            return Cascade<stage + 1>::run (lanes, a, half, next);
        }
    }
};

__attribute__ ((target ("avx2"))) int cascadeInRegisters (std::array<HalfbandDecimator, 5>& stages,
                                                          const double* input, int numSteps, double* output) noexcept
{
    constexpr auto coefficients = HalfbandDecimator::getCoefficients();
    const __m128d a = _mm_setr_pd (coefficients[1], coefficients[0]);
    const __m128d half = _mm_set1_pd (0.5);

    StageLanes lanes[5];
    for (int s = 0; s < 5; ++s)
    {
        const auto history = stages[(std::size_t) s].getHistory();
        lanes[s].previousInput = _mm_setr_pd (history.lastInput[1], history.lastInput[0]);
        lanes[s].previousOutput = _mm_setr_pd (history.lastOutput[1], history.lastOutput[0]);
    }

    int written = 0;
    for (int start = 0; start < numSteps; start += 32)
    {
        __m128d pairs[16];
        for (int i = 0; i < 16; ++i)
            pairs[i] = _mm_loadu_pd (input + start + 2 * i);
        const __m128d y = Cascade<0>::run (lanes, a, half, pairs);
        output[written++] = _mm_cvtsd_f64 (resultsOf (y, y, half));
    }

    for (int s = 0; s < 5; ++s)
    {
        alignas (16) double branches[2];
        HalfbandDecimator::History history;
        _mm_store_pd (branches, lanes[s].previousInput);
        history.lastInput = { branches[1], branches[0] };
        _mm_store_pd (branches, lanes[s].previousOutput);
        history.lastOutput = { branches[1], branches[0] };
        stages[(std::size_t) s].setHistory (history);
    }
    return written;
}
} // namespace
#endif

int DecimatorCascade::processBlock (const double* input, int numSteps, double* output) noexcept
{
#if VELMORA_CASCADE_IN_REGISTERS
    // The counter at 0 leaves every stage's toggle at 0.
    bool cycleStart = true;
    for (const auto& stage : stages)
        cycleStart = cycleStart && stage.getToggle() == 0;
    if (numSteps % 32 == 0 && cycleStart && cpu_features::hasAvx2())
        return cascadeInRegisters (stages, input, numSteps, output);
#endif
    return processStageByStage (input, numSteps, output);
}

int DecimatorCascade::processStageByStage (const double* input, int numSteps, double* output) noexcept
{
    int count = stages[0].processBlock (input, half.data(), numSteps);
    count = stages[1].processBlock (half.data(), quarter.data(), count);
    count = stages[2].processBlock (quarter.data(), eighth.data(), count);
    count = stages[3].processBlock (eighth.data(), sixteenth.data(), count);
    return stages[4].processBlock (sixteenth.data(), output, count);
}
