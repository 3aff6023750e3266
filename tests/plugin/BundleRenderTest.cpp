/*
 * Renders the built plug-in with no MIDI input and expects every output sample to be exactly zero,
 * first over a grid of rates and fixed block sizes, then with changing block sizes while the
 * host's transport plays.
 */
#include "plugin/BundleFixture.h"
#include "tools/hostkit/StateParameters.h"

namespace BundleRenderTest
{

// Rendering at the rates and block sizes that hosts use.

TEST (BundleRender, SilentWithoutNotesAtEveryRateAndBlockSize)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (const int blockSize : { 1, 64, 512, 4096 })
        {
            // A fresh instance for each of the twelve combinations, so that no state carries over
            // from one to the next.
            auto plugin = loadBuiltBundle (rate, blockSize);
            ASSERT_NE (plugin, nullptr);
            plugin->prepare (rate, blockSize, false);

            RenderSession session (*plugin);
            session.setBlockSizes (BlockSizePattern::fixed (blockSize));
            RenderOutput output;
            // A quarter of a second at each rate: 11025 samples at 44100 Hz, which is no multiple
            // of 64, 512 or 4096.
            ASSERT_TRUE (session.render ((int64_t) (rate * 0.25), output).wasOk());
            EXPECT_EQ (output.audio.getNumChannels(), 2);
            EXPECT_EQ (peakOrInfinity (output.audio), 0.0f) << rate << " Hz, blocks of " << blockSize;
        }
}

TEST (BundleRender, SilentWithVaryingBlockSizesIncludingEmptyBlocks)
{
    auto plugin = loadBuiltBundle (48000.0, 1024);
    ASSERT_NE (plugin, nullptr);
    plugin->prepare (48000.0, 1024, false);
    // The default scene plays its patterns while the host plays; without
    // them nothing may sound.
    ASSERT_TRUE (setParameterInState (*plugin, "Play Mode", "External").wasOk());

    RenderSession session (*plugin);
    // The largest size, 1024, equals the block size given to prepare and must not exceed it; the
    // zeros stand for empty blocks, one of them first.
    auto pattern = BlockSizePattern::fromSizes ({ 0, 1, 17, 1024, 0, 333, 64, 2 });
    ASSERT_TRUE (pattern.has_value());
    session.setBlockSizes (*pattern);
    session.getPlayHead().setPlaying (true);

    RenderOutput output;
    ASSERT_TRUE (session.render (24000, output).wasOk());
    // The empty blocks must neither add samples nor cut the render short.
    EXPECT_EQ (output.audio.getNumSamples(), 24000);
    EXPECT_EQ (peakOrInfinity (output.audio), 0.0f);
}

} // namespace BundleRenderTest
