#include "VoiceTestRig.h"

#include "engine/voice/VoiceDistortionInsert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace VoiceBlockTest
{

// Voice::renderFrames against the core's frame (VoiceTestRig) bit for bit
// through a session that exercises every path of the block form: notes,
// accents and slides, the distortion switched on and off (its crossfade holds,
// fades in, rests and fades out inside blocks) at every quality and in every
// model, "Bypass FX", host-bypassed blocks, and releases that run into
// silence inside a block, with blocks of every length from 0 to past the
// voice's own block of 32.
namespace
{
bool sameBits (double a, double b)
{
    return std::memcmp (&a, &b, sizeof (double)) == 0;
}

struct Event
{
    enum Kind
    {
        noteOn,
        accentedNoteOn,
        slideTo,
        release,
        distortionOn,
        distortionOff,
        bypassFxOn,
        bypassFxOff,
        nextQuality,
        nextModel,
        count
    };
};

void apply (int kind, int value, Voice& voice)
{
    switch (kind)
    {
        case Event::noteOn: voice.startNote (value, false, false); break;
        case Event::accentedNoteOn: voice.startNote (value, false, true); break;
        case Event::slideTo: voice.startNote (value, true, false); break;
        case Event::release: voice.release(); break;
        case Event::distortionOn: voice.setDistortionActive (true); break;
        case Event::distortionOff: voice.setDistortionActive (false); break;
        case Event::bypassFxOn: voice.setBypassFx (true); break;
        case Event::bypassFxOff: voice.setBypassFx (false); break;
        case Event::nextQuality: voice.getDistortionInsert().getUnit().setQuality (value % 4); break;
        default: voice.getDistortionInsert().getUnit().setClipperMode (value % 3); break;
    }
}

TEST (VoiceBlocks, RenderFramesMatchesTheCoresFrameBitForBit)
{
    voice_test::Rig perFrame, blocks;
    for (auto* rig : { &perFrame, &blocks })
    {
        rig->openPatch();
        rig->voice->setResonance (0.7);
        rig->voice->setEnvmod (0.6);
        rig->voice->setAccent (0.8);
        rig->voice->setSlideTime (0.4);
        rig->voice->getDistortionInsert().getUnit().setDrive (0.8);
    }

    std::mt19937 random (7);
    std::uniform_int_distribution<int> blockLength (0, 80);
    std::vector<double> block (80);
    int rendered = 0, voicedFrames = 0, silentFrames = 0;
    for (int step = 0; step < 1500; ++step)
    {
        // A release every so often is left to run into silence (about 0.63 s
        // after the envelope has died away).
        const int kind = step % 50 == 25 ? Event::release : (int) (random() % Event::count);
        const int value = 30 + (int) (random() % 50);
        const bool quietStretch = kind == Event::release && random() % 2 == 0;
        apply (kind, value, *perFrame.voice);
        apply (kind, value, *blocks.voice);

        const int stretches = quietStretch ? 400 : 1 + (int) (random() % 8);
        for (int s = 0; s < stretches; ++s)
        {
            const bool bypassed = random() % 10 == 0;
            const int length = blockLength (random);
            const int voiced = blocks.voice->renderFrames (block.data(), length, bypassed);
            ASSERT_GE (voiced, 0);
            ASSERT_LE (voiced, length);
            for (int i = 0; i < length; ++i)
            {
                const bool activeBefore = perFrame.voice->isActive();
                const double expected = perFrame.frame (bypassed);
                ASSERT_EQ (i < voiced, activeBefore) << "frame " << rendered + i;
                if (i < voiced)
                    ASSERT_TRUE (sameBits (block[(std::size_t) i], expected))
                        << "frame " << rendered + i << ": " << block[(std::size_t) i] << " vs " << expected;
            }
            ASSERT_EQ (blocks.voice->isActive(), perFrame.voice->isActive()) << "after frame " << rendered + length;
            rendered += length;
            voicedFrames += voiced;
            silentFrames += length - voiced;
        }
    }
    // The session went through both kinds of frames, many times.
    EXPECT_GT (voicedFrames, 500000);
    EXPECT_GT (silentFrames, 50000);
}
} // namespace

} // namespace VoiceBlockTest
