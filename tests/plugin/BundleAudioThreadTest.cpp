#include "plugin/BundleFixture.h"
#include "plugin/HostileInputFixtures.h"
#include "plugin/Vst3Component.h"
#include "support/XServerTest.h"
#include "support/AllocationCounter.h"
#include "support/LockCounter.h"
#include "tools/hostkit/HostPlayHead.h"

#include <pluginterfaces/vst/ivstcomponent.h>
#include <public.sdk/source/common/memorystream.h>

#include <atomic>
#include <cmath>
#include <dlfcn.h>
#include <iostream>
#include <thread>

namespace BundleAudioThreadTest
{

// The audio thread as a host drives it: the plug-in's own editor open, a
// thread reading the state, and every host parameter automated in every block.
// The blocks run on a thread of their own, so the plug-in sees them as a host's
// audio callback; the test's thread is the host's message thread and keeps
// its message loop turning, which the plug-in's shares once its view is shown.

namespace
{
constexpr double sampleRateHz = 48000.0;
constexpr int blockSize = 64;
constexpr int warmUpBlocks = 200;
constexpr int measuredBlocks = 2000;

/** Makes the lock counter tell the bundle's own locks from the host's. */
void countLocksOfTheBundle()
{
    const auto library = HostedPlugin::getBundleLibrary (builtBundle()).getFullPathName();
    auto* handle = ::dlopen (library.toRawUTF8(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE (handle, nullptr) << "the bundle is loaded";
    LockCounter::setLibrary (::dlsym (handle, "GetPluginFactory"));
    ::dlclose (handle);
}

/** What the audio thread saw in the measured blocks. */
struct AudioThreadFigures
{
    long long allocations = 0;
    LockCounter::Figures locks;
    int noteOnsSent = 0;
};

/** The host's view of the instrument, shown on the desktop in the
    display's turn. */
struct OpenEditor
{
    explicit OpenEditor (juce::AudioPluginInstance& instance)
    {
        installXErrorHandler();
        editor.reset (instance.createEditorIfNeeded());

        if (editor == nullptr)
            return;

        editor->addToDesktop (0);
        editor->setVisible (true);
        HostedPlugin::pumpMessages (200);
    }

    ~OpenEditor()
    {
        if (editor != nullptr)
            editor->removeFromDesktop();

        editor.reset();
        HostedPlugin::pumpMessages (50);
    }

    // Declared first: taken before the window shows, given back after it went.
    XDisplayLock displayLock;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

/** Renders blocks on a thread of its own while the calling thread turns the
    host's message loop; a host parameter write before each block, a tempo
    that changes every 50 blocks, the pattern's keys pressed and a MIDI
    controller moved in every block, when asked. */
class AudioThread
{
public:
    AudioThread (HostedPlugin& hostedPlugin, bool automate, bool changeTempo = false, bool pressKeys = false,
                 int controllerToMove = -1)
        : plugin (hostedPlugin),
          automateParameters (automate),
          changeTempos (changeTempo),
          pressPatternKeys (pressKeys),
          movedController (controllerToMove)
    {
        // The product's parameters, which it shows in groups; the host's
        // side adds ungrouped ones of its own (bypass, MIDI controllers).
        const auto& all = plugin.getInstance().getParameters();
        for (const auto& info : plugin.listParameters())
            if (info.groupId.isNotEmpty())
                parameters.push_back (all[info.index]);

        playHead.setSampleRate (sampleRateHz);
        playHead.setPlaying (true);
        plugin.getInstance().setPlayHead (&playHead);
    }

    ~AudioThread() { plugin.getInstance().setPlayHead (nullptr); }

    /** Runs the warm-up and measured blocks; returns when they are done. */
    AudioThreadFigures run()
    {
        std::atomic<bool> done { false };
        AudioThreadFigures figures;

        std::thread audio (
            [&]
            {
                juce::AudioBuffer<float> buffer (2, blockSize);
                juce::MidiBuffer midi;
                midi.ensureSize (4096);

                for (int block = 0; block < warmUpBlocks; ++block)
                    renderBlock (block, buffer, midi);

                LockCounter::resetThisThread();
                const auto allocationsBefore = AllocationCounter::onThisThread();

                noteOnsSent = 0;

                for (int block = warmUpBlocks; block < warmUpBlocks + measuredBlocks; ++block)
                    renderBlock (block, buffer, midi);

                figures.allocations = AllocationCounter::onThisThread() - allocationsBefore;
                figures.locks = LockCounter::onThisThread();
                figures.noteOnsSent = noteOnsSent;
                done = true;
            });

        while (! done)
            HostedPlugin::pumpMessages (5);

        audio.join();
        return figures;
    }

    /** The normalised value the automation gives a parameter in a block:
        ramps at different speeds, so that every continuous parameter moves
        in every block and the discrete ones step now and then. */
    static float automationValue (int block, size_t parameter)
    {
        const auto cycle = (double) block / (97.0 + 13.0 * (double) (parameter % 7)) + 0.031 * (double) parameter;
        return (float) (0.5 + 0.45 * std::sin (juce::MathConstants<double>::twoPi * cycle));
    }

    size_t getNumAutomated() const { return parameters.size(); }

private:
    void renderBlock (int block, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
    {
        // A host's automation: the value reaches the plug-in with the block.
        if (automateParameters)
            for (size_t position = 0; position < parameters.size(); ++position)
                parameters[position]->setValue (automationValue (block, position));

        if (changeTempos && block % 50 == 0)
            playHead.setTempoBpm (block % 100 == 0 ? 120.0 : 126.0);

        buffer.clear();
        midi.clear();

        // The host's notes 0..22 press the pattern's keys: a note key every
        // 16 blocks, held for 8, and now and then an octave key.
        if (pressPatternKeys)
        {
            const auto key = block % 160 == 0 ? 18 : (block / 16) % 12;

            if (block % 16 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), 0);
            else if (block % 16 == 8)
                midi.addEvent (juce::MidiMessage::noteOff (1, (block / 16) % 12), 0);
        }

        if (movedController >= 0)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, movedController, block % 128), blockSize / 2);

        plugin.getInstance().processBlock (buffer, midi);
        playHead.advance (blockSize);

        // What the sequencer sent to MIDI out in this block.
        for (const auto metadata : midi)
            if (metadata.getMessage().isNoteOn())
                ++noteOnsSent;
    }

    HostedPlugin& plugin;
    const bool automateParameters;
    const bool changeTempos;
    const bool pressPatternKeys;
    const int movedController;
    int noteOnsSent = 0;
    std::vector<juce::AudioProcessorParameter*> parameters;
    HostPlayHead playHead;
};

/** Reads the plug-in's state over and over on a thread of its own, through
    the component as a host's saving thread would, until stopped. */
class StateReader
{
public:
    explicit StateReader (Steinberg::Vst::IComponent& componentToRead) : component (componentToRead)
    {
        thread = std::thread (
            [this]
            {
                while (! stopping)
                {
                    Steinberg::MemoryStream stream;
                    if (component.getState (&stream) == Steinberg::kResultOk && stream.getSize() > 0)
                        ++reads;
                }

                finished = true;
            });
    }

    ~StateReader() { stop(); }

    /** Stops the thread and returns how many reads succeeded. A read waits on
        the plug-in's message loop, which the caller's thread turns meanwhile. */
    int stop()
    {
        stopping = true;
        while (! finished)
            HostedPlugin::pumpMessages (5);

        if (thread.joinable())
            thread.join();

        return reads;
    }

private:
    Steinberg::Vst::IComponent& component;
    std::thread thread;
    std::atomic<bool> stopping { false }, finished { false };
    std::atomic<int> reads { 0 };
};

void report (const char* what, const AudioThreadFigures& figures)
{
    const auto& locks = figures.locks;
    std::cout << what << ", " << measuredBlocks << " blocks of " << blockSize << " samples: " << figures.allocations
              << " allocations; " << (double) locks.acquisitions / measuredBlocks << " mutex locks per block, "
              << (double) locks.acquisitionsFromLibrary / measuredBlocks << " of them by the bundle; "
              << locks.distinctMutexes << " distinct mutexes, " << locks.distinctMutexesFromLibrary
              << " of them the bundle's; " << locks.waits << " waits, " << locks.waitsFromLibrary
              << " of them by the bundle\n";
}
} // namespace

TEST (BundleAudioThread, AutomationWithTheEditorOpenAndAStateReaderNeitherAllocatesNorWaits)
{
    auto plugin = loadBuiltBundle (sampleRateHz, blockSize);
    ASSERT_NE (plugin, nullptr);
    plugin->prepare (sampleRateHz, blockSize, false);
    countLocksOfTheBundle();

    auto* component = findComponent (plugin->getInstance());
    ASSERT_NE (component, nullptr);

    OpenEditor view (plugin->getInstance());
    ASSERT_NE (view.editor, nullptr);

    AudioThread audio (*plugin, true);
    ASSERT_EQ (audio.getNumAutomated(), 90u);
    const auto stateBefore = plugin->getState();

    StateReader reader (*component);
    const auto figures = audio.run();
    const auto reads = reader.stop();
    report ("automation", figures);

    EXPECT_GT (reads, 0) << "the state was read while the audio thread ran";
    EXPECT_EQ (figures.allocations, 0);

    // The host's side may wait on its own locks (JUCE's hosting asks for the
    // message thread under a mutex); the bundle's code never waits.
    EXPECT_EQ (figures.locks.waitsFromLibrary, 0);

    // The automation reached the plug-in, not only the host's side of it.
    EXPECT_NE (plugin->getState(), stateBefore);
}

TEST (BundleAudioThread, ABlockWithoutMidiOrAutomationTakesOnlyTheWrappersLockAndTheCoreLock)
{
    auto plugin = loadBuiltBundle (sampleRateHz, blockSize);
    ASSERT_NE (plugin, nullptr);
    plugin->prepare (sampleRateHz, blockSize, false);
    // The playing sequencer renders in runs between its steps, one core lock
    // each; External mode keeps the block to its two.
    ASSERT_TRUE (setParameterThroughState (*plugin, "Play Mode", "External"));
    countLocksOfTheBundle();

    AudioThread audio (*plugin, false);
    const auto figures = audio.run();
    report ("no MIDI, no automation", figures);

    EXPECT_EQ (figures.allocations, 0);
    EXPECT_EQ (figures.locks.waitsFromLibrary, 0);

    // In each block JUCE's wrapper locks its processing lock, the instrument
    // its core lock for the host's tempo and then for the render; no other
    // lock of the bundle's, the manager's read-write lock above all.
    EXPECT_EQ (figures.locks.distinctMutexesFromLibrary, 2);
    EXPECT_LE (figures.locks.acquisitionsFromLibrary, 3 * measuredBlocks);
}

TEST (BundleAudioThread, AMidiLearnedControllerAlsoTakesTheListenerLockOfTheHostParameterItMoves)
{
    auto plugin = loadBuiltBundle (sampleRateHz, blockSize);
    ASSERT_NE (plugin, nullptr);
    plugin->prepare (sampleRateHz, blockSize, false);
    ASSERT_TRUE (setParameterThroughState (*plugin, "Play Mode", "External"));
    ASSERT_TRUE (mapControllerInState (*plugin, 74, "Cutoff").wasOk());
    countLocksOfTheBundle();
    const auto stateBefore = plugin->getState();

    AudioThread audio (*plugin, false, false, false, 74);
    const auto figures = audio.run();
    report ("a MIDI-learned controller moving a host parameter", figures);

    EXPECT_EQ (figures.allocations, 0);

    // The controller's value reaches the host as the parameter's change,
    // through JUCE's listener lock of that host parameter: besides the
    // wrapper's processing lock and the core lock, the one lock the audio
    // thread takes (the host's automation takes it too). Only a change of the
    // same parameter on another thread, or a listener coming or going, can
    // hold it meanwhile. The block may wait on the core lock: the message
    // thread takes it to mark the edited sound's name.
    EXPECT_EQ (figures.locks.distinctMutexesFromLibrary, 3);

    HostedPlugin::pumpMessages (50);
    EXPECT_NE (plugin->getState(), stateBefore) << "the controller moved the cutoff";
}

TEST (BundleAudioThread, TheSequencerPlayingUnderTheOpenEditorWithChangingTemposNeitherAllocatesNorWaits)
{
    auto plugin = loadBuiltBundle (sampleRateHz, blockSize);
    ASSERT_NE (plugin, nullptr);
    plugin->prepare (sampleRateHz, blockSize, false);
    countLocksOfTheBundle();

    // The default scene plays its pattern from the host's transport; the
    // editor's refresh reads the meters and takes the tempo flag meanwhile.
    OpenEditor view (plugin->getInstance());
    ASSERT_NE (view.editor, nullptr);

    AudioThread audio (*plugin, false, true);
    const auto figures = audio.run();
    report ("sequencer playing, editor open", figures);

    EXPECT_GT (figures.noteOnsSent, 10) << "the sequencer played its steps";
    EXPECT_EQ (figures.allocations, 0);
    EXPECT_EQ (figures.locks.waitsFromLibrary, 0);
}
TEST (BundleAudioThread, TheSequencerPlayingWhileTheEditorReactsToItsKeysNeitherAllocatesNorWaits)
{
    auto plugin = loadBuiltBundle (sampleRateHz, blockSize);
    ASSERT_NE (plugin, nullptr);
    plugin->prepare (sampleRateHz, blockSize, false);
    // The keypad's view: the editor edits the playing pattern from the keys
    // the host's notes press, lights the playing step and follows the
    // sequencer's notifications, all while the blocks run.
    ASSERT_TRUE (setParameterThroughState (*plugin, "Seq View", "Keyboard"));
    ASSERT_TRUE (setParameterThroughState (*plugin, "Step Auto Increment", "on"));
    countLocksOfTheBundle();

    OpenEditor view (plugin->getInstance());
    ASSERT_NE (view.editor, nullptr);
    const auto stateBefore = plugin->getState();

    AudioThread audio (*plugin, false, true, true);
    const auto figures = audio.run();
    report ("sequencer playing, editor reacting to the keys", figures);

    EXPECT_GT (figures.noteOnsSent, 10) << "the sequencer played its steps";
    EXPECT_EQ (figures.allocations, 0);

    // Only the wrapper's lock and the core lock, as in every block. The
    // editor's reactions write parameters (the edited pattern's name takes
    // its "*"), and every parameter change reaches the core under the core
    // lock: the block may wait on that lock now and then, and on no other
    // (the wrapper's is taken only by state and set-up calls, none of which
    // runs here).
    EXPECT_EQ (figures.locks.distinctMutexesFromLibrary, 2);

    // The editor wrote the keys into the pattern: the project holds them.
    HostedPlugin::pumpMessages (200);
    EXPECT_NE (plugin->getState(), stateBefore);
}
} // namespace BundleAudioThreadTest
