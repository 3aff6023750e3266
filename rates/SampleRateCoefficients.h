#pragma once

/** The values that every engine block derives from one sample rate.

    With fs the rate in Hz, b = 2 (1 - 2^(-44100 / fs)) and
    h = 0.00010257588085804681 b / (1 - e^(-44100 / (9748.3804459502735 fs))),
    both exactly 1 at 44100 Hz, the rate at which every time constant of the
    engine is given. Fields named ...Single hold the single-precision copy of
    the double field before them (the double value rounded to float); the
    fields without a double twin are documented where they are declared.

    Accepted rates lie in [minimumRateHz, maximumRateHz]. Zero, negative, NaN,
    infinite or out-of-range rates are refused: the call returns false and every
    field keeps the previous rate, so no owner ever divides by zero or sizes a
    buffer from a garbage rate. The upper bound is the highest rate the core's
    output resamplers can serve (768000 Hz needs up to 18 outputs per 44100 Hz
    sample; the core keeps room for 20); the lower bound is the lowest rate
    the core's converters serve in tune (no audio interface runs below
    8000 Hz, but a host may still ask for less).

    A plain record: read the fields on any thread; write them only through init
    and setSampleRate, from the thread that prepares (never while the audio
    thread reads them). Nothing here allocates. */
struct SampleRateCoefficients
{
    static constexpr double referenceRateHz = 44100.0;
    static constexpr double minimumRateHz = 1000.0;
    static constexpr double maximumRateHz = 768000.0;

    /** True for a finite rate in [minimumRateHz, maximumRateHz]. */
    static bool isSupportedRate (double rateHz) noexcept;

    /** Starts at 44100 Hz. */
    SampleRateCoefficients() noexcept;

    /** Recomputes every field for rateHz and returns true; returns false and
        changes nothing when rateHz equals the stored rate or is refused
        (see isSupportedRate). */
    bool setSampleRate (double rateHz) noexcept;

    /** Recomputes every field for rateHz even when it equals the stored rate.
        Returns false, changing nothing, when rateHz is refused. */
    bool init (double rateHz) noexcept;

    double rate = 0.0; // fs, Hz
    float rateSingle = 0.0f;
    double inverseRate = 0.0; // 1 / fs, seconds
    float inverseRateSingle = 0.0f;
    double halfInverseRate = 0.0; // 1 / (2 fs)
    double rateRatio = 0.0; // fs / 44100
    float rateRatioSingle = 0.0f;
    double rateScale = 0.0; // b
    double rateScaleCorrected = 0.0; // b / h
    float rateScaleSingle = 0.0f;
    float rateScaleCorrectedSingle = 0.0f;
    double inverseRateRatio = 0.0; // 44100 / fs
    double expRateRatio = 0.0; // 2^(44100 / fs) - 1
    double expRateRatioRounded = 0.0; // expRateRatio rounded to single precision
    double slowRateScale = 0.0; // h
    float slowRateScaleSingle = 0.0f;
    double inverseSlowRateScale = 0.0; // 1 / h
    float inverseSlowRateScaleSingle = 0.0f;
    double rateScaleCubed = 0.0; // b^3
    float rateScaleCubedSingle = 0.0f;
    double nyquist = 0.0; // fs / 2, Hz
    float nyquistSingle = 0.0f;
    double rateScale2e3 = 0.0; // 0.002 b
    float rateScale2e3Single = 0.0f;
    float rateScale5e3 = 0.0f; // 0.005 b, single precision only
    double decay1e4 = 0.0; // 1 - 0.0001 b
    float decay1e4Single = 0.0f;
    double decay3e5 = 0.0; // 1 - 0.00003 b
    float decay3e5Single = 0.0f;
    float rateScale5e4 = 0.0f; // 0.0005 b, single precision only
    float ratePerMillisecondSingle = 0.0f; // rateSingle * 0.001f, formed in single precision
    double ratePerMillisecond = 0.0; // fs * 0.001, samples per millisecond
    double rateScale2e3Copy = 0.0; // 0.002 b again
    float rateScale2e3CopySingle = 0.0f;

private:
    void computeFields (double rateHz) noexcept;
};
