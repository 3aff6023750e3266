#include "editor/ProductReactionsFixture.h"
#include "support/XServerTest.h"

#include <set>

namespace ProductEditorRefreshTest
{

// What the running instrument shows in the product's editor: the playing
// step and the transport's button from the sequencer's notifications, the
// output meter's LEDs from rendered audio, and, in a real window, a refresh
// tick that repaints only what changed. PNG: gui-gallery/ProductEditorMeterLit.png.

using namespace ProductReactions;

namespace
{
constexpr int blockSize = 512;

/** Blocks of the audio callback, a note held in External mode or the
    sequencer's own notes. */
void render (Fixture& fixture, int blocks, std::initializer_list<juce::MidiMessage> atStart = {})
{
    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;

    for (const auto& message : atStart)
        midi.addEvent (message, 0);

    for (int i = 0; i < blocks; ++i)
    {
        fixture.processor->processBlock (audio, midi);
        midi.clear();
    }
}

/** The first and last of the eleven LEDs of a side, named for +6 dB and
    -24 dB. */
const char* const leftLeds[] = { "DiodeL_6",   "DiodeL_3",   "DiodeL_0",   "DiodeL_m3",  "DiodeL_m6", "DiodeL_m9",
                                 "DiodeL_m12", "DiodeL_m15", "DiodeL_m18", "DiodeL_m21", "DiodeL_m24" };
const char* const rightLeds[] = { "DiodeR_6",   "DiodeR_3",   "DiodeR_0",   "DiodeR_m3",  "DiodeR_m6", "DiodeR_m9",
                                  "DiodeR_m12", "DiodeR_m15", "DiodeR_m18", "DiodeR_m21", "DiodeR_m24" };

int litLeds (Fixture& fixture)
{
    auto lit = 0;
    auto& engine = fixture.velmora().getProcessor().getEngine();

    for (int led = 0; led < 11; ++led)
    {
        auto& left = fixture.widgetAs<ImgAnim> (leftLeds[led]);
        auto& right = fixture.widgetAs<ImgAnim> (rightLeds[led]);
        EXPECT_EQ (left.getCurrentFrame() > 0, engine.getMeterLedLeft (led) > 0.5f) << leftLeds[led];
        EXPECT_EQ (right.getCurrentFrame() > 0, engine.getMeterLedRight (led) > 0.5f) << rightLeds[led];
        lit += (left.getCurrentFrame() > 0 ? 1 : 0) + (right.getCurrentFrame() > 0 ? 1 : 0);
    }

    return lit;
}
} // namespace

TEST (ProductEditorRefresh, TheMeterLedsFollowTheRenderedAudio)
{
    Fixture fixture;
    fixture.processor->prepareToPlay (44100.0, blockSize);
    fixture.showPatterns (external);
    fixture.editor().refreshDisplays (true);
    EXPECT_EQ (litLeds (fixture), 0) << "silence";

    // A held note, loud: the meter rises, the LEDs with it.
    render (fixture, 40, { juce::MidiMessage::noteOn (1, 45, (juce::uint8) 127) });
    fixture.editor().refreshDisplays (true);
    const auto lit = litLeds (fixture);
    EXPECT_GE (lit, 4);
    EXPECT_TRUE (GuiTestSupport::saveToGallery (
        fixture.editor().createComponentSnapshot (fixture.editor().getLocalArea (
            &fixture.widget ("Master Section"), fixture.widget ("Master Section").getLocalBounds())),
        "ProductEditorMeterLit"));

    // Released and long silent, they go out again.
    render (fixture, 400, { juce::MidiMessage::noteOff (1, 45), juce::MidiMessage::allNotesOff (1) });
    fixture.editor().refreshDisplays (true);
    EXPECT_LT (litLeds (fixture), lit);
}

TEST (ProductEditorRefresh, TheRunningSequencerLightsItsStepAndTheTransportButton)
{
    Fixture fixture;
    fixture.processor->prepareToPlay (44100.0, blockSize);
    fixture.showPatterns (sequencer, live, keyboard);
    auto& keys = fixture.editor().getKeySelectors();
    auto& sequencer = fixture.velmora().getProcessor().getSequencer();
    EXPECT_EQ (keys.getPlayStep(), -1);

    fixture.set (ParamId::sequencerStartStop, 1);
    fixture.set (ParamId::sequencerStartStop, 0);
    std::set<int> stepsSeen;

    // About three seconds at 120 BPM: more than one bar of sixteenths.
    for (int i = 0; i < 60 && stepsSeen.size() < 6; ++i)
    {
        render (fixture, 4);
        fixture.pump();
        ASSERT_TRUE (sequencer.isRunning());

        if (keys.getPlayStep() >= 0)
        {
            stepsSeen.insert (keys.getPlayStep());
            const auto lit = keys.getPlayStep() % 16 + 1;
            EXPECT_EQ (fixture.frameStateOf ("Pattern Step " + juce::String (lit).paddedLeft ('0', 2)), 1);
        }
    }

    EXPECT_GE (stepsSeen.size(), 6u) << "the lit step moves with the sequencer";
    EXPECT_EQ (fixture.frameStateOf ("Start Stop"), 2);

    fixture.set (ParamId::sequencerStartStop, 1);
    fixture.set (ParamId::sequencerStartStop, 0);
    render (fixture, 4);
    fixture.settle();
    EXPECT_FALSE (sequencer.isRunning());
    EXPECT_EQ (fixture.frameStateOf ("Start Stop"), 0);
    EXPECT_EQ (keys.getPlayStep(), -1);

    // Another pattern playing than the one edited shows no step.
    fixture.set (ParamId::selectedPattern, 3);
    fixture.settle();
    fixture.editor().sequencerStepChanged (sequencer);
    EXPECT_EQ (keys.getPlayStep(), -1);
}

//==============================================================================
namespace
{
/** Lies over the whole editor and paints nothing: what it is asked to
    paint is what the window repaints. */
struct RepaintProbe : juce::Component
{
    RepaintProbe() { setInterceptsMouseClicks (false, false); }

    void paint (juce::Graphics& g) override
    {
        ++paints;
        area = area.isEmpty() ? g.getClipBounds() : area.getUnion (g.getClipBounds());

        // The clip is a list of rectangles whose bounds may span the window:
        // the cells it touches tell where it really lies.
        for (int y = 0; y < getHeight(); y += cellSize)
            for (int x = 0; x < getWidth(); x += cellSize)
                if (const juce::Rectangle<int> cell (x, y, cellSize, cellSize); g.clipRegionIntersects (cell))
                    cells.addWithoutMerging (cell);
    }

    void reset()
    {
        paints = 0;
        area = {};
        cells.clear();
    }

    /** The painted cells that touch none of the areas. */
    juce::RectangleList<int> paintedOutside (const juce::RectangleList<int>& areas) const
    {
        juce::RectangleList<int> outside;

        for (const auto& cell : cells)
            if (! areas.intersectsRectangle (cell))
                outside.addWithoutMerging (cell);

        return outside;
    }

    static constexpr int cellSize = 8;
    int paints = 0;
    juce::Rectangle<int> area;
    juce::RectangleList<int> cells;
};

struct RefreshWindow : XServerTest
{
};
} // namespace

TEST_F (RefreshWindow, ARefreshTickRepaintsOnlyWhatChanged)
{
    Fixture fixture;
    fixture.processor->prepareToPlay (44100.0, blockSize);
    fixture.showPatterns (external);
    fixture.window->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    fixture.window->setVisible (true);
    auto& editor = fixture.editor();
    ASSERT_TRUE (waitFor ([&] { return editor.isShowing(); }));

    RepaintProbe probe;
    editor.addAndMakeVisible (probe);
    probe.setBounds (editor.getLocalBounds());
    probe.toFront (false);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (500);

    // The X server may expose the whole window once at a time of its own
    // choosing (on a loaded machine the first map's expose can come late).
    // A tick that repaints too much does so round after round, so a round
    // out of three that keeps to the rule shows the ticks keep to it.
    constexpr int rounds = 3;
    const auto meter =
        editor.getLocalArea (&fixture.widget ("Master Section"), fixture.widget ("Master Section").getLocalBounds());

    // Idle: the ticks (every 25 ms) find nothing changed.
    juce::String idlePaints;
    bool idleKeptStill = false;

    for (int round = 0; round < rounds && ! idleKeptStill; ++round)
    {
        probe.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
        idleKeptStill = probe.paints == 0;
        idlePaints << probe.area.toString() << "; ";
    }

    EXPECT_TRUE (idleKeptStill) << idlePaints;

    // Sound: only the meter repaints.
    juce::String soundPaints;
    bool onlyTheMeter = false;

    for (int round = 0; round < rounds && ! onlyTheMeter; ++round)
    {
        render (fixture, 40, { juce::MidiMessage::noteOn (1, 45, (juce::uint8) 127) });
        probe.reset();
        ASSERT_TRUE (waitFor ([&] { return probe.paints > 0; }));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (60);
        onlyTheMeter = meter.contains (probe.area);
        soundPaints << probe.area.toString() << "; ";
    }

    EXPECT_TRUE (onlyTheMeter) << soundPaints << " in " << meter.toString();

    editor.removeChildComponent (&probe);
}

// With the sequencer running the ticks repaint the playing step where the view
// shows it (the keypad's step buttons, or the pattern editor's columns) and
// the meter, which the sequencer's notes light; nothing else of the window.
TEST_F (RefreshWindow, WithTheSequencerRunningTheTicksRepaintThePlayingStepAndTheMeterOnly)
{
    for (const auto view : { keyboard, pianoRoll })
    {
        SCOPED_TRACE (view == keyboard ? "Keyboard" : "Piano Roll");
        Fixture fixture;
        fixture.processor->prepareToPlay (44100.0, blockSize);
        fixture.showPatterns (sequencer, live, view);
        fixture.window->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        fixture.window->setVisible (true);
        auto& editor = fixture.editor();
        ASSERT_TRUE (waitFor ([&] { return editor.isShowing(); }));

        fixture.set (ParamId::sequencerStartStop, 1);
        fixture.set (ParamId::sequencerStartStop, 0);
        render (fixture, 2);
        fixture.pump();
        ASSERT_TRUE (fixture.velmora().getProcessor().getSequencer().isRunning());

        RepaintProbe probe;
        editor.addAndMakeVisible (probe);
        probe.setBounds (editor.getLocalBounds());
        probe.toFront (false);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (500);

        const auto areaOf = [&] (const juce::String& name)
        {
            auto& widget = fixture.widget (name);
            return editor.getLocalArea (&widget, widget.getLocalBounds());
        };

        juce::RectangleList<int> changing { areaOf ("Master Section") };
        juce::RectangleList<int> playingStep;

        if (view == keyboard)
        {
            for (int step = 1; step <= 16; ++step)
                playingStep.add (areaOf ("Pattern Step " + juce::String (step).paddedLeft ('0', 2)));
        }
        else
        {
            auto& patternEditor = editor.getPatternEditor();
            playingStep.add (editor.getLocalArea (&patternEditor, patternEditor.getLocalBounds()));
        }

        changing.add (playingStep);

        // As in the idle test above: a round out of three that keeps to the
        // rule shows the ticks keep to it, whatever the X server exposes.
        constexpr int rounds = 3;
        juce::String outsidePaints;
        bool keptToTheChange = false;

        for (int round = 0; round < rounds && ! keptToTheChange; ++round)
        {
            // A sixteenth's worth of audio at 120 BPM: the step moves.
            render (fixture, 12);
            probe.reset();
            ASSERT_TRUE (waitFor ([&] { return probe.paints > 0; }));
            juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
            const auto outside = probe.paintedOutside (changing);
            keptToTheChange = outside.isEmpty() && playingStep.intersects (probe.cells);
            outsidePaints << outside.getBounds().toString() << " (" << probe.paints << " paints); ";
        }

        EXPECT_TRUE (keptToTheChange) << outsidePaints;
        editor.removeChildComponent (&probe);
    }
}
} // namespace ProductEditorRefreshTest
