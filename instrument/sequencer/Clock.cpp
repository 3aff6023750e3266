#include "instrument/sequencer/Clock.h"

#include <algorithm>
#include <cmath>

namespace
{
bool isPositiveAndFinite (double value) noexcept
{
    return std::isfinite (value) && value > 0.0;
}

// Far beyond any real wait or step count, and still an int after ceil().
constexpr double countLimit = 1.0e9;

int toCount (double value) noexcept
{
    return static_cast<int> (std::clamp (value, -countLimit, countLimit));
}
} // namespace

Clock::Clock() noexcept = default;

Clock::Clock (double minimumShuffle, double maximumShuffle) noexcept
    : shuffleMinimum (minimumShuffle), shuffleMaximum (maximumShuffle)
{
}

void Clock::setSampleRate (double newSampleRate) noexcept
{
    if (isPositiveAndFinite (newSampleRate) && newSampleRate != sampleRate)
    {
        sampleRate = newSampleRate;
        dirty = true;
    }
}

void Clock::setTempo (double beatsPerMinute) noexcept
{
    if (isPositiveAndFinite (beatsPerMinute) && beatsPerMinute != tempo)
    {
        tempo = beatsPerMinute;
        dirty = true;
    }
}

void Clock::setGate (double fraction) noexcept
{
    if (std::isfinite (fraction) && fraction != gate)
    {
        gate = fraction;
        dirty = true;
    }
}

void Clock::setDivision (int divisionIndex) noexcept
{
    // Called every sample with the same value: the comparison comes first.
    if (divisionIndex != division.getIndex() && ::getDivisionValue (divisionIndex) > 0.0
        && division.setIndex (divisionIndex))
        dirty = true;
}

void Clock::setModifier (int modifier) noexcept
{
    if (modifier != division.getModifier() && ::getModifierFactor (modifier) > 0.0 && division.setModifier (modifier))
        dirty = true;
}

void Clock::setShuffle (double shuffle) noexcept
{
    if (std::isnan (shuffle))
        return;

    const auto limited = std::clamp (shuffle, shuffleMinimum, shuffleMaximum);

    if (limited != shuffleRequested)
    {
        shuffleRequested = limited;
        dirty = true;
    }
}

void Clock::setPosition (double beats) noexcept
{
    if (std::isfinite (beats) && position.exchange (beats, std::memory_order_relaxed) != beats)
        dirty = true;
}

void Clock::startAt (double beats) noexcept
{
    if (isRunning())
        return;

    resetPhase();
    running.store (true, std::memory_order_relaxed);
    position.store (std::isfinite (beats) ? beats : 0.0, std::memory_order_relaxed);
}

void Clock::start (double beats) noexcept
{
    running.store (false, std::memory_order_relaxed);
    startAt (beats);
}

void Clock::resetPhase() noexcept
{
    dirty = true;
    position.store (0.0, std::memory_order_relaxed);
    clearSteps();
}

void Clock::stop() noexcept
{
    if (! isRunning())
        return;

    resetPhase();
    running.store (false, std::memory_order_relaxed);
}

void Clock::forgetStep() noexcept
{
    dirty = true;
    clearSteps();
}

void Clock::clearSteps() noexcept
{
    state = noState;
    lastStep = -1;
    pendingStep = -1;
}

bool Clock::tickAtEvent() noexcept
{
    numEvents = 0;

    if (! isRunning())
        return false;

    const auto positionBeats = position.load (std::memory_order_relaxed);
    auto waitingForZero = false;

    if (dirty)
    {
        dirty = false;
        beatsPerSample = tempo / (60.0 * sampleRate);

        // Started before the song's zero (a host's pre-roll): nothing plays
        // until the position reaches it.
        if (positionBeats < 0.0 && state == noState)
        {
            nextState = firstOn;
            samplesUntilNext = -1;
            clearSteps();
            waitingForZero = true;
        }
        else
        {
            rebuild (positionBeats);
        }
    }

    if (! waitingForZero && samplesUntilNext == 0)
    {
        state = nextState;
        addEvent (pendingStep, (state == firstOn || state == secondOn) ? EventKind::stepOn : EventKind::stepOff);
        lastStep = pendingStep;
    }

    position.store (positionBeats + beatsPerSample, std::memory_order_relaxed);

    if (samplesUntilNext-- <= 0)
        dirty = true;

    return numEvents > 0;
}

void Clock::rebuild (double positionBeats) noexcept
{
    const auto stepBeats = 1.0 / division.getStepsPerBeat();
    const auto pairBeats = 2.0 * stepBeats;

    // The pair that ends at or after the position and starts before it. A
    // position exactly on a pair boundary counts as the end of the earlier
    // pair, whose last wait (0 samples) then starts the next pair at once.
    // The quotient can round onto a whole number that the position itself
    // has not reached (a pair of a triplet rate is not a binary fraction),
    // hence the corrections by one pair.
    auto pairNumber = std::ceil (positionBeats / pairBeats);

    if (positionBeats > pairNumber * pairBeats)
        pairNumber += 1.0;
    else if (positionBeats <= (pairNumber - 1.0) * pairBeats)
        pairNumber -= 1.0;

    const auto pairEnd = pairNumber * pairBeats;
    const auto pairStart = (pairNumber - 1.0) * pairBeats;
    const auto secondStart = pairEnd - stepBeats + shuffleInEffect * stepBeats;
    const auto firstOffAt = pairStart + gate * (secondStart - pairStart);
    const auto secondOffAt = secondStart + gate * (pairEnd - secondStart);
    const auto atPairEnd = positionBeats >= pairEnd;

    // Steps count from the pair before position 0 downwards as well (-2, -1),
    // so that the step at position 0 is step 0 whichever side the clock came
    // from.
    const auto firstOfPair = 2 * toCount (pairNumber - 1.0);
    auto step = atPairEnd ? firstOfPair + 2 : firstOfPair + (secondStart < positionBeats ? 1 : 0);

    if (positionBeats <= secondStart)
    {
        // A new shuffle waits for the first half of a pair, so that a pair
        // never plays with two different shuffles.
        if (shuffleRequested != shuffleInEffect)
        {
            shuffleInEffect = shuffleRequested;
            dirty = true;
        }

        if (positionBeats <= firstOffAt)
        {
            if (state == secondOn || (state == firstOn && lastStep != step))
                addOffForLastStep();

            if (! (state == firstOn && lastStep == step))
                addOn (step);

            state = firstOn;
            nextState = firstOff;
            samplesUntilNext = samplesUntil (firstOffAt, positionBeats);
        }
        else
        {
            addOffForLastStep();
            state = firstOff;
            nextState = secondOn;
            samplesUntilNext = samplesUntil (secondStart, positionBeats);
            ++step;
        }
    }
    else if (positionBeats <= secondOffAt)
    {
        if (state == firstOn || (state == secondOn && lastStep != step))
            addOffForLastStep();

        if (! (state == secondOn && lastStep == step))
            addOn (step);

        state = secondOn;
        nextState = secondOff;
        samplesUntilNext = samplesUntil (secondOffAt, positionBeats);
    }
    else
    {
        addOffForLastStep();
        state = secondOff;
        nextState = firstOn;
        samplesUntilNext = samplesUntil (pairEnd, positionBeats);

        if (! atPairEnd)
            ++step;
    }

    pendingStep = step;
}

int Clock::samplesUntil (double targetBeats, double positionBeats) const noexcept
{
    const auto samplesPerBeat = 60.0 * sampleRate / tempo;
    return toCount (std::ceil (std::max (0.0, samplesPerBeat * (targetBeats - positionBeats))));
}

void Clock::addEvent (int step, EventKind kind) noexcept
{
    // A rebuild adds at most two events and the countdown one more.
    jassert (numEvents < maxEventsPerTick);

    if (numEvents < maxEventsPerTick)
        events[(size_t) numEvents++] = { step, kind };
}

void Clock::addOffForLastStep() noexcept
{
    if (state == firstOn || state == secondOn)
        addEvent (lastStep, EventKind::stepOff);
}

void Clock::addOn (int step) noexcept
{
    addEvent (step, EventKind::stepOn);
    lastStep = step;
}
