#pragma once

#include "engine/blocks/InterpolatedTable.h"
#include "engine/blocks/LookupTable.h"
#include "engine/oscillator/QuasiAnalogAnyOscillator.h"

/*  The bass-line voice's oscillator: the two waveforms of the modelled instrument on
    the band-limited QuasiAnalogAnyOscillator.

    Sawtooth: a ramp from -1 to 1 over the phase -pi..pi with a bump of 0.12 right after
    each reset that falls as exp(-30 (phase + pi)).
    Square: the sawtooth phase through a waveshaper whose four shape values (offset,
    split, fall, scale) follow the pitch plus the pulse-width shift; they are updated at
    every phase reset and on a retrigger (frequencyChanged), so the shape follows the
    pitch once per period.

    The voice runs it at an output rate of 88200 Hz (internal 1411200 Hz): call
    setInternalRate(1411200, 2) after construction. The constructor builds the curve and
    function tables (allocates; message thread). Rendering calls are for the rendering
    thread only; nothing allocates there. Not copyable: the curve tables refer to the
    breakpoint arrays inside the object. */
class MirelOscillator : public QuasiAnalogAnyOscillator<MirelOscillator>
{
public:
    static constexpr double defaultLowFrequencyHz = 16.351597831287414;
    static constexpr double defaultHighFrequencyHz = 1975.533205024497;

    explicit MirelOscillator (double lowFrequencyHz = defaultLowFrequencyHz,
                              double highFrequencyHz = defaultHighFrequencyHz);

    MirelOscillator (const MirelOscillator&) = delete;
    MirelOscillator& operator= (const MirelOscillator&) = delete;

    /** true selects the square (parameter "Waveform" = Square), false the sawtooth. */
    void setSquare (bool squareSelected) noexcept { square = squareSelected; }

    /** Pulse-width shift in semitones added to the pitch for the square's shape
        values: 24 n - 12 of "Square PW Shift". Takes effect at the next phase reset. */
    void setPulseWidthShift (double semitones) noexcept { pwShift = semitones; }

    /** Back to the state after construction (see QuasiAnalogAnyOscillator::reset),
        shape values at pitch 32; the waveform choice and pulse-width shift stay. */
    void reset() noexcept;

    /** The general waveform: the selected shape at phase (radians, -pi..pi). */
    double waveform (double phaseRadians, double /*extra*/) const noexcept
    {
        return square ? squareWave (phaseRadians) : sawtoothWave (phaseRadians);
    }

    /** With the square selected: the shape values from the pitch plus the shift. */
    void frequencyChanged() noexcept;

    /** Picks the waveform once per output sample, so the internal loop calls a
        concrete shape. */
    void queueDispatch (double extra, int count) noexcept
    {
        if (square)
            queueTicksWith (SquareShape { *this }, extra, count);
        else
            queueTicksWith (SawtoothShape { *this }, extra, count);
    }

    double sawtoothWave (double b) const noexcept { return expTable.lookup (-30.0 * (b + pi)) * 0.12 + b / pi; }

    double squareWave (double b) const noexcept
    {
        if (b < split)
        {
            const double x = offset + b;
            // Below -0.15 the tanh side is clamped at -3.75: the low level, cached.
            if (x < -0.15)
                return lowLevel;
            return shape (x) * scale - 1.0;
        }
        return (shapeAtSplit + (expTable.lookup (-(b - split) * fall) - 1.0) * 0.5) * scale - 1.0;
    }

    double getOffset() const noexcept { return offset; }
    double getSplit() const noexcept { return split; }
    double getFall() const noexcept { return fall; }
    double getScale() const noexcept { return scale; }

private:
    // The shapes as the base class takes them (see PerStepShape).
    struct SawtoothShape
    {
        const MirelOscillator& oscillator;

        double operator() (double b, double) const noexcept { return oscillator.sawtoothWave (b); }

        double sixteenSteps (double from, double step, double* values, double) const noexcept
        {
            return oscillator.sawtoothSteps (from, step, values);
        }
    };

    struct SquareShape
    {
        const MirelOscillator& oscillator;

        double operator() (double b, double) const noexcept { return oscillator.squareWave (b); }

        double sixteenSteps (double from, double step, double* values, double) const noexcept
        {
            double b = from;
            for (int i = 0; i < 16; ++i)
            {
                values[i] = oscillator.squareWave (b);
                b = b + step;
            }
            return b;
        }
    };

    // sawtoothWave over sixteen steps from phase (see PerStepShape).
    double sawtoothSteps (double from, double step, double* values) const noexcept
    {
        // The bump's argument falls as the phase rises: once the first step's is
        // at or below the table's start, so is every later step's, and the
        // lookup gives the table's first entry for each (past the first third of
        // a radian of every period).
        double b = from;
        if (! (-30.0 * (b + pi) > expTable.getMinimum()))
        {
            if (cpu_features::hasAvx2())
                return oscillator_avx2::sawtoothRampSteps (b, step, rampBump, values);
            for (int i = 0; i < 16; ++i)
            {
                values[i] = rampBump + b / pi;
                b = b + step;
            }
            return b;
        }

        double phases[16];
        for (int i = 0; i < 16; ++i)
        {
            phases[i] = b;
            values[i] = -30.0 * (b + pi);
            b = b + step;
        }
        expTable.lookupBlock (values, 16);
        for (int i = 0; i < 16; ++i)
            values[i] = values[i] * 0.12 + phases[i] / pi;
        return b;
    }

    void setShapeValues (double shapePitch) noexcept;

    double shape (double x) const noexcept
    {
        double a;
        if (x < 0.0)
            a = tanhTable.lookup (x < -0.15 ? -3.75 : 25.0 * x);
        else
            a = 0.55 * x + expAtKnee - expTable.lookup (-15.0 * (x - 0.0340550415843994));
        return (a + 1.0) * 0.375;
    }

    // The shape curves are the same for every instance (built once per
    // process); the two small tables that shape() reads at every internal
    // step stay members, a reference would cost a load at each read.
    const InterpolatedTable& offsetCurve;
    const InterpolatedTable& splitCurve;
    const InterpolatedTable& fallCurve;
    const InterpolatedTable& scaleCurve;
    LookupTable tanhTable;
    LookupTable expTable;
    double expAtKnee; // expTable at 0.5108256237659909 = 15 x 0.0340550415843994: a is 0 at x = 0
    double tanhAtClamp; // tanhTable at -3.75
    double rampBump; // the sawtooth's bump past its first third of a radian: expTable's first entry x 0.12
    double offset = 0.0, split = 0.0, fall = 0.0, scale = 0.0;
    // Values that change only with the shape values (computed exactly as the
    // waveform would compute them at every step).
    double shapeAtSplit = 0.0; // shape (offset + split)
    double lowLevel = 0.0; // shape (x < -0.15) * scale - 1
    bool square = true;
    double pwShift = 0.0;
};
