#pragma once

#include "rates/SampleRateCoefficients.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

// Tells a block when each side of its signal has been silent long enough to
// stop processing: the voice (which is mono and uses the left side), the
// equalizer, the delay, the reverb and the chorus. The owner marks every
// checked sample of a side;
// one louder than the threshold (about -96 dB) makes the side active, sets its
// level to 1 and restarts the clock. update(), once per processed sample,
// decays both levels by 1 - 4e-4 x rateScale and advances the clock; once the
// clock has reached the hold time, a side whose level fell below the
// threshold goes inactive. With a hold of 0 s that is about 27700 samples
// (0.63 s) after the last loud sample at 44100 Hz; a longer hold makes it the
// hold time. A level that has fallen below the threshold is set to 0: only
// its comparison with the threshold is ever read, and a side kept silent
// while the other plays would otherwise decay into subnormal numbers after
// about 40 s and stay there, slowing every update.
//
// Starts (and resets to) inactive with zero levels and clock; prepare keeps
// the state. Nothing allocates; all calls noexcept; owned by one rendering
// thread.
class SilenceDetector
{
public:
    static constexpr double threshold = 1.5258699932019226e-05;
    static constexpr double decayRate = 4.0e-4;

    // Takes the inverse rate and the scaling factor from the rate set (read
    // here, not kept); 24 s of hold for the delay, 0 s for the others.
    void prepare (const SampleRateCoefficients& rates, double holdTimeSeconds) noexcept
    {
        inverseRate = rates.inverseRate;
        decay = 1.0 - decayRate * rates.rateScale;
        holdSeconds = holdTimeSeconds;
    }

    void reset() noexcept
    {
        activeLeft = activeRight = false;
        levelLeft = levelRight = 0.0;
        elapsedSeconds = 0.0;
    }

    void markLeft (double x) noexcept
    {
        if (std::abs (x) > threshold)
        {
            activeLeft = true;
            levelLeft = 1.0;
            elapsedSeconds = 0.0;
        }
    }

    void markRight (double x) noexcept
    {
        if (std::abs (x) > threshold)
        {
            activeRight = true;
            levelRight = 1.0;
            elapsedSeconds = 0.0;
        }
    }

    void update() noexcept
    {
        levelLeft = decayed (levelLeft);
        levelRight = decayed (levelRight);
        elapsedSeconds += inverseRate;

        if (elapsedSeconds >= holdSeconds)
        {
            if (levelLeft < threshold)
                activeLeft = false;
            if (levelRight < threshold)
                activeRight = false;
        }
    }

    // A run of numSamples in one call: for each sample, every one of the
    // left signals' values marked on the left and the right signals' on the
    // right, then update(); the same state as those calls. Only the samples
    // from the earlier of the two sides' last loud ones need the calls: a
    // loud sample restarts its side's level and activity and the clock, so
    // what came before on that side no longer matters. (A side with no loud
    // sample in the run takes every sample's calls.)
    template<typename Sample, std::size_t numLeft, std::size_t numRight>
    void markAndUpdateRun (const std::array<const Sample*, numLeft>& leftSignals,
                           const std::array<const Sample*, numRight>& rightSignals, int numSamples) noexcept
    {
        const int from = std::min (lastLoudSample (leftSignals, numSamples), lastLoudSample (rightSignals, numSamples));
        for (int i = std::max (from, 0); i < numSamples; ++i)
        {
            for (const auto* signal : leftSignals)
                markLeft ((double) signal[i]);
            for (const auto* signal : rightSignals)
                markRight ((double) signal[i]);
            update();
        }
    }

    // True when isActive() holds after each of the next `updates` calls of
    // update(), whatever is marked in between: a mark only raises a level and
    // restarts the clock, so the unmarked course is the one that goes quiet
    // first. Lets the owner render that many samples before it looks at
    // their output.
    bool staysActiveFor (int updates) const noexcept
    {
        // A level of twice the threshold outlasts 64 decays of at least 0.99
        // (0.99^64 > 0.52), whatever they round to.
        if (updates <= 64 && decay >= 0.99
            && ((activeLeft && levelLeft >= 2.0 * threshold) || (activeRight && levelRight >= 2.0 * threshold)))
            return true;

        bool left = activeLeft, right = activeRight;
        double level0 = levelLeft, level1 = levelRight, elapsed = elapsedSeconds;
        for (int i = 0; i < updates && (left || right); ++i)
        {
            level0 = decayed (level0);
            level1 = decayed (level1);
            elapsed += inverseRate;
            if (elapsed >= holdSeconds)
            {
                left = left && ! (level0 < threshold);
                right = right && ! (level1 < threshold);
            }
        }
        return left || right;
    }

    bool isLeftActive() const noexcept { return activeLeft; }
    bool isRightActive() const noexcept { return activeRight; }
    bool isActive() const noexcept { return activeLeft || activeRight; }
    double getLevelLeft() const noexcept { return levelLeft; }
    double getLevelRight() const noexcept { return levelRight; }

private:
    // The last sample of the run louder than the threshold in any of the
    // signals, -1 when none is.
    template<typename Sample, std::size_t numSignals>
    static int lastLoudSample (const std::array<const Sample*, numSignals>& signals, int numSamples) noexcept
    {
        for (int i = numSamples - 1; i >= 0; --i)
            for (const auto* signal : signals)
                if (std::abs ((double) signal[i]) > threshold)
                    return i;
        return -1;
    }

    double decayed (double level) const noexcept
    {
        const double next = level * decay;
        return next < threshold ? 0.0 : next;
    }

    double inverseRate = 1.0 / 44100.0;
    bool activeLeft = false, activeRight = false;
    double levelLeft = 0.0, levelRight = 0.0;
    double decay = 1.0 - decayRate;
    double holdSeconds = 0.0;
    double elapsedSeconds = 0.0;
};
