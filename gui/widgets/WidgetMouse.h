#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

/** What the image widgets share about input. */
namespace WidgetMouse
{
/** Presses with Shift or the right button belong to the editor (reset and
    the parameter popup), so widgets leave them alone. */
inline bool isEditorGesture (const juce::MouseEvent& event)
{
    return event.mods.isShiftDown() || event.mods.isRightButtonDown();
}

/** (value - minimum) / (maximum - minimum), 0 for an empty range, so a
    one-valued range never turns into 0/0. */
inline double proportionInRange (double value, double minimum, double maximum)
{
    const auto length = maximum - minimum;
    return length > 0.0 && std::isfinite (length) ? (value - minimum) / length : 0.0;
}

/** A slider range for a parameter's whole-number range: juce::Slider needs
    maximum > minimum, so a one-valued range keeps one step above it (the
    parameter clamps a write of that step back). */
inline void setIntegerRange (juce::Slider& slider, int minimum, int maximum)
{
    slider.setRange ((double) minimum, (double) juce::jmax (maximum, minimum + 1), 1.0);
}
} // namespace WidgetMouse
