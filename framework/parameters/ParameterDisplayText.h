#pragma once

#include <juce_core/juce_core.h>

class Parameter;

// Display formats of parameters: the code stored in a parameter, its name in
// the definition table and the text rule. Code 0 (no format) uses the
// parameter's formatter when it has one, else value text + unit.
//
//  1 integer              2 decimal_nosign.1     3 decimal_nosign.2
//  4 decimal              5 decimal.1            6 decimal.2
//  7 decimal.3            8 decimal.1-inf        9 decimalKilo.1
// 10 decimalKilo.2       11 decimalOrKilo       12 decimalOrKilo.1
// 13 decimalOrKilo.2     14 significantPlaces.2 15 significantPlaces.3
// 16 significantPlaces.4 17 crossfade           18 panning
// 19 nanosMillis         20 nanosMillisShort
//
// All functions are free of state, callable on any thread, and allocate.
namespace ParameterDisplayFormat
{
constexpr int none = 0;
constexpr int firstCode = 0;
constexpr int lastCode = 20;

// The code for a definition-table name (exact comparison); 0 when unknown.
int fromName (const juce::String& name);

// The definition-table name of a code; empty for 0 and unknown codes.
juce::String toName (int code);
} // namespace ParameterDisplayFormat

// The display text of a parameter by its format code; empty for codes
// outside 0..20.
juce::String getParameterDisplayText (const Parameter& parameter);

// The number as printf's %g gives it (six significant digits, "C" locale):
// 0.5, 100, 1e-07.
juce::String formatGeneralNumber (double number);

// The number with exactly `decimals` decimals in fixed notation ("C" locale).
juce::String formatFixedNumber (double number, int decimals);
