#pragma once

#include "instrument/patterns/Pattern.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

// Small builders shared by the pattern file tests.
namespace PatternTestKit
{
inline void setWords (Pattern& pattern, std::initializer_list<std::int32_t> words)
{
    int i = 0;

    for (auto word : words)
        pattern.getStep (i++).store (word);

    pattern.setLength ((int) words.size());
}

inline std::vector<std::int32_t> playedWords (const Pattern& pattern)
{
    std::vector<std::int32_t> words;

    for (int i = 0; i < pattern.getLength(); ++i)
        words.push_back (pattern.getStep (i).load());

    return words;
}

// A pattern unlike the defaults in every field, to show that a refused read
// left all of it alone.
inline void fillRecognisably (Pattern& pattern)
{
    pattern.setName ("Keep Me");
    pattern.setDetails ({ { "Acid", "Dark" }, "Ann Example", "Rolling" });
    pattern.setRate (4);
    pattern.setModifier (2);
    pattern.setShuffle (0.3f);
    pattern.setStepLength (0.9f);
    setWords (pattern, { 0x309, 0x41e, 0x300, 0x5b8, 0x207 });
}

inline bool sameEverything (const Pattern& a, const Pattern& b)
{
    if (a.getName() != b.getName() || a.getDetails() != b.getDetails() || ! a.playsSameAs (b))
        return false;

    for (int i = 0; i < Pattern::maxSteps; ++i)
        if (a.getStep (i).load() != b.getStep (i).load())
            return false;

    return true;
}

// Whether every step word is one the editors could have written.
inline bool allWordsValid (const Pattern& pattern)
{
    for (int i = 0; i < Pattern::maxSteps; ++i)
        if (makeValidStepWord (pattern.getStep (i).load()) != pattern.getStep (i).load())
            return false;

    return true;
}
} // namespace PatternTestKit
