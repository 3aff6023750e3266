#include "plugin/BareHostStateEdit.h"
#include "plugin/BundleFixture.h"
#include "plugin/barehost/BareModule.h"
#include "plugin/barehost/BarePlugin.h"
#include "plugin/barehost/ProcessCall.h"
#include "support/AllocationCounter.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace BundleOversizeBlockTest
{

// A host may pass a block longer than the maximum it set up, and it sends
// each event and parameter change once, in the block where it falls. The
// plug-in renders such a block in pieces of the size it was prepared for,
// each with its own events and parameter points, so that nothing the host
// sent is lost and the sound is that of the same input in blocks of the
// prepared size.

using namespace BareHost;

namespace
{
constexpr double rateHz = 48000.0;
constexpr Steinberg::int32 preparedBlock = 512;
constexpr Steinberg::int16 pitch = 45;

/** Product parameters set through the state, as (name, value). */
using Settings = std::vector<std::pair<juce::String, juce::String>>;

/** Keys played straight by the voice (the play mode is not a host parameter). */
const Settings keysToTheVoice { { "Play Mode", "External" } };

/** A bare host's instance of the bundle with the settings, set up for blocks
    of 512 and processing. */
struct Instance
{
    explicit Instance (BareModule& module, const Settings& settings = keysToTheVoice)
    {
        std::string error;
        plugin = BarePlugin::create (module, {}, error);
        EXPECT_NE (plugin, nullptr) << error;
        if (plugin == nullptr)
            return;

        for (const auto& [name, value] : settings)
            EXPECT_TRUE (setParameterInBareState (*plugin, name, value)) << name;
        EXPECT_TRUE (plugin->start (rateHz, preparedBlock));
        volume = plugin->findParameter ("Output Volume");
        cutoff = plugin->findParameter ("Cutoff");
        EXPECT_TRUE (volume && cutoff);
    }

    std::unique_ptr<BarePlugin> plugin;
    std::optional<Steinberg::Vst::ParamID> volume, cutoff;
};

/** A stretch of input on the host's timeline: events and parameter points
    at sample positions from its start. */
struct Timeline
{
    Steinberg::int32 lengthSamples = 0;
    std::vector<Steinberg::Vst::Event> events;
    std::vector<ParameterPoint> points;
};

/** What came out, on the same timeline. */
struct Rendered
{
    std::vector<float> left, right;
    std::vector<std::pair<Steinberg::int32, Steinberg::int16>> noteOns, noteOffs; // position, pitch
    std::vector<ParameterPoint> parameterChanges;
    bool allAccepted = true;
};

/** Renders the timeline in blocks of the given sizes, over and over, cutting
    its events and points as a host cuts them. */
Rendered render (BarePlugin& plugin, const Timeline& timeline, const std::vector<Steinberg::int32>& blockSizes)
{
    Rendered rendered;
    size_t next = 0;
    for (Steinberg::int32 start = 0, blockSize = 0; start < timeline.lengthSamples; start += blockSize)
    {
        blockSize = blockSizes[next++ % blockSizes.size()];
        BlockInput block;
        block.numSamples = std::min (blockSize, timeline.lengthSamples - start);
        for (auto e : timeline.events)
            if (e.sampleOffset >= start && e.sampleOffset < start + block.numSamples)
            {
                e.sampleOffset -= start;
                block.events.push_back (e);
            }
        for (auto point : timeline.points)
            if (point.sampleOffset >= start && point.sampleOffset < start + block.numSamples)
            {
                point.sampleOffset -= start;
                block.parameterChanges.push_back (point);
            }

        const auto output = plugin.process (block);
        rendered.allAccepted = rendered.allAccepted && output.result == Steinberg::kResultOk;
        rendered.left.insert (rendered.left.end(), output.channels[0].begin(), output.channels[0].end());
        rendered.right.insert (rendered.right.end(), output.channels[1].begin(), output.channels[1].end());
        for (const auto& e : output.events)
        {
            if (e.type == Steinberg::Vst::Event::kNoteOnEvent)
                rendered.noteOns.emplace_back (start + e.sampleOffset, e.noteOn.pitch);
            if (e.type == Steinberg::Vst::Event::kNoteOffEvent)
                rendered.noteOffs.emplace_back (start + e.sampleOffset, e.noteOff.pitch);
        }
        for (auto point : output.parameterChanges)
        {
            point.sampleOffset += start;
            rendered.parameterChanges.push_back (point);
        }
    }
    return rendered;
}

float peakOf (const Rendered& rendered, size_t from, size_t to)
{
    float peak = 0.0f;
    for (size_t i = from; i < std::min (to, rendered.left.size()); ++i)
        peak = std::max ({ peak, std::abs (rendered.left[i]), std::abs (rendered.right[i]) });
    return peak;
}

/** Parameter points ordered by position, then id, as (position, id, value). */
std::vector<std::tuple<Steinberg::int32, Steinberg::Vst::ParamID, double>> sorted (
    const std::vector<ParameterPoint>& points)
{
    std::vector<std::tuple<Steinberg::int32, Steinberg::Vst::ParamID, double>> ordered;
    for (const auto& point : points)
        ordered.emplace_back (point.sampleOffset, point.id, point.value);
    std::sort (ordered.begin(), ordered.end());
    return ordered;
}

class BundleOversizeBlock : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_NE (module.factory(), nullptr) << module.error(); }

    BareModule module { HostedPlugin::getBundleLibrary (builtBundle()).getFullPathName().toStdString() };
};
} // namespace

TEST_F (BundleOversizeBlock, OutputVolumeSetToZeroInALongBlockAppliesThere)
{
    Instance instance (module);
    ASSERT_NE (instance.plugin, nullptr);

    // A note held from the start; at 700 samples into a block of 1024, the
    // output volume goes to its lowest (minus infinity).
    Timeline timeline;
    timeline.lengthSamples = 3 * preparedBlock;
    timeline.events = { noteOn (0, pitch) };
    const auto before = render (*instance.plugin, timeline, { preparedBlock });
    ASSERT_GT (peakOf (before, 0, before.left.size()), 0.01f);

    Timeline silenced;
    silenced.lengthSamples = 1024;
    silenced.points = { { *instance.volume, 700, 0.0 } };
    const auto longBlock = render (*instance.plugin, silenced, { 1024 });
    EXPECT_TRUE (longBlock.allAccepted);
    EXPECT_GT (peakOf (longBlock, 0, 512), 0.01f) << "the note sounds until the change";

    Timeline aSecondLater;
    aSecondLater.lengthSamples = (Steinberg::int32) rateHz;
    const auto after = render (*instance.plugin, aSecondLater, { preparedBlock });
    EXPECT_LT (peakOf (after, after.left.size() - preparedBlock, after.left.size()), 1.0e-6f)
        << "the output volume applied";
    EXPECT_EQ (parameterInBareState (*instance.plugin, "Output Volume"), juce::String ("-320"))
        << "the state holds the lowest output volume";
}

TEST_F (BundleOversizeBlock, ANoteOffInALongBlockEndsTheNote)
{
    Instance instance (module);
    ASSERT_NE (instance.plugin, nullptr);

    Timeline struck;
    struck.lengthSamples = 4 * preparedBlock;
    struck.events = { noteOn (0, pitch) };
    render (*instance.plugin, struck, { preparedBlock });

    Timeline released;
    released.lengthSamples = 1024;
    released.events = { noteOff (800, pitch) };
    EXPECT_TRUE (render (*instance.plugin, released, { 1024 }).allAccepted);

    Timeline aSecondLater;
    aSecondLater.lengthSamples = (Steinberg::int32) rateHz;
    const auto after = render (*instance.plugin, aSecondLater, { preparedBlock });
    EXPECT_LT (peakOf (after, after.left.size() - preparedBlock, after.left.size()), 1.0e-4f)
        << "the note's gate closed";
}

TEST_F (BundleOversizeBlock, LongBlocksSoundAsTheSameInputInBlocksOfThePreparedSize)
{
    // The cutoff moving and the volume stepping, with the transport playing,
    // under notes played by the voice, or under the sequencer following the
    // host's position (each piece must see the position of its own first
    // sample). The long blocks are 1024 and 1300 samples (two whole pieces
    // and a short one).
    struct Case
    {
        const char* name;
        Settings settings;
        bool notes;
    };
    const Case cases[] = { { "notes to the voice", keysToTheVoice, true },
                           { "the sequencer linked to the host",
                             { { "Play Mode", "Sequencer" }, { "Sequencer Mode", "Live" }, { "Host Link", "On" } },
                             false } };

    const auto makeTimeline = [] (const Instance& instance, bool notes)
    {
        Timeline timeline;
        timeline.lengthSamples = 48 * preparedBlock;
        if (notes)
            timeline.events = { noteOn (10, pitch),         noteOn (700, pitch + 12), noteOff (900, pitch),
                                noteOff (1900, pitch + 12), noteOn (2600, pitch + 7), noteOff (5000, pitch + 7),
                                noteOn (5300, pitch - 5) };
        for (Steinberg::int32 i = 0; i < 80; ++i)
            timeline.points.push_back ({ *instance.cutoff, 97 + 263 * i, 0.5 + 0.45 * std::sin (i * 0.7) });
        timeline.points.push_back ({ *instance.volume, 3333, 0.2 });
        return timeline;
    };

    for (const auto& test : cases)
        for (const Steinberg::int32 longBlock : { 1024, 1300 })
        {
            SCOPED_TRACE (testing::Message() << test.name << ", blocks of " << longBlock);
            Instance pieces (module, test.settings), reference (module, test.settings);
            ASSERT_NE (pieces.plugin, nullptr);
            ASSERT_NE (reference.plugin, nullptr);
            // A tempo whose steps do not start on whole samples: a step on
            // a sample boundary could fall on either side of it by the last
            // bit of the position, which the host and the plug-in round
            // differently.
            for (auto* instance : { &pieces, &reference })
            {
                instance->plugin->transport.playing = true;
                instance->plugin->transport.tempoBpm = 127.0;
            }
            const auto timeline = makeTimeline (pieces, test.notes);

            // The host's own blocks, cut where the plug-in cuts the long ones.
            std::vector<Steinberg::int32> piecesOfALongBlock;
            for (auto left = longBlock; left > 0; left -= preparedBlock)
                piecesOfALongBlock.push_back (std::min (left, preparedBlock));

            const auto cut = render (*pieces.plugin, timeline, { longBlock });
            const auto expected = render (*reference.plugin, timeline, piecesOfALongBlock);
            EXPECT_TRUE (cut.allAccepted);
            ASSERT_GT (peakOf (expected, 0, expected.left.size()), 0.01f);

            size_t differing = 0;
            for (size_t i = 0; i < expected.left.size(); ++i)
                if (std::abs (cut.left[i] - expected.left[i]) > 1.0e-6f
                    || std::abs (cut.right[i] - expected.right[i]) > 1.0e-6f)
                    ++differing;
            EXPECT_EQ (differing, 0u) << "samples that differ from the render in blocks of at most " << preparedBlock;
            EXPECT_EQ (cut.noteOns, expected.noteOns);
            EXPECT_EQ (cut.noteOffs, expected.noteOffs);
            EXPECT_EQ (sorted (cut.parameterChanges), sorted (expected.parameterChanges));
        }
}

TEST_F (BundleOversizeBlock, ALongBlockIsCutIntoPiecesWithoutAllocating)
{
    if (! AllocationCounter::isCounting())
        GTEST_SKIP() << "allocations are not counted in this build";

    Instance instance (module);
    ASSERT_NE (instance.plugin, nullptr);
    instance.plugin->transport.playing = true;
    Timeline warmUp;
    warmUp.lengthSamples = 4 * preparedBlock;
    warmUp.events = { noteOn (0, pitch) };
    render (*instance.plugin, warmUp, { preparedBlock });

    // The call is made ready first: only the plug-in's process is counted.
    BlockInput block;
    block.numSamples = 1300;
    block.events = { noteOff (300, pitch), noteOn (600, pitch + 3), noteOff (1200, pitch + 3) };
    for (Steinberg::int32 offset = 0; offset < block.numSamples; offset += 97)
        block.parameterChanges.push_back ({ *instance.cutoff, offset, offset / 1300.0 });
    ProcessCall call (*instance.plugin, block);

    const auto before = AllocationCounter::onThisThread();
    EXPECT_EQ (call.run(), Steinberg::kResultOk);
    EXPECT_EQ (AllocationCounter::onThisThread() - before, 0);
}

TEST_F (BundleOversizeBlock, ASetUpForBlocksOfNoSamplesOrFewerIsRefused)
{
    std::string error;
    auto plugin = BarePlugin::create (module, {}, error);
    ASSERT_NE (plugin, nullptr) << error;

    for (const Steinberg::int32 maximum : { 0, -1 })
        EXPECT_EQ (plugin->setupProcessing (rateHz, maximum), Steinberg::kResultFalse) << maximum;

    EXPECT_EQ (plugin->setupProcessing (rateHz, preparedBlock), Steinberg::kResultTrue);
}

} // namespace BundleOversizeBlockTest
