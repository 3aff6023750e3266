/*
 * Checks the compact form of a pattern, a "Pattern" element whose steps are hexadecimal words
 * joined by "|", as text, as a tree, in files and as the list inside a bank's tree. Most tests
 * read a form and compare the step words and settings, or write a filled pattern, read it back and
 * compare the two. Odd values are clamped or replaced by a fallback, while damaged input is
 * refused and must leave the target as it was. The refusal tests therefore fill the target first
 * and keep a copy to compare with.
 */
#include "PatternTestKit.h"

#include "framework/files/AtomicFileWrite.h"
#include "instrument/patterns/PatternBank.h"

#include <gtest/gtest.h>

#include <string>

namespace PatternCompactFormTest
{

using namespace PatternTestKit;

namespace
{
// The check is an EXPECT because an ASSERT returns without a value, which a function returning a
// Pattern cannot do. After a failure the caller goes on with whatever the pattern holds.
Pattern readText (const juce::String& text)
{
    Pattern pattern;
    EXPECT_TRUE (pattern.readCompactText (text, {})) << text;
    return pattern;
}

// A fresh folder for each test. createTempFile only picks an unused path, so the constructor has
// to create the directory before a test writes into it, and the destructor removes it with all its
// files.
struct PatternFiles : testing::Test
{
    PatternFiles() { folder.createDirectory(); }
    ~PatternFiles() override { folder.deleteRecursively(); }

    juce::File write (const juce::String& fileName, const std::string& bytes) const
    {
        const auto file = folder.getChildFile (fileName);
        EXPECT_TRUE (AtomicFileWrite::replaceWithData (file, bytes.data(), bytes.size()).wasOk());
        return file;
    }

    const juce::File folder { juce::File::createTempFile ("velmora-patterns") };
};
} // namespace

TEST (PatternCompactForm, StepsTextGivesWordsAndLength)
{
    const auto pattern = readText (R"(<Pattern steps="308|300|30b"/>)");
    // A word holds the octave in bits 8 to 11, the note in bits 4 to 7 and the flags below: 8 for
    // the gate, 2 for slide, 1 for accent. So 0x30b is octave 3, note 0, with 8 + 2 + 1, and its
    // pitch is 3 x 12 + 0 = 36.
    EXPECT_EQ (playedWords (pattern), (std::vector<std::int32_t> { 0x308, 0x300, 0x30b }));
    EXPECT_EQ (getStepPitch (pattern.getStep (2)), 36);
    EXPECT_EQ (getStepFlags (pattern.getStep (2)), StepBits::accent | StepBits::slide);

    for (int i = 3; i < Pattern::maxSteps; ++i)
        EXPECT_EQ (pattern.getStep (i).load(), StepBits::emptyStep) << i;

    juce::StringArray seventy;

    // The six words past the limit differ from the first 64, so the check of step 63 also shows
    // that the surplus is dropped from the end.
    for (int i = 0; i < 70; ++i)
        seventy.add (juce::String::toHexString (i < 64 ? 0x308 : 0x30f));

    const auto longPattern = readText ("<Pattern steps=\"" + seventy.joinIntoString ("|") + "\"/>");
    EXPECT_EQ (longPattern.getLength(), 64);
    EXPECT_EQ (longPattern.getStep (63).load(), 0x308);
}

TEST (PatternCompactForm, TimingPropertiesAndTheirFallbacks)
{
    struct Case
    {
        const char* attributes;
        int rate, modifier, shuffle, stepLength;
    };

    // A missing or unknown rate or modifier gives code 0, which is also the code of "1/64" and of
    // the full length. The match is exact: a trailing blank or a lower-case "dotted" is unknown.
    // Numbers are clamped to 0 to 100, even one far too long for an int, and "12abc" counts as its
    // leading 12.
    const Case cases[] = {
        { "", 0, 0, 0, 0 },
        { R"(rate="1/16" modifier="Dotted" shuffle="40" steplen="75")", 2, 1, 40, 75 },
        { R"(rate="1/64" modifier="Triplet")", 0, 2, 0, 0 },
        { R"(rate="1/1")", 6, 0, 0, 0 },
        { R"(rate="1/2")", 5, 0, 0, 0 },
        { R"(rate="2/1")", 0, 0, 0, 0 },
        { R"(rate="1/16 " modifier="dotted")", 0, 0, 0, 0 },
        { R"(shuffle="250" steplen="-7")", 0, 0, 100, 0 },
        { R"(shuffle="99999999999999999999999" steplen="12abc")", 0, 0, 100, 12 },
    };

    for (const auto& c : cases)
    {
        // The steps attribute is needed in each case, since a text without it is refused.
        const auto pattern = readText (juce::String ("<Pattern ") + c.attributes + R"( steps="300"/>)");
        EXPECT_EQ (pattern.getRate(), c.rate) << c.attributes;
        EXPECT_EQ (pattern.getModifier(), c.modifier) << c.attributes;
        EXPECT_EQ (pattern.getShuffle(), c.shuffle) << c.attributes;
        EXPECT_EQ (pattern.getStepLength(), c.stepLength) << c.attributes;
    }
}

// Words that no editor writes reach the sequencer only made valid: octave
// and note clamped, a rest's note field and every bit from 12 up cleared.
TEST (PatternCompactForm, StepWordsAreMadeValid)
{
    struct Case
    {
        const char* token;
        std::int32_t word;
    };

    // "fff" has octave 15 and note 15, clamped to 10 and 11, which gives 0xabf. "3f0" has no gate
    // bit, so its note goes and 0x300 is left. Characters that are no hex digits are skipped, so
    // "-3x0z8" reads as 308. Of "ffffffff3" the low twelve bits are ff3: the octave is clamped to
    // a, and without a gate the note is cleared, giving 0xa03.
    const Case cases[] = {
        { "308", 0x308 },       { "fff", 0xabf }, { "12308", 0x308 }, { "3f0", 0x300 }, { "-3x0z8", 0x308 },
        { "ffffffff3", 0xa03 }, { "", 0x000 },    { "f00", 0xa00 },   { "8", 0x008 },
    };

    for (const auto& c : cases)
    {
        // The second word keeps the list from being empty when the token is, so an empty token is
        // seen to take up a step of its own with the word 0.
        const auto pattern = readText (juce::String ("<Pattern steps=\"") + c.token + "|308\"/>");
        EXPECT_TRUE (allWordsValid (pattern)) << c.token;
        EXPECT_EQ (pattern.getStep (0).load(), c.word) << c.token;
    }
}

TEST (PatternCompactForm, RoundTripKeepsEverythingThatPlaysAndTheDetails)
{
    Pattern original;
    fillRecognisably (original);

    Pattern named;
    ASSERT_TRUE (named.readCompactTree (original.toCompactTree (true)));
    EXPECT_TRUE (sameEverything (named, original));

    Pattern unnamed;
    // The XML text carries no name, so the reader takes the one passed in. Only the sound and the
    // details can be compared with the original here, not everything as above.
    ASSERT_TRUE (unnamed.readCompactText (original.toXmlString(), "Given"));
    EXPECT_EQ (unnamed.getName(), juce::String ("Given"));
    EXPECT_TRUE (unnamed.playsSameAs (original));
    EXPECT_EQ (unnamed.getDetails(), original.getDetails());
}

TEST (PatternCompactForm, WrittenText)
{
    Pattern pattern ("Not Written");
    setWords (pattern, { 0x308, 0x300, 0x30b });
    const auto xml = pattern.toXmlString();
    EXPECT_TRUE (
        xml.contains (R"(<Pattern rate="1/16" modifier="Full" shuffle="0" steplen="50" steps="308|300|30b"/>)"))
        << xml;
    EXPECT_FALSE (xml.contains ("name="));

    const auto tree = pattern.toCompactTree (true);
    EXPECT_EQ (tree["name"].toString(), juce::String ("Not Written"));
    EXPECT_FALSE (tree.hasProperty ("author"));
    EXPECT_FALSE (tree.hasProperty ("tags"));

    pattern.setRate (9);
    EXPECT_EQ (pattern.toCompactTree (false)["rate"].toString(), juce::String ("64/1"));
}

// Whatever is wrong with a text, the pattern keeps everything it had.
TEST (PatternCompactForm, RefusedTextsChangeNothing)
{
    // The element is well formed and has steps, so its length alone is the reason to refuse it.
    const std::string oversized =
        "<Pattern steps=\"308\" desc=\"" + std::string ((size_t) Pattern::maximumFileBytes, 'x') + "\"/>";
    std::string deep;

    for (int i = 0; i < 100; ++i)
        deep += "<a>";

    const std::string texts[] = {
        "",
        "not xml at all",
        "<Pattern steps=\"308|3",
        "<Pattern rate=\"1/16\"/>",
        "<Pattern steps=\"308\"><Unclosed></Pattern>",
        "<Pattern steps=\"\xC0\xAF\"/>",
        deep,
        oversized,
    };

    for (const auto& text : texts)
    {
        Pattern pattern;
        fillRecognisably (pattern);
        // The copy is taken before the read, because a refused text must not leave behind even the
        // settings that stood ahead of the damage.
        Pattern before (pattern);
        EXPECT_FALSE (pattern.readCompactText (juce::String::fromUTF8 (text.data(), (int) text.size()), "Name"))
            << text.substr (0, 40);
        EXPECT_TRUE (sameEverything (pattern, before)) << text.substr (0, 40);
    }

    Pattern pattern;
    fillRecognisably (pattern);
    Pattern before (pattern);
    EXPECT_FALSE (pattern.readCompactTree ({}));
    EXPECT_TRUE (sameEverything (pattern, before));
}

TEST_F (PatternFiles, SaveAndLoadByExtension)
{
    Pattern original;
    fillRecognisably (original);
    const auto file = folder.getChildFile ("Bass Line.vl2seq");
    ASSERT_TRUE (original.saveToFile (file));

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.contains ("\r\n"));
    // With each CR LF pair taken out, a line feed that is left would be one written without its
    // carriage return.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    EXPECT_FALSE (text.contains ("Keep Me"));

    const Pattern loaded (file);
    EXPECT_EQ (loaded.getName(), juce::String ("Bass Line"));
    EXPECT_TRUE (loaded.playsSameAs (original));
    EXPECT_EQ (loaded.getDetails(), original.getDetails());

    // The older forms are chosen by extension, in any letter case.
    const auto legacy =
        write ("Old.VLPTR", R"(<Pattern application="Velmora" length="1"><Step gate="1" note="4"/></Pattern>)");
    // The name comes from the file name without its extension, as the legacy text has none. Its
    // one step is gated with note 4 in octave 3, hence 0x348.
    const Pattern fromLegacy (legacy);
    EXPECT_EQ (fromLegacy.getName(), juce::String ("Old"));
    EXPECT_EQ (playedWords (fromLegacy), (std::vector<std::int32_t> { 0x348 }));

    // The six columns are note, octave down, octave up, accent, slide and gate. Only the gate is
    // set here, so the step is 0x308.
    const auto foreign = write ("Other.pat", "; ABL3 Meta tag:1\n0 0 0 0 0 1\n");
    EXPECT_EQ (playedWords (Pattern (foreign)), (std::vector<std::int32_t> { 0x308 }));
}

TEST_F (PatternFiles, RefusedFilesChangeNothing)
{
    // The padding follows a complete pattern and is only blanks, so the file is refused for its
    // size and not for its syntax.
    const std::string big ((size_t) Pattern::maximumFileBytes + 1, ' ');
    const juce::File files[] = {
        folder.getChildFile ("Missing.vl2seq"),
        write ("Truncated.vl2seq", "<Pattern steps=\"308|30"),
        write ("Big.vl2seq", "<Pattern steps=\"308\"/>" + big),
        write ("Foreign.vlptr", R"(<Pattern application="Other" length="1"><Step gate="1"/></Pattern>)"),
        write ("Empty.pat", ""),
        folder,
    };

    for (const auto& file : files)
    {
        Pattern pattern;
        fillRecognisably (pattern);
        Pattern before (pattern);
        EXPECT_FALSE (pattern.loadFromFile (file)) << file.getFileName();
        EXPECT_TRUE (sameEverything (pattern, before)) << file.getFileName();
    }
}

TEST (PatternBankTree, RoundTripAndRefusals)
{
    PatternBank bank ("Sequencer");

    for (int i = 0; i < PatternBank::numPatterns; ++i)
    {
        auto& pattern = *bank.getPattern (i);
        pattern.setName ("P" + juce::String (i));
        // The note of the first step repeats every 12 patterns and the flags of the last every 8,
        // so patterns 0 and 24 have the same words. The names "P0" to "P47" tell all 48 apart, so
        // a swap of two patterns would show.
        setWords (pattern, { 0x308 + 16 * (i % 12), 0x300, (std::int32_t) (0x200 + i % 8) });
    }

    const auto tree = bank.toTree (true);
    EXPECT_EQ (tree.getType().toString(), juce::String ("Sequencer"));
    EXPECT_EQ (tree.getChildWithName ("Patterns").getNumChildren(), 48);

    // The name has to match the first bank's, because the tree's type is the bank's name and
    // fromTree refuses another one.
    PatternBank copy ("Sequencer");
    ASSERT_TRUE (copy.fromTree (tree));

    for (int i = 0; i < PatternBank::numPatterns; ++i)
    {
        EXPECT_EQ (copy.getPattern (i)->getName(), bank.getPattern (i)->getName()) << i;
        EXPECT_TRUE (copy.getPattern (i)->playsSameAs (*bank.getPattern (i))) << i;
    }

    // Types are matched in any letter case.
    auto renamed = juce::ValueTree ("SEQUENCER");
    renamed.appendChild (juce::ValueTree ("patterns"), nullptr);
    // Pattern 9 is the first child here and lands in pattern 0: the place in the list decides, as
    // the tree of a pattern holds no index.
    renamed.getChild (0).appendChild (bank.getPattern (9)->toCompactTree (true), nullptr);
    ASSERT_TRUE (copy.fromTree (renamed));
    EXPECT_EQ (copy.getPattern (0)->getName(), juce::String ("P9"));

    // Another bank's tree, a tree without its list, and a list with one
    // damaged pattern are refused whole.
    auto damaged = tree.createCopy();
    // A ValueTree is a handle to shared data, so this edit reaches the copy through the child, and
    // without createCopy it would damage the original tree too. The damage sits at 30, behind
    // intact patterns: a reader that filled the bank as it went would already have changed pattern
    // 0, which the loop below checks.
    damaged.getChildWithName ("Patterns").getChild (30).removeProperty ("steps", nullptr);
    auto noList = tree.createCopy();
    noList.removeAllChildren (nullptr);

    for (const auto& refused : { PatternBank ("Arpeggiator").toTree (true), noList, damaged })
    {
        PatternBank target ("Sequencer");
        target.getPattern (0)->setName ("Untouched");
        EXPECT_FALSE (target.fromTree (refused));
        EXPECT_EQ (target.getPattern (0)->getName(), juce::String ("Untouched"));
    }

    // Fewer than 48 patterns fill the first ones; more than 48 are ignored.
    auto partial = tree.createCopy();
    auto list = partial.getChildWithName ("Patterns");
    list.removeAllChildren (nullptr);
    list.appendChild (bank.getPattern (5)->toCompactTree (true), nullptr);
    PatternBank target ("Sequencer");
    target.getPattern (1)->setName ("Second");
    ASSERT_TRUE (target.fromTree (partial));
    EXPECT_EQ (target.getPattern (0)->getName(), juce::String ("P5"));
    EXPECT_EQ (target.getPattern (1)->getName(), juce::String ("Second"));

    // The five extra children have no steps and would be refused as patterns. That the tree is
    // still accepted shows that children past the 48th are not even checked.
    auto extended = tree.createCopy();
    for (int i = 0; i < 5; ++i)
        extended.getChildWithName ("Patterns").appendChild (juce::ValueTree ("Pattern"), nullptr);

    ASSERT_TRUE (target.fromTree (extended));
    EXPECT_EQ (target.getPattern (47)->getName(), juce::String ("P47"));
}

} // namespace PatternCompactFormTest
