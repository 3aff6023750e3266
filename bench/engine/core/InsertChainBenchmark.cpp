#include "engine/core/InsertChain.h"
#include "support/StereoBlocks.h"

#include <benchmark/benchmark.h>

#include <vector>

// The chain's own work around its inserts: one second at 44100 Hz through
// all five slots, switched on and faded in before the measurement, each
// insert a bare gain, in the blocks of the core (at most 32 pairs).

namespace
{
// The chain with every insert a bare gain, as processInBlocks runs an effect.
struct ChainOfGains
{
    InsertChain chain;

    void processBlock (float* left, float* right, int count) noexcept
    {
        chain.processBlock (left, right, count,
                            [] (int, float* runLeft, float* runRight, int n) noexcept
                            {
                                for (int i = 0; i < n; ++i)
                                {
                                    runLeft[i] *= 0.999f;
                                    runRight[i] *= 0.999f;
                                }
                            });
    }
};

void chainAroundItsInsertsOneSecond (benchmark::State& state)
{
    ChainOfGains effect;
    effect.chain.putAtRest();
    for (int insert = 0; insert < InsertChain::numInserts; ++insert)
        effect.chain.setActive (insert, true);

    constexpr int rate = 44100;
    const std::vector<float> inputLeft ((std::size_t) rate, 0.25f), inputRight ((std::size_t) rate, -0.25f);
    std::vector<float> left ((std::size_t) rate), right ((std::size_t) rate);
    // Past every hold and fade-in.
    processInBlocks (effect, inputLeft, inputRight, InsertChain::maximumBlockSize, left, right);

    for (auto _ : state)
        processInBlocks (effect, inputLeft, inputRight, InsertChain::maximumBlockSize, left, right);
}
} // namespace

BENCHMARK (chainAroundItsInsertsOneSecond)->Unit (benchmark::kMillisecond);
