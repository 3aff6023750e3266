#pragma once

#include <juce_core/juce_core.h>

class Parameter;

// Display formats of parameters: the format a parameter shows its value in,
// named after its name in the definition table (in brackets) and the text
// rule. None uses the parameter's formatter when it has one, else value
// text + unit.
enum class DisplayFormat : int
{
    none = 0,
    integer = 1, // "integer"
    decimalNoSign1 = 2, // "decimal_nosign.1"
    decimalNoSign2 = 3, // "decimal_nosign.2"
    decimal = 4, // "decimal"
    decimal1 = 5, // "decimal.1"
    decimal2 = 6, // "decimal.2"
    decimal3 = 7, // "decimal.3"
    decimal1MinusInfinity = 8, // "decimal.1-inf"
    decimalKilo1 = 9, // "decimalKilo.1"
    decimalKilo2 = 10, // "decimalKilo.2"
    decimalOrKilo = 11, // "decimalOrKilo"
    decimalOrKilo1 = 12, // "decimalOrKilo.1"
    decimalOrKilo2 = 13, // "decimalOrKilo.2"
    significantPlaces2 = 14, // "significantPlaces.2"
    significantPlaces3 = 15, // "significantPlaces.3"
    significantPlaces4 = 16, // "significantPlaces.4"
    crossfade = 17, // "crossfade"
    panning = 18, // "panning"
    nanosMillis = 19, // "nanosMillis"
    nanosMillisShort = 20 // "nanosMillisShort"
};

// All functions are free of state, callable on any thread, and allocate.
namespace ParameterDisplayFormat
{
constexpr DisplayFormat first = DisplayFormat::none;
constexpr DisplayFormat last = DisplayFormat::nanosMillisShort;

// The format of a definition-table name (exact comparison); none when unknown.
DisplayFormat fromName (const juce::String& name);

// The definition-table name of a format; empty for none and unknown formats.
juce::String toName (DisplayFormat format);

// The decimals a format always shows: 1 to 3 for the fixed decimal formats,
// 0 for every other (which show none or as many as the value needs).
int decimalsOf (DisplayFormat format) noexcept;
} // namespace ParameterDisplayFormat

// The display text of a parameter in its format; empty for a format outside
// the enumeration.
juce::String getParameterDisplayText (const Parameter& parameter);

// The number as printf's %g gives it (six significant digits, "C" locale):
// 0.5, 100, 1e-07.
juce::String formatGeneralNumber (double number);

// The number with exactly `decimals` decimals in fixed notation ("C" locale).
juce::String formatFixedNumber (double number, int decimals);
