/*
 * Drives the voice to the ends of its settings and past them, and checks that the output stays
 * finite, bounded and free of values too small for a normal float, and that a reset wipes out what
 * was played before. Settings reach the voice through BlockParameterRouting::toVoice or its own
 * setters, then notes are started and frames pulled one at a time from the rig. Tuning takes a
 * separate way, because toVoice refuses the tuning ids. The parameter cases share one fixed note
 * sequence that reports its first failure as text; the random tests share one settings generator
 * fed from a fixed seed.
 */
#include "engine/core/BlockLimits.h"
#include "engine/voice/VoiceTestRig.h"

#include <VelmoraParameterIds.h>

#include "engine/core/BlockParameterRouting.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace VoiceRobustnessTest
{

using voice_test::Rig;

namespace
{
// The loudest the voice gets: the oscillator at 0.0178 into the filter, a resonant peak
// of about +23 dB, the couplings (up to 1 + 1.7 rc with rc <= 1), the accented
// amplitude envelope (0.5 + 0.94 x 5.28) and the output gains 2.52 x 2 stay well below
// this bound; a NaN, an infinity or a runaway state does not.
constexpr double outputBound = 50.0;

// A note sequence that visits the extremes: the lowest and highest notes, accents,
// legato, full bend both ways over 12 semitones, full vibrato, a release.
std::string playExtremes (Rig& rig)
{
    Voice& v = *rig.voice;
    // Renders one stage and returns the first failure as text. NaN compares false with everything,
    // so the bound alone would let it through and isfinite has to be asked first. The smallness
    // test works on the double: 1e-40 is a normal double but lies below FLT_MIN (about 1.18e-38),
    // while an exact zero is accepted as silence.
    auto check = [&rig] (size_t samples, const char* stage) -> std::string
    {
        for (size_t i = 0; i < samples; ++i)
        {
            const double y = rig.frame();
            if (! std::isfinite (y) || std::abs (y) > outputBound)
                return std::string (stage) + ": output " + std::to_string (y) + " at sample " + std::to_string (i);
            // the core hands the output on in single precision
            if (y != 0.0 && std::abs (y) < FLT_MIN)
                return std::string (stage) + ": subnormal output at sample " + std::to_string (i);
        }
        // Taken once, after the stage's last frame: an envelope or the cutoff could have gone
        // non-finite without the output showing it yet.
        const auto s = rig.voice->getSnapshot();
        for (double value : { s.amplitudeEnvelope, s.filterEnvelope, s.accentEnvelope, s.cutoffHz, s.pitchSemitones,
                              s.oscillatorHz, s.glideIncrement })
            if (! std::isfinite (value))
                return std::string (stage) + ": non-finite voice state";
        // An empty string means the stage passed.
        return {};
    };

    std::string failure;
    // Once a stage has failed, later stages render nothing, so the text returned names the first
    // failure. The note and controller calls between the stages still run.
    auto run = [&] (size_t samples, const char* stage)
    {
        if (failure.empty())
            failure = check (samples, stage);
    };

    v.startNote (0, false, false);
    run (4410, "note 0");
    v.startNote (127, false, true);
    run (4410, "note 127 accented");
    // From here on the range is 12 semitones, whatever the caller had set; with the bend at 1 the
    // pitch target moves up a full octave.
    v.setPitchBendRange (12.0);
    v.setPitchBend (1.0);
    v.setModWheel (1.0);
    run (4410, "full bend up, full vibrato");
    // The second argument makes the note legato, the third accents it. The downward bend set next
    // and the full mod wheel stay on until the end of the sequence.
    v.startNote (45, true, true);
    v.setPitchBend (-1.0);
    run (4410, "legato, full bend down");
    v.startNote (127, true, false);
    run (8820, "legato to the top");
    v.release();
    run (8820, "release");
    return failure;
}

// The parameters the core combines into one tuning for the voice.
constexpr ParamRange tuningParameters { ParamId::tuningExtended, ParamId::tuningFine };

// One case: the pair of values toVoice receives for a parameter. The plain value may fall as the
// normalised one rises, as for c21C22DcFilter, which goes from 31.8e-6 at 0 to 7.9e-9 at 1.
struct ParameterEnd
{
    ParamId index;
    double normalised;
    double plain; // the definition table's plain value at that end
};

// std::to_string prints doubles with six decimals, so a plain value of 7.9e-9 reads 0.000000; the
// index and n are what identify such a case.
std::string describe (const ParameterEnd& p)
{
    return "index " + std::to_string (parameterIndexOf (p.index)) + " n " + std::to_string (p.normalised) + " v "
           + std::to_string (p.plain);
}
} // namespace

class VoiceParameterEnds : public ::testing::TestWithParam<ParameterEnd>
{
};

// Moves a single parameter per case and leaves the others as the rig sets them up, so a failure
// points at that parameter.
TEST_P (VoiceParameterEnds, FiniteBoundedAndNoSubnormalOutput)
{
    const auto p = GetParam();
    Rig rig;
    if (tuningParameters.contains (p.index))
        rig.voice->setTuningSemitones (p.plain); // the core passes the combined tuning
    else
        ASSERT_TRUE (BlockParameterRouting::toVoice (*rig.voice, p.index, p.normalised, p.plain)) << describe (p);
    // Without this the value could still be gliding towards its extreme while the first notes
    // play.
    rig.voice->snapSmoothedValues();
    // Comparing with an empty string makes the test report print the stage, value and sample of
    // the failure.
    EXPECT_EQ (playExtremes (rig), "") << describe (p);
}

INSTANTIATE_TEST_SUITE_P (
    BothEnds, VoiceParameterEnds,
    ::testing::Values (
        ParameterEnd { ParamId::waveform, 0, 0 }, ParameterEnd { ParamId::waveform, 1, 1 },
        ParameterEnd { ParamId::tuning, 0, -12 }, ParameterEnd { ParamId::tuning, 1, 12 },
        ParameterEnd { ParamId::cutoff, 0, 0 }, ParameterEnd { ParamId::cutoff, 1, 100 },
        ParameterEnd { ParamId::resonance, 0, 0 }, ParameterEnd { ParamId::resonance, 1, 100 },
        ParameterEnd { ParamId::envmod, 0, 0 }, ParameterEnd { ParamId::envmod, 1, 100 },
        ParameterEnd { ParamId::decay, 0, 0 }, ParameterEnd { ParamId::decay, 1, 100 },
        ParameterEnd { ParamId::accent, 0, 0 }, ParameterEnd { ParamId::accent, 1, 100 },
        ParameterEnd { ParamId::slideTime, 0, 0 }, ParameterEnd { ParamId::slideTime, 1, 100 },
        ParameterEnd { ParamId::resonanceSweepCouple, 0, 0 },
        ParameterEnd { ParamId::resonanceSweepCouple, 1, 1 }, // Res/Sweep Couple
        ParameterEnd { ParamId::sweepAmount, 0, 0 }, ParameterEnd { ParamId::sweepAmount, 1, 100 },
        ParameterEnd { ParamId::envmodAttack, 0, 0 }, ParameterEnd { ParamId::envmodAttack, 1, 100 },
        ParameterEnd { ParamId::accentDecay, 0, 0 }, ParameterEnd { ParamId::accentDecay, 1, 100 },
        ParameterEnd { ParamId::envAccAccVolumeCouple, 0, 0 }, ParameterEnd { ParamId::envAccAccVolumeCouple, 1, 1 },
        ParameterEnd { ParamId::accentVolume, 0, 0 }, ParameterEnd { ParamId::accentVolume, 1, 100 },
        ParameterEnd { ParamId::vibratoSpeed, 0, 0 }, ParameterEnd { ParamId::vibratoSpeed, 1, 100 },
        ParameterEnd { ParamId::vibratoDepth, 0, 0 }, ParameterEnd { ParamId::vibratoDepth, 1, 100 },
        ParameterEnd { ParamId::tm3CutoffTuning, 0, -500 }, ParameterEnd { ParamId::tm3CutoffTuning, 1, 500 },
        ParameterEnd { ParamId::c21C22DcFilter, 0, 31.8e-6 },
        ParameterEnd { ParamId::c21C22DcFilter, 1, 7.9e-9 }, // C21/C22
        ParameterEnd { ParamId::accentFilterEnv, 0, 0 }, ParameterEnd { ParamId::accentFilterEnv, 1, 4000 },
        ParameterEnd { ParamId::accentAmpEnv, 0, 0 }, ParameterEnd { ParamId::accentAmpEnv, 1, 3.5 },
        ParameterEnd { ParamId::c13AccentCapacitor, 0, 1.64e-3 },
        ParameterEnd { ParamId::c13AccentCapacitor, 1, 458e-9 }, ParameterEnd { ParamId::tm5OctaveWidth, 0, 0.9 },
        ParameterEnd { ParamId::tm5OctaveWidth, 1, 1.1 }, ParameterEnd { ParamId::squarePwShift, 0, -100 },
        ParameterEnd { ParamId::squarePwShift, 1, 100 }, ParameterEnd { ParamId::ba662Clicks, 0, 0 },
        ParameterEnd { ParamId::ba662Clicks, 1, 1 }, ParameterEnd { ParamId::ba662Noise, 0, 0 },
        ParameterEnd { ParamId::ba662Noise, 1, 100 }, ParameterEnd { ParamId::pitchBendRange, 0, 0 },
        ParameterEnd { ParamId::pitchBendRange, 1, 12 },
        // beyond the ends: a zero capacitance (a division by zero), NaN and
        // out-of-range values take the behaviour of the nearest end
        ParameterEnd { ParamId::c21C22DcFilter, 1, 0.0 }, ParameterEnd { ParamId::cutoff, NAN, NAN },
        ParameterEnd { ParamId::resonance, 7.0, 700 }, ParameterEnd { ParamId::tm5OctaveWidth, 1, 50.0 },
        ParameterEnd { ParamId::accentFilterEnv, 1, 1e12 }, ParameterEnd { ParamId::pitchBendRange, 1, 1e6 },
        ParameterEnd { ParamId::slideTime, -3.0, -300 }));

TEST (VoiceParameters, IndicesOutsideTheVoiceAreNotHandled)
{
    Voice voice { BlockLimits::voice };
    // The two tuning ids are refused like the rest, which is why the parameter cases send tuning
    // straight to the voice. The ids made from -1 and 1000 cover numbers off both ends of the
    // table.
    for (const auto index :
         { paramIdAt (-1), ParamId::tuningExtended, ParamId::tuningFine, ParamId::calibrationPreset,
           ParamId::distortionActive, ParamId::limiterSoftClip, ParamId::fxChainOrder, paramIdAt (1000) })
        EXPECT_FALSE (BlockParameterRouting::toVoice (voice, index, 0.5, 0.5)) << parameterIndexOf (index);
}

TEST (VoiceParameters, ExtremeNotesAndControllersStayFinite)
{
    Rig rig;
    rig.voice->setPitchBend (1e9); // taken as +1
    rig.voice->setModWheel (-5.0); // taken as 0
    rig.voice->setWaveform (Voice::Waveform::square);
    rig.voice->startNote (500, false, true); // taken as 127
    EXPECT_EQ (rig.voice->getCurrentNote(), 127);
    for (int i = 0; i < 8820; ++i)
        ASSERT_TRUE (std::isfinite (rig.frame())) << i;
    rig.voice->moveToNote (-20); // taken as 0
    EXPECT_EQ (rig.voice->getCurrentNote(), 0);
    for (int i = 0; i < 8820; ++i)
        ASSERT_TRUE (std::isfinite (rig.frame())) << i;
}

//==============================================================================

namespace
{
// Draws once per index in the range and three times more for the controllers, whatever the values
// turn out to be. Two generators in the same state therefore give two voices identical settings,
// which the reset test relies on; an added draw shifts everything drawn after it.
void applyRandomSettings (Voice& voice, std::mt19937& random)
{
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    for (const auto index : ParamRange { ParamId::waveform, ParamId::ba662Noise })
    {
        const double n = unit (random);
        double plain = n;
        switch (index)
        {
            // Switches take only 0 or 1: n = 0.3 gives 0, n = 0.5 gives 1.
            case ParamId::waveform:
            case ParamId::resonanceSweepCouple:
            case ParamId::envAccAccVolumeCouple:
            case ParamId::ba662Clicks: plain = n < 0.5 ? 0.0 : 1.0; break;
            // Meets the table's ends, 31.8e-6 at n = 0 and 7.9e-9 at n = 1, but drops very
            // steeply: n = 0.5 already gives about 15.9e-9.
            case ParamId::c21C22DcFilter: plain = (1.0 - std::pow (n, 1.0 / 2750.0)) * 3.17921e-5 + 7.9e-9; break;
            case ParamId::accentFilterEnv: plain = 4000.0 * n; break;
            // A signed square around 1, finer near the middle: n = 0 gives 0.9, n = 0.25 gives
            // 0.975 and n = 1 gives 1.1.
            case ParamId::tm5OctaveWidth: plain = 1.0 + 0.1 * (2.0 * n - 1.0) * std::abs (2.0 * n - 1.0); break;
            default: break;
        }
        if (tuningParameters.contains (index))
            voice.setTuningSemitones (24.0 * n - 12.0);
        else
            BlockParameterRouting::toVoice (voice, index, n, plain);
    }
    // The draw stays below 1, so this yields whole semitones from 0 to 12; 0.5 gives 6.
    voice.setPitchBendRange (std::floor (13.0 * unit (random)));
    voice.setPitchBend (2.0 * unit (random) - 1.0);
    voice.setModWheel (unit (random));
}
} // namespace

TEST (VoiceRobustness, RandomSettingsAndNotesGiveFiniteBoundedOutput)
{
    // The fixed seed lets a failing trial be repeated on the same build. The generator runs on
    // through all trials, so a trial's settings depend on those before it.
    std::mt19937 random (20240611);
    std::uniform_int_distribution<int> notes (0, 127);
    std::uniform_int_distribution<int> coin (0, 1);
    for (int trial = 0; trial < 25; ++trial)
    {
        // A new rig per trial keeps the state of one trial out of the next.
        Rig rig;
        applyRandomSettings (*rig.voice, random);
        for (int event = 0; event < 6; ++event)
        {
            // The first note of a trial is never legato, as nothing is sounding yet to slide from.
            rig.voice->startNote (notes (random), event > 0 && coin (random) == 1, coin (random) == 1);
            if (coin (random) == 1)
                applyRandomSettings (*rig.voice, random); // parameter changes while sounding
            for (int i = 0; i < 2205; ++i)
            {
                const double y = rig.frame();
                ASSERT_TRUE (std::isfinite (y) && std::abs (y) < outputBound)
                    << "trial " << trial << " event " << event << ": " << y;
            }
        }
        rig.voice->release();
        // The release is checked for finite values only, not against the bound.
        for (int i = 0; i < 4410; ++i)
            ASSERT_TRUE (std::isfinite (rig.frame()));
    }
}

TEST (VoiceRobustness, ResetThenRenderEqualsAFreshVoice)
{
    Rig used, fresh;
    std::mt19937 settings (5);
    applyRandomSettings (*used.voice, settings);
    // Rewinds the generator so that the second voice draws the same settings as the first.
    settings.seed (5);
    applyRandomSettings (*fresh.voice, settings);
    for (auto* rig : { &used, &fresh })
    {
        rig->voice->setNoise (0.5); // the noise generator restarts too
        rig->voice->setDistortionActive (true);
    }

    // Use one voice hard: notes, accents, legato, a release, parameter changes back.
    used.voice->startNote (40, false, true);
    used.render (5000);
    used.voice->startNote (70, true, false);
    used.voice->setSustain (true);
    used.voice->setSlidePending (true);
    used.render (5000);
    used.voice->release();
    used.render (3000);

    // Both voices are reset, so the only difference left between them is that one has been played.
    used.voice->reset();
    fresh.voice->reset();
    for (auto* rig : { &used, &fresh })
    {
        rig->voice->startNote (52, false, true);
        rig->voice->startNote (55, true, false);
    }
    // Read after the two new notes: neither the reset nor those notes may leave the sustain or the
    // pending slide set.
    EXPECT_EQ (used.voice->isSustained(), false);
    EXPECT_EQ (used.voice->isSlidePending(), false);
    // Compares all 20000 samples exactly, with no tolerance, so even a tiny remainder in a filter
    // or smoother that reaches the output fails the test. A NaN fails too, since it never equals
    // itself.
    EXPECT_EQ (used.render (20000), fresh.render (20000));
}

} // namespace VoiceRobustnessTest
