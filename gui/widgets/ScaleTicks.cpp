/*
 * Turns a pattern string into tick flags: "-x-" gives count 3, majors at 0 and 2, and hasMajor
 * set.
 */
#include "gui/widgets/ScaleTicks.h"

ScaleTicks ScaleTicks::parse (const juce::String& pattern)
{
    ScaleTicks ticks;
    ticks.count = juce::jmin (pattern.length(), maximumCount);

    for (int index = 0; index < ticks.count; ++index)
    {
        ticks.major[(size_t) index] = pattern[index] == '-';
        ticks.hasMajor = ticks.hasMajor || ticks.major[(size_t) index];
    }

    return ticks;
}
