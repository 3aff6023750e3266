#pragma once

#include <cstdint>
#include <numeric>
#include <vector>

// Where a pattern's notes start and end, worked out in exact fractions from
// the timing rule alone: steps go in pairs; shuffle s lengthens the first step
// of a pair to step x (1 + s) and shortens the second to step x (1 - s); a
// note lasts the gate fraction of its own step; an event sounds at the first
// sample at or after its exact time. Exact arithmetic lets a test tell an
// event that is due exactly on a sample (where the clock's floating-point
// position may land one sample late) from one that falls between two samples
// (where it must be exact).
namespace StepTimingReference
{
__extension__ using Wide = __int128;

struct Fraction
{
    Wide numerator = 0;
    Wide denominator = 1;

    Fraction() = default;
    Fraction (long long whole) : numerator (whole) {}
    Fraction (long long top, long long bottom) : numerator (top), denominator (bottom) { normalise(); }

    static Fraction make (Wide top, Wide bottom)
    {
        Fraction result;
        result.numerator = top;
        result.denominator = bottom;
        result.normalise();
        return result;
    }

    void normalise()
    {
        if (denominator < 0)
        {
            numerator = -numerator;
            denominator = -denominator;
        }

        auto a = numerator < 0 ? -numerator : numerator;
        auto b = denominator;

        while (b != 0)
        {
            const auto r = a % b;
            a = b;
            b = r;
        }

        if (a > 1)
        {
            numerator /= a;
            denominator /= a;
        }
    }

    friend Fraction operator+ (const Fraction& x, const Fraction& y)
    {
        return make (x.numerator * y.denominator + y.numerator * x.denominator, x.denominator * y.denominator);
    }
    friend Fraction operator- (const Fraction& x, const Fraction& y)
    {
        return make (x.numerator * y.denominator - y.numerator * x.denominator, x.denominator * y.denominator);
    }
    friend Fraction operator* (const Fraction& x, const Fraction& y)
    {
        return make (x.numerator * y.numerator, x.denominator * y.denominator);
    }
    friend Fraction operator/ (const Fraction& x, const Fraction& y)
    {
        return make (x.numerator * y.denominator, x.denominator * y.numerator);
    }
    friend bool operator<(const Fraction& x, const Fraction& y)
    {
        return x.numerator * y.denominator < y.numerator * x.denominator;
    }
    friend bool operator<= (const Fraction& x, const Fraction& y) { return ! (y < x); }

    bool isWhole() const { return denominator == 1; }

    long long ceiling() const
    {
        auto quotient = numerator / denominator;

        if (numerator % denominator != 0 && numerator > 0)
            ++quotient;

        return (long long) quotient;
    }

    long long floor() const
    {
        auto quotient = numerator / denominator;

        if (numerator % denominator != 0 && numerator < 0)
            --quotient;

        return (long long) quotient;
    }

    double toDouble() const { return (double) numerator / (double) denominator; }
};

struct Timing
{
    Fraction tempo { 120 }; // beats per minute
    long long sampleRate = 44100;
    int divisionIndex = 10; // "1/16"
    int modifier = 0; // full, dotted, triplet
    int shufflePercent = 0;
    int stepLengthPercent = 50;

    Fraction stepsPerBeat() const
    {
        const auto power = divisionIndex - 8;
        const Fraction division = power >= 0 ? Fraction (1LL << power) : Fraction (1, 1LL << -power);
        const Fraction factor = modifier == 1 ? Fraction (2, 3) : modifier == 2 ? Fraction (3, 2) : Fraction (1);
        return division * factor;
    }

    Fraction stepBeats() const { return Fraction (1) / stepsPerBeat(); }
    Fraction shuffle() const { return Fraction (36LL * shufflePercent, 10000); }
    Fraction gate() const { return Fraction (70LL * stepLengthPercent + 2000, 10000); }
    Fraction samplesPerBeat() const { return Fraction (60LL * sampleRate) / tempo; }

    Fraction onsetBeats (long long step) const
    {
        const auto pair = Fraction (2) * stepBeats();
        const auto pairIndex = Fraction (step >= 0 ? step / 2 : (step - 1) / 2);
        const auto start = pairIndex * pair;
        return (step % 2 == 0) ? start : start + stepBeats() * (Fraction (1) + shuffle());
    }

    Fraction durationBeats (long long step) const
    {
        return step % 2 == 0 ? stepBeats() * (Fraction (1) + shuffle()) : stepBeats() * (Fraction (1) - shuffle());
    }

    Fraction offBeats (long long step) const { return onsetBeats (step) + gate() * durationBeats (step); }
};

// One step's note, its on and off times in exact samples.
struct Note
{
    long long step = 0;
    Fraction onSample;
    Fraction offSample;
};

// The notes from the moment the clock stands at `startBeats` (at sample
// `startSample`) until `endSample`: a step whose note is still on at the
// start sounds from the start; the steps after it sound at their own time.
inline std::vector<Note> notesFrom (const Timing& timing, Fraction startBeats, long long startSample,
                                    long long endSample)
{
    std::vector<Note> notes;
    const auto samplesPerBeat = timing.samplesPerBeat();
    const auto toSample = [&] (const Fraction& beats)
    { return Fraction (startSample) + (beats - startBeats) * samplesPerBeat; };

    auto step = (startBeats * timing.stepsPerBeat()).floor() - 2;

    for (;; ++step)
    {
        if (timing.offBeats (step) < startBeats)
            continue;

        const auto on = timing.onsetBeats (step) < startBeats ? startBeats : timing.onsetBeats (step);
        const auto onSample = toSample (on);

        if (! (onSample < Fraction (endSample)))
            break;

        notes.push_back ({ step, onSample, toSample (timing.offBeats (step)) });
    }

    return notes;
}

// The clock fires at the first sample at or after an exact time; when the
// time is a whole sample, its accumulated position may put it one later.
inline bool firesAt (const Fraction& exactSample, long long sample)
{
    const auto first = exactSample.ceiling();
    return sample == first || (exactSample.isWhole() && sample == first + 1);
}
} // namespace StepTimingReference
