/*
 * Adds a countdown to an alert: ticks rewrite the message, and at zero the alert finishes with the
 * cancel result. The timer stops in resultHook and in the destructor.
 */
#include "gui/dialogs/TimeLimitedAlert.h"

namespace Norvik
{
TimeLimitedAlert::TimeLimitedAlert (Caller* alertCaller, const juce::String& title, const juce::String& text,
                                    int seconds, juce::Component* target)
    : AlertWindow (alertCaller, title, {}), messageText (text), secondsLeft (seconds)
{
    startTimer (tickIntervalMs);
    setMessage (withCountdown (messageText, secondsLeft), false);
    addButton (cancelResult, true, false);
    addButton (okResult, false, true);

    // Without a target the caller serves, if it is a component; otherwise target stays null.
    if (target == nullptr)
        target = dynamic_cast<juce::Component*> (alertCaller);

    showOver (target);
}

TimeLimitedAlert::~TimeLimitedAlert()
{
    stopTimer();
}

juce::String TimeLimitedAlert::withCountdown (const juce::String& message, int seconds)
{
    // 2 gives " 2 seconds.", 1 gives " 1 second.".
    return message + " " + juce::String (seconds) + (seconds > 1 ? " seconds." : " second.");
}

void TimeLimitedAlert::timerCallback()
{
    --secondsLeft;
    setMessage (withCountdown (messageText, secondsLeft), false);

    if (secondsLeft <= 0)
        finish (cancelResult);
}

void TimeLimitedAlert::resultHook (int)
{
    stopTimer();
}
} // namespace Norvik
