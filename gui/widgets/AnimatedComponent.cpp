/*
 * Plays a range of frames by turning the time since the start into a frame number on each timer
 * tick. The play methods narrow down to playRange, which stores the range and direction and shows
 * the starting frame; startAnimation then starts the timer and notes the time. timerCallback works
 * from that state until the range is passed or, when looping, until something stops it. Blinking
 * shares the timer and mode, so starting one replaces the other.
 */
#include "gui/widgets/AnimatedComponent.h"

#include <cmath>

AnimatedComponent::AnimatedComponent() : clock ([] { return juce::Time::getMillisecondCounter(); })
{
}

AnimatedComponent::~AnimatedComponent()
{
    stopTimer();
}

void AnimatedComponent::setClock (Clock newClock)
{
    clock = newClock != nullptr ? std::move (newClock) : Clock ([] { return juce::Time::getMillisecondCounter(); });
}

template<typename Call>
void AnimatedComponent::callListeners (Call call)
{
    // Last added first; the index is clamped again after each call, so a
    // listener may remove itself or another while it is called.
    for (int index = listeners.size(); --index >= 0;)
    {
        index = juce::jmin (index, listeners.size() - 1);

        if (index < 0)
            break;

        call (*listeners.getUnchecked (index));
    }
}

void AnimatedComponent::setCurrentFrameFromProportion (float proportion)
{
    setCurrentFrame ((int) std::floor ((float) getNumFrames() * proportion + 0.5f));
}

int AnimatedComponent::getPreviousFrame()
{
    const auto frames = getNumFrames();
    const auto current = getCurrentFrame();
    // Stops at 0 without wrapping, and a current frame beyond the end comes back into range: 12 of
    // 10 frames gives 9.
    return current <= 0 ? 0 : juce::jmin (current, frames) - 1;
}

int AnimatedComponent::getNextFrame()
{
    const auto frames = getNumFrames();
    const auto current = getCurrentFrame();

    if (current < -1)
        return 0;

    return current + 1 < frames ? current + 1 : frames - 1;
}

int AnimatedComponent::getFrameAt (int position)
{
    switch (position)
    {
        case middlePosition: return getNumFrames() / 2;
        case lastPosition: return getNumFrames() - 1;
        case previousPosition: return getPreviousFrame();
        case nextPosition: return getNextFrame();
        case previousPagePosition: return getPreviousPageFrame();
        case nextPagePosition: return getNextPageFrame();
        default: return 0;
    }
}

juce::uint32 AnimatedComponent::play (int direction, bool loop, int interval)
{
    if (direction == forward)
        return playBetween (firstPosition, lastPosition, loop, interval);

    if (direction == backward)
        return playBetween (lastPosition, firstPosition, loop, interval);

    return 0;
}

juce::uint32 AnimatedComponent::playBetween (int fromPosition, int toPosition, bool loop, int interval)
{
    return playRange (getFrameAt (fromPosition), getFrameAt (toPosition), loop, interval);
}

juce::uint32 AnimatedComponent::playRange (int fromFrame, int toFrame, bool loop, int interval)
{
    const auto frames = getNumFrames();

    // Without frames there is nothing to play: clamping to 0..frames-1
    // would make a range of -1 and start a timer that shows nothing.
    if (fromFrame == toFrame || frames < 1)
        return 0;

    const auto from = juce::jlimit (0, frames - 1, fromFrame);
    const auto to = juce::jlimit (0, frames - 1, toFrame);

    mode = from < to ? forward : backward;
    looping = loop;
    // The ends are stored in ascending order and mode keeps the direction: 8 to 3 gives firstFrame
    // 3, lastFrame 8, rangeLength 6 and backward, starting at 8.
    firstFrame = juce::jmin (from, to);
    lastFrame = juce::jmax (from, to);
    rangeLength = lastFrame - firstFrame + 1;
    setCurrentFrame (from);
    return startAnimation (interval);
}

juce::uint32 AnimatedComponent::startAnimation (int interval)
{
    startTimer (interval);
    callListeners ([this] (Listener& listener) { listener.animationStarted (*this); });
    // Taken after the listeners have run, so the time they use doesn't count as playing time and
    // skip frames.
    startTime = clock();
    intervalMs = interval;
    return startTime;
}

void AnimatedComponent::stopAnimation()
{
    if (! isTimerRunning())
        return;

    stopTimer();
    mode = stopped;
    // Called last, when the state is already stopped, so a listener may start a new animation from
    // here without it being undone.
    callListeners ([this] (Listener& listener) { listener.animationFinished (*this); });
}

void AnimatedComponent::startBlinkAnimation (int interval)
{
    mode = blink;
    blinkFlag = false;
    startTimer (juce::jmax (1, interval));
}

void AnimatedComponent::timerCallback()
{
    if (mode == blink)
    {
        blinkFlag = ! blinkFlag;
        blinkStateChanged();
        return;
    }

    if (mode != forward && mode != backward)
    {
        stopTimer();
        return;
    }

    // Unsigned subtraction stays right when the millisecond counter wraps: from 0xfffffff0 to 0x10
    // is 32 ms.
    const auto elapsed = (float) (juce::uint32) (clock() - startTime);
    // Counting from time rather than ticks lets late ticks skip frames instead of slowing the
    // animation: 130 ms at 40 ms each is 3.25, so 3 steps.
    const auto steps = (int) std::nearbyint (elapsed / (float) juce::jmax (1, intervalMs));

    if (looping)
    {
        // For frames 3 to 8 (rangeLength 6), 7 steps leave 1: frame 4 forward, 7 backward.
        const auto step = steps % rangeLength;
        setCurrentFrame (mode == forward ? firstFrame + step : lastFrame - step);
        return;
    }

    if (mode == forward)
    {
        const auto frame = firstFrame + steps;
        setCurrentFrame (juce::jmin (frame, lastFrame));

        // Strictly greater, so the last frame gets its own interval: in 0 to 3, step 3 shows frame
        // 3 and step 4 ends the animation.
        if (frame > lastFrame)
            stopAnimation();
    }
    else
    {
        const auto frame = lastFrame - steps;
        setCurrentFrame (juce::jmax (frame, firstFrame));

        if (frame < firstFrame)
            stopAnimation();
    }
}

void AnimatedComponent::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void AnimatedComponent::removeListener (Listener* listener)
{
    listeners.removeFirstMatchingValue (listener);
}
