/*
 * Checks the text a parameter shows for its value, unit and display format. A table drives one
 * float parameter per row through setUnit, setFormat and getDisplayText. Further tests cover
 * integer and enum parameters, a custom formatter that is used only while no format is set, and
 * the mapping between format names and codes. The expected texts pin down where a format rounds,
 * where it cuts digits off and when it adds a sign or a prefix, so a small change in the
 * arithmetic shows up here.
 */
#include "framework/parameters/ParameterDisplayText.h"
#include "framework/parameters/Parameter.h"

#include <gtest/gtest.h>

namespace ParameterDisplayTextTest
{

namespace
{
// Formats differ in how they drop digits: decimal1 rounds 3.26 to +3.3, but decimal1MinusInfinity
// cuts 3.19 to +3.1. The sign comes from the value before digits are dropped, so 0.5 in decimal
// reads +0mV while an exact 0 has no sign.
struct DisplayCase
{
    // The last two rows cast 21 and -1, which stand for no format; the text is then empty and even
    // the unit is left out.
    DisplayFormat format;
    // Panning splits this at the semicolon into a left and a right label. Without a semicolon, as
    // in "Pan", the whole text goes left and the right label stays empty, which leaves a trailing
    // space.
    const char* unit;
    // Crossfade and panning depend on the range. At 25 in 0 to 100 crossfade gives 75/25. Panning
    // at 0.75 gives 2 * (1 - 0.75) = 50% on the left, and 2 * 0.75 = 150% on the right, which is
    // held at 100%. For "-inf." the value only has to be very close to the minimum: in 0 to 1,
    // 0.5e-8 still counts and 2e-8 doesn't.
    float minimum, maximum, value;
    // The micro sign takes two bytes in UTF-8. Its literal is split before the F because F is a
    // hex digit and would otherwise be read as part of the escape.
    const char* expected; // UTF-8
};

// Each case runs on a FloatParameter with the given range, so the position
// that some formats use is (value - minimum) / (maximum - minimum).
const DisplayCase displayCases[] = {
    { DisplayFormat::none, "x", 0, 1, 0.5f, "0.5x" },
    { DisplayFormat::integer, " Cents", -100, 100, -42.7f, "-42 Cents" },
    { DisplayFormat::integer, "mV", 0, 4000, 1951, "1951mV" },
    { DisplayFormat::decimalNoSign1, "%", 0, 100, 50, "50.0%" },
    { DisplayFormat::decimalNoSign1, "m", 1.1f, 20.5f, 1.47f, "1.5m" },
    { DisplayFormat::decimalNoSign2, "V", 0, 3.5f, 1.1f, "1.10V" },
    { DisplayFormat::decimal, "mV", -500, 500, 0, "0mV" },
    { DisplayFormat::decimal, "mV", -500, 500, 12.9f, "+12mV" },
    { DisplayFormat::decimal, "mV", -500, 500, 0.5f, "+0mV" },
    { DisplayFormat::decimal, "mV", -500, 500, -12.9f, "-12mV" },
    { DisplayFormat::decimal1, "dB", -24, 24, 0, "0dB" },
    { DisplayFormat::decimal1, "dB", -24, 24, 3.26f, "+3.3dB" },
    { DisplayFormat::decimal1, "dB", -24, 24, -6, "-6.0dB" },
    { DisplayFormat::decimal2, "%", -100, 100, -0.5f, "-0.50%" },
    { DisplayFormat::decimal2, " Semitones", -12, 12, 7.256f, "+7.26 Semitones" },
    { DisplayFormat::decimal3, "x", 0, 2, 1.5f, "+1.500x" },
    { DisplayFormat::decimal1MinusInfinity, "dB", -320, 12, -320, "-inf." },
    { DisplayFormat::decimal1MinusInfinity, "dB", 0, 1, 0.5e-8f, "-inf." },
    { DisplayFormat::decimal1MinusInfinity, "dB", 0, 1, 2e-8f, "0dB" },
    { DisplayFormat::decimal1MinusInfinity, "dB", -320, 12, 0, "0dB" },
    { DisplayFormat::decimal1MinusInfinity, "dB", -320, 12, 0.04f, "0dB" },
    { DisplayFormat::decimal1MinusInfinity, "dB", -320, 12, -6.55f, "-6.5dB" },
    { DisplayFormat::decimal1MinusInfinity, "dB", -320, 12, 3.19f, "+3.1dB" },
    { DisplayFormat::decimalKilo1, "Hz", 0, 20000, 12345, "12.3Hz" },
    { DisplayFormat::decimalKilo1, "Hz", 0, 20000, 16000, "16Hz" },
    { DisplayFormat::decimalKilo1, "Hz", 0, 20000, 999, "1.0Hz" },
    { DisplayFormat::decimalKilo2, "Hz", 0, 20000, 12345, "12.34Hz" },
    { DisplayFormat::decimalOrKilo, "Hz", 100, 10000, 1000, "1kHz" },
    { DisplayFormat::decimalOrKilo, "Hz", 100, 10000, 2345.6f, "2.3456kHz" },
    { DisplayFormat::decimalOrKilo, "Hz", 100, 10000, 999.9f, "999Hz" },
    { DisplayFormat::decimalOrKilo1, "Hz", 20, 16000, 12345, "12.3kHz" },
    { DisplayFormat::decimalOrKilo1, "Hz", 20, 16000, 16000, "16kHz" },
    { DisplayFormat::decimalOrKilo1, "Hz", 20, 16000, 1000, "1kHz" },
    { DisplayFormat::decimalOrKilo1, "Hz", 20, 16000, 999, "999Hz" },
    { DisplayFormat::decimalOrKilo2, "Hz", 20, 16000, 12345, "12.34kHz" },
    { DisplayFormat::significantPlaces2, "Hz", -10, 200000, 1.5f, "1.5Hz" },
    { DisplayFormat::significantPlaces2, "Hz", -10, 200000, -1.5f, "-1Hz" },
    { DisplayFormat::significantPlaces2, "Hz", -10, 200000, 12.34f, "12Hz" },
    { DisplayFormat::significantPlaces2, "Hz", -10, 200000, 123.4f, "123Hz" },
    { DisplayFormat::significantPlaces2, "Hz", -10, 200000, 1234.5f, "1.2kHz" },
    { DisplayFormat::significantPlaces2, "Hz", -10, 200000, 12345, "12.3kHz" },
    { DisplayFormat::significantPlaces2, "Hz", -10, 200000, 123456, "123kHz" },
    { DisplayFormat::significantPlaces3, "Hz", 0, 20000, 1.5f, "1.50Hz" },
    { DisplayFormat::significantPlaces3, "Hz", 0, 20000, 12.345f, "12.3Hz" },
    { DisplayFormat::significantPlaces3, "Hz", 0, 20000, 123.4f, "123Hz" },
    { DisplayFormat::significantPlaces3, "Hz", 0, 20000, 1234.5f, "1.23kHz" },
    { DisplayFormat::significantPlaces3, "Hz", 0, 20000, 12345, "12.3kHz" },
    { DisplayFormat::significantPlaces4, " oct./V", 0.9f, 1.1f, 1.0f, "1.000 oct./V" },
    { DisplayFormat::significantPlaces4, "Hz", 0, 20000, 123.456f, "123.4Hz" },
    { DisplayFormat::significantPlaces4, "Hz", 0, 20000, 1234.5f, "1234Hz" },
    { DisplayFormat::significantPlaces4, "Hz", 0, 20000, 12345.6f, "12.34kHz" },
    { DisplayFormat::crossfade, "% (Dry/Wet)", 0, 100, 50, "50/50% (Dry/Wet)" },
    { DisplayFormat::crossfade, "% (Soft/Hard)", 0, 100, 100, "0/100% (Soft/Hard)" },
    { DisplayFormat::crossfade, "% (Early/Late)", 0, 100, 25, "75/25% (Early/Late)" },
    { DisplayFormat::panning, "L;R", 0, 1, 0.5f, "L 100% / 100% R" },
    { DisplayFormat::panning, "L;R", 0, 1, 0, "L 100% / 0% R" },
    { DisplayFormat::panning, "L;R", 0, 1, 0.75f, "L 50% / 100% R" },
    { DisplayFormat::panning, "Pan", 0, 1, 0.25f, "Pan 100% / 50% " },
    { DisplayFormat::nanosMillis, "F", 7.9e-9f, 31.8e-6f, 15.9e-9f, "15.9 nano F" },
    { DisplayFormat::nanosMillis, "F", 0, 2, 470e-12f, "0.47 nano F" },
    { DisplayFormat::nanosMillis, "F", 458e-9f, 1.64e-3f, 915.35e-9f, "915 nano F" },
    { DisplayFormat::nanosMillis, "F", 7.9e-9f, 31.8e-6f, 31.8e-6f, "31.8 micro F" },
    { DisplayFormat::nanosMillis, "F", 458e-9f, 1.64e-3f, 1.64e-3f, "1.64 milli F" },
    { DisplayFormat::nanosMillis, "F", 0, 2, 2, "2.00 F" },
    { DisplayFormat::nanosMillisShort, "F", 7.9e-9f, 31.8e-6f, 15.9e-9f, "15.9 nF" },
    { DisplayFormat::nanosMillisShort, "F", 7.9e-9f, 31.8e-6f, 31.8e-6f,
      "31.8 \xc2\xb5"
      "F" },
    { DisplayFormat::nanosMillisShort, "F", 458e-9f, 1.64e-3f, 1.64e-3f, "1.64 mF" },
    { DisplayFormat::nanosMillisShort, "F", 0, 2, 2, "2.00 F" },
    { static_cast<DisplayFormat> (21), "x", 0, 1, 0.5f, "" },
    { static_cast<DisplayFormat> (-1), "x", 0, 1, 0.5f, "" },
};

TEST (ParameterDisplayText, EveryFormatCode)
{
    for (const auto& c : displayCases)
    {
        // The value is passed as the initial value, so it has to lie within the row's range.
        FloatParameter parameter (1, "p", c.minimum, c.maximum, c.value);
        parameter.setUnit (c.unit);
        parameter.setFormat (c.format);
        // fromUTF8 is needed for the micro sign, since the plain juce::String constructor expects
        // ASCII. The streamed code and value identify the row that failed.
        EXPECT_EQ (parameter.getDisplayText(), juce::String::fromUTF8 (c.expected))
            << "format " << (int) c.format << " value " << c.value;
    }
}

TEST (ParameterDisplayText, IntegerKindsUseTheirIntValue)
{
    IntParameter parameter (1, "p", 0, 100000, 12345);
    parameter.setUnit ("Hz");

    // The same rules apply to whole numbers: decimal adds its plus sign, and the kilo formats
    // still divide, so 12345 becomes 12.3. Only decimalOrKilo1 also puts a k before the unit;
    // decimalKilo1 leaves the unit as it is.
    const std::pair<DisplayFormat, const char*> cases[] = {
        { DisplayFormat::integer, "12345Hz" },     { DisplayFormat::decimal, "+12345Hz" },
        { DisplayFormat::decimalKilo1, "12.3Hz" }, { DisplayFormat::decimalOrKilo1, "12.3kHz" },
        { DisplayFormat::none, "12345Hz" },
    };

    for (const auto& [format, expected] : cases)
    {
        parameter.setFormat (format);
        EXPECT_EQ (parameter.getDisplayText(), juce::String (expected)) << (int) format;
    }

    // The choices are one list separated by semicolons, and the initial one is given by its name.
    // The display text uses the name of the choice, not its number, followed by the unit.
    EnumParameter choice (2, "e", "Off;LP;BP", "BP");
    choice.setUnit (" mode");
    EXPECT_EQ (choice.getDisplayText(), juce::String ("BP mode"));
}

TEST (ParameterDisplayText, FormatterReplacesTheDefaultTextOnlyForFormatZero)
{
    // Adds brackets and leaves out the unit, so its result can't be confused with the default
    // text. It is a local declared before the parameter, so it outlives the parameter that points
    // to it.
    struct BracketFormatter : ParameterTextFormatter
    {
        juce::String getText (const Parameter& parameter) override { return "[" + parameter.getValueText() + "]"; }
    } formatter;

    IntParameter parameter (1, "p", 0, 10, 7);
    parameter.setUnit ("u");
    parameter.setFormatter (&formatter);
    EXPECT_EQ (parameter.getDisplayText(), juce::String ("[7]"));
    // getTextWithUnit doesn't consult the formatter, which gives callers a way to the plain text
    // while one is set.
    EXPECT_EQ (parameter.getTextWithUnit(), juce::String ("7u"));

    // The formatter is still set at this point, but an explicit format takes precedence over it.
    parameter.setFormat (DisplayFormat::integer);
    EXPECT_EQ (parameter.getDisplayText(), juce::String ("7u"));
}

TEST (ParameterDisplayText, FormatNamesMapToCodes)
{
    // Going through the name and back shows that each code from 1 to last has a name of its own:
    // an empty name would come back as none, and a shared one would return the wrong code for one
    // of the two.
    for (int code = 1; code <= (int) ParameterDisplayFormat::last; ++code)
        EXPECT_EQ (
            ParameterDisplayFormat::fromName (ParameterDisplayFormat::toName (static_cast<DisplayFormat> (code))),
            static_cast<DisplayFormat> (code));

    // The name has a dot before the digit where the enumerator has none, so names can't be derived
    // from the enumerators.
    EXPECT_EQ (ParameterDisplayFormat::fromName ("decimalOrKilo.1"), DisplayFormat::decimalOrKilo1);
    EXPECT_EQ (ParameterDisplayFormat::fromName ("nanosMillisShort"), DisplayFormat::nanosMillisShort);
    // Letter case counts, and an unknown name gives none, so a misspelled format is treated just
    // like one that was left empty.
    EXPECT_EQ (ParameterDisplayFormat::fromName ("Integer"), DisplayFormat::none);
    EXPECT_EQ (ParameterDisplayFormat::fromName (""), DisplayFormat::none);
    EXPECT_EQ (ParameterDisplayFormat::toName (static_cast<DisplayFormat> (21)), juce::String());
}
} // namespace

} // namespace ParameterDisplayTextTest
