#include "engine/core/CoreTestSupport.h"

#include <VelmoraParameterIds.h>

#include <gtest/gtest.h>

#include <random>

namespace VelmoraCoreTest
{

// The engine as a whole: silence, block-size independence, note logic,
// bypass and suspension (pitch and time at each host rate have their own file).

TEST (VelmoraCore, RendersExactZerosWithoutNotes)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        VelmoraCore core;
        prepareCore (core, rate);
        const auto out = renderCore (core, (int) rate / 2);
        EXPECT_EQ (peakOf (out.left), 0.0f) << rate;
        EXPECT_EQ (peakOf (out.right), 0.0f) << rate;
    }
}

TEST (VelmoraCore, OneBlockEqualsRandomBlockSplits)
{
    for (const double rate : { 44100.0, 48000.0 })
    {
        VelmoraCore whole, split;
        prepareCore (whole, rate, 4096);
        prepareCore (split, rate, 4096);

        constexpr int length = 12000;
        std::vector<float> wholeLeft (length), wholeRight (length), splitLeft (length), splitRight (length);

        whole.queueNoteOn (45, 120);
        whole.render (wholeLeft.data(), wholeRight.data(), length, false);

        split.queueNoteOn (45, 120);
        std::mt19937 random (7);
        for (int start = 0; start < length;)
        {
            const auto count = std::min (length - start, (int) (random() % 700));
            split.render (splitLeft.data() + start, splitRight.data() + start, count, false);
            start += count;
        }

        EXPECT_EQ (wholeLeft, splitLeft) << rate;
        EXPECT_EQ (wholeRight, splitRight) << rate;
    }
}

TEST (VelmoraCore, HostBypassRendersSilenceAndSuspensionPassesInputThrough)
{
    VelmoraCore core;
    prepareCore (core, 44100.0);
    core.queueNoteOn (40, 100);
    EXPECT_EQ (peakOf (renderCore (core, 4410, 512, true).left), 0.0f);

    core.suspend();
    EXPECT_EQ (peakOf (renderCore (core, 4410).left), 0.0f);
    core.resume (ContentKind::calibration);
    EXPECT_GT (peakOf (renderCore (core, 4410).left), 0.0f);
}

TEST (VelmoraCore, NotesLegatoAndRelease)
{
    VelmoraCore core;
    prepareCore (core, 44100.0);
    auto& voice = core.getVoice();

    // Two note-ons of one note in one slice sound once, with the later velocity.
    core.queueNoteOn (48, 10);
    core.queueNoteOn (48, 127);
    renderCore (core, 64);
    EXPECT_EQ (voice.getCurrentNote(), 48);
    EXPECT_TRUE (voice.isAccented());

    // A second key glides; releasing it goes back to the first one.
    core.queueNoteOn (52, 10);
    renderCore (core, 64);
    EXPECT_EQ (voice.getCurrentNote(), 52);
    EXPECT_TRUE (voice.isAccented()) << "a legato note below the threshold keeps the accent";
    core.queueNoteOff (52);
    renderCore (core, 64);
    EXPECT_EQ (voice.getCurrentNote(), 48);

    // A note-on and two note-offs in one slice remove the note twice.
    core.queueNoteOn (48, 100);
    core.queueNoteOff (48);
    core.queueNoteOff (48);
    renderCore (core, 64);
    core.queueNoteOn (60, 10);
    renderCore (core, 64);
    EXPECT_FALSE (voice.isAccented()) << "with no key held the next note retriggers without accent";
}

TEST (VelmoraCore, SustainKeepsTheNoteAndTheNextKeySlides)
{
    VelmoraCore core;
    prepareCore (core, 44100.0);
    auto& voice = core.getVoice();

    core.setSustain (true);
    core.queueNoteOn (40, 100);
    renderCore (core, 64);
    core.queueNoteOff (40);
    renderCore (core, 64);
    EXPECT_TRUE (voice.isSlidePending());

    core.queueNoteOn (43, 10);
    renderCore (core, 64);
    EXPECT_TRUE (voice.isAccented()) << "the sustained note makes the next one legato";
}

TEST (VelmoraCore, OrderChangeFadesOutSwapsHoldsAndFadesBackIn)
{
    VelmoraCore core;
    prepareCore (core, 44100.0);
    core.queueNoteOn (45, 100);
    renderCore (core, 22050);

    core.setParameter (ParamId::fxChainOrder, EngineParameterValue::fromPlain (43210, 1.0));
    const auto out = renderCore (core, 4000, 4000);

    // 10 ms fade (441 samples), 10 ms hold (442), 10 ms fade in (441).
    EXPECT_EQ (peakOf (out.left, 445, 880), 0.0f);
    EXPECT_GT (peakOf (out.left, 1400, 4000), 0.0f);
    EXPECT_EQ (InsertChain::digitsOf (43210), (std::array<int, 5> { 4, 3, 2, 1, 0 }));
    EXPECT_EQ (InsertChain::digitsOf (1234), (std::array<int, 5> { 0, 1, 2, 3, 4 }));
    EXPECT_EQ (InsertChain::digitsOf (98765), (std::array<int, 5> { -1, -1, -1, -1, -1 }));
}

TEST (VelmoraCore, KeepsItsConvertersForARateTheyCannotServe)
{
    for (const double refused : { 999.0, 768001.0, 0.0, std::nan ("") })
    {
        VelmoraCore core;
        prepareCore (core, 48000.0);
        core.prepare (refused, 512, true, false);
        core.queueNoteOn (69, 100);
        const auto out = renderCore (core, 48000 * 5 / 2);
        EXPECT_NEAR (measurePitchHz (out.left, 48000, 48000 * 5 / 2, 48000.0), 440.0, pitchToleranceHz) << refused;
    }
}

TEST (VelmoraCore, TheChainRunsItsInsertsInTheUsersOrder)
{
    // A +24 dB equalizer band before a hard limiter is held down; the same
    // band after the limiter is not. So the louder of the two renders shows
    // which order ran.
    auto peakWithOrder = [] (int order)
    {
        VelmoraCore core;
        core.setParameter (ParamId::eqLowGain, EngineParameterValue::fromPlain (24.0, 1.0)); // low band gain
        core.setParameter (ParamId::eqLowFreq, EngineParameterValue::fromPlain (100.0, 0.2)); // at 100 Hz
        core.setParameter (ParamId::limiterThreshold,
                           EngineParameterValue::fromPlain (-30.0, 0.375)); // limiter threshold
        core.setParameter (ParamId::limiterRatio, EngineParameterValue::fromPlain (40.0, 1.0)); // ratio
        core.setParameter (ParamId::eqActive, EngineParameterValue::fromPlain (1.0, 1.0));
        core.setParameter (ParamId::limiterActive, EngineParameterValue::fromPlain (1.0, 1.0));
        core.setParameter (ParamId::fxChainOrder, EngineParameterValue::fromPlain (order, 1.0));
        prepareCore (core, 44100.0);
        core.queueNoteOn (33, 100);
        const auto out = renderCore (core, 44100);
        return peakOf (out.left, 22050, 44100);
    };

    const auto equalizerFirst = peakWithOrder (1234); // equalizer, ..., limiter
    const auto limiterFirst = peakWithOrder (43210); // limiter, ..., equalizer
    EXPECT_GT (limiterFirst, equalizerFirst * 2.0f);
}

} // namespace VelmoraCoreTest
