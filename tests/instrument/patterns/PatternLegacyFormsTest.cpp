#include "PatternTestKit.h"

#include <gtest/gtest.h>

#include <string>

namespace PatternLegacyFormsTest
{

using namespace PatternTestKit;

namespace
{
using Words = std::vector<std::int32_t>;

const char* const legacyText = R"(<PATTERN application="Velmora" name="Old" length="5" shuffle="30">
  <step gate="1" note="0" accent="1"/>
  <Remark/>
  <Step gate="true" slide="1" note="12"/>
  <Step gate="0" note="3" octaveDown="1"/>
  <Step gate="0" note="5"/>
  <Step gate="1" note="5"/>
</Pattern>)";

void expectRefusedChangesNothing (const std::function<bool (Pattern&)>& read, const std::string& what)
{
    Pattern pattern;
    fillRecognisably (pattern);
    const Pattern before (pattern);
    EXPECT_FALSE (read (pattern)) << what;
    EXPECT_TRUE (sameEverything (pattern, before)) << what;
}
} // namespace

// A slide carries into the next step even without its gate; other children
// use up a place in the length without taking a step.
TEST (PatternLegacyXml, StepsGatesAndSlides)
{
    Pattern pattern;
    ASSERT_TRUE (pattern.readLegacyXmlText (legacyText, true));
    EXPECT_EQ (pattern.getName(), juce::String ("Old"));
    EXPECT_EQ (pattern.getLength(), 5);
    EXPECT_EQ (pattern.getShuffle(), 30);
    EXPECT_EQ (pattern.getRate(), Pattern::defaultRateCode);
    EXPECT_EQ (pattern.getStepLength(), Pattern::defaultStepLengthPercent);
    // C3 accented; C4 (note 12) sliding; D#2 carried by the slide; a rest.
    EXPECT_EQ (playedWords (pattern), (Words { 0x309, 0x40a, 0x238, 0x300, 0x300 }));

    Pattern unnamed;
    ASSERT_TRUE (unnamed.readLegacyXmlText (legacyText, false));
    EXPECT_EQ (unnamed.getName(), juce::String (Pattern::defaultName));
}

TEST (PatternLegacyXml, OtherProductsAndDamagedTextsAreRefused)
{
    const std::string texts[] = {
        R"(<Pattern application="Other" length="1"><Step gate="1"/></Pattern>)",
        R"(<Pattern length="1"><Step gate="1"/></Pattern>)",
        R"(<Sequence application="Velmora"/>)",
        R"(<Pattern application="Velmora" length="1"><Step gate="1"/>)",
    };

    for (const auto& text : texts)
        expectRefusedChangesNothing ([&] (Pattern& p) { return p.readLegacyXmlText (text, true); }, text);
}

TEST (PatternVersion1Record, StepsGatesAndSlides)
{
    // C3 accented; G4 (octave up) sliding; D carried by the slide, both octave
    // switches meaning two octaves up.
    const Pattern pattern ("3\n0 0 0 1 1 0\n7 0 1 1 0 1\n2 1 1 0 0 0\n", "Record");
    EXPECT_EQ (pattern.getName(), juce::String ("Record"));
    EXPECT_EQ (playedWords (pattern), (Words { 0x309, 0x47a, 0x528 }));

    const Pattern clamped ("99\n" + juce::String::repeatedString ("12 0 0 1 0 0\n", 70), "Long");
    EXPECT_EQ (clamped.getLength(), 64);
    EXPECT_EQ (clamped.getStep (63).load(), 0x408);
}

TEST (PatternVersion1Record, TruncatedRecordsAreRefused)
{
    for (const std::string record : { "", "2\n0 0 0 1\n0 0 0 1 0 0\n" })
        expectRefusedChangesNothing ([&] (Pattern& p) { return p.readVersion1RecordBytes (record); }, record);
}

// Records and ".pat" files with fewer step lines than their length keep that
// length: the lines there are fill the first steps, the others stay empty.
TEST (PatternShortTexts, StepsWithoutLinesStayEmpty)
{
    struct Case
    {
        std::function<bool (Pattern&)> read;
        std::string what;
        Words words;
    };

    const std::string record = "4\n0 0 0 1 1 0\n";
    const std::string lengthOnly = "20";
    const std::string abl3 = "; ABL3 Meta tag:3\n0 0 0 1 0 1\n5 0 0 0 0 1\n";
    const std::string abl2 = "; ABL2 Meta tag:2\n; Tune: 0\n";
    const Case cases[] = {
        { [&] (Pattern& p) { return p.readVersion1RecordBytes (record); }, record, { 0x309, 0x300, 0x300, 0x300 } },
        { [&] (Pattern& p) { return p.readVersion1RecordBytes (lengthOnly); }, lengthOnly, Words (20, 0x300) },
        { [&] (Pattern& p) { return p.readForeignText (abl3, "Short"); }, abl3, { 0x309, 0x358, 0x300 } },
        { [&] (Pattern& p) { return p.readForeignText (abl2, "Short"); }, abl2, { 0x300, 0x300 } },
    };

    for (const auto& c : cases)
    {
        Pattern pattern;
        fillRecognisably (pattern);
        ASSERT_TRUE (c.read (pattern)) << c.what;
        EXPECT_EQ (playedWords (pattern), c.words) << c.what;
        // Nothing of the pattern read before is left beyond the length either.
        for (int i = pattern.getLength(); i < Pattern::maxSteps; ++i)
            EXPECT_EQ (pattern.getStep (i).load(), StepBits::emptyStep) << c.what;
    }
}

TEST (PatternForeignText, BothVariants)
{
    struct Case
    {
        std::string text;
        Words words;
    };

    const Case cases[] = {
        // Note 0 an octave down is pitch 24; note 5 an octave up, accented and sliding.
        { "; ABL3 Meta tag:2\n; Tune: 0\n0 1 0 0 0 1\n5 0 1 1 1 1\n", { 0x208, 0x45b } },
        // Names are read upper-cased; a slide carries into a step whose name is
        // unreadable, which plays pitch 0.
        { "; ABL2 Meta tag:3\r\nC#3 1 0 1\r\na-2 1 1 0\r\nxx 0 0 0\r\n", { 0x319, 0x29a, 0x008 } },
        // Huge note numbers are clamped to 127; only tokens that are exactly 1 count.
        { "; ABL3 Meta tag:2\n99999999999 0 0 01 0 1\n0 0 0 1 0 true\n", { 0xa78, 0x301 } },
        // A byte-order mark before the tag is skipped.
        { "\xEF\xBB\xBF; ABL3 Meta tag:1\r0 0 1 0 0 1\r", { 0x408 } },
    };

    for (const auto& c : cases)
    {
        Pattern pattern;
        ASSERT_TRUE (pattern.readForeignText (c.text, "Imported")) << c.text;
        EXPECT_EQ (playedWords (pattern), c.words) << c.text;
        EXPECT_EQ (pattern.getName(), juce::String ("Imported"));
        EXPECT_TRUE (allWordsValid (pattern));
    }
}

TEST (PatternForeignText, DamagedTextsAreRefused)
{
    const std::string texts[] = {
        "",
        "; ABL4 Meta tag:1\n0 0 0 0 0 1\n",
        "C-3 1 0 0\n",
        "; ABL3 Meta tag:1\n0 0 0 0 1\n",
        "; ABL2 Meta tag:2\nC-3 1 0 0\nC-3 1 0\n",
    };

    for (const auto& text : texts)
        expectRefusedChangesNothing ([&] (Pattern& p) { return p.readForeignText (text, "Imported"); }, text);

    expectRefusedChangesNothing ([] (Pattern& p) { return p.importForeignText (juce::File ("/nonexistent/x.pat")); },
                                 "missing file");
}

} // namespace PatternLegacyFormsTest
