/*
 * Raises a number to a power modulo an odd modulus by Montgomery multiplication, on 64-bit words
 * with the lowest first. The constructor derives the constants that depend on the modulus alone.
 * With them, raise brings the base into Montgomery form (times R, which is 2^64 to the number of
 * words), squares and multiplies there, and converts back.
 */
#include "framework/packages/ModularPower.h"

#include <algorithm>

namespace
{
using Word = std::uint64_t;
__extension__ typedef unsigned __int128 DoubleWord;
using Words = std::vector<Word>;

// numWords must cover the highest bit, as nothing here checks the index. Bits 32 to 63 land in the
// upper half of word 0; zero has no highest bit and stays all zeros.
Words wordsOf (const juce::BigInteger& value, size_t numWords)
{
    Words words (numWords, 0);
    const auto highestBit = value.getHighestBit();

    for (int bit = 0; bit <= highestBit; bit += 32)
        words[(size_t) bit / 64] |= (Word) value.getBitRangeAsInt (bit, 32) << (bit % 64);

    return words;
}

juce::BigInteger bigIntegerOf (const Words& words)
{
    juce::BigInteger value;

    for (size_t i = words.size(); i-- > 0;)
        for (int half = 1; half >= 0; --half)
            value.setBitRangeAsInt ((int) i * 64 + half * 32, 32, (juce::uint32) (words[i] >> (half * 32)));

    return value;
}

// The highest differing word decides; equal numbers are not below.
bool isBelow (const Word* a, const Word* b, size_t numWords)
{
    for (size_t i = numWords; i-- > 0;)
        if (a[i] != b[i])
            return a[i] < b[i];

    return false;
}

/** a -= b over a's words, giving the borrow out. */
Word subtract (Word* a, const Word* b, size_t numWords)
{
    Word borrow = 0;

    for (size_t i = 0; i < numWords; ++i)
    {
        const auto difference = (DoubleWord) a[i] - b[i] - borrow;
        a[i] = (Word) difference;
        // A negative difference wraps in 128 bits and fills the upper half: 0 - 1 leaves a borrow
        // of 1.
        borrow = (Word) (difference >> 64) != 0 ? 1 : 0;
    }

    return borrow;
}

/** value = 2 value modulo m, for value below m. */
void doubleModulo (Words& value, const Words& m)
{
    Word carry = 0;

    for (auto& word : value)
    {
        const auto next = word >> 63;
        word = (word << 1) | carry;
        carry = next;
    }

    // Twice a value below m is below 2m, so one subtraction is enough. When a bit was carried out
    // of the top word, the subtraction's borrow cancels it.
    if (carry != 0 || ! isBelow (value.data(), m.data(), m.size()))
        subtract (value.data(), m.data(), value.size());
}
} // namespace

ModularPower::ModularPower (const juce::BigInteger& oddModulus)
{
    // Only an odd modulus has an inverse modulo 2^64. 0 and 1 are refused too, so the 1 that the
    // doubling starts from is below the modulus.
    if (oddModulus.isNegative() || ! oddModulus[0] || oddModulus.getHighestBit() < 1)
        return;

    const auto numWords = (size_t) oddModulus.getHighestBit() / 64 + 1;
    modulus = wordsOf (oddModulus, numWords);

    // Newton's iteration doubles the correct low bits each step: 1 bit
    // (every odd number is its own inverse modulo 2), then 2, 4, ... 64.
    Word inverse = 1;
    // With a lowest word of 3, the first step gives 1 * (2 - 3) = -1, and 3 * -1 = -3 is 1 modulo
    // 4.
    for (int step = 0; step < 6; ++step)
        inverse *= 2 - modulus[0] * inverse;
    inverseNegated = ~inverse + 1;

    // R and R^2 modulo the modulus by doubling from 1.
    montgomeryOne.assign (numWords, 0);
    montgomeryOne[0] = 1;
    for (size_t bit = 0; bit < numWords * 64; ++bit)
        doubleModulo (montgomeryOne, modulus);

    // As many doublings again multiply R by R.
    montgomerySquare = montgomeryOne;
    for (size_t bit = 0; bit < numWords * 64; ++bit)
        doubleModulo (montgomerySquare, modulus);
}

// Gives a * b / R modulo the modulus, for a and b below it. The work is done in scratch, which
// needs n + 2 words, so product may be the same object as a or b.
void ModularPower::multiply (const Words& a, const Words& b, Words& product, Words& scratch) const
{
    // Coarsely integrated operand scanning: one word of b at a time, each
    // followed by one word's reduction, in n + 2 words.
    const auto n = modulus.size();
    const auto* x = a.data();
    const auto* y = b.data();
    const auto* m = modulus.data();
    auto* t = scratch.data();
    std::fill (t, t + n + 2, Word (0));

    for (size_t i = 0; i < n; ++i)
    {
        const auto factorB = y[i];
        Word carry = 0;

        for (size_t j = 0; j < n; ++j)
        {
            // This cannot overflow: the largest product plus two full words is exactly 2^128 - 1.
            const auto sum = (DoubleWord) x[j] * factorB + t[j] + carry;
            t[j] = (Word) sum;
            carry = (Word) (sum >> 64);
        }

        auto sum = (DoubleWord) t[n] + carry;
        t[n] = (Word) sum;
        t[n + 1] = (Word) (sum >> 64);

        // This factor makes the lowest word of t + factor * m zero, so the loop below can store
        // each word one place lower, which divides by 2^64.
        const Word factor = t[0] * inverseNegated;
        sum = (DoubleWord) factor * m[0] + t[0];
        carry = (Word) (sum >> 64);

        for (size_t j = 1; j < n; ++j)
        {
            sum = (DoubleWord) factor * m[j] + t[j] + carry;
            t[j - 1] = (Word) sum;
            carry = (Word) (sum >> 64);
        }

        sum = (DoubleWord) t[n] + carry;
        t[n - 1] = (Word) sum;
        t[n] = t[n + 1] + (Word) (sum >> 64);
    }

    // The sum lies below twice the modulus: one subtraction at most.
    if (t[n] != 0 || ! isBelow (t, m, n))
        subtract (t, m, n);

    product.assign (t, t + n);
}

bool ModularPower::raise (const juce::BigInteger& base, const juce::BigInteger& exponent,
                          juce::BigInteger& result) const
{
    if (! isValid() || base.isNegative() || exponent.isNegative())
        return false;

    const auto n = modulus.size();

    if (base.getHighestBit() >= (int) (n * 64))
        return false;

    const auto baseWords = wordsOf (base, n);

    // multiply relies on operands below the modulus, so a larger base is refused rather than
    // reduced.
    if (! isBelow (baseWords.data(), modulus.data(), n))
        return false;

    Words scratch (n + 2), power, montgomeryBase;
    // base * R^2 / R leaves base * R.
    multiply (baseWords, montgomerySquare, montgomeryBase, scratch);

    // Left to right over the exponent's bits; x^0 is 1.
    power = montgomeryOne;

    // For exponent 5, binary 101, power goes 1, x, x^2, x^4, x^5. Exponent 0 skips the loop.
    for (int bit = exponent.getHighestBit(); bit >= 0; --bit)
    {
        multiply (power, power, power, scratch);

        if (exponent[bit])
            multiply (power, montgomeryBase, power, scratch);
    }

    // Multiplying by a plain 1 divides the remaining R out.
    Words one (n, 0);
    one[0] = 1;
    multiply (power, one, power, scratch);
    result = bigIntegerOf (power);
    return true;
}
