#include "framework/parameters/ParameterDisplayText.h"
#include "framework/parameters/Parameter.h"

#include <gtest/gtest.h>

namespace ParameterDisplayTextTest
{

namespace
{
struct DisplayCase
{
    int format;
    const char* unit;
    float minimum, maximum, value;
    const char* expected; // UTF-8
};

// Each case runs on a FloatParameter with the given range, so the position
// that some formats use is (value - minimum) / (maximum - minimum).
const DisplayCase displayCases[] = {
    { 0, "x", 0, 1, 0.5f, "0.5x" },
    { 1, " Cents", -100, 100, -42.7f, "-42 Cents" },
    { 1, "mV", 0, 4000, 1951, "1951mV" },
    { 2, "%", 0, 100, 50, "50.0%" },
    { 2, "m", 1.1f, 20.5f, 1.47f, "1.5m" },
    { 3, "V", 0, 3.5f, 1.1f, "1.10V" },
    { 4, "mV", -500, 500, 0, "0mV" },
    { 4, "mV", -500, 500, 12.9f, "+12mV" },
    { 4, "mV", -500, 500, 0.5f, "+0mV" },
    { 4, "mV", -500, 500, -12.9f, "-12mV" },
    { 5, "dB", -24, 24, 0, "0dB" },
    { 5, "dB", -24, 24, 3.26f, "+3.3dB" },
    { 5, "dB", -24, 24, -6, "-6.0dB" },
    { 6, "%", -100, 100, -0.5f, "-0.50%" },
    { 6, " Semitones", -12, 12, 7.256f, "+7.26 Semitones" },
    { 7, "x", 0, 2, 1.5f, "+1.500x" },
    { 8, "dB", -320, 12, -320, "-inf." },
    { 8, "dB", 0, 1, 0.5e-8f, "-inf." },
    { 8, "dB", 0, 1, 2e-8f, "0dB" },
    { 8, "dB", -320, 12, 0, "0dB" },
    { 8, "dB", -320, 12, 0.04f, "0dB" },
    { 8, "dB", -320, 12, -6.55f, "-6.5dB" },
    { 8, "dB", -320, 12, 3.19f, "+3.1dB" },
    { 9, "Hz", 0, 20000, 12345, "12.3Hz" },
    { 9, "Hz", 0, 20000, 16000, "16Hz" },
    { 9, "Hz", 0, 20000, 999, "1.0Hz" },
    { 10, "Hz", 0, 20000, 12345, "12.34Hz" },
    { 11, "Hz", 100, 10000, 1000, "1kHz" },
    { 11, "Hz", 100, 10000, 2345.6f, "2.3456kHz" },
    { 11, "Hz", 100, 10000, 999.9f, "999Hz" },
    { 12, "Hz", 20, 16000, 12345, "12.3kHz" },
    { 12, "Hz", 20, 16000, 16000, "16kHz" },
    { 12, "Hz", 20, 16000, 1000, "1kHz" },
    { 12, "Hz", 20, 16000, 999, "999Hz" },
    { 13, "Hz", 20, 16000, 12345, "12.34kHz" },
    { 14, "Hz", -10, 200000, 1.5f, "1.5Hz" },
    { 14, "Hz", -10, 200000, -1.5f, "-1Hz" },
    { 14, "Hz", -10, 200000, 12.34f, "12Hz" },
    { 14, "Hz", -10, 200000, 123.4f, "123Hz" },
    { 14, "Hz", -10, 200000, 1234.5f, "1.2kHz" },
    { 14, "Hz", -10, 200000, 12345, "12.3kHz" },
    { 14, "Hz", -10, 200000, 123456, "123kHz" },
    { 15, "Hz", 0, 20000, 1.5f, "1.50Hz" },
    { 15, "Hz", 0, 20000, 12.345f, "12.3Hz" },
    { 15, "Hz", 0, 20000, 123.4f, "123Hz" },
    { 15, "Hz", 0, 20000, 1234.5f, "1.23kHz" },
    { 15, "Hz", 0, 20000, 12345, "12.3kHz" },
    { 16, " oct./V", 0.9f, 1.1f, 1.0f, "1.000 oct./V" },
    { 16, "Hz", 0, 20000, 123.456f, "123.4Hz" },
    { 16, "Hz", 0, 20000, 1234.5f, "1234Hz" },
    { 16, "Hz", 0, 20000, 12345.6f, "12.34kHz" },
    { 17, "% (Dry/Wet)", 0, 100, 50, "50/50% (Dry/Wet)" },
    { 17, "% (Soft/Hard)", 0, 100, 100, "0/100% (Soft/Hard)" },
    { 17, "% (Early/Late)", 0, 100, 25, "75/25% (Early/Late)" },
    { 18, "L;R", 0, 1, 0.5f, "L 100% / 100% R" },
    { 18, "L;R", 0, 1, 0, "L 100% / 0% R" },
    { 18, "L;R", 0, 1, 0.75f, "L 50% / 100% R" },
    { 18, "Pan", 0, 1, 0.25f, "Pan 100% / 50% " },
    { 19, "F", 7.9e-9f, 31.8e-6f, 15.9e-9f, "15.9 nano F" },
    { 19, "F", 0, 2, 470e-12f, "0.47 nano F" },
    { 19, "F", 458e-9f, 1.64e-3f, 915.35e-9f, "915 nano F" },
    { 19, "F", 7.9e-9f, 31.8e-6f, 31.8e-6f, "31.8 micro F" },
    { 19, "F", 458e-9f, 1.64e-3f, 1.64e-3f, "1.64 milli F" },
    { 19, "F", 0, 2, 2, "2.00 F" },
    { 20, "F", 7.9e-9f, 31.8e-6f, 15.9e-9f, "15.9 nF" },
    { 20, "F", 7.9e-9f, 31.8e-6f, 31.8e-6f,
      "31.8 \xc2\xb5"
      "F" },
    { 20, "F", 458e-9f, 1.64e-3f, 1.64e-3f, "1.64 mF" },
    { 20, "F", 0, 2, 2, "2.00 F" },
    { 21, "x", 0, 1, 0.5f, "" },
    { -1, "x", 0, 1, 0.5f, "" },
};

TEST (ParameterDisplayText, EveryFormatCode)
{
    for (const auto& c : displayCases)
    {
        FloatParameter parameter (1, "p", c.minimum, c.maximum, c.value);
        parameter.setUnit (c.unit);
        parameter.setFormat (c.format);
        EXPECT_EQ (parameter.getDisplayText(), juce::String::fromUTF8 (c.expected))
            << "format " << c.format << " value " << c.value;
    }
}

TEST (ParameterDisplayText, IntegerKindsUseTheirIntValue)
{
    IntParameter parameter (1, "p", 0, 100000, 12345);
    parameter.setUnit ("Hz");

    const std::pair<int, const char*> cases[] = {
        { 1, "12345Hz" }, { 4, "+12345Hz" }, { 9, "12.3Hz" }, { 12, "12.3kHz" }, { 0, "12345Hz" },
    };

    for (const auto& [format, expected] : cases)
    {
        parameter.setFormat (format);
        EXPECT_EQ (parameter.getDisplayText(), juce::String (expected)) << format;
    }

    EnumParameter choice (2, "e", "Off;LP;BP", "BP");
    choice.setUnit (" mode");
    EXPECT_EQ (choice.getDisplayText(), juce::String ("BP mode"));
}

TEST (ParameterDisplayText, FormatterReplacesTheDefaultTextOnlyForFormatZero)
{
    struct BracketFormatter : ParameterTextFormatter
    {
        juce::String getText (const Parameter& parameter) override { return "[" + parameter.getValueText() + "]"; }
    } formatter;

    IntParameter parameter (1, "p", 0, 10, 7);
    parameter.setUnit ("u");
    parameter.setFormatter (&formatter);
    EXPECT_EQ (parameter.getDisplayText(), juce::String ("[7]"));
    EXPECT_EQ (parameter.getTextWithUnit(), juce::String ("7u"));

    parameter.setFormat (1);
    EXPECT_EQ (parameter.getDisplayText(), juce::String ("7u"));
}

TEST (ParameterDisplayText, FormatNamesMapToCodes)
{
    for (int code = 1; code <= ParameterDisplayFormat::lastCode; ++code)
        EXPECT_EQ (ParameterDisplayFormat::fromName (ParameterDisplayFormat::toName (code)), code);

    EXPECT_EQ (ParameterDisplayFormat::fromName ("decimalOrKilo.1"), 12);
    EXPECT_EQ (ParameterDisplayFormat::fromName ("nanosMillisShort"), 20);
    EXPECT_EQ (ParameterDisplayFormat::fromName ("Integer"), 0);
    EXPECT_EQ (ParameterDisplayFormat::fromName (""), 0);
    EXPECT_EQ (ParameterDisplayFormat::toName (21), juce::String());
}
} // namespace

} // namespace ParameterDisplayTextTest
