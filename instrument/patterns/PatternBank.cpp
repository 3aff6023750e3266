/*
 * Keeps a fixed array of patterns, forwards their edits to one listener by slot index, and
 * converts the whole set to and from a tree. The constructor ties each pattern's callback to the
 * bank. Pattern assignment leaves callbacks alone, so copying or loading contents keeps that tie
 * and sends no notification. In the tree, a pattern's slot is given by its child position alone.
 */
#include "instrument/patterns/PatternBank.h"

#include "framework/threads/ThreadRole.h"
#include "instrument/patterns/PatternText.h"

#include <algorithm>
#include <vector>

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

// Compares addresses, so a copy with equal contents gives -1, as does null.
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

juce::ValueTree PatternBank::toTree (bool withNames) const
{
    juce::ValueTree tree (name);
    juce::ValueTree list ("Patterns");

    for (const auto& pattern : patterns)
        list.appendChild (pattern.toCompactTree (withNames), nullptr);

    tree.appendChild (list, nullptr);
    return tree;
}

bool PatternBank::fromTree (const juce::ValueTree& tree)
{
    if (name.isEmpty() || ! PatternText::hasType (tree, name))
        return false;

    const auto list = PatternText::childOfType (tree, "Patterns");

    if (! list.isValid())
        return false;

    // Read aside first, so that one damaged pattern leaves the whole bank as it was.
    const auto count = std::min (list.getNumChildren(), numPatterns);
    std::vector<Pattern> read ((size_t) count);

    for (int i = 0; i < count; ++i)
    {
        // Starts from the current pattern because readCompactTree keeps the present name when the
        // tree has none.
        read[(size_t) i] = patterns[(size_t) i];

        if (! read[(size_t) i].readCompactTree (list.getChild (i)))
            return false;
    }

    // Reached only when every child has been read; with 10 children, slots 10 to 47 stay as they
    // are.
    for (int i = 0; i < count; ++i)
        patterns[(size_t) i] = read[(size_t) i];

    return true;
}
