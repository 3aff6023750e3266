/*
 * Toggles a flag from a private timer; stopping always ends in the lit phase.
 */
#include "gui/widgets/BlinkingComponent.h"

BlinkingComponent::BlinkingComponent() : timer (std::make_unique<InternalTimer> (*this))
{
}

BlinkingComponent::~BlinkingComponent()
{
    timer->stopTimer();
}

void BlinkingComponent::startBlinking (int periodMs)
{
    // The flag is left alone, so the first toggle comes one full period later.
    timer->startTimer (juce::jmax (1, periodMs));
}

void BlinkingComponent::stopBlinking()
{
    timer->stopTimer();

    if (blinkFlag)
    {
        blinkFlag = false;
        blinkStateChanged();
    }
}

bool BlinkingComponent::isBlinking() const
{
    return timer->isTimerRunning();
}

void BlinkingComponent::blinkTick()
{
    blinkFlag = ! blinkFlag;
    blinkStateChanged();
}
