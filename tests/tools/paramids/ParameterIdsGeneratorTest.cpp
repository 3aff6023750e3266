// The generator of the parameters' named identities: its naming rule, the
// values it reads as the parameter manager reads them, and the tables it
// refuses, since a refusal is what stops a build against a broken table.

#include "tools/paramids/DefinitionError.h"
#include "tools/paramids/DefinitionRows.h"
#include "tools/paramids/HeaderWriter.h"
#include "tools/paramids/ParameterNaming.h"
#include "tools/paramids/PlainXml.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace ParameterIdsGeneratorTest
{

namespace
{
PlainXmlElement tableOf (const std::string& params)
{
    return parsePlainXml ("<?xml version=\"1.0\"?>\n<PluginParameters>\n" + params + "\n</PluginParameters>\n");
}

std::vector<DefinitionRow> rowsOf (const std::string& params)
{
    return readDefinitionRows (tableOf (params));
}

// The table is parsed once and serves twice, as the source of the rows and for its group elements.
// Rows are read before groups are formed, so a fault in a row is reported ahead of one in a group.
std::vector<DefinitionGroup> groupsIn (const std::string& params)
{
    const auto table = tableOf (params);
    return groupsOf (readDefinitionRows (table), table);
}

// The message of the DefinitionError that reading the table and its groups
// throws; empty when it throws none.
std::string refusalOf (const std::string& params)
{
    // Only DefinitionError is caught. Any other exception leaves this function and fails the test,
    // so it cannot pass for a refusal.
    try
    {
        groupsIn (params);
    }
    catch (const DefinitionError& error)
    {
        return error.what();
    }

    return {};
}

TEST (ParameterNaming, NamesBecomeLowerCamelCaseIdentifiers)
{
    // Separators such as spaces, slashes and hyphens end a word, and so does a step from lower to
    // upper case: "EnvAcc" stays "envAcc". A run of capitals is one word, so "DC" becomes "Dc" and
    // a leading "TM3" becomes "tm3". Repeated or outer spaces add nothing.
    const std::pair<const char*, const char*> cases[] {
        { "Cutoff", "cutoff" },
        { "Resonance/Sweep Couple", "resonanceSweepCouple" },
        { "TM3 Cutoff Tuning", "tm3CutoffTuning" },
        { "Delay L Rate Nominator", "delayLRateNominator" },
        { "C21/C22 DC Filter", "c21C22DcFilter" },
        { "EnvAcc/AccVolume Couple", "envAccAccVolumeCouple" },
        { "Non-accented Note Velocity", "nonAccentedNoteVelocity" },
        { "EQ Mid-Low Gain", "eqMidLowGain" },
        { "Bypass FX", "bypassFx" },
        { "BA662 Clicks", "ba662Clicks" },
        { "Select Pattern 10", "selectPattern10" },
        { "Pattern Toggle Octave Minus 1", "patternToggleOctaveMinus1" },
        { "  Reverb  Early/Late Mix ", "reverbEarlyLateMix" },
    };

    for (const auto& [name, identifier] : cases)
        EXPECT_EQ (identifierForName (name), identifier) << name;
}

TEST (ParameterNaming, NamesWithoutAnIdentifierAreRefused)
{
    // In order: nothing at all, only separators, a leading digit, letters outside ASCII, and two
    // names that turn into the C++ keywords delete and new once lowered.
    for (const char* name : { "", "-- / --", "3 Band Gain", "Gr\u00f6\u00dfe", "Delete", "NEW" })
        EXPECT_THROW (identifierForName (name), DefinitionError) << name;
}

TEST (ParameterDefinitionRows, ValuesAreThoseTheManagerGivesAFreshParameter)
{
    // The rows are written out of index order on purpose, some in a group and some outside. Their
    // indices run from 0 to 10 without a gap, so after sorting rows[n] is the parameter with index
    // n, which the checks below rely on.
    const auto rows = rowsOf (R"(
        <group name="Second">
            <param name="Capacitor" index="3" type="float" min="31.8e-6" max="7.9e-9" value="15.9e-9"/>
            <param name="Out Of Range" index="4" type="float" min="-1" max="1" value="5"/>
            <param name="Unwritten" index="5"/>
            <param name="Length" index="6" type="int" min="1" max="64"/>
            <param name="Seed" index="7" type="int" value="Random"/>
            <param name="Order" index="8" type="int" min="1234" max="43210" value="01234"/>
        </group>
        <param name="Rate" index="2" type="enum" value="1/16" enum="1/64;1/32;1/16"/>
        <param name="Active" index="1" type="state" value="ON"/>
        <param name="Midi Out" index="0" type="bool" value="on"/>
        <param name="Label" index="9" type="string" value="A &amp; B"/>
        <param name="Idle" index="10" type="bool"/>)");

    // This has to stop the test, since the code below indexes into rows without further checks.
    ASSERT_EQ (rows.size(), 11u);

    for (int i = 0; i < 11; ++i)
        EXPECT_EQ (rows[(size_t) i].index, i) << "sorted by index";

    const auto& capacitor = rows[3];
    EXPECT_EQ (capacitor.kind, DefinitionKind::floating);
    // The table gives min above max. The bounds are stored in ascending order and the reversal is
    // kept in the descending flag, so minimum <= maximum holds for this row too.
    EXPECT_EQ (capacitor.minimum, 7.9e-9);
    EXPECT_EQ (capacitor.maximum, 31.8e-6);
    EXPECT_TRUE (capacitor.descending);
    EXPECT_EQ (capacitor.defaultValue, 15.9e-9);
    // The text stays as written in the table, beside the parsed number.
    EXPECT_EQ (capacitor.defaultText, "15.9e-9");
    EXPECT_EQ (capacitor.identifier, "capacitor");

    // The table asks for 5 in a range of -1 to 1, so the value is clamped to 1.
    EXPECT_EQ (rows[4].defaultValue, 1.0) << "a float starts within its range";
    EXPECT_EQ (rows[5].kind, DefinitionKind::floating) << "the manager builds a float without a type";
    EXPECT_EQ (rows[5].maximum, 1.0);

    EXPECT_EQ (rows[6].kind, DefinitionKind::integer);
    // The missing value counts as 0, which the range 1 to 64 lifts to 1.
    EXPECT_EQ (rows[6].defaultValue, 1.0) << "an int without a value starts at 0, within its range";
    EXPECT_TRUE (rows[7].randomDefault);
    // An int without min and max gets the whole range of int.
    EXPECT_EQ (rows[7].minimum, (double) std::numeric_limits<int>::min());
    EXPECT_EQ (rows[7].maximum, (double) std::numeric_limits<int>::max());
    EXPECT_EQ (rows[8].defaultValue, 1234.0);

    EXPECT_EQ (rows[2].kind, DefinitionKind::enumeration);
    // An enumeration's value is the position of its choice: "1/16" is third of three, hence 2,
    // which is also the maximum.
    EXPECT_EQ (rows[2].choiceCount, 3);
    EXPECT_EQ (rows[2].maximum, 2.0);
    EXPECT_EQ (rows[2].defaultValue, 2.0);

    EXPECT_EQ (rows[1].kind, DefinitionKind::state);
    EXPECT_EQ (rows[1].defaultValue, 1.0) << "a state reads On in any letter case";
    EXPECT_EQ (rows[0].kind, DefinitionKind::boolean);
    // Unlike a state, a bool is strict about letter case: "on" is read here, while "On" is among
    // the refused tables below.
    EXPECT_EQ (rows[0].defaultValue, 1.0);
    EXPECT_EQ (rows[0].identifier, "midiOut");
    EXPECT_EQ (rows[10].defaultValue, 0.0);

    EXPECT_EQ (rows[9].kind, DefinitionKind::string);
    EXPECT_EQ (rows[9].defaultText, "A & B");
}

TEST (ParameterDefinitionRows, TablesThatCannotBeNamedUnambiguouslyAreRefused)
{
    struct Case
    {
        const char* params;
        const char* reason; // a part of the message
    };

    // Each table breaks one rule. Names must differ as identifiers and not just as text: "Mid-Low"
    // and "Mid Low" both give midLow. An int with min above max is refused, although a float may
    // run downwards. In the last case index 1 falls between the group's 0 and 2, so a range from
    // first to last would take in a stranger.
    const Case cases[] {
        { "<param name=\"A\" index=\"0\"/>\n<param name=\"B\" index=\"0\"/>", "line 4: index 0 of \"B\" is taken" },
        { "<param name=\"A\" index=\"0\"/>\n<group><param name=\"A\" index=\"1\"/></group>",
          "line 4: the name \"A\" is taken" },
        { "<param name=\"Mid-Low\" index=\"0\"/><param name=\"Mid Low\" index=\"1\"/>", "both be named midLow" },
        { "<param name=\"3 Band\" index=\"0\"/>", "starts with a digit" },
        { "<param name=\"Delete\" index=\"0\"/>", "keyword" },
        { "<param index=\"0\"/>", "needs a name" },
        { "<param name=\"A\"/>", "has no index" },
        { "<param name=\"A\" index=\"-1\"/>", "index of 0 or more" },
        { "<param name=\"A\" index=\"1x\"/>", "not a whole number" },
        { "<param name=\"A\" index=\"0\" type=\"note\"/>", "type \"note\"" },
        { "<param name=\"A\" index=\"0\" min=\"0,5\"/>", "not a number" },
        { "<param name=\"A\" index=\"0\" type=\"int\" min=\"5\" max=\"1\"/>", "low to high" },
        { "<param name=\"A\" index=\"0\" type=\"enum\" value=\"C\" enum=\"A;B\"/>", "one of its choices" },
        { "<param name=\"A\" index=\"0\" type=\"enum\" value=\"A\" enum=\"A;;B\"/>", "must not be empty" },
        { "<param name=\"A\" index=\"0\" type=\"enum\" value=\"A\" enum=\"A;B;A\"/>", "offered twice" },
        { "<param name=\"A\" index=\"0\" type=\"bool\" value=\"On\"/>", "on or off" },
        { "<group><param name=\"A\" index=\"0\"/></group>", "line 3: a group needs a name" },
        { "<group name=\"G\"/>", "\"G\" holds no parameter" },
        { "<group name=\"G\"><param name=\"A\" index=\"0\"/></group>\n<group name=\"G\"/>",
          "line 4: the group name \"G\" is taken" },
        { "<group name=\"Mid-Low\"><param name=\"A\" index=\"0\"/></group>"
          "<group name=\"Mid Low\"><param name=\"B\" index=\"1\"/></group>",
          "would both be named midLow" },
        { "<group name=\"G\"><param name=\"A\" index=\"0\"/><param name=\"C\" index=\"2\"/></group>\n"
          "<param name=\"B\" index=\"1\"/>",
          "line 4: \"B\" lies among the parameters of the group \"G\"" },
    };

    for (const auto& c : cases)
    {
        // An accepted table gives an empty refusal, in which no reason can be found, so it fails
        // here as well.
        const auto refusal = refusalOf (c.params);
        EXPECT_NE (refusal.find (c.reason), std::string::npos) << c.params << "\n  gave: " << refusal;
    }
}

TEST (PlainXml, ReadsTheTablesMarkupAndRefusesWhatItDoesNotRead)
{
    const auto root = parsePlainXml ("\xef\xbb\xbf<?xml version=\"1.0\"?>\n<!-- a <comment> -->\n"
                                     "<root a='1' b=\"&lt;&#65;&#x42;&quot;\">text<!-- x --><child/></root>\n");
    EXPECT_EQ (root.tag, "root");
    ASSERT_NE (root.findAttribute ("b"), nullptr);
    EXPECT_EQ (*root.findAttribute ("b"), "<AB\"");
    // Neither the text nor the comment inside the root counts as a child.
    ASSERT_EQ (root.children.size(), 1u);
    EXPECT_EQ (root.children[0].tag, "child");
    EXPECT_EQ (root.children[0].line, 3);

    // In order: a wrong closing tag, a repeated attribute, an unquoted value, an unclosed element,
    // a second root, a document type, an entity XML does not define by itself, and empty input.
    for (const char* text : { "<a><b></a>", "<a x=\"1\" x=\"2\"/>", "<a x=1/>", "<a>", "<a/><b/>", "<!DOCTYPE a><a/>",
                              "<a x=\"&nbsp;\"/>", "" })
        EXPECT_THROW (parsePlainXml (text), DefinitionError) << text;
}

TEST (ParameterDefinitionGroups, EachGroupIsTheRunOfItsParametersInIndexOrder)
{
    // "EQ" is written last but holds the lowest index, so it must come out first. The parameter
    // outside any group lies past both runs and starts no group.
    const auto groups = groupsIn (R"(
        <group name="Pattern Main"><param name="B" index="7"/><param name="C" index="9"/></group>
        <param name="Outside" index="12"/>
        <group name="EQ"><param name="A" index="3"/></group>)");

    ASSERT_EQ (groups.size(), 2u);
    EXPECT_EQ (groups[0].identifier, "eq");
    EXPECT_EQ (groups[0].first, 3);
    EXPECT_EQ (groups[0].last, 3);
    EXPECT_EQ (groups[1].identifier, "patternMain");
    EXPECT_EQ (groups[1].first, 7);
    EXPECT_EQ (groups[1].last, 9) << "a gap in the indices, where no row lies, stays inside the group";
}

TEST (ParameterHeader, NamesEveryRowAndWritesNumbersThatReadBackExactly)
{
    // In a raw string the backslash in a\b is a real character, so the header must escape it, as
    // it must the quotes in the name "Say "Hi"".
    const std::string table = R"(
        <group name="Delay Line">
            <param name="Capacitor" index="21" type="float" min="31.8e-6" max="7.9e-9" value="15.9e-9"/>
            <param name="Delay Time" index="56" type="float" min="0.01" max="1" value="0.2"/>
        </group>
        <param name="Order" index="98" type="int" min="1234" max="43210" value="01234"/>
        <param name="Say &quot;Hi&quot;" index="99" type="string" value="a\b"/>)";
    const auto header = writeParameterHeader (rowsOf (table), groupsIn (table), "Table.xml");

    // Each fragment is looked for on its own, so their order in the header is not checked. The
    // count is the number of rows, 4, and not the highest index plus one. Numbers are rewritten
    // from the parsed value, 31.8e-6 as 3.18e-05, and whole ones keep a decimal point, while the
    // default text stays as typed. The first flag is true only for the capacitor, whose range runs
    // downwards.
    for (const char* expected : {
             "// Generated from Table.xml",
             "enum class ParamId : int",
             "    capacitor = 21, // \"Capacitor\"",
             "    delayTime = 56,",
             "inline constexpr ParamRange delayLine { ParamId::capacitor, ParamId::delayTime }; // \"Delay Line\"",
             "inline constexpr int count = 4;",
             "inline constexpr ParamRange all { ParamId::capacitor, ParamId::sayHi };",
             "{ 21, \"Capacitor\", \"capacitor\", ParamKind::floating, 7.9e-09, 3.18e-05, 1.59e-08, 0, "
             "true, false, \"15.9e-9\" },",
             "ParamKind::floating, 0.01, 1.0, 0.2, 0, false, false, \"0.2\" },",
             "ParamKind::integer, 1234.0, 43210.0, 1234.0, 0, false, false, \"01234\" },",
             "{ 99, \"Say \\\"Hi\\\"\", \"sayHi\", ParamKind::string, 0.0, 0.0, 0.0, 0, false, false, "
             "\"a\\\\b\" },",
         })
        EXPECT_NE (header.find (expected), std::string::npos) << expected;
}
} // namespace

} // namespace ParameterIdsGeneratorTest
