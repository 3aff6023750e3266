/*
 * Checks that a parameter's display text and its 0-to-1 position convert into each other without
 * moving the parameter. A table of display formats, each with a unit and a range, feeds
 * makeParameter, which builds a fresh float parameter per row. Two sweeps walk that table: one
 * compares the text for a position with what a second, really moved parameter shows, the other
 * types each text back in. The remaining tests use hand-written texts, a reversed curve, and the
 * choice, switch, integer and note kinds. Round trips are compared as texts, because rounding lets
 * several positions share one text.
 */
#include "framework/parameters/ParameterTextConversion.h"

#include "framework/parameters/Parameter.h"
#include "support/RecordingParameterListener.h"

#include <gtest/gtest.h>

namespace ParameterTextConversionTest
{

namespace
{
// Rows are filled by position in braces, here and nested inside the typed-text cases, so the order
// of the fields matters. The limits are in the parameter's own value, not in positions.
struct FormatCase
{
    DisplayFormat format;
    // Handed to setUnit as it stands, so a leading space belongs to the unit, and the split
    // formats carry both of their labels in it.
    const char* unit;
    float minimum, maximum;
};

// Every display format over a range where it shows its particular texts
// (thousands, prefixes, splits, the silent bottom).
const FormatCase formatCases[] = {
    { DisplayFormat::none, "x", 0, 1 },
    { DisplayFormat::integer, " Cents", -100, 100 },
    { DisplayFormat::decimalNoSign1, "%", 0, 100 },
    { DisplayFormat::decimalNoSign2, "s", 0.01f, 1 },
    { DisplayFormat::decimal, "mV", -500, 500 },
    { DisplayFormat::decimal1, "dB", -24, 24 },
    { DisplayFormat::decimal2, " Semitones", -12, 12 },
    { DisplayFormat::decimal3, "x", 0, 2 },
    { DisplayFormat::decimal1MinusInfinity, "dB", -320, 12 },
    { DisplayFormat::decimalKilo1, "Hz", 0, 20000 },
    { DisplayFormat::decimalKilo2, "Hz", 0, 20000 },
    { DisplayFormat::decimalOrKilo, "Hz", 100, 10000 },
    { DisplayFormat::decimalOrKilo1, "Hz", 20, 16000 },
    { DisplayFormat::decimalOrKilo2, "Hz", 20, 16000 },
    { DisplayFormat::significantPlaces2, "Hz", 0, 200000 },
    { DisplayFormat::significantPlaces3, "Hz", 0, 20000 },
    { DisplayFormat::significantPlaces4, " oct./V", 0.9f, 1.1f },
    { DisplayFormat::crossfade, "% (Dry/Wet)", 0, 100 },
    { DisplayFormat::panning, "L;R", 0, 1 },
    { DisplayFormat::nanosMillis, "F", 7.9e-9f, 31.8e-6f },
    { DisplayFormat::nanosMillisShort, "F", 458e-9f, 1.64e-3f },
};

// The start value is the minimum, which puts the new parameter at position 0. The first test
// relies on that to notice when a text request has moved it.
std::unique_ptr<FloatParameter> makeParameter (const FormatCase& c)
{
    auto parameter = std::make_unique<FloatParameter> (1, "p", c.minimum, c.maximum, c.minimum);
    parameter->setUnit (c.unit);
    parameter->setFormat (c.format);
    return parameter;
}
} // namespace

TEST (ParameterTextConversion, TextAtAPositionIsTheTextTheParameterShowsThere)
{
    for (const auto& c : formatCases)
    {
        auto parameter = makeParameter (c);
        // This second instance takes the moves, so the first one can still be checked for standing
        // at 0 after the loop.
        auto shown = makeParameter (c);

        // Both ends are included, and 0.003 reaches the small values of wide ranges: from 0 to
        // 20000 it gives 60, below the change to thousands, while 0.25 already gives 5000.
        for (const auto position : { 0.0f, 0.003f, 0.25f, 0.5f, 0.77f, 1.0f })
        {
            shown->setNormalisedValue (position, false);
            EXPECT_EQ (getDisplayTextAtPosition (*parameter, position), shown->getDisplayText())
                << "format " << (int) c.format << " at " << position;
        }

        EXPECT_EQ (parameter->getNormalisedValue(), 0.0f) << "asking for a text must not move the parameter";
    }
}

// Position and typedBack may differ without a failure. From 0 to 100 one step of the sweep is
// 0.05, so with one decimal shown neighbouring positions share a text, and typing it back can
// return just one of them.
TEST (ParameterTextConversion, EveryShownTextTypedBackShowsTheSameText)
{
    // A dense sweep, so that the positions where a format truncates, rounds
    // or changes notation (999 to 1k, 15.99k shown as 16.0k) are among them.
    constexpr int numPositions = 2000;

    for (const auto& c : formatCases)
    {
        auto parameter = makeParameter (c);
        int failures = 0;

        // The inclusive end makes 2001 positions, so the maximum is tested too. A broken format
        // stops after five failures, and the next format starts counting from zero again.
        for (int i = 0; i <= numPositions && failures < 5; ++i)
        {
            // Computed from the index instead of adding 0.0005 each time, so no rounding error
            // builds up and the last position is exactly 1.
            const auto position = (float) i / (float) numPositions;
            const auto text = getDisplayTextAtPosition (*parameter, position);
            const auto typedBack = getPositionForDisplayText (*parameter, text);
            const auto textBack = getDisplayTextAtPosition (*parameter, typedBack);

            if (textBack != text)
            {
                ++failures;
                ADD_FAILURE() << "format " << (int) c.format << ": \"" << text << "\" at " << position
                              << " typed back shows \"" << textBack << "\" at " << typedBack;
            }
        }
    }
}

// Each typed text goes to a position and back to a text, so the expected text is in the format's
// own notation. For example "-6" between -24 and 24 is position 18 / 48 = 0.375, which shows as
// "-6.0dB".
TEST (ParameterTextConversion, TypedTextsInTheirUsualForms)
{
    struct Case
    {
        FormatCase parameter;
        const char* typed; // UTF-8
        const char* expectedShown; // UTF-8
    };

    // The micro sign is the two bytes c2 b5, and the literal is split before the F because F is a
    // hex digit and would otherwise be read as part of the escape. In the splits, a lone 29 is the
    // second share, which leaves 100 - 29 = 71 for the first.
    const Case cases[] = {
        // The unit and spaces may be left out or added.
        { { DisplayFormat::decimalNoSign1, "%", 0, 100 }, "50", "50.0%" },
        { { DisplayFormat::decimalNoSign1, "%", 0, 100 }, " 42.5 % ", "42.5%" },
        { { DisplayFormat::decimal1, "dB", -24, 24 }, "-6", "-6.0dB" },
        { { DisplayFormat::decimal1, "dB", -24, 24 }, "+3.5 dB", "+3.5dB" },
        // Thousands with a "k", as the format writes them.
        { { DisplayFormat::decimalOrKilo, "Hz", 20, 16000 }, "10kHz", "10kHz" },
        { { DisplayFormat::decimalOrKilo1, "Hz", 20, 16000 }, "8kHz", "8kHz" },
        { { DisplayFormat::decimalOrKilo1, "Hz", 20, 16000 }, "1.5k", "1.5kHz" },
        { { DisplayFormat::decimalOrKilo1, "Hz", 20, 16000 }, "16.0kHz", "16.0kHz" },
        { { DisplayFormat::decimalOrKilo1, "Hz", 20, 16000 }, "440", "440Hz" },
        { { DisplayFormat::decimalKilo1, "Hz", 0, 20000 }, "12.3Hz", "12.3Hz" },
        // Capacitances with their prefixes, short and long.
        { { DisplayFormat::nanosMillisShort, "F", 7.9e-9f, 31.8e-6f }, "15.9 nF", "15.9 nF" },
        { { DisplayFormat::nanosMillisShort, "F", 458e-9f, 1.64e-3f }, "915 nF", "915 nF" },
        { { DisplayFormat::nanosMillisShort, "F", 458e-9f, 1.64e-3f }, "1.64 mF", "1.64 mF" },
        { { DisplayFormat::nanosMillisShort, "F", 7.9e-9f, 31.8e-6f },
          "31.8 \xc2\xb5"
          "F",
          "31.8 \xc2\xb5"
          "F" },
        { { DisplayFormat::nanosMillisShort, "F", 7.9e-9f, 31.8e-6f },
          "31.8uF",
          "31.8 \xc2\xb5"
          "F" },
        { { DisplayFormat::nanosMillis, "F", 7.9e-9f, 31.8e-6f }, "15.9 nano F", "15.9 nano F" },
        // Splits: the second share is the position; one number is the position in percent.
        { { DisplayFormat::crossfade, "% (Dry/Wet)", 0, 100 }, "70/30% (Dry/Wet)", "70/30% (Dry/Wet)" },
        { { DisplayFormat::crossfade, "% (Soft/Hard)", 0, 100 }, "0/100% (Soft/Hard)", "0/100% (Soft/Hard)" },
        { { DisplayFormat::crossfade, "% (Dry/Wet)", 0, 100 }, "29", "71/29% (Dry/Wet)" },
        { { DisplayFormat::panning, "L;R", 0, 1 }, "L 100% / 50% R", "L 100% / 50% R" },
        { { DisplayFormat::panning, "L;R", 0, 1 }, "L 40% / 100% R", "L 40% / 100% R" },
        // The silent bottom.
        { { DisplayFormat::decimal1MinusInfinity, "dB", -320, 12 }, "-inf.", "-inf." },
        { { DisplayFormat::decimal1MinusInfinity, "dB", -320, 12 }, "-inf", "-inf." },
        { { DisplayFormat::decimal1MinusInfinity, "dB", -320, 12 }, "-6.5", "-6.5dB" },
    };

    for (const auto& c : cases)
    {
        auto parameter = makeParameter (c.parameter);
        // The plain juce::String constructor expects ASCII, so the micro sign has to be decoded
        // explicitly, here and in the expected text.
        const auto typed = juce::String::fromUTF8 (c.typed);
        const auto position = getPositionForDisplayText (*parameter, typed);
        EXPECT_EQ (getDisplayTextAtPosition (*parameter, position), juce::String::fromUTF8 (c.expectedShown))
            << "format " << (int) c.parameter.format << " typed \"" << typed << "\"";
    }
}

TEST (ParameterTextConversion, CurvedParametersReadTheirValueNotTheirPosition)
{
    // Position 0 is the largest value here: reading the number as a position
    // would give the opposite end.
    struct Reversed : FloatParameter
    {
        using FloatParameter::FloatParameter;
        bool isInverted() const override { return true; }
        // Falls in a straight line from the maximum at 0 to the minimum at 1. It and
        // valueToNormalised must stay exact inverses, or a typed value would come back as another
        // one.
        float normalisedToValue (float x) const override { return getMaximum() - (getMaximum() - getMinimum()) * x; }
        float valueToNormalised (float v) const override { return (getMaximum() - v) / (getMaximum() - getMinimum()); }
        // Builds a Reversed so that a copy keeps this curve; a plain FloatParameter would map the
        // same position to the opposite end. The copy takes the source's index and name, not the
        // arguments.
        std::unique_ptr<Parameter> clone (int, const juce::String&) const override
        {
            auto copy = std::make_unique<Reversed> (getIndex(), getName(), getMinimum(), getMaximum(), getValue());
            copy->setUnit (getUnit());
            copy->setFormat (getFormat());
            // The base constructor cannot reach the overrides of this type, so the position it
            // sets does not follow the reversed curve. Copying the position last puts the source's
            // own in its place.
            copy->setNormalisedValueRaw (getNormalisedValue());
            return copy;
        }
    };

    Reversed parameter (1, "Capacitor", 7.9e-9f, 31.8e-6f, 7.9e-9f);
    parameter.setUnit ("F");
    parameter.setFormat (DisplayFormat::nanosMillisShort);

    const auto position = getPositionForDisplayText (parameter, "15.9 nF");
    // 15.9 nF is close to the minimum, so its position is about 0.99975. On a rising line it would
    // be about 0.00025.
    EXPECT_GT (position, 0.99f);
    EXPECT_EQ (getDisplayTextAtPosition (parameter, position), "15.9 nF");
}

TEST (ParameterTextConversion, ChoicesSwitchesNotesAndIntegersReadTheirOwnTexts)
{
    EnumParameter waveform (1, "Waveform", "Square;Sawtooth;Triangle", "Sawtooth");
    EXPECT_FLOAT_EQ (getPositionForDisplayText (waveform, "Triangle"), 1.0f);
    EXPECT_FLOAT_EQ (getPositionForDisplayText (waveform, " Square "), 0.0f);
    EXPECT_EQ (getDisplayTextAtPosition (waveform, 0.5f), "Sawtooth");
    // Three choices span the indices 0 to 2, so 0.7 lands on 1.4 and rounds to 1, the middle
    // choice.
    EXPECT_EQ (getDisplayTextAtPosition (waveform, 0.7f), "Sawtooth");

    StateParameter active (2, "Active", "Off");
    EXPECT_FLOAT_EQ (getPositionForDisplayText (active, "On"), 1.0f);
    EXPECT_EQ (getDisplayTextAtPosition (active, 0.7f), "On");

    IntParameter coarse (3, "Coarse", -12, 12, 0);
    coarse.setUnit (" Semitones");
    EXPECT_EQ (getDisplayTextAtPosition (coarse, 1.0f), "12 Semitones");
    // The range is 24 wide and starts at -12, so -6 is 6 / 24 = 0.25 and 6 is 18 / 24 = 0.75.
    EXPECT_FLOAT_EQ (getPositionForDisplayText (coarse, "-6 Semitones"), 0.25f);
    EXPECT_FLOAT_EQ (getPositionForDisplayText (coarse, "6"), 0.75f);

    NoteParameter note (4, "Note", "C-5");
    EXPECT_FLOAT_EQ (getPositionForDisplayText (note, "C-5"), 60.0f / 127.0f);

    // None of this touched the live parameters or told anyone.
    RecordingParameterListener listener;
    waveform.addListener (&listener);
    // The results are dropped on purpose, as just the side effects matter here. Both calls ask for
    // "Square" while the parameter stands at "Sawtooth", so a leaked change would be visible.
    getPositionForDisplayText (waveform, "Square");
    getDisplayTextAtPosition (waveform, 0.0f);
    EXPECT_EQ (waveform.getValueText(), "Sawtooth");
    EXPECT_EQ (listener.getNumChanges(), 0);
    // A posted update that has not been delivered yet would be missing from the listener's count,
    // so the pending flag is checked as well.
    EXPECT_FALSE (waveform.isUpdatePending());
    // The listener was declared after the parameter and is destroyed first, so it has to be taken
    // off before the scope ends.
    waveform.removeListener (&listener);
}

} // namespace ParameterTextConversionTest
