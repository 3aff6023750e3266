#include "engine/core/CoreTestSupport.h"

#include <VelmoraParameterIds.h>

#include <gtest/gtest.h>

#include <string>

namespace CoreSoftClipBoundTest
{

// "Limiter Soft Clip" promises the host samples within full scale. The
// clipper bounds the engine's 44100 Hz samples, but the conversion to the
// host's rate rebuilds the peaks between them, and the limiter's crossfades
// mix the unclipped signal in: neither may take a host sample beyond 1.

namespace
{
void set (VelmoraCore& core, ParamId index, double plain, double normalised)
{
    core.setParameter (index, EngineParameterValue::fromPlain (plain, normalised));
}

// Everything that adds level at its top: the filter open and resonant, the
// distortion driven hard at +24 dB, a +24 dB low band, the delay (dry and
// echo at full level), the reverb and the chorus, and +24 dB of make-up gain
// into the clipper. The limiter and the clipper are left to the caller.
void makeLoud (VelmoraCore& core, int quality)
{
    struct Setting
    {
        ParamId index;
        double plain, normalised;
    };
    const Setting settings[] = {
        { ParamId::cutoff, 100.0, 1.0 },          { ParamId::resonance, 100.0, 1.0 },
        { ParamId::accent, 100.0, 1.0 },          { ParamId::distortionActive, 1.0, 1.0 },
        { ParamId::distortionDrive, 100.0, 1.0 }, { ParamId::distortionVolume, 24.0, 1.0 },
        { ParamId::eqActive, 1.0, 1.0 },          { ParamId::eqLowGain, 24.0, 1.0 },
        { ParamId::delayActive, 1.0, 1.0 },       { ParamId::delayFx, 50.0, 0.5 },
        { ParamId::reverbActive, 1.0, 1.0 },      { ParamId::chorusActive, 1.0, 1.0 },
        { ParamId::limiterGain, 24.0, 1.0 },      { ParamId::processingQuality, (double) quality, quality / 3.0 },
    };
    for (const auto& setting : settings)
        set (core, setting.index, setting.plain, setting.normalised);
}

// Accented notes across three octaves, each 0.1 s.
StereoRender playLoudNotes (VelmoraCore& core, double rateHz)
{
    StereoRender out;
    for (const int note : { 28, 40, 52, 45 })
    {
        core.queueNoteOn (note, 127);
        const auto part = renderCore (core, (int) std::lround (0.1 * rateHz));
        core.queueNoteOff (note);
        out.left.insert (out.left.end(), part.left.begin(), part.left.end());
        out.right.insert (out.right.end(), part.right.begin(), part.right.end());
    }
    return out;
}

float peakOfBoth (const StereoRender& out, int from = 0, int to = -1)
{
    return std::max (peakOf (out.left, from, to), peakOf (out.right, from, to));
}

std::string where (double rateHz, int quality)
{
    return std::to_string ((int) rateHz) + " Hz, quality " + std::to_string (quality);
}
} // namespace

TEST (VelmoraCoreSoftClip, NoHostSampleExceedsFullScaleAtAnyRateOrQuality)
{
    // Exact and interpolating converters, up and down, and the engine's own
    // rate, where only the oversampled clipper's filters could overshoot.
    for (const double rate : { 44100.0, 22050.0, 48000.0, 96000.0, 192000.0, 47999.0, 4000.0 })
        for (const int quality : { 0, 1, 2, 3 })
        {
            VelmoraCore core;
            makeLoud (core, quality);
            set (core, ParamId::limiterActive, 1.0, 1.0);
            set (core, ParamId::limiterSoftClip, 1.0, 1.0);
            prepareCore (core, rate);
            const auto out = playLoudNotes (core, rate);
            EXPECT_LE (peakOfBoth (out), 1.0f) << where (rate, quality);
            EXPECT_GT (peakOfBoth (out), 0.95f) << where (rate, quality) << ": the material reaches full scale";
        }
}

TEST (VelmoraCoreSoftClip, WithoutTheClipperTheSameMaterialGoesBeyondFullScale)
{
    // So the bound above is the clipper's, not the material's.
    VelmoraCore core;
    makeLoud (core, 1);
    set (core, ParamId::limiterActive, 1.0, 1.0);
    prepareCore (core, 96000.0);
    EXPECT_GT (peakOfBoth (playLoudNotes (core, 96000.0)), 2.0f);
}

TEST (VelmoraCoreSoftClip, TheLimitersCrossfadesStayWithinFullScale)
{
    for (const double rate : { 44100.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        VelmoraCore core;
        makeLoud (core, 1);
        set (core, ParamId::limiterSoftClip, 1.0, 1.0);
        prepareCore (core, rate);
        const int tenMs = (int) std::lround (0.01 * rate);

        // On as a loud note starts: 10 ms held dry, then 10 ms fading in.
        core.queueNoteOn (33, 127);
        set (core, ParamId::limiterActive, 1.0, 1.0);
        const auto switchedOn = renderCore (core, 4 * tenMs);
        EXPECT_LE (peakOfBoth (switchedOn), 1.0f);
        EXPECT_GT (peakOfBoth (switchedOn, 0, tenMs), 0.95f) << "the held part is loud";

        // Off: 10 ms fading out, then the unclipped signal again, which the
        // bound no longer holds once the clipper's last samples have left
        // the converters.
        set (core, ParamId::limiterActive, 0.0, 0.0);
        const auto switchedOff = renderCore (core, 4 * tenMs);
        EXPECT_LE (peakOfBoth (switchedOff, 0, tenMs), 1.0f);
        EXPECT_GT (peakOfBoth (switchedOff, 2 * tenMs), 1.5f);
    }
}

} // namespace CoreSoftClipBoundTest
