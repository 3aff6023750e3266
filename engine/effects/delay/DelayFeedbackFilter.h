#pragma once

#include "engine/blocks/SampleGuards.h"
#include "rates/SampleRateCoefficients.h"

#include <array>
#include <cstddef>

/*  The delay's resonant feedback filter: the two-channel single-precision
    state-variable section of the engine's filter blocks (trapezoidal
    integrators, low-pass / band-pass / high-pass outputs, declick offset on a
    type change), with its coefficients computed directly from the cutoff in
    hertz rather than read from a whole-hertz prewarp table:

        w      = 2 pi x cutoff (cutoff limited to [1e-5, nyquist - 1] Hz)
        warped = twiceRate x tan (0.5 x w x period)
        g      = 0.5 x period x warped
        R      = 1 / (2 (q + qOffset)),   qOffset 0.53
        h      = 1 / (g^2 + 2 R g + 1)

    The section equals the bilinear transform of the analog prototypes
    LP 1 / (s^2 + 2Rs + 1), BP s / (...), HP s^2 / (...), s normalised to the
    cutoff; peakGain gives the largest gain of each response.

    Types: 0 off (process leaves the samples unchanged), 1 low-pass,
    2 band-pass, 3 high-pass; others are ignored by setType.

    Values below 1e-15 in magnitude (-300 dB) in the states and outputs are
    flushed to zero, so a decaying tail never turns into denormals.

    Nothing allocates; everything is noexcept, for the one thread that renders.
    Order of calls: prepare (rate set), setType, setCoefficients, process. */
class DelayFeedbackFilter
{
public:
    static constexpr float qOffset = 0.53f;

    /** Rate-dependent fields from the rate set (period, twice the rate, the
        cutoff limit), declick decay 1 - 0.001 x the rate set's scaling
        factor, states cleared. The type is kept. */
    void prepare (const SampleRateCoefficients& rates) noexcept;

    /** States, last outputs and declick offsets zero. With nothing left to
        continue from, the current type counts as the one last processed. */
    void clear() noexcept;

    /** 0..3; other values leave the type unchanged. */
    void setType (int newType) noexcept;
    int getType() const noexcept { return type; }
    bool isStateFinite() const noexcept
    {
        return allFiniteIn (s1) && allFiniteIn (s2) && allFiniteIn (lastOutput) && allFiniteIn (declick);
    }

    /** Recomputes g, R and h; cheap to call every sample, since it returns at
        once when neither value changed. */
    void setCoefficients (float cutoffHz, float q) noexcept;

    /** One sample per channel in place. */
    void process (float& left, float& right) noexcept;

    float getG() const noexcept { return g; }
    float getDamping() const noexcept { return damping; }
    float getH() const noexcept { return h; }

    /** Largest gain over all frequencies of a type's response at damping R:
        1 / (2R sqrt (1 - R^2)) for low- and high-pass when R < 1/sqrt 2 (else 1),
        1 / (2R) for band-pass, 1 for off. */
    static float peakGain (int filterType, float dampingR) noexcept;

    /** R = 1 / (2 (q + qOffset)). */
    static float dampingFor (float q) noexcept;

private:
    float runChannel (std::size_t channel, float x) noexcept;

    int type = 1;
    int previousType = 1;
    float period = 1.0f / 44100.0f;
    float twiceRate = 88200.0f;
    float cutoffLimit = 22049.0f;
    float lastCutoff = -1.0f, lastQ = -1.0f;
    float g = 0.0f, damping = 0.0f, twoDamping = 0.0f, h = 1.0f;
    std::array<float, 2> s1 {}, s2 {}, lastOutput {}, declick {};
    float declickDecay = 0.99995f;
};
