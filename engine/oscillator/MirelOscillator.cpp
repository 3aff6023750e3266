/*
 * Supplies the slowly changing part of the bass-line oscillator: the breakpoint curves that turn a
 * pitch into the square's four shape values, and the constants the waveform functions in the
 * header read at each step. Construction, reset and frequencyChanged all go through
 * setShapeValues, which looks up the curves and then caches what depends on them.
 */
#include "engine/oscillator/MirelOscillator.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr double pitchPoints[] = { 13.1255450135716, 19.1255450135716, 25.1255450135716, 27.5255450135716,
                                   29.9255450135716, 32.3255450135716, 34.7255450135716, 37.1255450135716,
                                   43.1255450135716, 49.1255450135716, 55.1255450135716, 61.1255450135716,
                                   67.1255450135716, 73.1255450135716 };
constexpr double offsetPoints[] = { 1.16, 0.86,  0.56,  0.335,  0.2225, 0.16625, 0.13812,
                                    0.11, -0.02, -0.15, -0.295, -0.44,  -0.565,  -0.69 };
constexpr double splitPoints[] = { 0.93, 0.585, 0.24, 0.12,   0.06,  0.03,  0.015,
                                   0,    0.095, 0.19, 0.3355, 0.481, 0.608, 0.735 };
constexpr double fallPoints[] = { 0.6,  0.55,   0.5,   0.355, 0.2825, 0.2462, 0.22281,
                                  0.21, 0.1425, 0.075, 0.06,  0.045,  0.0385, 0.032 };
constexpr double scalePoints[] = { 1.07, 1.34, 1.61, 1.75, 1.85, 1.95, 2.04, 2.21, 2.4, 2.9, 2.9, 2.9, 2.9, 2.9 };

// Counted from pitchPoints alone, so the four value arrays must keep the same length and order:
// entry i of each belongs to pitch i.
constexpr int numShapePoints = (int) std::size (pitchPoints);

struct ShapeCurves
{
    InterpolatedTable offsetCurve { pitchPoints, offsetPoints, numShapePoints, true, 2048, 0.001 };
    InterpolatedTable splitCurve { pitchPoints, splitPoints, numShapePoints, true, 2048, 0.001 };
    InterpolatedTable fallCurve { pitchPoints, fallPoints, numShapePoints, true, 2048, 0.001 };
    InterpolatedTable scaleCurve { pitchPoints, scalePoints, numShapePoints, true, 2048, 0.001 };
};

// Built at the first construction; thread-safe as a function's static.
const ShapeCurves& sharedShapeCurves()
{
    // Instances keep references into this object, so it has to outlive them; static storage keeps
    // it until the program ends.
    static const ShapeCurves curves;
    return curves;
}
} // namespace

// Members initialise in the order the header declares them, so both tables must stay declared
// ahead of the three constants looked up from them.
MirelOscillator::MirelOscillator (double lowFrequencyHz, double highFrequencyHz)
    : QuasiAnalogAnyOscillator<MirelOscillator> (lowFrequencyHz, highFrequencyHz),
      offsetCurve (sharedShapeCurves().offsetCurve),
      splitCurve (sharedShapeCurves().splitCurve),
      fallCurve (sharedShapeCurves().fallCurve),
      scaleCurve (sharedShapeCurves().scaleCurve),
      tanhTable (LookupTable::makeTanh (0.01)),
      expTable (LookupTable::makeExp (-10.0, 1.0, 0.01)),
      expAtKnee (expTable.lookup (0.5108256237659909)),
      tanhAtClamp (tanhTable.lookup (-3.75)),
      rampBump (expTable.getEntry (0) * 0.12)
{
    setShapeValues (32.0);
}

void MirelOscillator::reset() noexcept
{
    QuasiAnalogAnyOscillator<MirelOscillator>::reset();
    setShapeValues (32.0);
}

void MirelOscillator::setShapeValues (double shapePitch) noexcept
{
    // The four lookups come first because the two cached values below use them. With the
    // breakpoints at pitch 37.1255 (offset 0.11, split 0, scale 2.21), shape (0.11) is about
    // 0.903, so the square's fall starts near 0.903 x 2.21 - 1 = 0.995.
    offset = offsetCurve.lookup (shapePitch);
    split = splitCurve.lookup (shapePitch);
    fall = fallCurve.lookup (shapePitch);
    scale = scaleCurve.lookup (shapePitch);
    shapeAtSplit = shape (offset + split);
    // The same expression as shape (x) * scale - 1 with the tanh clamped, which lands just above
    // -1.
    lowLevel = (tanhAtClamp + 1.0) * 0.375 * scale - 1.0;
}

void MirelOscillator::frequencyChanged() noexcept
{
    // The sawtooth reads none of the shape values, so the lookups are skipped. After a switch to
    // the square, the values set last apply until the next call.
    if (! square)
        return;

    // A pitch of 40 with a shift of -12 reads the curves at 28; the shift alters the shape, not
    // the pitch itself.
    setShapeValues (pitch + pwShift);
}
