#include "plugin/HostileInputFixtures.h"
#include "plugin/Vst3Component.h"

#include <pluginterfaces/base/ibstream.h>

namespace BundleHostileInputTest
{

// The fixed corpus of hostile inputs, fed through the built bundle as a host
// would feed it: each must leave the plug-in running, its state as it was
// when the input is refused, and its output finite.

namespace
{
constexpr float cutoffBefore = 0.7f;
const juce::String cutoffTextBefore = "70.0%";

std::unique_ptr<HostedPlugin> loadWithCutoff()
{
    auto plugin = loadBuiltBundle();
    if (plugin != nullptr)
        EXPECT_TRUE (plugin->setParameterNormalised ("Cutoff", cutoffBefore).wasOk());
    return plugin;
}

/** Renders blocks of silence-in, returning the largest output magnitude (or
    infinity for a sample that is not finite). */
float renderBlocks (HostedPlugin& plugin, juce::MidiBuffer& firstBlockMidi, int blockSize, int numBlocks)
{
    juce::AudioBuffer<float> audio (plugin.getNumOutputChannels(), blockSize);
    float peak = 0.0f;

    for (int block = 0; block < numBlocks; ++block)
    {
        juce::MidiBuffer midi;
        if (block == 0)
            midi = firstBlockMidi;

        audio.clear();
        plugin.processBlock (audio, midi);
        peak = std::max (peak, peakOrInfinity (audio));
    }

    return peak;
}
} // namespace

TEST (BundleHostileInput, StateTextThatWouldHarmTheParserIsRefused)
{
    for (const auto* name : { "deep-nesting.state.xml.gz", "bad-utf8.state.xml" })
    {
        auto plugin = loadWithCutoff();
        ASSERT_NE (plugin, nullptr);
        const auto before = plugin->getState();

        const auto state = withComponentState (*plugin, componentStateFromText (*plugin, readHostileFixture (name)));
        ASSERT_TRUE (plugin->setState (state).wasOk()) << name;
        EXPECT_EQ (plugin->findParameter ("Cutoff")->getCurrentValueAsText(), cutoffTextBefore) << name;
        EXPECT_EQ (plugin->getState(), before) << name;
    }
}

TEST (BundleHostileInput, DamagedTrailerRefusesTheWholeStateInsideTheWrapper)
{
    // JUCE's wrapper reads its trailer before the plug-in sees the state: a
    // size pointing outside the block made it read wild memory, and a count
    // of two billion children made it allocate for them.
    for (const auto* name : { "trailer-size-outside.component.bin", "trailer-huge-count.component.bin" })
    {
        auto plugin = loadWithCutoff();
        ASSERT_NE (plugin, nullptr);
        const auto before = plugin->getState();

        ASSERT_TRUE (plugin->setState (withComponentState (*plugin, readHostileFixture (name))).wasOk()) << name;
        EXPECT_EQ (plugin->findParameter ("Cutoff")->getCurrentValueAsText(), cutoffTextBefore) << name;
        EXPECT_EQ (plugin->getState(), before) << name;
    }

    // The same data with an intact trailer is applied: the refusal is the
    // trailer's, not the data's.
    auto plugin = loadWithCutoff();
    ASSERT_NE (plugin, nullptr);
    const auto intact = readHostileFixture ("trailer-intact.component.bin");
    ASSERT_TRUE (plugin->setState (withComponentState (*plugin, intact)).wasOk());
    EXPECT_EQ (plugin->findParameter ("Cutoff")->getCurrentValueAsText(), "99.0%");
}

TEST (BundleHostileInput, OwnTrailerStillReadsBack)
{
    // The wrapper's bounded reader must accept what the wrapper writes.
    auto source = loadWithCutoff();
    ASSERT_NE (source, nullptr);
    const auto state = source->getState();
    const auto parts = Vst3State::split (state);
    ASSERT_TRUE (parts.has_value());
    ASSERT_TRUE (Vst3State::splitJuceTrailer (parts->component).has_value());

    auto target = loadBuiltBundle();
    ASSERT_NE (target, nullptr);
    ASSERT_TRUE (target->setState (state).wasOk());
    EXPECT_EQ (target->findParameter ("Cutoff")->getCurrentValueAsText(), cutoffTextBefore);
    EXPECT_EQ (target->getState(), state);
}

// A state is bounded as a file is: a 200 MB one took 103 s and 3.66 GB.
TEST (BundleHostileInput, AStateBeyondTheBoundIsRefusedUnread)
{
    auto plugin = loadWithCutoff();
    ASSERT_NE (plugin, nullptr);
    const auto before = plugin->getState();

    // Valid text that would set Cutoff, padded beyond the bound.
    juce::MemoryOutputStream text;
    text << "<PluginState application=\"Velmora 2\"><NotPresetableParams>";
    text << juce::String::repeatedString (" ", 64 * 1024 * 1024);
    text << "</NotPresetableParams><ParametersState><Preset><Parameters><param name=\"Cutoff\" value=\"10\"/>"
            "</Parameters></Preset></ParametersState></PluginState>";

    // Past the host kit, whose own reader refuses such a state too.
    const auto state = withComponentState (*plugin, componentStateFromText (*plugin, text.getMemoryBlock()));
    plugin->getInstance().setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (plugin->findParameter ("Cutoff")->getCurrentValueAsText(), cutoffTextBefore);
    EXPECT_EQ (plugin->getState(), before);
}

namespace
{
/** A host's state stream that does not tell its size and never ends. */
struct EndlessStateStream final : Steinberg::IBStream
{
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual (iid, Steinberg::IBStream::iid)
            || Steinberg::FUnknownPrivate::iidEqual (iid, Steinberg::FUnknown::iid))
        {
            *object = this;
            return Steinberg::kResultOk;
        }

        *object = nullptr;
        return Steinberg::kNoInterface;
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override
    {
        std::memset (buffer, ' ', (size_t) numBytes);
        bytesRead += numBytes;

        if (numBytesRead != nullptr)
            *numBytesRead = numBytes;

        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API write (void*, Steinberg::int32, Steinberg::int32*) override
    {
        return Steinberg::kResultFalse;
    }

    Steinberg::tresult PLUGIN_API seek (Steinberg::int64, Steinberg::int32, Steinberg::int64* result) override
    {
        if (result != nullptr)
            *result = 0;

        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* position) override
    {
        *position = bytesRead;
        return Steinberg::kResultTrue;
    }

    juce::int64 bytesRead = 0;
};
} // namespace

// JUCE's wrapper read a stream that does not tell its size to its end, up to
// 2 GB, before anything looked at the state.
TEST (BundleHostileInput, AStateStreamWithoutEndIsRefusedAfterTheBound)
{
    auto plugin = loadWithCutoff();
    ASSERT_NE (plugin, nullptr);
    auto* component = findComponent (plugin->getInstance());
    ASSERT_NE (component, nullptr);
    const auto before = plugin->getState();

    EndlessStateStream stream;
    EXPECT_NE (component->setState (&stream), Steinberg::kResultTrue);
    EXPECT_LE (stream.bytesRead, 100 * 1024 * 1024 + 4096);
    EXPECT_EQ (plugin->getState(), before);
}

TEST (BundleHostileInput, OddMidiNeitherCrashesNorSilencesTheInstrument)
{
    // A lone 0xF0 reached JUCE's wrapper as a system-exclusive event of
    // 0xFFFFFFFF bytes, which it copied; events far past their block were
    // carried for ever; short controller messages made JUCE's hosting read
    // past a table. Each list ends in a note that must sound.
    for (const auto* name : { "lone-sysex.midi.txt", "far-future.midi.txt", "short-controller.midi.txt" })
    {
        const auto midi = readHostileMidi (name);
        auto plugin = loadBuiltBundle (48000.0, midi.blockSize);
        ASSERT_NE (plugin, nullptr);
        plugin->prepare (48000.0, midi.blockSize, false);
        ASSERT_TRUE (setParameterThroughState (*plugin, "Play Mode", "External"));

        auto events = midi.events;
        const auto peak = renderBlocks (*plugin, events, midi.blockSize, 8);
        EXPECT_TRUE (std::isfinite (peak)) << name;
        EXPECT_GT (peak, 1.0e-3f) << name;

        // Silence once all notes are off and the release has passed.
        juce::MidiBuffer allOff;
        allOff.addEvent (juce::MidiMessage::allNotesOff (1), 0);
        renderBlocks (*plugin, allOff, midi.blockSize, (int) (48000 / midi.blockSize));
        juce::MidiBuffer none;
        EXPECT_LT (renderBlocks (*plugin, none, midi.blockSize, 4), 1.0e-4f) << name;
    }
}

TEST (BundleHostileInput, ShortControllerMessagesNeverReachThePlugin)
{
    // Play mode External echoes the plug-in's MIDI input: what the host side
    // passed on comes back.
    const auto midi = readHostileMidi ("short-controller.midi.txt");
    auto plugin = loadBuiltBundle (48000.0, midi.blockSize);
    ASSERT_NE (plugin, nullptr);
    plugin->prepare (48000.0, midi.blockSize, false);
    ASSERT_TRUE (setParameterThroughState (*plugin, "Play Mode", "External"));

    auto events = midi.events;
    events.addEvent (juce::MidiMessage::controllerEvent (1, 8, 5), 10);

    std::vector<juce::MidiMessage> echoed;
    juce::AudioBuffer<float> audio (plugin->getNumOutputChannels(), midi.blockSize);
    for (int block = 0; block < 4; ++block)
    {
        juce::MidiBuffer buffer;
        if (block == 0)
            buffer = events;
        audio.clear();
        plugin->processBlock (audio, buffer);
        for (const auto event : buffer)
            echoed.push_back (event.getMessage());
    }

    int completeControllers = 0;
    for (const auto& message : echoed)
    {
        if (message.isController())
        {
            EXPECT_EQ (message.getControllerNumber(), 8) << message.getDescription();
            ++completeControllers;
        }

        EXPECT_FALSE (message.isPitchWheel()) << message.getDescription();
    }

    EXPECT_EQ (completeControllers, 1);
}

} // namespace BundleHostileInputTest
