#include "engine/core/CoreTestSupport.h"
#include "engine/core/EngineParameterTable.h"
#include "engine/voice/VoiceDistortionInsert.h"

#include <VelmoraParameterIds.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace CoreRobustnessTest
{

// The engine under hostile automation: every parameter it receives, set to
// random values (mostly the ends of their ranges) block after block of
// random length, switches toggling, notes coming and going. The output stays
// finite and bounded throughout. And a bad sample that does get in (an
// infinity or a NaN in a block's input or state) breaks at most the block it
// arrives in: the next render call finds the broken state and resets it.

namespace
{
/** The largest legitimate output is far below this: a full-scale voice
    through +24 dB of distortion volume, four equalizer bands at +24 dB on
    one frequency, the chorus at +12 dB and the output at +12 dB is
    2 x 15.85 x 15.85^4 x 4 x 4, about 3e7. A runaway (a loop with a gain
    above 1) passes it within a second and ends in infinities. */
constexpr float runawayLevel = 1.0e8f;

struct Failure
{
    std::string what;
    explicit operator bool() const { return ! what.empty(); }
};

Failure checkBlock (const std::vector<float>& left, const std::vector<float>& right, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
        for (const float x : { left[(size_t) i], right[(size_t) i] })
            if (! std::isfinite (x) || std::abs (x) > runawayLevel)
                return { "sample " + std::to_string (i) + " is " + std::to_string (x) };
    return {};
}

void setPlain (VelmoraCore& core, ParamId index, double plain, double normalised)
{
    core.setParameter (index, EngineParameterValue::fromPlain (plain, normalised));
}
} // namespace

TEST (VelmoraCoreRobustness, RandomAutomationOfEveryParameterStaysFiniteAndBounded)
{
    const auto definitions = engine_parameters::loadDefinitions();
    ASSERT_GT (definitions.size(), (size_t) 100);

    struct Run
    {
        double hostRateHz;
        unsigned seed;
    };

    for (const auto& run : { Run { 44100.0, 1 }, Run { 48000.0, 2 }, Run { 96000.0, 3 }, Run { 44100.0, 4 },
                             Run { 8000.0, 5 }, Run { 22050.0, 6 }, Run { 32000.0, 7 } })
    {
        std::mt19937 random (run.seed);
        std::uniform_real_distribution<double> unit (0.0, 1.0);
        VelmoraCore core;

        const auto setRandom = [&] (const engine_parameters::Definition& d)
        {
            if (ParamRange { ParamId::tuningExtended, ParamId::tuningFine }.contains (d.index))
                core.setTuningSemitones (24.0 * unit (random) - 12.0);
            else
                core.setParameter (d.index, engine_parameters::randomValue (d, random));
        };

        for (const auto& d : definitions)
            setRandom (d);
        core.prepare (run.hostRateHz, 1024, true, true);

        std::vector<float> left (1024), right (1024);
        const auto total = (long) (8.0 * run.hostRateHz);
        long rendered = 0;
        int block = 0;

        while (rendered < total)
        {
            for (const auto& d : definitions)
                if (unit (random) < 0.3)
                    setRandom (d);

            if (random() % 3 == 0)
                core.queueNoteOn (24 + (int) (random() % 48), (int) (random() % 128));
            if (random() % 3 == 0)
                core.queueNoteOff (24 + (int) (random() % 48));
            if (random() % 50 == 0)
                core.allNotesOff();
            if (random() % 10 == 0)
                core.setSustain (random() % 2 == 0);
            if (random() % 10 == 0)
                core.setPitchBend (2.0 * unit (random) - 1.0);
            if (random() % 10 == 0)
                core.setModWheel (unit (random));
            if (random() % 20 == 0)
                core.setTempo (20.0 + 280.0 * unit (random));

            const int numSamples = random() % 2 == 0 ? 1 + (int) (random() % 64) : 64 + (int) (random() % 961);
            std::fill (left.begin(), left.end(), 0.0f);
            std::fill (right.begin(), right.end(), 0.0f);
            core.render (left.data(), right.data(), numSamples, random() % 40 == 0);

            const auto failure = checkBlock (left, right, numSamples);
            ASSERT_FALSE (failure) << failure.what << " in block " << block << " (sample " << rendered
                                   << " of the run), " << run.hostRateHz << " Hz, seed " << run.seed;
            rendered += numSamples;
            ++block;
        }
    }
}

namespace
{
/** A core with the distortion and every insert on, their states in use. */
void prepareEverythingOn (VelmoraCore& core, double hostRateHz)
{
    for (const auto active :
         { ParamId::distortionActive, ParamId::eqActive, ParamId::delayActive, ParamId::reverbActive,
           ParamId::chorusActive, ParamId::limiterActive, ParamId::limiterSoftClip })
        setPlain (core, active, 1, 1.0);
    setPlain (core, ParamId::delayFeedback, 80.0, 0.8); // delay feedback
    setPlain (core, ParamId::delayFbFilterType, 1, 1.0 / 3.0); // through the low-pass
    setPlain (core, ParamId::reverbLateFeedback, 90.0, 0.9); // reverb feedback
    setPlain (core, ParamId::eqLowGain, 12.0, 0.75); // equalizer low band
    prepareCore (core, hostRateHz);
}

/** Renders blocks of 256 with a note held; returns the first failure. */
Failure renderBlocks (VelmoraCore& core, int numBlocks, const std::string& label)
{
    std::vector<float> left (256), right (256);
    for (int block = 0; block < numBlocks; ++block)
    {
        std::fill (left.begin(), left.end(), 0.0f);
        std::fill (right.begin(), right.end(), 0.0f);
        core.render (left.data(), right.data(), 256, false);
        if (auto failure = checkBlock (left, right, 256))
            return { label + ", block " + std::to_string (block) + ": " + failure.what };
    }
    return {};
}

float peakOfBlocks (VelmoraCore& core, int numBlocks)
{
    float peak = 0.0f;
    std::vector<float> left (256), right (256);
    for (int block = 0; block < numBlocks; ++block)
    {
        std::fill (left.begin(), left.end(), 0.0f);
        std::fill (right.begin(), right.end(), 0.0f);
        core.render (left.data(), right.data(), 256, false);
        for (const float x : left)
            peak = std::max (peak, std::abs (x));
    }
    return peak;
}
} // namespace

TEST (VelmoraCoreRobustness, ABadInputSampleBreaksAtMostItsOwnBlock)
{
    // Without a note the core passes its input through the chain, so a bad
    // input sample reaches every insert's memory: the delay's and the
    // reverb's loops, the equalizer's and the chorus's filters, the
    // limiter's detector, the soft clipper's stages.
    for (const double hostRateHz : { 44100.0, 48000.0 })
        for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity() })
        {
            const std::string label = std::to_string ((int) hostRateHz) + " Hz, " + std::to_string (bad);
            VelmoraCore core;
            prepareEverythingOn (core, hostRateHz);

            // Feed loud input so that every insert is awake, then the bad sample.
            std::vector<float> left (256, 0.5f), right (256, -0.5f);
            for (int block = 0; block < 20; ++block)
            {
                std::fill (left.begin(), left.end(), block % 2 == 0 ? 0.5f : -0.5f);
                std::fill (right.begin(), right.end(), block % 2 == 0 ? -0.5f : 0.5f);
                core.render (left.data(), right.data(), 256, false);
            }
            std::fill (left.begin(), left.end(), 0.25f);
            std::fill (right.begin(), right.end(), 0.25f);
            left[100] = bad;
            right[101] = bad;
            core.render (left.data(), right.data(), 256, false);

            // The next blocks are finite, and a note still sounds.
            const auto failure = renderBlocks (core, 400, label);
            EXPECT_FALSE (failure) << failure.what;
            core.queueNoteOn (45, 100);
            EXPECT_GT (peakOfBlocks (core, 40), 0.01f) << label;
        }
}

TEST (VelmoraCoreRobustness, ABrokenDistortionStateIsResetBeforeTheNextBlock)
{
    // A NaN left in the distortion unit's filters and halfband stages, as a
    // bad sample inside the voice would leave it.
    for (const int mode : { 0, 1, 2 })
    {
        VelmoraCore core;
        prepareEverythingOn (core, 44100.0);
        setPlain (core, ParamId::distortionClipperMode, mode, mode / 2.0);
        core.queueNoteOn (40, 100);
        ASSERT_FALSE (renderBlocks (core, 20, "before"));

        double bad = std::numeric_limits<double>::quiet_NaN();
        core.getVoice().getDistortionInsert().getUnit().process (bad);

        const auto failure = renderBlocks (core, 100, "mode " + std::to_string (mode));
        EXPECT_FALSE (failure) << failure.what;
        EXPECT_GT (peakOfBlocks (core, 40), 0.01f) << "mode " << mode << ": the note plays on";
    }
}

} // namespace CoreRobustnessTest
