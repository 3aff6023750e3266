#include "plugin/BundleFixture.h"
#include "tools/hostkit/StateParameters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include <set>
#include <string>

namespace BundleSequencerTest
{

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

/** The host's transport, playing at 120 BPM from where it stands. */
HostPlayHead& playingAt120Bpm (RenderSession& session)
{
    auto& playHead = session.getPlayHead();
    playHead.setSampleRate (rateHz);
    playHead.setTempoBpm (120.0);
    playHead.setPlaying (true);
    return playHead;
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
    auto& playHead = playingAt120Bpm (session);
    playHead.setPositionSamples (playHead.samplesOfQuarterNotes (startQuarterNotes));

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

TEST (BundleSequencer, NotesSoundWhereMidiOutSaysNeverEarlierAndByTheSameLag)
{
    // One note a bar (step 0 of a 16-step pattern), so that each note has
    // died away before the next one starts.
    constexpr double hostRateHz = 48000.0;
    auto plugin = loadBuiltBundle (hostRateHz, 512);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (editStateXml (*plugin,
                               [] (juce::XmlElement& state)
                               {
                                   auto* scene = state.getChildByName ("ParametersState")->getChildByName ("Preset");
                                   auto* first = scene->getChildByName ("ExtraData")
                                                     ->getChildByName ("Sequencer")
                                                     ->getChildByName ("Patterns")
                                                     ->getChildElement (0);
                                   first->setAttribute ("steps", "3C8|300|300|300|300|300|300|300|300|300|300|300|"
                                                                 "300|300|300|300");
                                   for (auto* param : scene->getChildByName ("Parameters")->getChildIterator())
                                       if (param->getStringAttribute ("name") == "Play Mode")
                                           param->setAttribute ("value", "Sequencer");
                                   return juce::Result::ok();
                               })
                     .wasOk());
    plugin->prepare (hostRateHz, 512, false);

    RenderSession session (*plugin);
    auto& playHead = session.getPlayHead();
    playHead.setSampleRate (hostRateHz);
    playHead.setTempoBpm (120.0);
    playHead.setPlaying (true);
    RenderOutput output;
    ASSERT_TRUE (session.render ((int) (hostRateHz * 4.5), output).wasOk());

    std::vector<int64_t> noteOns;
    for (const auto& event : output.midiOutput)
        if (event.message.isNoteOn())
            noteOns.push_back (event.samplePosition);
    ASSERT_EQ (noteOns.size(), 3u) << "one note a bar, 2 s apart";

    // The engine's output reaches the host through the resampler, whose
    // fixed latency (32 engine samples, 0.73 ms) and the voice's attack put
    // the sound a little after the note-on; never before it, and by the
    // same lag for every note.
    const auto& audio = output.audio;
    constexpr float silence = 1.0e-5f;
    constexpr int latestOnsetSamples = (int) (hostRateHz * 0.005);
    std::vector<int64_t> lags;
    for (size_t n = 0; n < noteOns.size(); ++n)
    {
        // From one second after the note before, when that one has died away.
        const auto from = n == 0 ? 0 : (int) noteOns[n - 1] + (int) hostRateHz;
        int firstSound = -1;
        for (int i = from; i < audio.getNumSamples() && firstSound < 0; ++i)
            if (std::abs (audio.getSample (0, i)) > silence)
                firstSound = i;

        ASSERT_GE (firstSound, noteOns[n]) << "note " << n << " sounds before its note-on";
        lags.push_back (firstSound - noteOns[n]);
        EXPECT_LE (lags.back(), latestOnsetSamples) << "note " << n;
    }

    const auto [earliest, latest] = std::minmax_element (lags.begin(), lags.end());
    EXPECT_LE (*latest - *earliest, (int64_t) (hostRateHz * 0.001)) << "the lag changes from note to note";
}

namespace
{
// A restored project selects the sixth pattern of the Sequencer bank, whose
// step k plays note 72 + k: no pattern of the default scene plays these notes.
constexpr int restoredSlot = 5;
constexpr int restoredFirstPitch = 72;

/** A state whose selected pattern (and its steps) differ from the default
    scene's. */
juce::MemoryBlock stateWithRestoredPattern()
{
    auto source = loadBuiltBundle (rateHz, 512);
    if (source == nullptr)
        return {};

    juce::StringArray steps;
    for (int step = 0; step < 16; ++step)
    {
        const auto pitch = restoredFirstPitch + step;
        steps.add (juce::String::toHexString ((pitch / 12) << 8 | (pitch % 12) << 4 | 8));
    }

    const auto edited = editStateXml (*source,
                                      [&steps] (juce::XmlElement& state)
                                      {
                                          auto* pattern = state.getChildByName ("ParametersState")
                                                              ->getChildByName ("Preset")
                                                              ->getChildByName ("ExtraData")
                                                              ->getChildByName ("Sequencer")
                                                              ->getChildByName ("Patterns")
                                                              ->getChildElement (restoredSlot);
                                          pattern->setAttribute ("steps", steps.joinIntoString ("|"));
                                          return juce::Result::ok();
                                      });
    EXPECT_TRUE (edited.wasOk()) << edited.getErrorMessage();
    EXPECT_TRUE (setParameterInState (*source, "Selected Pattern", juce::String (restoredSlot)).wasOk());
    return source->getState();
}

/** The first note-on at or after a sample, or nothing. */
std::optional<TimedMidiEvent> firstNoteOnFrom (const RenderOutput& output, int64_t sample)
{
    for (const auto& event : output.midiOutput)
        if (event.samplePosition >= sample && event.message.isNoteOn())
            return event;
    return std::nullopt;
}
} // namespace

// A host may restore a project and play it in the very next block, with no
// block in between that the sequencer could use to take the restored pattern.
TEST (BundleSequencer, TheFirstStepAfterARestoreIsTheRestoredPatternsWhereverTheHostPlays)
{
    struct Case
    {
        const char* what;
        bool playsBefore; // the host plays the default scene from 0 up to the restore
        double startQuarterNotes; // where the host plays after the restore
        int expectedStep;
    };

    const Case cases[] = {
        { "a fresh instance played from the start", false, 0.0, 0 },
        { "a fresh instance played from inside the pattern", false, 2.5, 10 },
        { "an instance that was playing the default scene", true, 1.0, 4 },
    };

    const auto state = stateWithRestoredPattern();
    ASSERT_GT (state.getSize(), 0u);

    for (const auto& c : cases)
    {
        for (const int blockSize : { 64, 512 })
        {
            auto plugin = loadBuiltBundle (rateHz, blockSize);
            ASSERT_NE (plugin, nullptr);
            plugin->prepare (rateHz, blockSize, false);

            RenderSession session (*plugin);
            session.setBlockSizes (BlockSizePattern::fixed (blockSize));
            auto& playHead = playingAt120Bpm (session);

            if (c.playsBefore)
            {
                RenderOutput before;
                const auto untilStart = playHead.samplesOfQuarterNotes (c.startQuarterNotes);
                ASSERT_TRUE (session.render (untilStart, before).wasOk());
                ASSERT_TRUE (firstNoteOnFrom (before, 0).has_value()) << "the default scene played";
            }
            else
            {
                playHead.setPositionSamples (playHead.samplesOfQuarterNotes (c.startQuarterNotes));
            }

            ASSERT_TRUE (plugin->setState (state).wasOk());
            const auto restoredAt = session.getSamplesRendered();
            RenderOutput after;
            ASSERT_TRUE (session.render (blockSize * 4, after).wasOk());

            const auto first = firstNoteOnFrom (after, restoredAt);
            ASSERT_TRUE (first.has_value()) << c.what << ", blocks of " << blockSize;
            EXPECT_EQ (first->samplePosition, restoredAt) << c.what << ", blocks of " << blockSize;
            EXPECT_EQ (first->message.getNoteNumber(), restoredFirstPitch + c.expectedStep)
                << c.what << ", blocks of " << blockSize;
        }
    }
}

namespace
{
// Where the host restores in the tests below: inside step 2 of the default
// scene's first pattern, whose note (A2) sounds from 11025 to 14057; a
// multiple of both block sizes, so that a restore comes between blocks there.
constexpr int64_t insideStep2 = 12288;
constexpr int64_t step2Ends = 14057;
constexpr int64_t step3Starts = 16538;

/** One session's output, rendered in parts: each part's MIDI is already on
    the session's timeline, its audio is appended. */
struct Recording
{
    std::vector<TimedMidiEvent> midi;
    juce::AudioBuffer<float> audio { 2, 0 };

    void add (const RenderOutput& part)
    {
        midi.insert (midi.end(), part.midiOutput.begin(), part.midiOutput.end());
        const auto start = audio.getNumSamples();
        audio.setSize (2, start + part.audio.getNumSamples(), true);
        for (int channel = 0; channel < 2; ++channel)
            audio.copyFrom (channel, start, part.audio, channel, 0, part.audio.getNumSamples());
    }

    void render (RenderSession& session, int64_t numSamples)
    {
        RenderOutput part;
        EXPECT_TRUE (session.render (numSamples, part).wasOk());
        add (part);
    }

    /** The samples of the note-ons or note-offs of a pitch (-1: any). */
    std::vector<int64_t> notes (bool ons, int pitch = -1) const
    {
        std::vector<int64_t> found;
        for (const auto& event : midi)
            if ((ons ? event.message.isNoteOn() : event.message.isNoteOff())
                && (pitch < 0 || event.message.getNoteNumber() == pitch))
                found.push_back (event.samplePosition);
        return found;
    }

    /** Each message at MIDI out with its sample, as text. */
    std::vector<std::string> describeMidi() const
    {
        std::vector<std::string> lines;
        for (const auto& event : midi)
            lines.push_back (juce::String (event.samplePosition).toStdString() + ": "
                             + event.message.getDescription().toStdString());
        return lines;
    }

    int lastNoteOnPitch() const
    {
        for (auto event = midi.rbegin(); event != midi.rend(); ++event)
            if (event->message.isNoteOn())
                return event->message.getNoteNumber();
        return -1;
    }

    /** After the first block's, which switches to the play mode and starts. */
    std::vector<int64_t> laterAllNotesOffs() const
    {
        std::vector<int64_t> found;
        for (const auto& event : midi)
            if (event.samplePosition > 0 && event.message.isAllNotesOff())
                found.push_back (event.samplePosition);
        return found;
    }
};

/** The loudness of a stretch of the left channel in dB (-200 for silence). */
double levelDb (const juce::AudioBuffer<float>& audio, int start, int length)
{
    return juce::Decibels::gainToDecibels ((double) audio.getRMSLevel (0, start, length), -200.0);
}

/** The arpeggio keys of the tests: A2 and E3 held from sample 100 on. */
MidiEventSchedule heldArpeggioKeys()
{
    MidiEventSchedule keys;
    keys.add (100, juce::MidiMessage::noteOn (1, 45, (juce::uint8) 100));
    keys.add (100, juce::MidiMessage::noteOn (1, 52, (juce::uint8) 100));
    return keys;
}
} // namespace

// A host's undo, preset recall or A/B compare restores the state while the
// sequencer plays: restoring the very state it has, once or in consecutive
// blocks, must leave what it plays as it was, note for note and as loud in
// every 5 ms, with the host's transport running or arpeggio keys held.
TEST (BundleSequencer, RestoringTheStateItHasChangesNothingItPlays)
{
    struct Case
    {
        const char* what;
        bool arpeggio;
        int numRestores;
    };

    const Case cases[] = {
        { "the sequencer, one restore", false, 1 },
        { "the sequencer, restores in three blocks in a row", false, 3 },
        { "the arpeggio, one restore", true, 1 },
        { "the arpeggio, restores in two blocks in a row", true, 2 },
    };

    constexpr int64_t length = 40000;

    for (const auto& c : cases)
    {
        for (const int blockSize : { 64, 512 })
        {
            SCOPED_TRACE (testing::Message() << c.what << ", blocks of " << blockSize);
            std::array<Recording, 2> recordings; // without, with the restores

            for (const int numRestores : { 0, c.numRestores })
            {
                auto plugin = loadBuiltBundle (rateHz, blockSize);
                ASSERT_NE (plugin, nullptr);
                if (c.arpeggio)
                    ASSERT_TRUE (setParameterInState (*plugin, "Play Mode", "Arpeggio").wasOk());
                plugin->prepare (rateHz, blockSize, false);
                const auto state = plugin->getState();

                RenderSession session (*plugin);
                session.setBlockSizes (BlockSizePattern::fixed (blockSize));
                auto& playHead = playingAt120Bpm (session);
                playHead.setPlaying (! c.arpeggio);
                if (c.arpeggio)
                    session.setMidiInput (heldArpeggioKeys());

                auto& recording = recordings[numRestores == 0 ? 0 : 1];
                recording.render (session, insideStep2);
                for (int restore = 0; restore < numRestores; ++restore)
                {
                    ASSERT_TRUE (plugin->setState (state).wasOk());
                    recording.render (session, blockSize);
                }
                recording.render (session, length - session.getSamplesRendered());
            }

            const auto& [plain, restored] = recordings;
            ASSERT_GE (plain.notes (true).size(), 6u) << "it played";
            EXPECT_EQ (restored.describeMidi(), plain.describeMidi());

            // No drop-out and no second attack: every 5 ms from the restore
            // on is as loud as without it.
            constexpr int window = 220;
            double largestChangeDb = 0.0;
            int largestChangeAt = -1;
            for (auto start = (int) insideStep2; start + window <= (int) length; start += window)
            {
                const auto expected = levelDb (plain.audio, start, window);
                const auto change = std::abs (levelDb (restored.audio, start, window) - expected);
                if (expected > -80.0 && change > largestChangeDb)
                {
                    largestChangeDb = change;
                    largestChangeAt = start;
                }
            }
            EXPECT_LT (largestChangeDb, 0.5) << "from sample " << largestChangeAt;
        }
    }
}

TEST (BundleSequencer, ARestoreInsideAStepLetsItEndAndPlaysTheRestoredPatternFromTheNextStep)
{
    const auto state = stateWithRestoredPattern();
    ASSERT_GT (state.getSize(), 0u);

    for (const int blockSize : { 64, 512 })
    {
        SCOPED_TRACE (testing::Message() << "blocks of " << blockSize);
        auto plugin = loadBuiltBundle (rateHz, blockSize);
        ASSERT_NE (plugin, nullptr);
        plugin->prepare (rateHz, blockSize, false);
        RenderSession session (*plugin);
        session.setBlockSizes (BlockSizePattern::fixed (blockSize));
        playingAt120Bpm (session);

        Recording recording;
        recording.render (session, insideStep2);
        const auto heldPitch = recording.lastNoteOnPitch();
        ASSERT_EQ (recording.notes (true).back(), 11025) << "step 2 plays";
        ASSERT_TRUE (plugin->setState (state).wasOk());
        recording.render (session, 8192);

        // The note in flight ends once, at its own end; the restored
        // pattern's step 3 comes next, on the beat grid.
        EXPECT_EQ (recording.notes (false, heldPitch), (std::vector<int64_t> { 3032, step2Ends }));
        const auto ons = recording.notes (true);
        ASSERT_GE (ons.size(), 3u);
        EXPECT_EQ (ons[2], step3Starts) << "after the default scene's steps 0 and 2 (step 1 is a rest)";
        for (const auto& event : recording.midi)
            if (event.samplePosition == step3Starts && event.message.isNoteOn())
                EXPECT_EQ (event.message.getNoteNumber(), restoredFirstPitch + 3);
        EXPECT_TRUE (recording.laterAllNotesOffs().empty());
    }
}

// A synthesizer or recorder on MIDI out that ignores all-notes-off still
// hears the held note end where the sequencer stops holding it.
TEST (BundleSequencer, AStopOrAPlayModeSwitchEndsTheHeldNoteAtMidiOutOnceWhereItHappens)
{
    // The play mode follows controller 20; a controller at 12250 switches at
    // the next block start, 12288, with either block size.
    struct Case
    {
        const char* what;
        std::optional<int> playModeController; // the controller value, or the host stops
    };

    const Case cases[] = {
        { "the host stops", std::nullopt },
        { "a switch to External", 0 },
        { "a switch to Arpeggio", 127 },
    };

    for (const auto& c : cases)
    {
        for (const int blockSize : { 64, 512 })
        {
            SCOPED_TRACE (testing::Message() << c.what << ", blocks of " << blockSize);
            auto plugin = loadBuiltBundle (rateHz, blockSize);
            ASSERT_NE (plugin, nullptr);
            ASSERT_TRUE (mapControllerInState (*plugin, 20, "Play Mode").wasOk());
            plugin->prepare (rateHz, blockSize, false);
            RenderSession session (*plugin);
            session.setBlockSizes (BlockSizePattern::fixed (blockSize));
            auto& playHead = playingAt120Bpm (session);
            if (c.playModeController)
            {
                MidiEventSchedule controller;
                controller.add (12250, juce::MidiMessage::controllerEvent (1, 20, *c.playModeController));
                session.setMidiInput (std::move (controller));
            }

            Recording recording;
            recording.render (session, insideStep2);
            const auto heldPitch = recording.lastNoteOnPitch();
            if (! c.playModeController)
                playHead.setPlaying (false);
            recording.render (session, 8192);

            EXPECT_EQ (recording.notes (false, heldPitch), (std::vector<int64_t> { 3032, insideStep2 }));
            EXPECT_EQ (recording.laterAllNotesOffs(), (std::vector<int64_t> { insideStep2 }));
            EXPECT_EQ (recording.notes (true).back(), 11025) << "nothing played after";
        }
    }
}

} // namespace BundleSequencerTest
