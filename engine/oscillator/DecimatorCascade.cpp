/*
 * Reduces a run of oscillator steps by 32 through five halfband stages in series. processBlock
 * picks one of two routes: cascadeInRegisters for whole cycles of 32 steps, or
 * processStageByStage, which sends the entire run through one stage after another by way of the
 * member buffers. Both routes pick up and leave their state in the same stages, so successive runs
 * may take different ones.
 */
#include "engine/oscillator/DecimatorCascade.h"

#include "engine/blocks/CpuFeatures.h"
#include "engine/blocks/HalfbandDecimatorLanesAvx2.h"

#if VELMORA_HAS_DECIMATOR_LANES
namespace
{
using halfband_decimator_lanes::PairLanes;
using halfband_decimator_lanes::resultsOf;

// The pair steps and results of stages 2.. over one input pair of stage
// "stage" (0-based): returns the pair its stage forms from two such calls.
template<int stage>
struct Cascade
{
    // Runs stages stage..4 over the 2^(4 - stage) input pairs of one cycle of 32
    // steps; returns the last stage's final pair step.
    __attribute__ ((target ("avx2"))) static __m128d run (PairLanes* lanes, __m128d a, __m128d half,
                                                          const __m128d* pairs) noexcept
    {
        // Pairs halve from stage to stage, 16, 8, 4, 2, 1, so the recursion ends at compile time
        // with stage 4, the last element of lanes.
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
                // The order of these two calls matters: both advance this stage's state, and their
                // results become the earlier and the later input of one pair for the next stage.
                const __m128d y0 = lanes[stage].step (a, pairs[2 * i]);
                const __m128d y1 = lanes[stage].step (a, pairs[2 * i + 1]);
                next[i] = resultsOf (y0, y1, half);
            }
            return Cascade<stage + 1>::run (lanes, a, half, next);
        }
    }
};

// Compiled for AVX2 whatever the build's own target, so the caller must have checked the
// processor. numSteps has to be a multiple of 32, as the loop reads a full cycle each time.
__attribute__ ((target ("avx2"))) int cascadeInRegisters (std::array<HalfbandDecimator, 5>& stages, const double* input,
                                                          int numSteps, double* output) noexcept
{
    const __m128d a = PairLanes::coefficients();
    const __m128d half = _mm_set1_pd (0.5);

    PairLanes lanes[5];
    for (int s = 0; s < 5; ++s)
        lanes[s].take (stages[(std::size_t) s]);

    int written = 0;
    for (int start = 0; start < numSteps; start += 32)
    {
        __m128d pairs[16];
        for (int i = 0; i < 16; ++i)
            pairs[i] = _mm_loadu_pd (input + start + 2 * i);
        const __m128d y = Cascade<0>::run (lanes, a, half, pairs);
        // The last stage gets a single pair per cycle and so has one result: y fills both places
        // and the low one is read. A run of 64 steps writes 2 outputs.
        output[written++] = _mm_cvtsd_f64 (resultsOf (y, y, half));
    }

    // Until this point the current state exists only in the lanes; without the hand-back the next
    // run would continue from the state before this one.
    for (int s = 0; s < 5; ++s)
        lanes[s].giveBack (stages[(std::size_t) s]);
    return written;
}
} // namespace
#endif

int DecimatorCascade::processBlock (const double* input, int numSteps, double* output) noexcept
{
#if VELMORA_HAS_DECIMATOR_LANES
    // The counter at 0 leaves every stage's toggle at 0.
    bool cycleStart = true;
    // After 16 steps from counter 0, stage 5 has received one input, half a pair, so the following
    // run fails this test and goes stage by stage.
    for (const auto& stage : stages)
        cycleStart = cycleStart && stage.getToggle() == 0;
    if (numSteps % 32 == 0 && cycleStart && cpu_features::hasAvx2())
        return cascadeInRegisters (stages, input, numSteps, output);
#endif
    return processStageByStage (input, numSteps, output);
}

int DecimatorCascade::processStageByStage (const double* input, int numSteps, double* output) noexcept
{
    // Each stage's output count is the next one's input count: 32 steps give 16, 8, 4, 2 and
    // finally 1.
    int count = stages[0].processBlock (input, half.data(), numSteps);
    count = stages[1].processBlock (half.data(), quarter.data(), count);
    count = stages[2].processBlock (quarter.data(), eighth.data(), count);
    count = stages[3].processBlock (eighth.data(), sixteenth.data(), count);
    return stages[4].processBlock (sixteenth.data(), output, count);
}
