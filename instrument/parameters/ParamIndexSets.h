#pragma once

#include <VelmoraParameterIds.h>
#include <juce_core/juce_core.h>

#include <initializer_list>

/** The framework keeps sets of parameter indices as juce::SparseSet<int> of
    half-open ranges (content types, host slots); these make them of the
    product's named ranges. */
inline juce::Range<int> indexRangeOf (const ParamRange& range)
{
    return { range.beginIndex(), range.endIndex() };
}

inline juce::SparseSet<int> indexSetOf (std::initializer_list<ParamRange> ranges)
{
    juce::SparseSet<int> set;
    for (const auto& range : ranges)
        set.addRange (indexRangeOf (range));
    return set;
}
