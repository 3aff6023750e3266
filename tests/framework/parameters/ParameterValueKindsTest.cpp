/*
 * Pins down how the float, integer, bool, text, enum and note parameters turn numbers, texts,
 * positions and other parameters into their stored value, and how they read it back. Tests build a
 * parameter, drive its setters and compare value, position and text, often from tables of cases. A
 * recording listener counts announcements where they matter: the last argument of the setters asks
 * for one, while changes of range or choices take no such argument. Several tests first put value
 * and position out of step, or start from the opposite state, so that a setter that recomputes too
 * much or does nothing is caught.
 */
#include "framework/parameters/Parameter.h"
#include "support/RecordingParameterListener.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace ParameterValueKindsTest
{

namespace
{
// A curve that reaches the maximum at half way, so positions above 0.5 map
// to a clamped value.
class SteepFloatParameter : public FloatParameter
{
public:
    using FloatParameter::FloatParameter;

    // Returns values beyond the maximum for positions above 0.5 and leaves the clamping to the
    // caller: from 0 to 10, position 0.8 gives 16.
    float normalisedToValue (float normalised) const override
    {
        return getMinimum() + (getMaximum() - getMinimum()) * normalised * 2.0f;
    }

    // Inverts the lower half of the curve, so its results run from 0 to 0.5 for values inside the
    // range. For 5 in 0 to 10 it gives 0.25.
    float valueToNormalised (float value) const override
    {
        return (value - getMinimum()) / (getMaximum() - getMinimum()) * 0.5f;
    }
};

constexpr int intMin = std::numeric_limits<int>::min();
constexpr int intMax = std::numeric_limits<int>::max();

//==============================================================================
TEST (FloatParameter, ConstructorOrdersBoundsAndClampsValue)
{
    // The larger bound is passed first; the constructor has to swap the two before it clamps the
    // value.
    FloatParameter reversed (21, "C21/C22 DC Filter", 31.8e-6f, 7.9e-9f, 15.9e-9f);
    EXPECT_FLOAT_EQ (reversed.getMinimum(), 7.9e-9f);
    EXPECT_FLOAT_EQ (reversed.getMaximum(), 31.8e-6f);
    EXPECT_FLOAT_EQ (reversed.getValue(), 15.9e-9f);
    // The expected position is only about 0.00025, so the tolerance is kept small enough to tell
    // it from 0.
    EXPECT_NEAR (reversed.getNormalisedValue(), (15.9e-9f - 7.9e-9f) / (31.8e-6f - 7.9e-9f), 1e-6f);

    FloatParameter clamped (1, "x", -10.0f, 10.0f, 25.0f);
    EXPECT_EQ (clamped.getValue(), 10.0f);
    EXPECT_EQ (clamped.getNormalisedValue(), 1.0f);

    // With equal bounds the range has no width, and dividing by it would give not-a-number; the
    // position is expected to be 0.
    FloatParameter empty (2, "y", 3.0f, 3.0f, 3.0f);
    EXPECT_EQ (empty.getNormalisedValue(), 0.0f);
}

TEST (FloatParameter, Conversions)
{
    // The range is wide enough that, of all the values and texts below, just "1e9" gets clamped.
    FloatParameter parameter (4, "Wide", -100.0f, 100000.0f, -2.7f);
    // Conversion to int cuts towards zero: -2.7 becomes -2, not -3.
    EXPECT_EQ (parameter.getIntValue(), -2);
    EXPECT_FALSE (parameter.getBoolValue());
    // The expected value is the float widened to double, which is not the same number as the
    // double literal -2.7.
    EXPECT_EQ (parameter.getVarValue(), juce::var ((double) -2.7f));

    // Texts carry six significant digits without trailing zeros, so 12345.678 is shortened to
    // 12345.7, and very small values switch to an exponent.
    const std::pair<float, const char*> texts[] = {
        { 0.5f, "0.5" }, { 100.0f, "100" }, { 1e-7f, "1e-07" }, { -12.25f, "-12.25" }, { 12345.678f, "12345.7" },
    };

    for (const auto& [value, text] : texts)
    {
        parameter.setValue (value, false);
        EXPECT_EQ (parameter.getValueText(), juce::String (text)) << text;
    }

    // The leading number counts and whatever follows it is ignored. Text without a number reads as
    // 0, and an exponent is understood, so "1e9" becomes a billion and is then clamped to the
    // maximum.
    const std::pair<const char*, float> fromText[] = {
        { "50 ", 50.0f }, { "100,", 100.0f }, { "-3.5dB", -3.5f }, { "abc", 0.0f }, { "1e9", 100000.0f },
    };

    for (const auto& [text, value] : fromText)
    {
        parameter.setValueFromText (text, false);
        EXPECT_EQ (parameter.getValue(), value) << text;
    }
}

TEST (FloatParameter, SettersKeepValueAndPositionInStep)
{
    FloatParameter parameter (5, "Cutoff", 0.0f, 100.0f, 50.0f);
    RecordingParameterListener listener;
    parameter.addListener (&listener);

    // A position above 1 is clamped itself, not just the value it leads to.
    parameter.setNormalisedValue (1.5f, true);
    EXPECT_EQ (parameter.getValue(), 100.0f);
    EXPECT_EQ (parameter.getNormalisedValue(), 1.0f);

    parameter.setNormalisedValue (0.25f, true);
    EXPECT_EQ (parameter.getValue(), 25.0f);
    EXPECT_EQ (parameter.getNormalisedValue(), 0.25f);

    parameter.setIntValue (-7, true);
    EXPECT_EQ (parameter.getValue(), 0.0f);
    EXPECT_EQ (parameter.getNormalisedValue(), 0.0f);

    // True goes to the maximum and false to the minimum, whatever the numbers are.
    parameter.setBoolValue (true, true);
    EXPECT_EQ (parameter.getValue(), 100.0f);
    EXPECT_EQ (parameter.getNormalisedValue(), 1.0f);
    EXPECT_TRUE (parameter.getBoolValue());

    parameter.setBoolValue (false, true);
    EXPECT_EQ (parameter.getValue(), 0.0f);
    EXPECT_FALSE (parameter.getBoolValue());

    IntParameter source (9, "source", 0, 100, 42);
    parameter.copyValueFrom (source, true);
    EXPECT_EQ (parameter.getValue(), 42.0f);
    EXPECT_FLOAT_EQ (parameter.getNormalisedValue(), 0.42f);

    // Each of the six setter calls above changes the value (100, 25, 0, 100, 0, 42), so each
    // announces exactly once. Adding a step that repeats the previous value would not raise this
    // count.
    EXPECT_EQ (listener.getNumChanges(), 6);
    parameter.removeListener (&listener);
}

TEST (FloatParameter, UnchangedValueAnnouncesNothingAndKeepsPosition)
{
    FloatParameter parameter (5, "Cutoff", 0.0f, 100.0f, 50.0f);
    // The raw setter moves the position alone, so the value stays 50 while the position says 0.3.
    // This mismatch is a marker: a setter that stored or recomputed the position would overwrite
    // it with 0.5.
    parameter.setNormalisedValueRaw (0.3f);
    RecordingParameterListener listener;
    parameter.addListener (&listener);

    parameter.setValue (50.0f, true);
    parameter.setValueFromText ("50", true);
    parameter.setNormalisedValue (0.5f, true);
    // Not-a-number must be dropped before it is stored. It compares unequal to everything, so a
    // plain test for a changed value would let it through.
    parameter.setValue (std::numeric_limits<float>::quiet_NaN(), true);

    EXPECT_EQ (listener.getNumChanges(), 0);
    EXPECT_EQ (parameter.getNormalisedValue(), 0.3f);
    EXPECT_EQ (parameter.getValue(), 50.0f);

    // Without the announcement flag the change still happens, and the position is worked out anew;
    // just the listener stays uninformed.
    parameter.setValue (60.0f, false);
    EXPECT_EQ (listener.getNumChanges(), 0);
    EXPECT_FLOAT_EQ (parameter.getNormalisedValue(), 0.6f);
    parameter.removeListener (&listener);
}

TEST (FloatParameter, CurvedSubclassKeepsTheGivenPosition)
{
    SteepFloatParameter parameter (1, "steep", 0.0f, 10.0f, 0.0f);

    // The curve gives 16 here, which is clamped to 10. The given position has to be kept, since
    // recomputing it from 10 would return 0.5 and make a control jump back.
    parameter.setNormalisedValue (0.8f, false);
    EXPECT_EQ (parameter.getValue(), 10.0f);
    EXPECT_EQ (parameter.getNormalisedValue(), 0.8f);

    parameter.setValue (5.0f, false);
    EXPECT_FLOAT_EQ (parameter.getNormalisedValue(), 0.25f);

    // True selects the maximum, and the position then comes from the value through the curve,
    // where 10 lies at 0.5 and not at 1.
    parameter.setBoolValue (true, false);
    EXPECT_FLOAT_EQ (parameter.getNormalisedValue(), 0.5f);
}

TEST (FloatParameter, CloneCopiesEverythingButListenersIndexAndName)
{
    FloatParameter original (25, "TM5 Octave Width", 0.9f, 1.1f, 1.05f);
    original.setUnit (" oct./V");
    original.setFormat (DisplayFormat::significantPlaces4);
    original.setAuto (true);
    original.setMeta (true);
    original.setAffectsLatency (true);
    original.setNormalisedValueRaw (0.7f);
    RecordingParameterListener listener;
    original.addListener (&listener);

    const auto copy = original.clone (300, "Copy");
    auto* floatCopy = dynamic_cast<FloatParameter*> (copy.get());
    // Has to stop the test here, because the pointer is dereferenced below.
    ASSERT_NE (floatCopy, nullptr);
    EXPECT_EQ (copy->getIndex(), 300);
    EXPECT_EQ (copy->getName(), juce::String ("Copy"));
    EXPECT_EQ (copy->getUnit(), juce::String (" oct./V"));
    EXPECT_EQ (copy->getFormat(), DisplayFormat::significantPlaces4);
    EXPECT_TRUE (copy->isAuto() && copy->isMeta() && copy->affectsLatency());
    EXPECT_EQ (floatCopy->getMinimum(), 0.9f);
    EXPECT_EQ (floatCopy->getMaximum(), 1.1f);
    EXPECT_EQ (copy->getValue(), 1.05f);
    EXPECT_EQ (copy->getNormalisedValue(), 0.7f);

    // Announces on the copy: the original's listener must stay silent and its value must not
    // follow, so the two share no state.
    copy->setValue (1.0f, true);
    EXPECT_EQ (listener.getNumChanges(), 0);
    EXPECT_EQ (original.getValue(), 1.05f);
    original.removeListener (&listener);
}

//==============================================================================
TEST (IntParameter, ConstructorClampsWithoutOrderingBounds)
{
    EXPECT_EQ (IntParameter (1, "a", 1, 32, 0).getIntValue(), 1);
    EXPECT_EQ (IntParameter (1, "a", 1, 32, 99).getIntValue(), 32);

    // Unlike the float kind, the bounds stay as given. The value 5 lies below the lower bound 10
    // and is raised to it.
    IntParameter unordered (1, "a", 10, 0, 5);
    EXPECT_EQ (unordered.getMinimum(), 10);
    EXPECT_EQ (unordered.getMaximum(), 0);
    EXPECT_EQ (unordered.getIntValue(), 10);
}

TEST (IntParameter, SettersTruncateAndClamp)
{
    struct Case
    {
        const char* description;
        std::function<void (IntParameter&)> apply;
        int expected;
    };

    // 1e30 has to be clamped before it is converted, as converting a float beyond the int range is
    // undefined. The copy row shows that the value is taken over, not the position: -4.6 is cut to
    // -4, whereas its position 0.27 would lead to -2.3 in this range.
    const Case cases[] = {
        { "setValue 2.9", [] (IntParameter& p) { p.setValue (2.9f, false); }, 2 },
        { "setValue -2.9", [] (IntParameter& p) { p.setValue (-2.9f, false); }, -2 },
        { "setValue huge", [] (IntParameter& p) { p.setValue (1e30f, false); }, 5 },
        { "setIntValue below", [] (IntParameter& p) { p.setIntValue (-9, false); }, -5 },
        { "setBoolValue true", [] (IntParameter& p) { p.setBoolValue (true, false); }, 5 },
        { "setBoolValue false", [] (IntParameter& p) { p.setBoolValue (false, false); }, -5 },
        { "text", [] (IntParameter& p) { p.setValueFromText ("3 steps", false); }, 3 },
        { "text not a number", [] (IntParameter& p) { p.setValueFromText ("abc", false); }, 0 },
        { "normalised 0.5", [] (IntParameter& p) { p.setNormalisedValue (0.5f, false); }, 0 },
        { "normalised 1.5", [] (IntParameter& p) { p.setNormalisedValue (1.5f, false); }, 5 },
        { "normalised -1", [] (IntParameter& p) { p.setNormalisedValue (-1.0f, false); }, -5 },
        { "copy", [] (IntParameter& p) { p.copyValueFrom (FloatParameter (0, "f", -10.0f, 10.0f, -4.6f), false); },
          -4 },
    };

    for (const auto& c : cases)
    {
        // Starts at 1, which is none of the expected results, so a setter that does nothing fails
        // its case.
        IntParameter parameter (1, "a", -5, 5, 1);
        c.apply (parameter);
        EXPECT_EQ (parameter.getIntValue(), c.expected) << c.description;
    }
}

TEST (IntParameter, NormalisedPositionRoundsToNearestStep)
{
    struct Case
    {
        int minimum, maximum;
        float normalised;
        int expected;
    };

    // The position is scaled by the width, added to the minimum and rounded: 0.5 * 3 = 1.5 gives
    // 2, 0.49 * 3 = 1.47 gives 1, and 1 + 0.25 * 31 = 8.75 gives 9.
    const Case cases[] = {
        { 0, 3, 0.5f, 2 }, { 0, 3, 0.49f, 1 }, { 1, 32, 0.25f, 9 }, { -12, 12, 0.5f, 0 }, { 0, 64, 1.0f, 64 },
    };

    for (const auto& c : cases)
    {
        IntParameter parameter (1, "a", c.minimum, c.maximum, c.minimum);
        parameter.setNormalisedValue (c.normalised, false);
        EXPECT_EQ (parameter.getIntValue(), c.expected) << c.minimum << ".." << c.maximum << " at " << c.normalised;
    }

    IntParameter parameter (1, "a", 1, 5, 2);
    EXPECT_FLOAT_EQ (parameter.getNormalisedValue(), 0.25f);
    EXPECT_TRUE (parameter.getBoolValue());
    // At the minimum the bool reading is false even though the value is 1, not 0; at 2 it was
    // true.
    parameter.setIntValue (1, false);
    EXPECT_FALSE (parameter.getBoolValue());
    EXPECT_EQ (parameter.getValueText(), juce::String ("1"));
    EXPECT_EQ (parameter.getVarValue(), juce::var (1));
}

// The full range is 4294967295 wide, more than an int can hold, so the width and offsets need
// wider arithmetic. An int subtraction would overflow.
TEST (IntParameter, WholeIntRangeAndEmptyRangeDoNotOverflow)
{
    IntParameter seed (176, "Randomizer Seed", intMin, intMax, 0);
    EXPECT_NEAR (seed.getNormalisedValue(), 0.5f, 1e-6f);

    seed.setIntValue (intMax, false);
    EXPECT_EQ (seed.getNormalisedValue(), 1.0f);
    seed.setIntValue (intMin, false);
    EXPECT_EQ (seed.getNormalisedValue(), 0.0f);

    // The largest int has no exact float and rounds up to one more than an int can hold, so the
    // top position must not pass through a plain float conversion.
    seed.setNormalisedValue (1.0f, false);
    EXPECT_EQ (seed.getIntValue(), intMax);
    // Half the width above the smallest int is -0.5, and the expected rounding takes it to 0, not
    // to -1.
    seed.setNormalisedValue (0.5f, false);
    EXPECT_EQ (seed.getIntValue(), 0);
    seed.setNormalisedValue (0.0f, false);
    EXPECT_EQ (seed.getIntValue(), intMin);

    // A range with a single value has no width to divide by. Its position is 0, and whatever
    // position is set leads back to 7.
    IntParameter empty (1, "empty", 7, 7, 7);
    EXPECT_EQ (empty.getNormalisedValue(), 0.0f);
    empty.setNormalisedValue (0.9f, false);
    EXPECT_EQ (empty.getIntValue(), 7);
}

TEST (IntParameter, RangeChangesClampAndAlwaysAnnounce)
{
    IntParameter parameter (1, "a", 0, 10, 8);
    RecordingParameterListener listener;
    parameter.addListener (&listener);

    // The first two calls would put the maximum below the minimum or the minimum above the
    // maximum, and they leave the range as it was. The third repeats the current maximum.
    parameter.setMaximum (-1);
    parameter.setMinimum (11);
    parameter.setMaximum (10);
    EXPECT_EQ (parameter.getMinimum(), 0);
    EXPECT_EQ (parameter.getMaximum(), 10);

    // Widening the range leaves the value 8 where it is, so nothing is announced.
    parameter.setMaximum (20);
    EXPECT_EQ (listener.getNumChanges(), 0);

    // The new maximum cuts the value from 8 to 5, and the listener hears of it although the call
    // has no flag to ask for that. Raising the minimum to 5 afterwards keeps the value, so the
    // count stays at 1.
    parameter.setMaximum (5);
    EXPECT_EQ (parameter.getIntValue(), 5);
    EXPECT_EQ (listener.getNumChanges(), 1);

    parameter.setMinimum (5);
    EXPECT_EQ (parameter.getIntValue(), 5);
    EXPECT_EQ (listener.getNumChanges(), 1);
    parameter.removeListener (&listener);
}

//==============================================================================
enum class BoolKind
{
    plain,
    logic,
    state,
    answer
};

// Returns each kind through the common base, so the cases also exercise the overridden text
// conversions.
std::unique_ptr<BoolParameter> makeBool (BoolKind kind, const juce::String& text)
{
    switch (kind)
    {
        case BoolKind::logic: return std::make_unique<LogicParameter> (1, "b", text);
        case BoolKind::state: return std::make_unique<StateParameter> (1, "b", text);
        case BoolKind::answer: return std::make_unique<AnswerParameter> (1, "b", text);
        // Leaves the switch for the shared return below. Without a default label the compiler can
        // still warn when a new kind is not handled.
        case BoolKind::plain: break;
    }

    return std::make_unique<BoolParameter> (1, "b", text);
}

TEST (BoolParameter, TextReadingByKind)
{
    struct Case
    {
        BoolKind kind;
        const char* text;
        int state;
        const char* valueText;
    };

    // The plain kind knows "true", "on" and "yes" in lower case and otherwise reads a number,
    // where 0.7 is on and 0.3 is off. Unknown words end up off. The state kind also accepts its
    // own words in other capitals, while the answer and logic kinds reject "YES" and "On". The
    // last column is what the kind writes, whatever word was read.
    const Case cases[] = {
        { BoolKind::plain, "true", 1, "true" }, { BoolKind::plain, "TRUE", 0, "false" },
        { BoolKind::plain, "on", 1, "true" },   { BoolKind::plain, "On", 0, "false" },
        { BoolKind::plain, "yes", 1, "true" },  { BoolKind::plain, "1", 1, "true" },
        { BoolKind::plain, "no", 0, "false" },  { BoolKind::plain, "0.7", 1, "true" },
        { BoolKind::plain, "0.3", 0, "false" }, { BoolKind::plain, "", 0, "false" },
        { BoolKind::logic, "1", 1, "1" },       { BoolKind::logic, "0", 0, "0" },
        { BoolKind::logic, "true", 1, "1" },    { BoolKind::logic, "On", 0, "0" },
        { BoolKind::state, "ON", 1, "On" },     { BoolKind::state, "oFf", 0, "Off" },
        { BoolKind::state, "yes", 1, "On" },    { BoolKind::state, "0.6", 1, "On" },
        { BoolKind::answer, "yes", 1, "yes" },  { BoolKind::answer, "YES", 0, "no" },
        { BoolKind::answer, "on", 1, "yes" },   { BoolKind::answer, "no", 0, "no" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (int) c.kind << " '" << c.text << "'");

        const auto constructed = makeBool (c.kind, c.text);
        EXPECT_EQ (constructed->getIntValue(), c.state);
        EXPECT_EQ (constructed->getValueText(), juce::String (c.valueText));

        const auto changed = makeBool (c.kind, "");
        // Starts from the opposite of the expected state, so reading the text has to change
        // something. The constructor is checked separately above, because it reads the text on its
        // own path.
        changed->setState (1 - c.state, false);
        changed->setValueFromText (c.text, false);
        EXPECT_EQ (changed->getIntValue(), c.state);
    }
}

TEST (BoolParameter, NumericConversions)
{
    BoolParameter parameter (1, "b", 5);
    EXPECT_EQ (parameter.getIntValue(), 1);
    EXPECT_EQ (parameter.getValue(), 1.0f);
    EXPECT_EQ (parameter.getNormalisedValue(), 1.0f);
    EXPECT_EQ (parameter.getVarValue(), juce::var (true));

    // Values and positions follow different rules: as a value 0.3 is not zero and therefore on, as
    // a position it is below 0.5 and therefore off. Copying from the text "3" gives off, so a copy
    // does not simply test the source's number for zero.
    const std::pair<std::function<void (BoolParameter&)>, int> cases[] = {
        { [] (BoolParameter& p) { p.setValue (0.3f, false); }, 1 },
        { [] (BoolParameter& p) { p.setValue (0.0f, false); }, 0 },
        { [] (BoolParameter& p) { p.setNormalisedValue (0.3f, false); }, 0 },
        { [] (BoolParameter& p) { p.setNormalisedValue (0.5f, false); }, 1 },
        { [] (BoolParameter& p) { p.setIntValue (-1, false); }, 1 },
        { [] (BoolParameter& p) { p.setBoolValue (false, false); }, 0 },
        { [] (BoolParameter& p) { p.copyValueFrom (FloatParameter (0, "f", 0.0f, 1.0f, 0.6f), false); }, 1 },
        { [] (BoolParameter& p) { p.copyValueFrom (StringParameter (0, "s", "3"), false); }, 0 },
    };

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        // Each case begins in the state opposite to its expected result, so a call without effect
        // is caught.
        BoolParameter fresh (1, "b", 1 - cases[i].second);
        cases[i].first (fresh);
        EXPECT_EQ (fresh.getIntValue(), cases[i].second) << "case " << i;
    }
}

TEST (BoolParameter, ClonesKeepTheirKind)
{
    StateParameter state (1, "s", "On");
    const auto copy = state.clone (2, "t");
    ASSERT_NE (dynamic_cast<StateParameter*> (copy.get()), nullptr);
    // The written text gives the kind away: a plain bool parameter would say "true" here instead
    // of "On".
    EXPECT_EQ (copy->getValueText(), juce::String ("On"));

    AnswerParameter answer (1, "a", "yes");
    EXPECT_EQ (answer.clone (2, "b")->getValueText(), juce::String ("yes"));
    LogicParameter logic (1, "l", "1");
    EXPECT_EQ (logic.clone (2, "m")->getValueText(), juce::String ("1"));
}

//==============================================================================
TEST (StringParameter, ConversionsReadAndWriteText)
{
    // The number at the start of the text is used: 12.5 as the value, 12 as the int, and 1 as the
    // position because that is limited to the range 0 to 1.
    StringParameter parameter (19, "Calibration Preset", "12.5abc");
    EXPECT_EQ (parameter.getValue(), 12.5f);
    EXPECT_EQ (parameter.getNormalisedValue(), 1.0f);
    EXPECT_EQ (parameter.getIntValue(), 12);
    EXPECT_FALSE (parameter.getBoolValue());
    EXPECT_EQ (parameter.getVarValue(), juce::var ("12.5abc"));

    parameter.setText ("---", false);
    // The bool reading does not follow the number: this text reads as true although its value is
    // 0, while "12.5abc" read as false.
    EXPECT_TRUE (parameter.getBoolValue());
    EXPECT_EQ (parameter.getValue(), 0.0f);

    // A text has no range, so 1.5 set as a position is written unclamped. Copying takes the text
    // the source shows, which turns the "on" given to the state parameter into "On".
    const std::pair<std::function<void (StringParameter&)>, const char*> cases[] = {
        { [] (StringParameter& p) { p.setValue (0.5f, false); }, "0.5" },
        { [] (StringParameter& p) { p.setValue (1e-7f, false); }, "1e-07" },
        { [] (StringParameter& p) { p.setNormalisedValue (1.5f, false); }, "1.5" },
        { [] (StringParameter& p) { p.setIntValue (-3, false); }, "-3" },
        { [] (StringParameter& p) { p.setBoolValue (true, false); }, "true" },
        { [] (StringParameter& p) { p.setValueFromText ("Warm Pad", false); }, "Warm Pad" },
        { [] (StringParameter& p) { p.copyValueFrom (StateParameter (0, "s", "on"), false); }, "On" },
    };

    for (const auto& [apply, expected] : cases)
    {
        // One parameter runs through all the rows. Each expected text differs from the one before
        // it, so a row that changes nothing is noticed.
        apply (parameter);
        EXPECT_EQ (parameter.getValueText(), juce::String (expected));
        EXPECT_EQ (parameter.getText(), juce::String (expected));
    }
}

TEST (StringParameter, SameTextAnnouncesNothing)
{
    StringParameter parameter (0, "Preset Name", "Init");
    RecordingParameterListener listener;
    parameter.addListener (&listener);

    parameter.setText ("Init", true);
    EXPECT_EQ (listener.getNumChanges(), 0);
    parameter.setText ("*Init", true);
    EXPECT_EQ (listener.getNumChanges(), 1);
    // The clone takes the current text, not the one the original was constructed with.
    EXPECT_EQ (parameter.clone (1, "copy")->getValueText(), juce::String ("*Init"));
    parameter.removeListener (&listener);
}

//==============================================================================
TEST (EnumParameter, ChoicesDefineRangeAndText)
{
    EnumParameter waveform (0, "Waveform", "Square;Sawtooth", "Sawtooth");
    EXPECT_EQ (waveform.getMinimum(), 0);
    EXPECT_EQ (waveform.getMaximum(), 1);
    EXPECT_EQ (waveform.getIntValue(), 1);
    EXPECT_EQ (waveform.getValueText(), juce::String ("Sawtooth"));
    EXPECT_EQ (waveform.getChoiceListText(), juce::String ("Square;Sawtooth"));

    // A text that matches a choice exactly selects it; otherwise it is read as a number and
    // rounded. "square" matches nothing because of its capital letter, and without a number in it
    // reads as 0.
    const std::pair<const char*, int> texts[] = {
        { "Square", 0 }, { "0.9", 1 }, { "square", 0 }, { "0.49", 0 }, { "Sawtooth", 1 },
    };

    for (const auto& [text, expected] : texts)
    {
        waveform.setValueFromText (text, false);
        EXPECT_EQ (waveform.getIntValue(), expected) << text;
    }

    // The empty entry between the separators counts as a choice of its own, so "B" has index 2 and
    // an empty text selects index 1.
    EnumParameter withEmpty (1, "e", "A;;B", "");
    EXPECT_EQ (withEmpty.getChoices(), juce::StringArray ({ "A", "", "B" }));
    EXPECT_EQ (withEmpty.getMaximum(), 2);
    withEmpty.setValueFromText ("B", false);
    EXPECT_EQ (withEmpty.getIntValue(), 2);
    withEmpty.setValueFromText ("", false);
    EXPECT_EQ (withEmpty.getIntValue(), 1);

    // Without choices the maximum stays at 1, not -1 or 0, so the range keeps a width, and the
    // shown text is empty.
    EnumParameter none (2, "n", "", "");
    EXPECT_TRUE (none.getChoices().isEmpty());
    EXPECT_EQ (none.getMaximum(), 1);
    EXPECT_EQ (none.getValueText(), juce::String());
}

TEST (EnumParameter, NewChoicesClampAndAnnounce)
{
    EnumParameter parameter (54, "Delay FB Filter Type", "Off;LP;BP;HP", "HP");
    RecordingParameterListener listener;
    parameter.addListener (&listener);

    parameter.setChoices ("Off;LP;BP;HP");
    EXPECT_EQ (listener.getNumChanges(), 0);

    // "HP" had index 3. The shorter list ends at 1, so the index is clamped there and the
    // parameter now shows "LP", which is announced once.
    parameter.setChoices ("Off;LP");
    EXPECT_EQ (parameter.getMaximum(), 1);
    EXPECT_EQ (parameter.getIntValue(), 1);
    EXPECT_EQ (parameter.getValueText(), juce::String ("LP"));
    EXPECT_EQ (listener.getNumChanges(), 1);

    parameter.setChoices ("");
    EXPECT_EQ (parameter.getMaximum(), 1);
    EXPECT_TRUE (parameter.getChoices().isEmpty());
    parameter.removeListener (&listener);

    parameter.setChoices ("X;Y;Z");
    // Index 2 is valid only because the new list raised the maximum from 1 to 2. The clone below
    // must take over this list, not the one from the constructor.
    parameter.setIntValue (2, false);
    const auto copy = parameter.clone (3, "copy");
    EXPECT_EQ (copy->getValueText(), juce::String ("Z"));
    EXPECT_EQ (dynamic_cast<EnumParameter&> (*copy).getChoiceListText(), juce::String ("X;Y;Z"));
}

//==============================================================================
TEST (NoteParameter, NamesAndFallbacks)
{
    // Names are case-sensitive: "C-5" is 5 * 12 = 60, while "c-5" is not recognised and falls to
    // 0, as does an empty text.
    const std::pair<const char*, int> constructed[] = {
        { "C-5", 60 },
        { "c-5", 0 },
        { "G#H", 127 },
        { "", 0 },
    };

    for (const auto& [text, expected] : constructed)
        EXPECT_EQ (NoteParameter (1, "n", text).getIntValue(), expected) << text;

    NoteParameter note (1, "n", "C-5");
    EXPECT_EQ (note.getValueText(), juce::String ("C-5"));
    EXPECT_EQ (note.getMaximum(), 127);

    // A name counts twelve notes per octave, so "D#4" is 4 * 12 + 3 = 51. Text that is no name is
    // read as a position: 0.5 * 127 = 63.5 rounds to 64. Keep "B-9" last, since the checks after
    // the loop rely on the note it leaves behind.
    const std::pair<const char*, int> texts[] = {
        { "D#4", 51 },
        { "0.5", 64 },
        { "x", 0 },
        { "B-9", 119 },
    };

    for (const auto& [text, expected] : texts)
    {
        note.setValueFromText (text, false);
        EXPECT_EQ (note.getIntValue(), expected) << text;
    }

    EXPECT_EQ (note.getValueText(), juce::String ("B-9"));
    EXPECT_EQ (note.clone (2, "m")->getValueText(), juce::String ("B-9"));
}
//==============================================================================
TEST (ParameterConstruction, TextConstructorsPostNoAsynchronousUpdate)
{
    // A host builds the plug-in on its own thread while the message thread
    // runs: an update posted by a half-built parameter would reach it there.
    BoolParameter boolean (1, "b", "on");
    // The start texts, here and in the other kinds, select something other than position 0, so the
    // constructors really have to apply what they read.
    StateParameter state (2, "s", "On");
    LogicParameter logic (3, "l", "1");
    AnswerParameter answer (4, "a", "yes");
    EnumParameter choice (5, "e", "A;B;C", "C");
    NoteParameter note (6, "n", "C-5");

    // The last of three choices lies at 1, and note 60 lies at 60 / 127 of its range.
    const std::pair<const Parameter*, float> built[] = {
        { &boolean, 1.0f }, { &state, 1.0f },  { &logic, 1.0f },
        { &answer, 1.0f },  { &choice, 1.0f }, { &note, 60.0f / 127.0f },
    };

    for (const auto& [parameter, expectedPosition] : built)
    {
        EXPECT_FLOAT_EQ (parameter->getNormalisedValue(), expectedPosition) << parameter->getName();
        // Checked right after construction, with no message loop run in between, so a posted
        // update could not have been delivered and cleared unnoticed.
        EXPECT_FALSE (parameter->isUpdatePending()) << parameter->getName();
    }
}

} // namespace

} // namespace ParameterValueKindsTest
