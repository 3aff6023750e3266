#pragma once

#include "tools/hostkit/HostedPlugin.h"
#include "tools/hostkit/RenderSession.h"

#include <gtest/gtest.h>

/** The built bundle, loaded the way a host loads it. */
inline juce::File builtBundle()
{
    return juce::File (VELMORA_TEST_BUNDLE);
}

inline std::unique_ptr<HostedPlugin> loadBuiltBundle (double sampleRateHz = 48000.0, int blockSize = 512)
{
    juce::String error;
    auto plugin = HostedPlugin::load (builtBundle(), sampleRateHz, blockSize, error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}

/** The largest absolute sample of a buffer, or infinity when any sample is not finite. */
inline float peakOrInfinity (const juce::AudioBuffer<float>& audio)
{
    float peak = 0.0f;
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const auto sample = audio.getSample (channel, i);
            if (! std::isfinite (sample))
                return std::numeric_limits<float>::infinity();
            peak = std::max (peak, std::abs (sample));
        }
    return peak;
}
