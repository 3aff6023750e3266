#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/** The frame-animation engine under the image widgets. It knows nothing of
    images: subclasses answer the frame count and the current frame and show
    the frames it asks for. It plays a frame range forwards or backwards at
    a fixed interval, once or looping; the frame shown follows the elapsed
    time, not the number of timer ticks, so late ticks skip frames and the
    last frame is always shown before animationFinished.

    Time comes from a clock (juce::Time::getMillisecondCounter unless a
    test gives another), so tests drive animations through the message loop
    with a fake clock. Message thread only. */
class AnimatedComponent : public juce::Timer
{
public:
    enum Mode
    {
        stopped = 0,
        stopAtFrame = 1,
        blink = 2,
        forward = 3,
        backward = 4
    };

    /** Symbolic frame positions of getFrameAt and playBetween. */
    enum Position
    {
        firstPosition = 0,
        middlePosition = 1,
        lastPosition = 2,
        previousPosition = 3,
        nextPosition = 4,
        previousPagePosition = 5,
        nextPagePosition = 6
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void animationStarted (AnimatedComponent&) {}
        virtual void animationFinished (AnimatedComponent&) {}
    };

    using Clock = std::function<juce::uint32()>;

    AnimatedComponent();
    ~AnimatedComponent() override;

    void timerCallback() override;

    virtual int getCurrentFrame() { return 0; }
    /** Shows the frame; true when it changed. */
    virtual bool setCurrentFrame (int) { return false; }
    /** Frame floor(frames x proportion + 0.5), clamped by setCurrentFrame. */
    virtual void setCurrentFrameFromProportion (float proportion);
    virtual int getNumFrames() { return 0; }
    virtual int getPreviousFrame();
    virtual int getNextFrame();
    virtual int getPreviousPageFrame() { return getPreviousFrame(); }
    virtual int getNextPageFrame() { return getNextFrame(); }

    /** Direction 3 plays first to last, 4 last to first; anything else does
        nothing and returns 0. Returns the start time. */
    juce::uint32 play (int direction, bool loop, int intervalMs);
    juce::uint32 playBetween (int fromPosition, int toPosition, bool loop, int intervalMs);
    /** Plays the range (ends clamped to the frames); 0 and nothing started
        when the ends are equal or there are no frames. */
    juce::uint32 playRange (int fromFrame, int toFrame, bool loop, int intervalMs);
    int getFrameAt (int position);

    juce::uint32 startAnimation (int intervalMs);
    /** Only while the timer runs: stops it and tells the listeners. */
    void stopAnimation();

    /** Adds unless already there. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    int getMode() const noexcept { return mode; }
    bool isLooping() const noexcept { return looping; }
    bool getBlinkFlag() const noexcept { return blinkFlag; }
    int getBlinkFrame() const noexcept { return blinkFrame; }
    void setBlinkFrame (int frame) noexcept { blinkFrame = frame; }
    /** Blink mode: the timer toggles the blink flag every interval. */
    void startBlinkAnimation (int intervalMs);
    /** Called after the blink flag toggled; empty by default. */
    virtual void blinkStateChanged() {}

    void setClock (Clock newClock);

private:
    template<typename Call>
    void callListeners (Call call);

    juce::Array<Listener*> listeners;
    int mode = stopped;
    int firstFrame = 0;
    int lastFrame = 0;
    int rangeLength = 0;
    bool looping = false;
    juce::uint32 startTime = 0;
    int intervalMs = 0;
    bool blinkFlag = false;
    int blinkFrame = 0;
    Clock clock;
};
