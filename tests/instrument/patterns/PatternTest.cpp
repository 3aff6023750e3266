#include "instrument/patterns/Pattern.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <vector>

namespace PatternTest
{

namespace
{
// A word that differs for every index, with a note, so that moved and copied
// steps can be told apart.
std::int32_t distinctStep (int index)
{
    StepWord step { StepBits::emptyStep };
    setStepPitch (step, 24 + index);
    return step.load();
}

void fillDistinct (Pattern& pattern, int offset = 0)
{
    for (int i = 0; i < Pattern::maxSteps; ++i)
        pattern.getStep (i).store (distinctStep (i + offset));
}

std::vector<std::int32_t> firstSteps (const Pattern& pattern, int count)
{
    std::vector<std::int32_t> words;

    for (int i = 0; i < count; ++i)
        words.push_back (pattern.getStep (i).load());

    return words;
}

TEST (Pattern, Defaults)
{
    const Pattern pattern;
    EXPECT_EQ (pattern.getName(), juce::String ("- Empty -"));
    EXPECT_EQ (pattern.getRate(), 2);
    EXPECT_EQ (pattern.getModifier(), 0);
    EXPECT_EQ (pattern.getLength(), 16);
    EXPECT_EQ (pattern.getShuffle(), 0);
    EXPECT_EQ (pattern.getStepLength(), 50);
    EXPECT_TRUE (pattern.isEmpty());
    EXPECT_EQ (pattern.getDetails(), ContentItemDetails {});

    for (int i = 0; i < Pattern::maxSteps; ++i)
        EXPECT_EQ (pattern.getStep (i).load(), 768) << i;

    EXPECT_EQ (Pattern ("Line").getName(), juce::String ("Line"));
}

TEST (Pattern, CopyTakesEverythingButTheCallbackAndEmptiesStepsBeyondTheLength)
{
    Pattern source ("Source");
    source.setDetails ({ { "Acid" }, "Ann Example", "Rolling" });
    source.setRate (4);
    source.setModifier (2);
    source.setLength (8);
    source.setShuffle (0.3f);
    source.setStepLength (0.9f);
    fillDistinct (source);

    int calls = 0;
    Pattern target ("Target");
    target.onChange = [&calls] (const Pattern&) { ++calls; };
    fillDistinct (target, 10);

    target = source;
    EXPECT_EQ (target.getName(), juce::String ("Source"));
    EXPECT_EQ (target.getDetails(), source.getDetails());
    EXPECT_EQ (target.getRate(), 4);
    EXPECT_EQ (target.getModifier(), 2);
    EXPECT_EQ (target.getLength(), 8);
    EXPECT_EQ (target.getShuffle(), 30);
    EXPECT_EQ (target.getStepLength(), 90);
    EXPECT_EQ (firstSteps (target, 8), firstSteps (source, 8));

    for (int i = 8; i < Pattern::maxSteps; ++i)
        EXPECT_EQ (target.getStep (i).load(), 768) << i;

    target.markModified();
    EXPECT_EQ (calls, 1) << "the target keeps its own callback";

    Pattern copy (target);
    EXPECT_FALSE (copy.onChange) << "a copy starts without one";
    EXPECT_TRUE (copy.playsSameAs (source));

    target = target;
    EXPECT_TRUE (target.playsSameAs (source)) << "self-assignment changes nothing";
}

TEST (Pattern, MarkModifiedPrefixesOneStar)
{
    const std::pair<const char*, const char*> cases[] = {
        { "Line", "*Line" },
        { "*Line", "*Line" },
        { "", "*" },
        { "**Line", "**Line" },
    };

    for (const auto& [name, expected] : cases)
    {
        Pattern pattern (name);
        int calls = 0;
        pattern.onChange = [&] (const Pattern& changed)
        {
            EXPECT_EQ (&changed, &pattern);
            ++calls;
        };

        pattern.markModified();
        pattern.markModified();
        EXPECT_EQ (pattern.getName(), juce::String (expected));
        EXPECT_EQ (calls, 2);
    }

    Pattern standalone;
    standalone.markModified();
    EXPECT_EQ (standalone.getName(), juce::String ("*- Empty -"));
}

TEST (Pattern, PercentFieldsRoundTheNormalisedValue)
{
    struct Case
    {
        float normalised;
        int percent;
    };

    const Case cases[] = {
        { 0.256f, 26 },
        { 1.7f, 100 },
        { -0.3f, 0 },
        { 0.0f, 0 },
        { 1.0f, 100 },
        { 0.004f, 0 },
        { 0.006f, 1 },
        { 0.125f, 13 },
        { 0.5f, 50 },
        { std::numeric_limits<float>::infinity(), 100 },
        { -std::numeric_limits<float>::infinity(), 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.normalised);
        Pattern pattern;
        pattern.setShuffle (0.77f);
        pattern.setStepLength (0.77f);
        EXPECT_TRUE (pattern.setShuffle (c.normalised));
        EXPECT_TRUE (pattern.setStepLength (c.normalised));
        EXPECT_EQ (pattern.getShuffle(), c.percent);
        EXPECT_EQ (pattern.getStepLength(), c.percent);
        EXPECT_FALSE (pattern.setShuffle (c.normalised)) << "no change the second time";
        EXPECT_FALSE (pattern.setStepLength (c.normalised));
    }

    Pattern pattern;
    pattern.setShuffle (0.4f);
    EXPECT_FALSE (pattern.setShuffle (std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE (pattern.setStepLength (std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ (pattern.getShuffle(), 40);
    EXPECT_EQ (pattern.getStepLength(), 50);
}

TEST (Pattern, LengthIsClampedRateAndModifierStoredAsGiven)
{
    const std::pair<int, int> lengths[] = { { 1, 1 }, { 0, 1 }, { -5, 1 }, { 64, 64 }, { 65, 64 }, { INT_MAX, 64 } };

    for (const auto& [requested, stored] : lengths)
    {
        Pattern pattern;
        EXPECT_EQ (pattern.setLength (requested), stored != 16) << requested;
        EXPECT_EQ (pattern.getLength(), stored) << requested;
    }

    Pattern pattern;
    EXPECT_FALSE (pattern.setLength (16));
    EXPECT_TRUE (pattern.setRate (9));
    EXPECT_FALSE (pattern.setRate (9));
    EXPECT_EQ (pattern.getRate(), 9);
    EXPECT_TRUE (pattern.setModifier (-1));
    EXPECT_EQ (pattern.getModifier(), -1);
}

TEST (Pattern, NoteDivisionFollowsRateCodeAndModifier)
{
    struct Case
    {
        int rateCode;
        int modifier;
        int index;
        double stepsPerBeat;
    };

    const Case cases[] = {
        { 0, 0, 12, 16.0 }, // 1/64
        { 2, 0, 10, 4.0 }, // 1/16
        { 2, 1, 10, 8.0 / 3.0 },  { 2, 2, 10, 6.0 },
        { 4, 0, 8, 1.0 }, // 1/4
        { 6, 0, 6, 0.25 }, // 1/1
        { 7, 0, 0, 1.0 / 256.0 }, { 100, 0, 0, 1.0 / 256.0 },
        { -1, 0, 13, 0.0 }, // not a rate: not valid, so a clock keeps its last one
        { 2, 3, 10, 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "code " << c.rateCode << " modifier " << c.modifier);
        Pattern pattern;
        pattern.setRate (c.rateCode);
        pattern.setModifier (c.modifier);
        const auto division = pattern.getNoteDivision();
        EXPECT_EQ (division.getIndex(), c.index);
        EXPECT_EQ (division.getModifier(), c.modifier);
        EXPECT_DOUBLE_EQ (division.getStepsPerBeat(), c.stepsPerBeat);
        EXPECT_EQ (division.isValid(), c.stepsPerBeat > 0.0);
    }
}

TEST (Pattern, EmptinessCountsOnlyStepsWithinTheLength)
{
    Pattern pattern;
    pattern.setLength (4);
    pattern.getStep (4).store (distinctStep (0));
    EXPECT_TRUE (pattern.isEmpty());

    setStepOctave (pattern.getStep (3), 4);
    EXPECT_FALSE (pattern.isEmpty()) << "an octave other than 3 is not the empty step";

    setStepOctave (pattern.getStep (3), 3);
    setStepFlags (pattern.getStep (0), StepBits::accent, true);
    EXPECT_FALSE (pattern.isEmpty()) << "nor is an accented rest";

    pattern.clearSteps();
    EXPECT_TRUE (pattern.isEmpty());
    EXPECT_EQ (pattern.getStep (4).load(), 768);
    EXPECT_EQ (pattern.getLength(), 4) << "clearing keeps the length";
}

TEST (Pattern, PlaysSameAsComparesTimingAndStepsWithinTheLength)
{
    Pattern a ("A"), b ("B");
    a.setLength (8);
    b.setLength (8);
    fillDistinct (a);
    fillDistinct (b);
    a.setDetails ({ { "Acid" }, {}, {} });
    EXPECT_TRUE (a.playsSameAs (b)) << "names and details do not count";

    b.getStep (20).store (768);
    EXPECT_TRUE (a.playsSameAs (b)) << "nor do steps beyond the length";

    b.getStep (7).store (768);
    EXPECT_FALSE (a.playsSameAs (b));
    b.getStep (7).store (a.getStep (7).load());

    using Edit = void (*) (Pattern&);
    const Edit edits[] = {
        [] (Pattern& p) { p.setRate (3); },          [] (Pattern& p) { p.setModifier (1); },
        [] (Pattern& p) { p.setLength (9); },        [] (Pattern& p) { p.setShuffle (0.2f); },
        [] (Pattern& p) { p.setStepLength (0.2f); },
    };

    for (const auto edit : edits)
    {
        Pattern edited (b);
        edit (edited);
        EXPECT_FALSE (a.playsSameAs (edited));
    }
}

TEST (Pattern, RotationStaysWithinTheLength)
{
    struct Case
    {
        int n;
        std::vector<int> order; // which original step lands at 0..3
    };

    const Case cases[] = {
        { 1, { 3, 0, 1, 2 } },  { -1, { 1, 2, 3, 0 } },      { 0, { 0, 1, 2, 3 } },
        { 2, { 2, 3, 0, 1 } },  { 5, { 3, 0, 1, 2 } },       { -4, { 0, 1, 2, 3 } },
        { -7, { 3, 0, 1, 2 } }, { INT_MIN, { 0, 1, 2, 3 } }, { INT_MAX, { 1, 2, 3, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.n);
        Pattern pattern;
        pattern.setLength (4);
        fillDistinct (pattern);
        pattern.rotateSteps (c.n);

        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (pattern.getStep (i).load(), distinctStep (c.order[(size_t) i])) << i;

        for (int i = 4; i < Pattern::maxSteps; ++i)
            EXPECT_EQ (pattern.getStep (i).load(), distinctStep (i)) << "beyond the length " << i;
    }

    Pattern single;
    single.setLength (1);
    fillDistinct (single);
    single.rotateSteps (3);
    EXPECT_EQ (single.getStep (0).load(), distinctStep (0));
}

TEST (Pattern, TransposeAndShiftReachEveryStep)
{
    Pattern sequence;
    sequence.setLength (2);
    setStepPitch (sequence.getStep (0), 83);
    setStepPitch (sequence.getStep (40), 60);
    sequence.transposeWrapped (1, 24, 83);
    EXPECT_EQ (getStepPitch (sequence.getStep (0)), 24);
    EXPECT_EQ (getStepPitch (sequence.getStep (40)), 61);
    EXPECT_EQ (sequence.getStep (1).load(), 768) << "rests stay rests";

    Pattern arpeggio;
    setStepNote (arpeggio.getStep (63), 9);
    setStepOctave (arpeggio.getStep (63), 6);
    arpeggio.shiftNoteIndices (1, 2, 6);
    EXPECT_EQ (getStepNote (arpeggio.getStep (63)), 0);
    EXPECT_EQ (getStepOctave (arpeggio.getStep (63)), 2);
}
} // namespace

} // namespace PatternTest
