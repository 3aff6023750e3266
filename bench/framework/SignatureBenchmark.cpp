#include "framework/packages/ModularPower.h"

#include <benchmark/benchmark.h>

// Checking a package's signature: the public-key power on a 2048-bit
// modulus with the exponent 65537, by JUCE's BigInteger arithmetic and by
// ModularPower (whose results equal it). The numbers are random: the time
// depends only on their sizes and the exponent.

namespace
{
constexpr int modulusBits = 2048;
constexpr int publicExponent = 65537;

struct Operands
{
    Operands()
    {
        juce::Random random (2048);
        random.fillBitsRandomly (modulus, 0, modulusBits);
        modulus.setBit (modulusBits - 1);
        modulus.setBit (0);
        random.fillBitsRandomly (base, 0, modulusBits - 1);
    }

    juce::BigInteger modulus, base, exponent { publicExponent };
};

void juceExponentModulo (benchmark::State& state)
{
    const Operands operands;

    for (auto _ : state)
    {
        auto value = operands.base;
        value.exponentModulo (operands.exponent, operands.modulus);
        benchmark::DoNotOptimize (value);
    }
}

void modularPower (benchmark::State& state)
{
    const Operands operands;
    const ModularPower power (operands.modulus);

    for (auto _ : state)
    {
        juce::BigInteger value;
        power.raise (operands.base, operands.exponent, value);
        benchmark::DoNotOptimize (value);
    }
}
} // namespace

BENCHMARK (juceExponentModulo)->Unit (benchmark::kMillisecond);
BENCHMARK (modularPower)->Unit (benchmark::kMicrosecond);
