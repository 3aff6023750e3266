#include "engine/blocks/SharedTables.h"
#include "engine/core/BlockLimits.h"
#include "engine/effects/chorus/WindowedSincInterpolator.h"
#include "engine/effects/distortion/ExtendedDistortion.h"
#include "engine/effects/distortion/OverloadDistortion.h"
#include "engine/effects/distortion/RATDistortion.h"
#include "engine/oscillator/MirelOscillator.h"
#include "engine/voice/VoiceFilter.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace SharedTablesTest
{

// The shared tables read back their closed forms (within the interpolation
// error of their step), and instances that reach them first from several
// threads at once all read one complete table; blocks whose drawn curves
// and tables are the same for every instance build them only once.

TEST (SharedTables, LookupsFollowTheirClosedForms)
{
    for (const double x : { -7.0, -6.0, -2.5, -0.12345, 0.0, 0.3, 1.0, 3.999, 5.9999, 6.5 })
    {
        const double expected = std::tanh (std::min (6.0, std::max (-6.0, x)));
        EXPECT_NEAR (SharedTables::tanh<double>().lookup (x), expected, 1.0e-8) << "tanh " << x;
        EXPECT_NEAR (SharedTables::tanh<float>().lookup ((float) x), expected, 1.0e-6) << "float tanh " << x;
    }

    for (const double decibels : { -320.0, -100.0, -6.0206, -0.0005, 0.0, 12.3456, 40.0, 99.9 })
    {
        const double expected = std::pow (10.0, decibels / 20.0);
        EXPECT_NEAR (SharedTables::decibelToGain().lookup (decibels) / expected, 1.0, 1.0e-8) << decibels << " dB";
    }

    const auto& decibels = SharedTables::compressorDecibels();
    const auto& gains = SharedTables::compressorGains();
    ASSERT_EQ (decibels.size(), 32768u);
    ASSERT_EQ (gains.size(), 32768u);
    EXPECT_EQ (decibels[0], -320.0);
    for (const std::size_t i : { 1u, 100u, 16384u, 32767u })
    {
        const double x = (double) i / 32767.0;
        EXPECT_NEAR (decibels[i], 20.0 * std::log10 (x), 1.0e-9) << i;
        EXPECT_NEAR (gains[i], std::pow (10.0, -2.0 * x), 1.0e-12) << i;
    }
}

TEST (SharedTables, EveryEntryIsItsPlainFormulaBitForBit)
{
    // The tables are built with shortcuts (tanh's odd symmetry, the float
    // table rounded from the double one); every entry must still be the
    // value the plain formula gives, or renders would change.
    const auto& tanhTable = SharedTables::tanh<double>();
    const auto& floatTanhTable = SharedTables::tanh<float>();
    const int tanhCount = tanhTable.getNumEntries();
    ASSERT_EQ (tanhCount, 120000);
    ASSERT_EQ (floatTanhTable.getNumEntries(), tanhCount);
    for (int i = 0; i < tanhCount; ++i)
    {
        const double plain = std::tanh (12.0 * i / tanhCount - 6.0);
        ASSERT_EQ (tanhTable.getEntry (i), plain) << "tanh entry " << i;
        ASSERT_EQ (floatTanhTable.getEntry (i), (float) plain) << "float tanh entry " << i;
    }
    // Same positions too: a lookup between entries interpolates alike.
    for (const double x : { -6.5, -5.99995, -1.23456789, 0.0, 0.00005, 2.5, 5.99999, 7.0 })
        EXPECT_EQ (floatTanhTable.lookup ((float) x), FloatLookupTable::makeTanh (0.0001).lookup ((float) x)) << x;

    const auto& gains = SharedTables::decibelToGain();
    ASSERT_EQ (gains.getNumEntries(), 420000);
    for (int i = 0; i < gains.getNumEntries(); ++i)
        ASSERT_EQ (gains.getEntry (i), std::pow (10.0, (-320.0 + i * 420.0 / 420000) / 20.0)) << "gain entry " << i;

    const auto& decibels = SharedTables::compressorDecibels();
    const auto& compressorGains = SharedTables::compressorGains();
    for (std::size_t i = 1; i < decibels.size(); ++i)
    {
        ASSERT_EQ (decibels[i], 20.0 * std::log10 ((double) i / 32767.0)) << "compressor dB entry " << i;
        ASSERT_EQ (compressorGains[i], std::pow (10.0, -((double) i / 32767.0) * 40.0 / 20.0))
            << "compressor gain entry " << i;
    }
}

TEST (SharedTables, FirstUseFromManyThreadsBuildsOneTable)
{
    constexpr int numThreads = 8;
    std::array<const LookupTable*, numThreads> seen {};
    std::array<double, numThreads> read {};
    std::vector<std::thread> threads;

    for (int t = 0; t < numThreads; ++t)
        threads.emplace_back (
            [&, t]
            {
                seen[(std::size_t) t] = &SharedTables::decibelToGain();
                read[(std::size_t) t] = seen[(std::size_t) t]->lookup (99.999);
            });

    for (auto& thread : threads)
        thread.join();

    for (int t = 0; t < numThreads; ++t)
    {
        EXPECT_EQ (seen[(std::size_t) t], seen[0]);
        EXPECT_NEAR (read[(std::size_t) t] / std::pow (10.0, 99.999 / 20.0), 1.0, 1.0e-8);
    }
}

TEST (SharedTables, LaterInstancesOfTableBlocksBuildNoCurves)
{
    if (! AllocationCounter::isCounting())
        GTEST_SKIP() << "this build counts no allocations";

    struct Case
    {
        const char* name;
        std::function<std::shared_ptr<void>()> construct;
        int ownTables; // small tables read at every step, kept per instance
    };
    const Case cases[] = {
        { "RATDistortion", [] { return std::make_shared<RATDistortion>(); }, 0 },
        { "OverloadDistortion", [] { return std::make_shared<OverloadDistortion>(); }, 0 },
        { "ExtendedDistortion", [] { return std::make_shared<ExtendedDistortion> (BlockLimits::distortion); }, 0 },
        { "VoiceFilter", [] { return std::make_shared<VoiceFilter>(); }, 0 },
        { "MirelOscillator", [] { return std::make_shared<MirelOscillator>(); }, 2 },
        { "WindowedSincInterpolator", [] { return std::make_shared<WindowedSincInterpolator>(); }, 0 },
    };

    for (const auto& c : cases)
    {
        const auto first = c.construct();
        const auto before = AllocationCounter::onThisThread();
        // make_shared allocates the block itself once; its curves must not add to that.
        const auto second = c.construct();
        EXPECT_EQ (AllocationCounter::onThisThread() - before, 1 + c.ownTables) << c.name;
    }

    const WindowedSincInterpolator one, other;
    EXPECT_EQ (one.getRow (0), other.getRow (0));
}

} // namespace SharedTablesTest
