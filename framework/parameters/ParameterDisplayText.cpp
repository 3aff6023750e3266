/*
 * Turns a parameter's current value into the text shown to the user, and maps display formats to
 * and from their names. getParameterDisplayText() looks at the format first: with none set it
 * leaves the text to the parameter's formatter or value text, otherwise one switch case builds it
 * from the float, integer or normalised value. Decimal numbers go through the two stream
 * formatters, whose fixed "." matters to the code that cuts their text apart. No state is kept
 * between calls.
 */
#include "framework/parameters/ParameterDisplayText.h"

#include "framework/parameters/Parameter.h"

#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

namespace
{
// Indexed by the numeric DisplayFormat code, so the order must follow the enum. A new format needs
// its name here and a case in getParameterDisplayText().
const char* const formatNames[] = {
    "",
    "integer",
    "decimal_nosign.1",
    "decimal_nosign.2",
    "decimal",
    "decimal.1",
    "decimal.2",
    "decimal.3",
    "decimal.1-inf",
    "decimalKilo.1",
    "decimalKilo.2",
    "decimalOrKilo",
    "decimalOrKilo.1",
    "decimalOrKilo.2",
    "significantPlaces.2",
    "significantPlaces.3",
    "significantPlaces.4",
    "crossfade",
    "panning",
    "nanosMillis",
    "nanosMillisShort",
};

// Catches a missing or extra name at build time, but not two names in the wrong order.
static_assert (std::size (formatNames) == (std::size_t) ParameterDisplayFormat::last + 1);

int truncateToInt (double number)
{
    // Guards the conversion, which is undefined outside the int range.
    if (std::isnan (number))
        return 0;

    // The cast cuts toward zero, so -3.7 gives -3; 1e12 is first limited to 2147483647.
    return (int) juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(),
                               number);
}

bool hasNoFraction (float number)
{
    return std::trunc (number) == number;
}

// "0" for zero, a "+" in front of positive numbers, negative ones as they are.
juce::String signedFixed (float number, int decimals)
{
    if (number == 0.0f)
        return "0";

    const auto digits = formatFixedNumber (number, decimals);
    return number > 0.0f ? "+" + digits : digits;
}

// (intValue / 10) hundredths: the value in thousands with two decimals cut
// off, e.g. 12345 -> 12.34.
float thousandsTruncated (int intValue)
{
    // The integer division drops the last digit before any float arithmetic, so nothing is rounded
    // up.
    return (float) (intValue / 10) * 0.01f;
}

juce::String kiloText (int intValue, int decimals)
{
    const auto thousands = thousandsTruncated (intValue);

    // Whole thousands lose their decimals: 12000 gives "12", while 12345 gives "12.3" or "12.34".
    // The "k" is left to the caller, because the decimalKilo formats show none.
    if (hasNoFraction (thousands))
        return formatGeneralNumber (thousands);

    return formatFixedNumber (thousands, decimals);
}

// Codes 14..16: a few significant characters of the fixed text; numbers with
// four or more integer digits switch to thousands with a "k". Where the
// point is at position 6 or later (100000 and more) the thousands are shown
// without decimals, e.g. 123456 -> "123k".
juce::String significantPlacesText (float number, int places)
{
    // The branch is picked from the rounded text, not from the number: 9.999 with two places
    // becomes "10.00", so the point is at 2 and the result is "10". After that, characters are
    // only cut: 1999 gives "1.9k".
    const auto text = formatFixedNumber (number, places);
    const auto point = text.indexOfChar ('.');

    // Puts a new point among the integer digits of the text: for "12345.00", kilo (2, 1) joins
    // "12", ".", "3" and "k" into "12.3k".
    auto kilo = [&text] (int integerDigits, int decimals)
    {
        auto result = text.substring (0, integerDigits);

        if (decimals > 0)
            result << "." << text.substring (integerDigits, integerDigits + decimals);

        return result + "k";
    };

    switch (places)
    {
        case 2:
            if (point <= 1)
                return text.substring (0, 3);
            if (point == 2)
                return text.substring (0, 2);
            if (point == 3)
                return text.substring (0, 3);
            if (point == 4)
                return kilo (1, 1);
            if (point == 5)
                return kilo (2, 1);
            // All digits but the last three are thousands, so 1234567 has its point at 7 and gives
            // "1234k".
            return kilo (point - 3, 0);

        case 3:
            if (point <= 2)
                return text.substring (0, 4);
            if (point == 3)
                return text.substring (0, 3);
            if (point == 4)
                return kilo (1, 2);
            if (point == 5)
                return kilo (2, 1);
            return kilo (point - 3, 0);

        case 4:
            if (point <= 3)
                return text.substring (0, 5);
            if (point == 4)
                return text.substring (0, 4);
            if (point == 5)
                return kilo (2, 2);
            // Four places leave room for a decimal even here: 123456 gives "123.4k", where the
            // other two settings give "123k".
            if (point == 6)
                return kilo (3, 1);
            return kilo (point - 3, 0);

        default: return {};
    }
}

// Codes 19 and 20: a capacitance-like value in farads scaled to nano, micro,
// milli or units. Values of 1000 and more stay in units.
juce::String nanosMillisText (float value, const juce::String& unit, bool shortPrefixes)
{
    // Counts in tenths of a nano unit, so the limits below stand for one micro, one milli and one
    // whole unit. For example, 4.7e-6 becomes 47000, falls in the micro range and is scaled back
    // to 4.7, shown as "4.70 micro " plus the unit.
    auto scaled = (double) value * 1e10;
    juce::String prefix;

    if (scaled < 1e4)
    {
        prefix = shortPrefixes ? " n" : " nano ";
        scaled *= 0.1;
    }
    else if (scaled < 1e7)
    {
        prefix = shortPrefixes ? " " + juce::String::charToString ((juce::juce_wchar) 0xb5) : " micro ";
        scaled *= 1e-4;
    }
    else if (scaled < 1e10)
    {
        prefix = shortPrefixes ? " m" : " milli ";
        scaled *= 1e-7;
    }
    else
    {
        prefix = " ";
        scaled *= 1e-10;
    }

    juce::String number;

    // Fewer decimals as the number grows: 4.7 gives "4.70", 47 gives "47.0" and 470.6 gives "470",
    // cut rather than rounded.
    if (scaled > 100.0)
        number = juce::String (truncateToInt (scaled));
    else if (scaled > 10.0)
        number = formatFixedNumber (scaled, 1);
    else
        number = formatFixedNumber (scaled, 2);

    return number + prefix + unit;
}
} // namespace

namespace ParameterDisplayFormat
{
DisplayFormat fromName (const juce::String& name)
{
    if (name.isEmpty())
        return DisplayFormat::none;

    // The match is exact, including letter case: "decimal.2" gives code 6, "Decimal.2" falls
    // through to none.
    for (int code = (int) first + 1; code <= (int) last; ++code)
        if (name == formatNames[code])
            return static_cast<DisplayFormat> (code);

    return DisplayFormat::none;
}

int decimalsOf (DisplayFormat format) noexcept
{
    // Serves the plain fixed-point formats. The kilo formats also get 0 here; their decimals are
    // chosen in getParameterDisplayText().
    switch (format)
    {
        case DisplayFormat::decimalNoSign1:
        case DisplayFormat::decimal1: return 1;
        case DisplayFormat::decimalNoSign2:
        case DisplayFormat::decimal2: return 2;
        case DisplayFormat::decimal3: return 3;
        default: return 0;
    }
}

juce::String toName (DisplayFormat format)
{
    // An enum variable can hold a cast value outside the table, so the range is tested before
    // indexing.
    if (format < first || format > last)
        return {};

    return formatNames[(int) format];
}
} // namespace ParameterDisplayFormat

juce::String formatGeneralNumber (double number)
{
    // Default stream precision keeps six significant digits and drops trailing zeros: 12.5 stays
    // "12.5", 1234.5678 becomes "1234.57".
    std::ostringstream stream;
    stream.imbue (std::locale::classic());
    stream << number;
    return stream.str();
}

juce::String formatFixedNumber (double number, int decimals)
{
    std::ostringstream stream;
    // Without this the stream takes the global locale, which may write a decimal comma;
    // significantPlacesText() would then not find its ".".
    stream.imbue (std::locale::classic());
    stream << std::fixed << std::setprecision (decimals) << number;
    return stream.str();
}

juce::String getParameterDisplayText (const Parameter& parameter)
{
    const auto& unit = parameter.getUnit();
    const auto format = parameter.getFormat();

    if (format == DisplayFormat::none)
    {
        // The formatter's text is returned as it is, without the unit. It is consulted only when
        // no format is set.
        if (auto* formatter = parameter.getFormatter())
            return formatter->getText (parameter);

        return parameter.getValueText() + unit;
    }

    const auto value = parameter.getValue();
    const auto intValue = parameter.getIntValue();
    const auto normalised = parameter.getNormalisedValue();

    switch (format)
    {
        case DisplayFormat::integer: return juce::String (intValue) + unit;

        case DisplayFormat::decimalNoSign1: return formatFixedNumber (value, 1) + unit;

        case DisplayFormat::decimalNoSign2: return formatFixedNumber (value, 2) + unit;

        case DisplayFormat::decimal:
            if (value == 0.0f)
                return "0" + unit;

            // The float value decides the "+", the integer reading supplies the digits, and a
            // negative integer brings its own minus.
            return (value > 0.0f ? "+" : "") + juce::String (intValue) + unit;

        case DisplayFormat::decimal1:
        case DisplayFormat::decimal2:
        case DisplayFormat::decimal3: return signedFixed (value, ParameterDisplayFormat::decimalsOf (format)) + unit;

        case DisplayFormat::decimal1MinusInfinity:
        {
            // The bottom of the range is silence; the unit would mislead there.
            if (normalised < 1e-8f)
                return "-inf.";

            // Cuts to tenths before the sign is chosen: -12.37 gives "-12.3", and 0.04 becomes
            // exactly 0 and shows "0" rather than "+0.0".
            const auto tenths = (float) truncateToInt (value * 10.0f) * 0.1f;
            return signedFixed (tenths, 1) + unit;
        }

        case DisplayFormat::decimalKilo1:
        case DisplayFormat::decimalKilo2:
            return kiloText (intValue, format == DisplayFormat::decimalKilo1 ? 1 : 2) + unit;

        case DisplayFormat::decimalOrKilo:
            // 1500 gives "1.5k" and 12345.6 gives "12.3456k", since the general format keeps the
            // digits it has; 999.9 is cut to "999".
            if (value >= 1000.0f)
                return formatGeneralNumber (value * 0.001) + "k" + unit;

            return juce::String (truncateToInt (value)) + unit;

        case DisplayFormat::decimalOrKilo1:
        case DisplayFormat::decimalOrKilo2:
            if (intValue < 1000)
                return juce::String (intValue) + unit;

            // 1234 gives "1.2k" or "1.23k", and 2000 gives "2k" in both formats.
            return kiloText (intValue, format == DisplayFormat::decimalOrKilo1 ? 1 : 2) + "k" + unit;

        case DisplayFormat::significantPlaces2:
        case DisplayFormat::significantPlaces3:
        case DisplayFormat::significantPlaces4:
            return significantPlacesText (value, format == DisplayFormat::significantPlaces2   ? 2
                                                 : format == DisplayFormat::significantPlaces3 ? 3
                                                                                               : 4)
                   + unit;

        case DisplayFormat::crossfade:
        {
            // The first share is taken as the rest to 100, so the two add up despite the cut:
            // 0.335 gives "67/33".
            const auto wet = truncateToInt (normalised * 100.0f);
            return juce::String (100 - wet) + "/" + juce::String (wet) + unit;
        }

        case DisplayFormat::panning:
        {
            // The unit carries both side labels, split at the first ";". Without a ";" the whole
            // unit is the left label and the right one is empty.
            const auto left = unit.upToFirstOccurrenceOf (";", false, false);
            const auto right = unit.fromFirstOccurrenceOf (";", false, false);
            // Each side stays at full level until the position passes the centre away from it: 0.5
            // gives 100% and 100%, 0.25 gives 100% left and 50% right.
            const auto leftPercent = truncateToInt (juce::jmin (1.0f, 2.0f - 2.0f * normalised) * 100.0f);
            const auto rightPercent = truncateToInt (juce::jmin (1.0f, 2.0f * normalised) * 100.0f);
            return left + " " + juce::String (leftPercent) + "% / " + juce::String (rightPercent) + "% " + right;
        }

        case DisplayFormat::nanosMillis:
        case DisplayFormat::nanosMillisShort:
            return nanosMillisText (value, unit, format == DisplayFormat::nanosMillisShort);

        default: return {};
    }
}
