#pragma once

#include <juce_events/juce_events.h>

/** A mixin whose own timer toggles a lit/dark flag on each tick and then
    calls blinkStateChanged. While the timer is stopped the component is not
    blinking and counts as lit (the flag is false). Message thread. */
class BlinkingComponent
{
public:
    BlinkingComponent();
    virtual ~BlinkingComponent();

    /** Starts toggling every periodMs milliseconds (1 or more). */
    void startBlinking (int periodMs);
    /** Stops the timer and shows the lit phase again (the hook is called
        when the flag was set). */
    void stopBlinking();

    /** True while the blink timer runs. */
    bool isBlinking() const;
    /** True during the dark phase of a blink. */
    bool isBlinkPhaseDark() const noexcept { return blinkFlag; }

    /** Called after each toggle of the flag; empty by default. */
    virtual void blinkStateChanged() {}

    /** One tick of the blink timer: what the timer does, callable by tests. */
    void blinkTick();

private:
    class InternalTimer : public juce::Timer
    {
    public:
        explicit InternalTimer (BlinkingComponent& timerOwner) : owner (timerOwner) {}
        void timerCallback() override { owner.blinkTick(); }

    private:
        BlinkingComponent& owner;
    };

    std::unique_ptr<InternalTimer> timer;
    bool blinkFlag = false;

    JUCE_DECLARE_NON_COPYABLE (BlinkingComponent)
};
