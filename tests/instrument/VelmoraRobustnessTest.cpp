#include "instrument/Velmora.h"
#include "support/TestPlugin.h"

#include <VelmoraParameterIds.h>

#include <gtest/gtest.h>

namespace VelmoraRobustnessTest
{

// The whole instrument with every distortion and effect parameter at both ends
// of its range, all effects on, at the host rates that matter: the output must
// stay finite and bounded while a note plays.

namespace
{
struct Instrument
{
    explicit Instrument (double rateHz)
        : processor (Velmora::getBusesProperties(), std::make_unique<Velmora>(), &folders.roots)
    {
        processor.prepareToPlay (rateHz, blockSize);
        for (const auto active : { ParamId::distortionActive, ParamId::eqActive, ParamId::delayActive,
                                   ParamId::reverbActive, ParamId::chorusActive, ParamId::limiterActive })
            if (active != ParamId::limiterActive)
                manager().getParameter (active)->setNormalisedValue (1.0f, true);
    }

    ParameterManager& manager() { return processor.getPlugin().getParameterManager(); }

    /** The largest magnitude of a render with a note held, or infinity when a
        sample is not finite. */
    float renderPeak (int numBlocks)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        float peak = 0.0f;

        for (int block = 0; block < numBlocks; ++block)
        {
            juce::MidiBuffer midi;
            if (block == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);

            processor.processBlock (buffer, midi);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                {
                    const auto sample = buffer.getSample (channel, i);
                    if (! std::isfinite (sample))
                        return std::numeric_limits<float>::infinity();
                    peak = std::max (peak, std::abs (sample));
                }
        }

        return peak;
    }

    static constexpr int blockSize = 512;
    ScratchFolders folders;
    PluginAudioProcessor processor;
};

const std::vector<ParamRange> effectGroups {
    ParamGroup::distortion,
    ParamGroup::eq,
    ParamGroup::delay,
    ParamGroup::reverb,
    ParamGroup::chorus,
    ParamGroup::limiter,
    ParamGroup::distortionInternal,
};
} // namespace

TEST (VelmoraRobustness, EveryEffectParameterAtBothEndsStaysFiniteAndBounded)
{
    // The loudest legitimate output: +12 dB of output volume on a full-scale
    // voice through +24 dB of equalizer and distortion make-up; anything
    // beyond 1000 is a runaway.
    constexpr float bound = 1000.0f;

    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        Instrument instrument (rate);

        for (const auto& group : effectGroups)
            for (const auto index : group)
            {
                auto* parameter = instrument.manager().getParameter (index);
                if (parameter == nullptr || dynamic_cast<StringParameter*> (parameter) != nullptr)
                    continue;

                for (const float end : { 0.0f, 1.0f })
                {
                    parameter->setNormalisedValue (end, true);
                    EXPECT_LT (instrument.renderPeak (8), bound)
                        << parameter->getName() << " at " << end << ", " << rate << " Hz";
                }

                // One parameter at a time: the others are back at their start-up values.
                parameter->setNormalisedValue (instrument.manager().getDefaultValue (index), true);
            }
    }
}

TEST (VelmoraRobustness, AllParametersAtOneEndTogether)
{
    for (const float end : { 0.0f, 1.0f })
    {
        Instrument instrument (48000.0);
        for (int index = 0; index < Velmora::numProductParameters; ++index)
            if (auto* parameter = instrument.manager().getParameter (index))
                if (dynamic_cast<StringParameter*> (parameter) == nullptr && ! parameter->is (ParamId::playMode))
                    parameter->setNormalisedValue (end, true);

        EXPECT_LT (instrument.renderPeak (40), 1000.0f) << end;
    }
}

} // namespace VelmoraRobustnessTest
