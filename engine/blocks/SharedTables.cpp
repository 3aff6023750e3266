/*
 * Builds the tanh, decibel and compressor tables on first use and hands out references to them.
 * Each function keeps its table in a local static, so the first call pays for the building and
 * later calls return the same object. The float tanh table is rounded from the double one, so
 * asking for it first builds both.
 */
#include "engine/blocks/SharedTables.h"

#include <cmath>
#include <cstddef>

namespace
{
constexpr double tanhStep = 0.0001;
constexpr double minimumDecibels = -320.0;
constexpr double maximumDecibels = 100.0;
constexpr double decibelStep = 0.001;
constexpr int compressorTableSize = 32768;
constexpr double compressorFullScale = 32767.0;
constexpr double compressorRangeDb = 40.0;
} // namespace

namespace SharedTables
{
template<>
const LookupTable& tanh<double>()
{
    static const auto table = LookupTable::makeTanh (tanhStep);
    return table;
}

// Each float entry is the double entry rounded, exactly what a float table
// computes itself: rounding the shared double table saves every tanh call.
template<>
const FloatLookupTable& tanh<float>()
{
    static const auto table = FloatLookupTable::roundedFrom (tanh<double>());
    return table;
}

const LookupTable& decibelToGain()
{
    static const auto table = LookupTable::makeDecibelToGain (minimumDecibels, maximumDecibels, decibelStep);
    return table;
}

const std::vector<double>& compressorDecibels()
{
    static const auto table = []
    {
        std::vector<double> entries ((std::size_t) compressorTableSize);
        // Entry 0 takes the floor value because the logarithm of 0 is minus infinity; entry 1 is
        // about -90.3 dB and entry 32767 is 0 dB.
        for (int i = 0; i < compressorTableSize; ++i)
            entries[(std::size_t) i] = i == 0 ? minimumDecibels : 20.0 * std::log10 (i / compressorFullScale);
        return entries;
    }();
    return table;
}

const std::vector<double>& compressorGains()
{
    static const auto table = []
    {
        std::vector<double> entries ((std::size_t) compressorTableSize);
        // Entry 0 is a gain of 1 and entry 32767 is 10^-2 = 0.01, 40 dB down.
        for (int i = 0; i < compressorTableSize; ++i)
            entries[(std::size_t) i] = std::pow (10.0, -(i / compressorFullScale) * compressorRangeDb / 20.0);
        return entries;
    }();
    return table;
}
} // namespace SharedTables
