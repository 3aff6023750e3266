#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** The tick pattern of a scale decoration: one tick per character, "-" a
    major tick and any other character a minor one, at most 32 ticks. */
struct ScaleTicks
{
    static constexpr int maximumCount = 32;

    static ScaleTicks parse (const juce::String& pattern);

    bool isMajor (int index) const noexcept { return major[(size_t) index]; }

    std::array<bool, maximumCount> major {};
    int count = 0;
    bool hasMajor = false;
};
