#pragma once

#include "gui/dialogs/AlertWindow.h"

namespace Norvik
{
/** Asks the user to confirm a change within a number of seconds, counting
    down in its message; when time runs out it answers Cancel (0) by itself,
    exactly as the button would. OK answers 3. Finishing does not delete it.
    Message thread. */
class TimeLimitedAlert : public AlertWindow, private juce::Timer
{
public:
    static constexpr int tickIntervalMs = 1000;

    TimeLimitedAlert (Caller* caller, const juce::String& title, const juce::String& message, int seconds,
                      juce::Component* target);
    ~TimeLimitedAlert() override;

    /** One step of the countdown. */
    void timerCallback() override;
    void resultHook (int code) override;

    int getSecondsLeft() const noexcept { return secondsLeft; }
    bool isCounting() const noexcept { return isTimerRunning(); }

    /** The message followed by the count: " 15 seconds." or " 1 second.". */
    static juce::String withCountdown (const juce::String& message, int seconds);

private:
    juce::String messageText;
    int secondsLeft;
};
} // namespace Norvik
