#include "engine/blocks/DecibelTable.h"
#include "engine/blocks/InterpolatedTable.h"
#include "engine/blocks/LookupTable.h"
#include "engine/blocks/PrewarpTable.h"
#include "engine/blocks/ReferenceRates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <tuple>
#include <vector>

namespace TablesTest
{

namespace
{
constexpr double pi = 3.14159265358979323846;

//==============================================================================
// InterpolatedTable

TEST (InterpolatedTable, HandWorkedHermiteValues)
{
    // Tangents 1, 0, -1; the Hermite value at 0.5 is 0.125 + 0.5 = 0.625, and
    // 0.625 again at 1.5 by symmetry. Resolution 0.5 gives ceil (2 / 0.5) = 4
    // entries at 0, 0.5, 1 and 1.5.
    const std::array<double, 3> xs { 0.0, 1.0, 2.0 };
    const std::array<double, 3> ys { 0.0, 1.0, 0.0 };
    const InterpolatedTable table (xs.data(), ys.data(), 3, true, 2048, 0.5);

    ASSERT_EQ (table.getNumEntries(), 4);

    struct Case
    {
        double x, expected;
    };
    const Case cases[] = {
        { 0.5, 0.625 },  { 0.25, 0.3125 }, // halfway between entries 0 and 1
        { 1.0, 1.0 },    { 1.25, 0.8125 }, // halfway between 1 and 0.625
        { 1.75, 0.625 }, // past the last entry: held, not interpolated
    };
    for (const auto& c : cases)
        EXPECT_NEAR (table.lookup (c.x), c.expected, 1e-15) << "x = " << c.x;
}

TEST (InterpolatedTable, EndsReturnExactBreakpointValues)
{
    const std::array<double, 4> xs { -1.0, 0.3, 0.5, 2.0 };
    const std::array<double, 4> ys { 0.1234567, 5.0, -2.0, 7.654321 };
    const InterpolatedTable table (xs.data(), ys.data(), 4, true, 2048, 0.001);

    for (double x : { -1.0, -1.5, -1.0e300, -std::numeric_limits<double>::infinity() })
        EXPECT_EQ (table.lookup (x), ys.front()) << x;
    for (double x : { 2.0, 2.5, 1.0e300, std::numeric_limits<double>::infinity() })
        EXPECT_EQ (table.lookup (x), ys.back()) << x;
    EXPECT_EQ (table.lookup (std::numeric_limits<double>::quiet_NaN()), ys.front());
}

TEST (InterpolatedTable, ReproducesStraightLinesAndQuadraticsInside)
{
    // Central-difference tangents are exact for a line everywhere and for a
    // quadratic on even spacing away from the one-sided end tangents, so the
    // table then only adds its own linear-interpolation error f'' h^2 / 8.
    std::array<double, 9> xs {}, line {}, quadratic {};
    for (int i = 0; i < 9; ++i)
    {
        xs[(size_t) i] = 0.25 * i;
        line[(size_t) i] = 3.0 * xs[(size_t) i] - 1.0;
        quadratic[(size_t) i] = xs[(size_t) i] * xs[(size_t) i];
    }
    const double resolution = 0.001;
    const InterpolatedTable lineTable (xs.data(), line.data(), 9, true, 4096, resolution);
    const InterpolatedTable quadraticTable (xs.data(), quadratic.data(), 9, true, 4096, resolution);

    std::mt19937 random (1);
    std::uniform_real_distribution<double> anywhere (0.0, 1.999), inner (0.25, 1.75);
    for (int i = 0; i < 1000; ++i)
    {
        const double x = anywhere (random);
        EXPECT_NEAR (lineTable.lookup (x), 3.0 * x - 1.0, 1e-12) << x;

        const double y = inner (random);
        EXPECT_NEAR (quadraticTable.lookup (y), y * y, 2.0 * resolution * resolution / 8.0 + 1e-12) << y;
    }
}

TEST (InterpolatedTable, SizeFollowsResolutionOrTheEntryLimit)
{
    // The voice's cutoff curve: 0..1 at 0.001 gives 1000 entries.
    const std::array<double, 5> cutoffXs { 0.0, 0.2, 0.5, 0.8, 1.0 };
    const std::array<double, 5> cutoffYs { 0.0, 39.0, 204.0, 469.0, 617.0 };
    const InterpolatedTable cutoff (cutoffXs.data(), cutoffYs.data(), 5, true, 2048, 0.001);
    EXPECT_EQ (cutoff.getNumEntries(), 1000);
    EXPECT_DOUBLE_EQ (cutoff.getEntriesPerUnit(), 1000.0);

    // 46.6..21500 Hz at 0.5 Hz would need 42907 entries: the limit spreads
    // exactly 2048 over the whole range.
    const std::array<double, 3> xs { 46.6, 1000.0, 21500.0 };
    const std::array<double, 3> ys { 46.6, 1000.0, 21500.0 }; // a line: entries equal their abscissa
    const InterpolatedTable limited (xs.data(), ys.data(), 3, true, 2048, 0.5);
    ASSERT_EQ (limited.getNumEntries(), 2048);
    const double spacing = (21500.0 - 46.6) / 2048.0;
    EXPECT_DOUBLE_EQ (limited.getEntriesPerUnit(), 1.0 / spacing);
    EXPECT_NEAR (limited.getEntry (0), 46.6, 1e-9);
    EXPECT_NEAR (limited.getEntry (2047), 46.6 + 2047.0 * spacing, 1e-9);
    EXPECT_NEAR (limited.lookup (10000.0), 10000.0, 1e-9);
}

TEST (InterpolatedTable, BuildFollowsChangedBreakpoints)
{
    std::array<double, 2> xs { 0.0, 1.0 };
    std::array<double, 2> ys { 0.0, 1.0 };
    InterpolatedTable table (xs.data(), ys.data(), 2, false, 2048, 0.01);
    ys[1] = 3.0;
    table.build();
    EXPECT_NEAR (table.lookup (0.5), 1.5, 1e-12);
}

//==============================================================================
// LookupTable and DecibelTable

TEST (LookupTable, EntryCountsOfTheEngineTables)
{
    struct Case
    {
        const char* name;
        int count;
        int expected;
    };
    const Case cases[] = {
        { "tanh 0.01", LookupTable::makeTanh (0.01).getNumEntries(), 1200 },
        { "tanh 0.0001", LookupTable::makeTanh (0.0001).getNumEntries(), 120000 },
        { "float tanh 0.0001", FloatLookupTable::makeTanh (0.0001).getNumEntries(), 120000 },
        { "exp -10..1", LookupTable::makeExp (-10.0, 1.0, 0.01).getNumEntries(), 1100 },
        { "gain -320..100", LookupTable::makeDecibelToGain (-320.0, 100.0, 0.001).getNumEntries(), 420000 },
        { "meter", DecibelTable (0.0446683592150963, 1.9952623149688795, 0.01).getNumEntries(), 196 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.count, c.expected) << c.name;
}

TEST (LookupTable, FollowsItsFunctionWithinTheInterpolationError)
{
    // Linear interpolation errs by at most max |f''| step^2 / 8.
    const double step = 0.01;
    const auto tanhTable = LookupTable::makeTanh (step);
    const auto floatTanhTable = FloatLookupTable::makeTanh (step);
    const auto expTable = LookupTable::makeExp (-10.0, 1.0, step);
    const auto gainTable = LookupTable::makeDecibelToGain (-40.0, 20.0, step);

    std::mt19937 random (2);
    std::uniform_real_distribution<double> tanhX (-5.99, 5.99), expX (-9.99, 0.99), decibels (-39.99, 19.99);
    const double tanhBound = 0.7699 * step * step / 8.0 + 1e-15; // max |tanh''| = 4 / (3 sqrt 3)
    const double ln10Over20 = std::log (10.0) / 20.0;

    for (int i = 0; i < 2000; ++i)
    {
        const double t = tanhX (random);
        EXPECT_NEAR (tanhTable.lookup (t), std::tanh (t), tanhBound) << t;
        EXPECT_NEAR (floatTanhTable.lookup ((float) t), std::tanh ((float) t), tanhBound + 2e-7) << t;

        const double e = expX (random);
        EXPECT_NEAR (expTable.lookup (e), std::exp (e), std::exp (e + step) * step * step / 8.0 + 1e-15) << e;

        const double d = decibels (random);
        const double gain = std::pow (10.0, d / 20.0);
        EXPECT_NEAR (gainTable.lookup (d), gain,
                     gain * std::exp (ln10Over20 * step) * ln10Over20 * ln10Over20 * step * step / 8.0 + 1e-15)
            << d;
    }

    EXPECT_NEAR (LookupTable::makeDecibelToGain (-320.0, 100.0, 0.001).lookup (0.0), 1.0, 1e-12);
}

TEST (LookupTable, ClampsOutsideItsDomain)
{
    const auto table = LookupTable::makeTanh (0.01);
    EXPECT_EQ (table.lookup (-6.0), table.getEntry (0));
    EXPECT_EQ (table.lookup (-100.0), table.getEntry (0));
    EXPECT_EQ (table.lookup (std::numeric_limits<double>::quiet_NaN()), table.getEntry (0));
    EXPECT_EQ (table.lookup (6.0), table.getEntry (1199));
    EXPECT_EQ (table.lookup (1.0e300), table.getEntry (1199));
    EXPECT_NEAR (table.getEntry (0), std::tanh (-6.0), 1e-15);
    EXPECT_NEAR (table.getEntry (1199), std::tanh (12.0 * 1199 / 1200 - 6.0), 1e-15);
}

TEST (DecibelTable, MeterTablePositionsUseTheRequestedStep)
{
    // 196 entries spread (max - min) / 196 apart, but read as if 0.01 apart:
    // reading at min + 0.01 i gives the entry computed at min + i range / 196.
    const double min = 0.0446683592150963, max = 1.9952623149688795;
    const DecibelTable meter (min, max, 0.01);
    const double spacing = (max - min) / 196.0;

    EXPECT_NEAR (meter.lookup (min), -27.0, 1e-9);
    EXPECT_NEAR (meter.lookup (0.0), -27.0, 1e-9);
    for (int i : { 1, 50, 100, 150, 194 })
        EXPECT_NEAR (meter.lookup (min + 0.01 * i), 20.0 * std::log10 (min + i * spacing), 1e-9) << i;

    // Positions from 195 on hold the last entry, as does everything from max up.
    const double last = 20.0 * std::log10 (min + 195 * spacing);
    EXPECT_NEAR (meter.lookup (min + 0.01 * 195.02), last, 1e-12);
    EXPECT_NEAR (meter.lookup (max), last, 1e-12);
    EXPECT_NEAR (meter.lookup (10.0), last, 1e-12);
}

TEST (DecibelTable, GainsAtOrBelowTheSmallestGiveTheFloor)
{
    const DecibelTable table (0.0, 1.0, 0.01);
    EXPECT_EQ (table.getEntry (0), -320.0);
    EXPECT_EQ (table.lookup (-1.0), -320.0);
    EXPECT_NEAR (table.lookup (0.5), 20.0 * std::log10 (0.5), 1e-12);
}

//==============================================================================
// PrewarpTable

TEST (PrewarpTable, HoldsPrewarpedFrequenciesPerWholeHertz)
{
    struct Case
    {
        double factor;
        int expectedCount;
    };
    for (const Case c : { Case { 1.0, 22050 }, Case { 2.0, 44100 } })
    {
        PrewarpTable table;
        table.build (referenceRates(), c.factor);
        ASSERT_EQ (table.getNumEntries(), c.expectedCount);

        const double rate = 44100.0 * c.factor;
        for (int hz : { 0, 1, 1000, 10000, c.expectedCount - 1 })
        {
            const double expected = std::tan (pi * hz / rate) * 2.0 * rate;
            EXPECT_NEAR (table.getEntry (hz), expected, std::abs (expected) * 1e-7) << hz;
        }

        EXPECT_EQ (table.lookup (1000.9f), table.getEntry (1000));
        EXPECT_EQ (table.lookup (-3.0f), table.getEntry (0));
        EXPECT_EQ (table.lookup (1.0e9f), table.getEntry (c.expectedCount - 1));
        EXPECT_EQ (table.lookup ((float) c.expectedCount), table.getEntry (c.expectedCount - 1));
        EXPECT_EQ (table.lookup (std::numeric_limits<float>::quiet_NaN()), table.getEntry (0));
    }
}
} // namespace

namespace
{
// Positions for the block lookups: the ends of the tables below and values
// next to them, NaN, the infinities, far beyond, and wide random values, in
// random order.
std::vector<double> blockLookupPositions (std::mt19937& random)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    std::vector<double> x;
    for (const double special :
         { -6.0, 6.0, -10.0, 0.33, 0.0, -1.0, nan, infinity, -infinity, 1.0e300, -1.0e300, std::nextafter (6.0, 0.0),
           std::nextafter (0.33, 0.0), std::nextafter (-6.0, 0.0), std::nextafter (-10.0, 0.0) })
        x.push_back (special);
    std::uniform_real_distribution<double> wide (-12.0, 12.0);
    for (int i = 0; i < 20000; ++i)
        x.push_back (wide (random));
    std::shuffle (x.begin(), x.end(), random);
    return x;
}

// lookupBlock over the first values of x (rounded to T) in blocks whose
// length is and is not a multiple of four, against lookup one value at a
// time, bit for bit; names the first that differs.
template<typename T>
::testing::AssertionResult blockLookupMatchesOneAtATime (const BasicLookupTable<T>& table, const std::vector<double>& x)
{
    for (const int length : { 0, 1, 3, 4, 7, 64, 1000, (int) x.size() })
    {
        std::vector<T> block (x.begin(), x.begin() + length);
        table.lookupBlock (block.data(), length);
        for (int i = 0; i < length; ++i)
        {
            const T expected = table.lookup ((T) x[(std::size_t) i]);
            if (std::memcmp (&block[(std::size_t) i], &expected, sizeof (T)) != 0)
                return ::testing::AssertionFailure() << "length " << length << ": x " << x[(std::size_t) i] << " gives "
                                                     << block[(std::size_t) i] << ", not " << expected;
        }
    }
    return ::testing::AssertionSuccess();
}
} // namespace

// The block lookup (four lanes at a time where the processor has AVX2)
// against lookup one value at a time, bit for bit, in both precisions: inside
// the range, at and beyond both ends, NaN and the infinities, over tables
// whose range is and is not a whole number of steps.
TEST (LookupTable, BlockLookupMatchesOneValueAtATimeBitForBit)
{
    std::mt19937 random (5);
    const auto check = [&random] (const char* name, const LookupTable& table, const FloatLookupTable& floatTable)
    {
        const auto x = blockLookupPositions (random);
        EXPECT_TRUE (blockLookupMatchesOneAtATime (table, x)) << name;
        EXPECT_TRUE (blockLookupMatchesOneAtATime (floatTable, x)) << name << " (float)";
    };
    check ("tanh", LookupTable::makeTanh (0.0001), FloatLookupTable::makeTanh (0.0001));
    check ("exp over an uneven range", LookupTable::makeExp (-10.0, 0.33, 0.007),
           FloatLookupTable::makeExp (-10.0, 0.33, 0.007));
    check ("two entries", LookupTable::makeDecibelToGain (-1.0, 0.0, 0.6),
           FloatLookupTable::makeDecibelToGain (-1.0, 0.0, 0.6));

    // Ends that one clamped interpolation would not reproduce (-0 plus 0 is
    // +0; an infinite difference times 0 is NaN) keep the one-at-a-time form.
    const auto withEnds = [] (double first, double last) {
        return [first, last] (double x) { return x <= -6.0 ? first : x > 5.85 ? last : std::sin (x); };
    };
    for (const auto& [name, first, last, exact] :
         { std::tuple { "-0 first", -0.0, 1.0, false }, std::tuple { "-0 last", 1.0, -0.0, false },
           std::tuple { "+0 ends", 0.0, 0.0, true },
           std::tuple { "infinite first", -std::numeric_limits<double>::infinity(), 1.0, false } })
    {
        const auto table = LookupTable::makeFromFunction (-6.0, 6.0, 0.1, withEnds (first, last));
        EXPECT_EQ (table.readsFourLanesExactly(), exact) << name;
        check (name, table, FloatLookupTable::roundedFrom (table));
    }
    EXPECT_TRUE (LookupTable::makeTanh (0.0001).readsFourLanesExactly());
    EXPECT_TRUE (FloatLookupTable::makeTanh (0.0001).readsFourLanesExactly());
}

} // namespace TablesTest
