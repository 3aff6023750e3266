#include "instrument/patterns/PatternBank.h"

#include "framework/threads/ThreadRole.h"

PatternBank::PatternBank (const juce::String& bankName) : name (bankName)
{
    for (auto& pattern : patterns)
    {
        pattern.onChange = [this] (const Pattern& changed)
        {
            const auto index = indexOf (&changed);

            if (index >= 0 && onPatternChanged)
                onPatternChanged (*this, index);
        };
    }
}

PatternBank::~PatternBank() = default;

Pattern* PatternBank::getPattern (int index) noexcept
{
    return juce::isPositiveAndBelow (index, numPatterns) ? &patterns[(size_t) index] : nullptr;
}

const Pattern* PatternBank::getPattern (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, numPatterns) ? &patterns[(size_t) index] : nullptr;
}

int PatternBank::indexOf (const Pattern* pattern) const noexcept
{
    for (int i = 0; i < numPatterns; ++i)
        if (&patterns[(size_t) i] == pattern)
            return i;

    return -1;
}

void PatternBank::copyPatternsFrom (const PatternBank& other)
{
    ThreadRole::assertMessageThread();

    for (int i = 0; i < numPatterns; ++i)
        patterns[(size_t) i] = other.patterns[(size_t) i];
}
