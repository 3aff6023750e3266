/*
 * Checks which frame an image strip shows at a given time, and when its listeners hear that an
 * animation started or finished. The strip reads a fake clock that stands still until a test moves
 * it, while real timer ticks arrive through the message loop. A test starts an animation, advances
 * the clock by a chosen number of milliseconds and compares the frame with the elapsed time
 * divided by the frame time. The blink test calls the timer callback by hand and needs neither
 * clock nor message loop.
 */
#include "gui/support/GuiTestSupport.h"
#include "gui/widgets/ImageStripComponent.h"

#include <gtest/gtest.h>

#include <vector>

namespace AnimatedComponentTest
{

namespace
{
// A strip of some frames on a fake clock, recording the frames it showed
// and its listener calls, driven through the message loop.
struct Animation : ImageStripComponent, AnimatedComponent::Listener
{
    explicit Animation (int frames)
    {
        // With zero frames no image is set, which gives the strip with nothing to play. Otherwise
        // the image is a column of 4 x 4 frames.
        if (frames > 0)
            setImage (juce::Image (juce::Image::ARGB, 4, 4 * frames, true, juce::SoftwareImageType()), frames);

        // The lambda reads the member at each call, so assigning to now is enough to move time.
        setClock ([this] { return now; });
        addListener (this);
    }

    // The object is its own listener, so it leaves the list before its Listener base is destroyed.
    ~Animation() override { removeListener (this); }

    void frameChanged() override { shown.push_back (getCurrentFrame()); }
    void animationStarted (AnimatedComponent&) override { ++started; }
    void animationFinished (AnimatedComponent&) override { ++finished; }

    void timerCallback() override
    {
        ++ticks;
        ImageStripComponent::timerCallback();
    }

    // Advances the fake clock and pumps the message loop until the timer has
    // ticked at least once after that (or it is no longer running), so that
    // the frame shown depends on the fake time only, however busy the
    // machine is.
    void advanceTo (juce::uint32 milliseconds)
    {
        now = milliseconds;
        const auto ticksBefore = ticks;

        // The limit of 400 rounds lets a timer that never ticks end in a failed expectation
        // instead of a hang.
        for (int slice = 0; slice < 400 && ticks == ticksBefore && isTimerRunning(); ++slice)
            GuiTestSupport::pumpMessages (5);
    }

    juce::uint32 now = 1000;
    std::vector<int> shown;
    int started = 0, finished = 0, ticks = 0;
};
} // namespace

TEST (AnimatedComponent, FramesFollowElapsedTimeAndFinishOnce)
{
    Animation forward (30);
    forward.setFrameIndex (12);
    // Returns the clock's time at the start, here 1000, while 0 stands for a refused start. Frame
    // 12 set before has no influence: forward play begins at 0.
    EXPECT_EQ (forward.play (AnimatedComponent::forward, false, 15), 1000u);
    EXPECT_EQ (forward.getCurrentFrame(), 0);
    EXPECT_EQ (forward.started, 1);

    // 225 ms at 15 ms a frame is frame 15.
    forward.advanceTo (1000 + 225);
    EXPECT_EQ (forward.getCurrentFrame(), 15);
    // Frame 29 begins at 435 ms and is held for its own 15 ms, so the end is reported only at 30 *
    // 15 = 450 ms.
    forward.advanceTo (1000 + 29 * 15);
    EXPECT_EQ (forward.getCurrentFrame(), 29);
    EXPECT_EQ (forward.finished, 0);
    forward.advanceTo (1000 + 450);
    EXPECT_EQ (forward.getCurrentFrame(), 29);
    EXPECT_EQ (forward.finished, 1);
    EXPECT_FALSE (forward.isTimerRunning());
    // The timer has stopped, so this returns without pumping, and the count shows that the end is
    // told once.
    forward.advanceTo (2000);
    EXPECT_EQ (forward.finished, 1);

    Animation backward (30);
    backward.play (AnimatedComponent::backward, false, 15);
    EXPECT_EQ (backward.getCurrentFrame(), 29);
    // 150 ms is ten frames back from 29, which gives 19.
    backward.advanceTo (1000 + 150);
    EXPECT_EQ (backward.getCurrentFrame(), 19);
    // Far past the end the strip rests on frame 0 and does not run below it.
    backward.advanceTo (1000 + 1000);
    EXPECT_EQ (backward.getCurrentFrame(), 0);
    EXPECT_EQ (backward.finished, 1);
    EXPECT_EQ (backward.play (7, false, 15), 0u);
}

TEST (AnimatedComponent, RangesClampLoopAndRefuseNothingToPlay)
{
    Animation ten (10);
    // Equal ends leave nothing to play, so the start is refused with 0.
    EXPECT_EQ (ten.playRange (5, 5, false, 10), 0u);
    EXPECT_FALSE (ten.isTimerRunning());

    // The range is cut to 0..9. Frame 9 begins at 90 ms, and the run is over after 10 * 10 = 100
    // ms.
    ten.playRange (-3, 100, false, 10);
    EXPECT_EQ (ten.getCurrentFrame(), 0);
    ten.advanceTo (1000 + 90);
    EXPECT_EQ (ten.getCurrentFrame(), 9);
    ten.advanceTo (1000 + 200);
    EXPECT_EQ (ten.finished, 1);

    Animation looping (10);
    // Both ends belong to the range, so a round is three frames or 30 ms, and step 3 is back on
    // frame 2.
    looping.playRange (2, 4, true, 10);
    std::vector<int> seen;

    for (juce::uint32 step = 0; step < 7; ++step)
    {
        looping.advanceTo (1000 + step * 10);
        seen.push_back (looping.getCurrentFrame());
    }

    EXPECT_EQ (seen, (std::vector<int> { 2, 3, 4, 2, 3, 4, 2 }));
    EXPECT_EQ (looping.finished, 0);
    EXPECT_TRUE (looping.isTimerRunning());
    // A loop does not finish by itself; stopping it reports the finish.
    looping.stopAnimation();
    EXPECT_EQ (looping.finished, 1);
    EXPECT_EQ (looping.getMode(), AnimatedComponent::stopped);
}

TEST (AnimatedComponent, AWidgetWithoutFramesStartsNothing)
{
    Animation empty (0);
    EXPECT_EQ (empty.playRange (0, 5, false, 10), 0u);
    EXPECT_EQ (empty.play (AnimatedComponent::forward, false, 10), 0u);
    EXPECT_FALSE (empty.isTimerRunning());
    EXPECT_EQ (empty.started, 0);
    EXPECT_EQ (empty.getMode(), AnimatedComponent::stopped);
}

TEST (AnimatedComponent, SymbolicPositionsAndNeighbours)
{
    Animation strip (9);
    strip.setFrameIndex (4);
    // Pairs of position and expected frame, with nine frames and frame 4 current: 0 is the first
    // and 2 the last, 3 and 5 lie one back, 4 and 6 one on, and the unknown 99 falls back to frame
    // 0.
    const std::pair<int, int> positions[] = { { 0, 0 }, { 1, 4 }, { 2, 8 }, { 3, 3 },
                                              { 4, 5 }, { 5, 3 }, { 6, 5 }, { 99, 0 } };

    for (const auto& [position, frame] : positions)
        EXPECT_EQ (strip.getFrameAt (position), frame) << position;

    // The neighbours stop at the ends of the strip and do not wrap round.
    strip.setFrameIndex (0);
    EXPECT_EQ (strip.getPreviousFrame(), 0);
    strip.setFrameIndex (8);
    EXPECT_EQ (strip.getNextFrame(), 8);

    // A proportion of 1 asks for frame 9, which the strip clamps to 8.
    strip.setFrameIndex (0);
    static_cast<AnimatedComponent&> (strip).setCurrentFrameFromProportion (1.0f);
    EXPECT_EQ (strip.getCurrentFrame(), 8);
}

TEST (AnimatedComponent, ListenersMayLeaveWhileTheyAreTold)
{
    // Removes itself during the callback, so the list shrinks while it is being walked.
    struct Leaving : AnimatedComponent::Listener
    {
        explicit Leaving (AnimatedComponent& from) : animation (from) {}
        void animationStarted (AnimatedComponent&) override
        {
            ++calls;
            animation.removeListener (this);
        }
        AnimatedComponent& animation;
        int calls = 0;
    };

    Animation strip (4);
    Leaving first (strip), second (strip);
    strip.addListener (&first);
    strip.addListener (&second);
    // Adding the same listener twice must still give it one call only.
    strip.addListener (&second);
    strip.play (AnimatedComponent::forward, false, 10);
    EXPECT_EQ (first.calls, 1);
    EXPECT_EQ (second.calls, 1);
    EXPECT_EQ (strip.started, 1);
    strip.stopAnimation();
}

TEST (AnimatedComponent, BlinkModeShowsTheBlinkFrameInItsDarkPhase)
{
    struct Blinking : ImageStripComponent
    {
        void blinkStateChanged() override { ++changes; }
        int changes = 0;
    };

    Blinking strip;
    juce::Image image (juce::Image::ARGB, 4, 8, true, juce::SoftwareImageType());
    // Only the lower frame is filled, so frame 0 is transparent and frame 1 opaque, and the alpha
    // of one pixel tells which was drawn.
    juce::Graphics (image).fillRect (0, 4, 4, 4);
    strip.setImage (image, 2);
    strip.setBlinkFrame (1);
    strip.startBlinkAnimation (5);
    EXPECT_EQ (strip.getMode(), AnimatedComponent::blink);

    const auto shownPixel = [&strip]
    {
        juce::Image canvas (juce::Image::ARGB, 4, 4, true, juce::SoftwareImageType());
        juce::Graphics g (canvas);
        strip.paintFrame (g);
        return canvas.getPixelAt (2, 2).getAlpha();
    };

    EXPECT_EQ (shownPixel(), 0);
    // Each direct call is one timer tick and flips the phase: dark after the first, back after the
    // second.
    strip.timerCallback();
    EXPECT_TRUE (strip.getBlinkFlag());
    EXPECT_EQ (strip.changes, 1);
    EXPECT_EQ (shownPixel(), 255);
    strip.timerCallback();
    EXPECT_EQ (shownPixel(), 0);
    strip.stopAnimation();
}

} // namespace AnimatedComponentTest
