#include "plugin/BundleFixture.h"

#include <set>

// The sequencer played from the host's transport, heard at MIDI out: every
// step sends its vibrato controller, so the steps of the (empty) selected
// pattern show where the clock puts them.

namespace
{
constexpr double rateHz = 44100.0;

/** The samples at which the plug-in sent a vibrato controller. */
std::set<int64_t> vibratoOnsets (const RenderOutput& output)
{
    std::set<int64_t> onsets;
    for (const auto& event : output.midiOutput)
        if (event.message.isControllerOfType (1))
            onsets.insert (event.samplePosition);
    return onsets;
}

RenderOutput playSequencer (int blockSize, double startQuarterNotes, int numSamples)
{
    auto plugin = loadBuiltBundle (rateHz, blockSize);
    EXPECT_NE (plugin, nullptr);
    if (plugin == nullptr)
        return {};
    plugin->prepare (rateHz, blockSize, false);

    RenderSession session (*plugin);
    session.setBlockSizes (BlockSizePattern::fixed (blockSize));
    auto& playHead = session.getPlayHead();
    playHead.setSampleRate (rateHz);
    playHead.setTempoBpm (120.0);
    playHead.setPositionSamples (playHead.samplesOfQuarterNotes (startQuarterNotes));
    playHead.setPlaying (true);

    RenderOutput output;
    EXPECT_TRUE (session.render (numSamples, output).wasOk());
    return output;
}
} // namespace

TEST (BundleSequencer, StepsReachMidiOutOnTheirSampleAtAnyBlockSize)
{
    // 120 BPM, "1/16": step N starts at ceil (N x 5512.5).
    for (const int blockSize : { 64, 4096 })
    {
        const auto output = playSequencer (blockSize, 0.0, 24000);
        EXPECT_EQ (vibratoOnsets (output), (std::set<int64_t> { 0, 5513, 11025, 16538, 22050 }))
            << "blocks of " << blockSize;

        // Before the first step: the all-notes-off of the switch to Sequencer.
        ASSERT_FALSE (output.midiOutput.empty());
        EXPECT_TRUE (output.midiOutput.front().message.isAllNotesOff());
        EXPECT_EQ (output.midiOutput.front().samplePosition, 0);
    }
}

TEST (BundleSequencer, AHostStartingInsideAStepPlaysTheStepAtThatPosition)
{
    // At quarter note 1.3 the host is inside step 5 (1.25 .. 1.5): it plays at
    // the block's first sample and step 6 at quarter note 1.5, 4410 samples on.
    for (const int blockSize : { 64, 4096 })
        EXPECT_EQ (vibratoOnsets (playSequencer (blockSize, 1.3, 6000)), (std::set<int64_t> { 0, 4410 }))
            << "blocks of " << blockSize;
}
