#pragma once

#include "engine/resampling/SampleRateCoefficients.h"

#include <cmath>

/*  Tells the delay when each side has been silent long enough to stop: the
    engine's silence detector with the delay's 24 s hold. A checked sample
    louder than the threshold (about -96 dB) makes its side active, sets its
    level to 1 and restarts the clock; update(), once per processed sample,
    decays both levels by 1 - 4e-4 x the rate set's scaling factor and
    advances the clock by one sample period; once the clock has reached the
    hold time, a side whose level is below the threshold goes inactive.

    Unlike the shared detector, a level that has fallen below the threshold is
    set to 0: only its comparison with the threshold is ever read, and a side
    kept silent while the other plays would otherwise decay into double
    denormals after about 40 s and stay there.

    Starts (and resets to) inactive with zero levels and clock. Nothing
    allocates; everything noexcept; for the one thread that renders. */
class DelaySilenceDetector
{
public:
    static constexpr double threshold = 1.5258699932019226e-05;
    static constexpr double decayRate = 4.0e-4;

    void prepare (const SampleRateCoefficients& rates, double holdTimeSeconds) noexcept
    {
        inverseRate = rates.inverseRate;
        decay = 1.0 - decayRate * rates.rateScale;
        holdSeconds = holdTimeSeconds;
        reset();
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

    bool isActive() const noexcept { return activeLeft || activeRight; }
    bool isLeftActive() const noexcept { return activeLeft; }
    bool isRightActive() const noexcept { return activeRight; }
    double getLevelLeft() const noexcept { return levelLeft; }
    double getLevelRight() const noexcept { return levelRight; }

private:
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
