#pragma once

#include <juce_core/juce_core.h>

class Parameter;

// Display texts at positions other than the current one, and the way back
// from a display text to a position: what a host shows on automation points
// and value menus, and what it sends when a user types a value.
//
// Both work on a copy of the parameter, so the live one is untouched and no
// listener hears anything. They allocate: message or host UI thread, never
// the audio thread.

// The display text (by the parameter's display format) that the parameter
// would show at the given normalised position.
juce::String getDisplayTextAtPosition (const Parameter& parameter, float normalised);

// The normalised position whose display text is the given text: the inverse
// of the parameter's display format (thousands written with "k", the nano,
// micro and milli prefixes, a dry/wet split, "-inf." at the bottom). The unit
// may be left out. Where several positions show the same text, one of them;
// where no position shows exactly that text, the position of the nearest
// number the format can show. Choice, switch and note texts, and texts the
// format cannot read, go through the parameter's own text reader.
float getPositionForDisplayText (const Parameter& parameter, const juce::String& text);
