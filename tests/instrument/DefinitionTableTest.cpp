// Checks the embedded parameter-definition table itself, read with a plain XML
// parser, so that a slip in the file shows up here before it turns into a
// wrongly built parameter somewhere else.

#include "framework/parameters/ParameterDisplayText.h"
#include "instrument/LoadedVelmoraManager.h"

#include <VelmoraParameterIds.h>
#include <VelmoraResources.h>
#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace DefinitionTableTest
{

namespace
{

// The valid indices run from 0 to 202. Adding a row to the table means raising this number and
// adjusting the fixed indices, ranges and counts in the tests below.
constexpr int numDefinedParameters = 203;

// Holds a plain pointer into the parsed tree, so an entry must not outlive the fixture's root.
struct Entry
{
    const juce::XmlElement* element = nullptr;
};

// A missing attribute comes back as an empty string, the same as one written empty. Where that
// difference matters, the tests ask hasAttribute first.
std::string attr (const juce::XmlElement& e, const char* name)
{
    return e.getStringAttribute (name).toStdString();
}

// Gives -1 when the attribute is missing, which no valid row uses. Text that is not a number reads
// as 0 instead, so the test of the index order compares the text and not this result.
int indexOf (const juce::XmlElement& e)
{
    return e.getIntAttribute ("index", -1);
}

// Filters characters and does not check the grammar of a number: "31.8e-6" passes, while "-" fails
// for want of a digit. It is needed because getDoubleValue turns unreadable text into 0 without
// reporting anything, and 0 would often lie within the range.
bool isNumberText (const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly ("0123456789.-+e") && text.containsAnyOf ("0123456789");
}

class DefinitionTable : public ::testing::Test
{
protected:
    // Runs before each test, so every test works on a freshly parsed tree. A fatal failure here
    // keeps the test body from running, which is why the bodies use root and params without a null
    // check.
    void SetUp() override
    {
        // The size is passed along, so the conversion is bounded by the embedded length.
        text =
            juce::String::fromUTF8 (VelmoraResources::PluginParameters_xml, VelmoraResources::PluginParameters_xmlSize);
        root = juce::XmlDocument::parse (text);
        ASSERT_NE (root, nullptr) << "the embedded table does not parse";

        // Flattens the tree into one list in document order, taking parameters from inside groups
        // and from directly below the root. Other tags are passed over here; the test of the
        // root's children reports them.
        for (auto* child : root->getChildIterator())
        {
            if (child->hasTagName ("group"))
            {
                for (auto* param : child->getChildIterator())
                    if (param->hasTagName ("param"))
                        params.push_back ({ param });
            }
            else if (child->hasTagName ("param"))
            {
                params.push_back ({ child });
            }
        }
    }

    // Searches by the index attribute and not by list position, so a misplaced row is still found.
    // With a duplicated index the first row in document order wins, and an index that is not there
    // gives nullptr.
    const juce::XmlElement* find (int index) const
    {
        for (auto& entry : params)
            if (indexOf (*entry.element) == index)
                return entry.element;
        return nullptr;
    }

    // Looks at the presence of the attribute and not at its value, so flag="0" would count as set.
    // The tests that use it therefore check separately that the written value is "1". Rows sharing
    // an index collapse into one entry of the set.
    std::set<int> indicesWithFlag (const char* flag) const
    {
        std::set<int> result;
        for (auto& entry : params)
            if (entry.element->hasAttribute (flag))
                result.insert (indexOf (*entry.element));
        return result;
    }

    // The decoded document, kept after parsing because line ends and tabs have to be looked for in
    // the text itself, not in the parsed elements.
    juce::String text;
    // Owns the elements that params points to, so replacing or resetting it leaves those pointers
    // dangling.
    std::unique_ptr<juce::XmlElement> root;
    // Parameters in document order, with the groups dissolved. Position and index are the same
    // number only as long as the test of the index order holds.
    std::vector<Entry> params;
};

// The encoding is checked on the embedded bytes, before any conversion to a string. The two
// character checks then work on the decoded text, where a '\r' would show Windows line ends.
TEST_F (DefinitionTable, IsPlainUtf8TextWithUnixLineEnds)
{
    EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (VelmoraResources::PluginParameters_xml,
                                                        VelmoraResources::PluginParameters_xmlSize));
    EXPECT_FALSE (text.containsChar ('\r'));
    EXPECT_FALSE (text.containsChar ('\t'));
}

// Groups may not be nested: the root may hold groups and parameters, but a group may hold
// parameters alone. This matters to SetUp, which descends one level and would miss anything
// deeper.
TEST_F (DefinitionTable, RootNamesTheApplicationAndHoldsOnlyGroupsAndParams)
{
    EXPECT_TRUE (root->hasTagName ("PluginParameters"));
    EXPECT_EQ (attr (*root, "application"), "Velmora2");

    for (auto* child : root->getChildIterator())
    {
        EXPECT_TRUE (child->hasTagName ("group") || child->hasTagName ("param")) << child->getTagName();

        if (child->hasTagName ("group"))
        {
            for (auto* inner : child->getChildIterator())
                EXPECT_TRUE (inner->hasTagName ("param")) << inner->getTagName();
        }
    }
}

TEST_F (DefinitionTable, IndicesRunFromZeroUpwardInDocumentOrder)
{
    // Fatal on purpose, because the loop below reads params up to this count and would run past
    // the end of a shorter list.
    ASSERT_EQ ((int) params.size(), numDefinedParameters);

    for (int i = 0; i < numDefinedParameters; ++i)
    {
        // The text itself must be the plain number: "07" or " 7" would still
        // parse but betrays a typing slip.
        EXPECT_EQ (attr (*params[(size_t) i].element, "index"), std::to_string (i)) << "position " << i;
    }
}

TEST_F (DefinitionTable, NamesAreUniqueAndTidy)
{
    // Maps each name to the index that used it first, so that a failure can report both rows.
    std::map<std::string, int> seen;

    for (auto& entry : params)
    {
        auto name = entry.element->getStringAttribute ("name");
        const int index = indexOf (*entry.element);

        EXPECT_TRUE (name.isNotEmpty()) << "index " << index;
        EXPECT_EQ (name, name.trim()) << "index " << index;
        // Looks for doubled spaces inside the name, which comparing with the trimmed name cannot
        // reveal.
        EXPECT_FALSE (name.contains ("  ")) << "index " << index;

        // When the name is already present, emplace leaves the old entry alone and returns an
        // iterator to it, so it->second is the earlier index. The comparison is case-sensitive.
        auto [it, inserted] = seen.emplace (name.toStdString(), index);
        EXPECT_TRUE (inserted) << "\"" << name << "\" used by " << it->second << " and " << index;
    }
}

TEST_F (DefinitionTable, GroupsCoverTheirRangesInOrder)
{
    // Both ends are inclusive: { "Delay", 49, 64 } stands for 16 parameters. Each range starts one
    // after the previous one ends, from 0 up to 202.
    struct GroupRange
    {
        const char* name;
        int first, last;
    };

    // The empty name marks the one parameter that belongs to no group.
    const std::vector<GroupRange> expected {
        { "Synthesis", 0, 18 },
        { "Calibration", 19, 28 },
        { "Distortion", 29, 34 },
        { "EQ", 35, 48 },
        { "Delay", 49, 64 },
        { "Reverb", 65, 77 },
        { "Chorus", 78, 87 },
        { "Limiter", 88, 96 },
        { "Master", 97, 100 },
        { "", 101, 101 },
        { "General Settings", 102, 106 },
        { "Editor", 107, 117 },
        { "Pattern Main", 118, 123 },
        { "Pattern Control", 124, 169 },
        { "Randomizer", 170, 176 },
        { "Live Override", 177, 184 },
        { "Distortion Internal", 185, 202 },
    };

    // Document order of the root's children must match the table above.
    struct Found
    {
        std::string name;
        int first, last;
    };

    std::vector<Found> actual;
    for (auto* child : root->getChildIterator())
    {
        if (child->hasTagName ("group"))
        {
            // The value -1 marks that no parameter has been seen yet, so first is set once while
            // last follows along to the final one.
            int first = -1, last = -1, count = 0;
            for (auto* param : child->getChildIterator())
            {
                if (first < 0)
                    first = indexOf (*param);
                last = indexOf (*param);
                ++count;
            }
            // Catches gaps and repeats inside a group: for Delay, 64 - 49 + 1 asks for 16 rows. An
            // empty group fails as well, since first and last stay at -1 and the formula gives 1
            // against a count of 0.
            EXPECT_EQ (count, last - first + 1) << "group " << child->getStringAttribute ("name");
            actual.push_back ({ attr (*child, "name"), first, last });
        }
        else
        {
            // A parameter directly below the root is recorded as a nameless range of one, which is
            // how the row for index 101 in the expected list finds its partner.
            actual.push_back ({ {}, indexOf (*child), indexOf (*child) });
        }
    }

    // Fatal because the loop indexes both lists with the same counter.
    ASSERT_EQ (actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (std::string ("group \"") + expected[i].name + "\"");
        EXPECT_EQ (actual[i].name, expected[i].name);
        EXPECT_EQ (actual[i].first, expected[i].first);
        EXPECT_EQ (actual[i].last, expected[i].last);
    }
}

// Builds the expected set from the rule and compares it with the rows that carry the attribute, so
// both a missing flag and a surplus one fail.
TEST_F (DefinitionTable, AutomationFlagsFollowTheRule)
{
    std::set<int> expected;
    // The exceptions below 101: these ten parameters must not carry the flag, while the other 91
    // must.
    const std::set<int> hiddenBelow101 { 1, 19, 30, 36, 50, 66, 79, 89, 97, 98 };

    for (int i = 0; i < 101; ++i)
        if (hiddenBelow101.count (i) == 0)
            expected.insert (i);

    expected.insert (119);
    expected.insert (120);

    // The upper bound is inclusive. Indices 177 to 202 are 26 parameters, and leaving out 188
    // makes 25.
    for (int i = 177; i <= 202; ++i)
        if (i != 188)
            expected.insert (i);

    // Checks the rule as written here before the table is measured against it: 91 below 101, plus
    // 119 and 120, plus 25 from 177 on, gives 118.
    ASSERT_EQ (expected.size(), 118u);
    EXPECT_EQ (indicesWithFlag ("auto"), expected);

    for (auto& entry : params)
    {
        if (entry.element->hasAttribute ("auto"))
        {
            EXPECT_EQ (attr (*entry.element, "auto"), "1") << "index " << indexOf (*entry.element);
        }
    }
}

TEST_F (DefinitionTable, OnlyTheTuningParametersCarryMeta)
{
    // The parentheses around the set are needed, since the preprocessor would otherwise take the
    // commas in the braces as separators of further macro arguments.
    EXPECT_EQ (indicesWithFlag ("meta"), (std::set<int> { 1, 2, 3, 4 }));

    for (auto& entry : params)
    {
        if (entry.element->hasAttribute ("meta"))
        {
            EXPECT_EQ (attr (*entry.element, "meta"), "1") << "index " << indexOf (*entry.element);
        }
    }
}

TEST_F (DefinitionTable, AttributesAreKnownAndInCanonicalOrder)
{
    // The position in this list is the rank of an attribute. A new attribute has to be entered at
    // the place where it is to be written, or the rows using it fail as unexpected.
    const std::vector<std::string> order { "name", "index",  "type", "min",  "max", "value",
                                           "enum", "format", "unit", "auto", "meta" };
    const std::set<std::string> types { "float", "int", "string", "bool", "state", "enum" };

    for (auto& entry : params)
    {
        const auto& e = *entry.element;
        SCOPED_TRACE ("index " + std::to_string (indexOf (e)));

        EXPECT_EQ (types.count (attr (e, "type")), 1u) << attr (e, "type");

        // Rank of the attribute before the current one. It means nothing for the first attribute,
        // which is why the check below lets i == 0 through.
        size_t lastPosition = 0;
        for (int i = 0; i < e.getNumAttributes(); ++i)
        {
            const auto name = e.getAttributeName (i).toStdString();
            const auto it = std::find (order.begin(), order.end(), name);
            // Must be fatal, because the rank computed from an end iterator would not belong to
            // any attribute.
            ASSERT_NE (it, order.end()) << "unexpected attribute " << name;

            const auto position = (size_t) (it - order.begin());
            // Ranks must rise strictly but may skip: name, index, type, value, auto gives 0, 1, 2,
            // 5, 9 and passes, while auto before value would give 9 and then 5 and fail.
            EXPECT_TRUE (i == 0 || position > lastPosition) << name << " out of order";
            lastPosition = position;
        }

        // The order check alone would accept a row that leaves out one of these three, so their
        // presence at the front is asked for separately.
        EXPECT_EQ (e.getAttributeName (0), "name");
        EXPECT_EQ (e.getAttributeName (1), "index");
        EXPECT_EQ (e.getAttributeName (2), "type");
    }
}

TEST_F (DefinitionTable, KindsOccurAsOftenAsDefined)
{
    // A parameter typed as the wrong kind keeps every other check happy, so
    // the number of each kind is pinned down as well.
    std::map<std::string, int> counts;
    for (auto& entry : params)
        ++counts[attr (*entry.element, "type")];

    // The counts add up to 203, the number of defined parameters. An unknown type word would add a
    // key to the counted map and fail the comparison too.
    const std::map<std::string, int> expected {
        { "float", 86 }, { "bool", 50 }, { "state", 26 }, { "int", 17 }, { "enum", 14 }, { "string", 10 },
    };
    EXPECT_EQ (counts, expected);
}

// Ties the attributes a row may have to its type, then checks the values that type allows. Choices
// and start values of enumerations are left to the test of the enum rows.
TEST_F (DefinitionTable, AttributesMatchTheKindOfParameter)
{
    for (auto& entry : params)
    {
        const auto& e = *entry.element;
        const auto type = attr (e, "type");
        const int index = indexOf (e);
        SCOPED_TRACE ("index " + std::to_string (index) + " (" + type + ")");

        const bool numeric = type == "float" || type == "int";
        // Works in both directions: an enumeration must list its choices, and no other type may
        // have the attribute.
        EXPECT_EQ (e.hasAttribute ("enum"), type == "enum");
        EXPECT_TRUE (numeric || ! e.hasAttribute ("unit"));
        EXPECT_TRUE (type == "float" || ! e.hasAttribute ("format"));

        if (! numeric)
        {
            EXPECT_FALSE (e.hasAttribute ("min"));
            EXPECT_FALSE (e.hasAttribute ("max"));
        }

        if (type == "float")
        {
            // Every float spells out its range, start value and display format.
            ASSERT_TRUE (e.hasAttribute ("min") && e.hasAttribute ("max") && e.hasAttribute ("value"));
            EXPECT_TRUE (e.hasAttribute ("format"));

            const auto minText = e.getStringAttribute ("min");
            const auto maxText = e.getStringAttribute ("max");
            const auto valueText = e.getStringAttribute ("value");
            // The text is checked before the conversion below, so that a typing slip is reported
            // as such and not hidden behind a value of 0.
            EXPECT_TRUE (isNumberText (minText)) << minText;
            EXPECT_TRUE (isNumberText (maxText)) << maxText;
            EXPECT_TRUE (isNumberText (valueText)) << valueText;

            // The written bounds are sorted first, because a range may be written from high to
            // low. For 31.8e-6 to 7.9e-9 with the start value 15.9e-9, lo becomes 7.9e-9 and the
            // start value lies inside.
            const double lo = std::min (minText.getDoubleValue(), maxText.getDoubleValue());
            const double hi = std::max (minText.getDoubleValue(), maxText.getDoubleValue());
            const double value = valueText.getDoubleValue();
            EXPECT_LT (lo, hi);
            EXPECT_GE (value, lo);
            EXPECT_LE (value, hi);

            // Only the two capacitor ranges are written from high to low.
            const bool descending = minText.getDoubleValue() > maxText.getDoubleValue();
            // An equality and not an implication: the two capacitors must be written descending,
            // and any other float written that way fails.
            EXPECT_EQ (descending, index == parameterIndexOf (ParamId::c21C22DcFilter)
                                       || index == parameterIndexOf (ParamId::c13AccentCapacitor));
        }
        else if (type == "int")
        {
            // This row has neither min nor max, so the fatal check below would end the whole test
            // here and leave the later rows unchecked.
            if (index == parameterIndexOf (ParamId::randomizerSeed))
                continue; // the seed: whole int range, started from the clock

            ASSERT_TRUE (e.hasAttribute ("min") && e.hasAttribute ("max"));
            const int lo = e.getIntAttribute ("min");
            const int hi = e.getIntAttribute ("max");
            // Strict, so a range that allows a single value is refused.
            EXPECT_LT (lo, hi);

            // The start value is optional for whole numbers; the Pattern Length row, for example,
            // has none.
            if (e.hasAttribute ("value"))
            {
                const auto valueText = e.getStringAttribute ("value");
                // Leading zeros are allowed. The FX Chain Order row starts at "01234", which reads
                // as 1234 and so sits exactly on its minimum.
                EXPECT_TRUE (valueText.containsOnly ("-0123456789")) << valueText;
                EXPECT_GE (valueText.getIntValue(), lo);
                EXPECT_LE (valueText.getIntValue(), hi);
            }
        }
        else if (type == "state" || type == "bool")
        {
            // The switch kinds read only these words as on or off.
            if (e.hasAttribute ("value"))
            {
                // The words are compared exactly, so "ON" is refused here although other readers
                // may ignore the case.
                const std::set<std::string> words { "On", "Off", "on", "off" };
                EXPECT_EQ (words.count (attr (e, "value")), 1u) << attr (e, "value");
            }
        }
    }
}

TEST_F (DefinitionTable, FormatsAreKnownDisplayFormats)
{
    // An unknown format name would silently fall back to the plain value text.
    for (auto& entry : params)
    {
        if (entry.element->hasAttribute ("format"))
        {
            // The name is handed over whole, including suffixes such as the ".1-inf" in
            // "decimal.1-inf". A float without any format is not noticed here but in the test of
            // attributes by kind.
            const auto name = entry.element->getStringAttribute ("format");
            EXPECT_NE (ParameterDisplayFormat::fromName (name), DisplayFormat::none)
                << "index " << indexOf (*entry.element) << ": " << name;
        }
    }
}

TEST_F (DefinitionTable, EnumStartValuesAreAmongTheirChoices)
{
    for (auto& entry : params)
    {
        const auto& e = *entry.element;
        if (attr (e, "type") != "enum")
            continue;

        SCOPED_TRACE ("index " + std::to_string (indexOf (e)));

        juce::StringArray choices;
        // "Square;Sawtooth" gives two choices. A doubled or trailing semicolon produces an empty
        // token, which the loop below reports.
        choices.addTokens (e.getStringAttribute ("enum"), ";", {});
        EXPECT_GE (choices.size(), 2);

        for (auto& choice : choices)
        {
            EXPECT_TRUE (choice.isNotEmpty());
            EXPECT_EQ (choice, choice.trim());
        }

        // Duplicates are removed from a copy and the sizes compared, so a shorter copy means a
        // repeated choice. The argument false makes the comparison case-sensitive.
        juce::StringArray distinct (choices);
        distinct.removeDuplicates (false);
        EXPECT_EQ (distinct.size(), choices.size());

        // Unlike whole numbers and switches, an enumeration must state where it starts, and the
        // spelling has to match one of its choices including the case.
        ASSERT_TRUE (e.hasAttribute ("value"));
        EXPECT_TRUE (choices.contains (e.getStringAttribute ("value"), false)) << e.getStringAttribute ("value");
    }
}

// Compares selected rows attribute by attribute with their exact text. This notices a changed
// range, unit or start value that would still be well formed and so pass the general tests.
TEST_F (DefinitionTable, SpotCheckedRows)
{
    // nullptr: the attribute must be absent.
    struct Row
    {
        int index;
        const char* name;
        const char* type;
        const char* min;
        const char* max;
        const char* value;
        // Compared with the attribute named "enum", a word that cannot be a member name in C++.
        const char* choices;
        const char* format;
        const char* unit;
        // This flag and the next one stand for the presence of the "auto" and "meta" attributes,
        // not for their values.
        bool automatable;
        bool meta;
    };

    // The strings are compared as written, not as numbers: "1" and "1.0" would differ, and the
    // leading space in " Semitones" is part of the unit.
    const Row rows[] {
        { 0, "Waveform", "enum", nullptr, nullptr, "Sawtooth", "Square;Sawtooth", nullptr, nullptr, true, false },
        { 1, "Tuning Extended", "state", nullptr, nullptr, "Off", nullptr, nullptr, nullptr, false, true },
        { 2, "Tuning", "float", "-12", "12", "0", nullptr, "decimal.2", " Semitones", true, true },
        { 3, "Tuning Coarse", "int", "-12", "12", "0", nullptr, nullptr, " Semitones", true, true },
        { 4, "Tuning Fine", "float", "-100", "100", "0", nullptr, "integer", " Cents", true, true },
        { 19, "Calibration Preset", "string", nullptr, nullptr, "---", nullptr, nullptr, nullptr, false, false },
        { 21, "C21/C22 DC Filter", "float", "31.8e-6", "7.9e-9", "15.9e-9", nullptr, "nanosMillisShort", "F", true,
          false },
        { 24, "C13 Accent Capacitor", "float", "1.64e-3", "458e-9", "915.35e-9", nullptr, "nanosMillisShort", "F", true,
          false },
        { 25, "TM5 Octave Width", "float", "0.9", "1.1", "1", nullptr, "significantPlaces.4", " oct./V", true, false },
        { 57, "Delay Sync", "state", nullptr, nullptr, "off", nullptr, nullptr, nullptr, true, false },
        { 64, "Delay FX", "float", "0", "100", "50", nullptr, "crossfade", "% (Dry/Wet)", true, false },
        { 81, "Chorus Modulation Depth", "float", "0", "100", "20", nullptr, "integer", nullptr, true, false },
        { 98, "FX Chain Order", "int", "1234", "43210", "01234", nullptr, nullptr, nullptr, false, false },
        { 99, "Output Volume", "float", "-320", "12", "0", nullptr, "decimal.1-inf", "dB", true, false },
        { 101, "Synthesis Preset", "string", nullptr, nullptr, "---", nullptr, nullptr, nullptr, false, false },
        { 106, "Enable Midi Out", "bool", nullptr, nullptr, "on", nullptr, nullptr, nullptr, false, false },
        { 118, "Pattern Name", "string", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false, false },
        { 119, "Pattern Note Rate", "enum", nullptr, nullptr, "1/16", "1/64;1/32;1/16;1/8;1/4;1/2;1/1", nullptr,
          nullptr, true, false },
        { 121, "Pattern Length", "int", "1", "64", nullptr, nullptr, nullptr, nullptr, false, false },
        { 122, "Pattern Shuffle", "int", "0", "100", nullptr, nullptr, nullptr, "%", false, false },
        { 124, "Sequencer Start/Stop", "bool", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false, false },
        { 169, "Pattern Toggle Vibrato", "bool", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false, false },
        { 170, "Randomizer Preset", "string", nullptr, nullptr, "Classic GOA", nullptr, nullptr, nullptr, false,
          false },
        { 175, "Randomizer Vibrato Amount", "float", "0", "100", "50", nullptr, "integer", "%", false, false },
        { 176, "Randomizer Seed", "int", nullptr, nullptr, "random", nullptr, nullptr, nullptr, false, false },
        { 187, "Distortion Tilt Freq", "float", "100", "10000", "1000", nullptr, "decimalOrKilo", "Hz", true, false },
        { 188, "Distortion Clipper Mode", "enum", nullptr, nullptr, "Diode", "Diode;RAT;Overdrive", nullptr, nullptr,
          false, false },
        { 202, "Distortion Volume", "float", "-320", "24", "0", nullptr, "decimal.1", "dB", true, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE ("index " + std::to_string (row.index));
        const auto* e = find (row.index);
        ASSERT_NE (e, nullptr);

        EXPECT_EQ (attr (*e, "name"), row.name);
        EXPECT_EQ (attr (*e, "type"), row.type);

        const std::pair<const char*, const char*> optional[] {
            { "min", row.min },      { "max", row.max },       { "value", row.value },
            { "enum", row.choices }, { "format", row.format }, { "unit", row.unit },
        };

        for (const auto& [attribute, expected] : optional)
        {
            // Absence has to be asked for explicitly, because attr gives an empty string both for
            // a missing attribute and for an empty one.
            if (expected == nullptr)
                EXPECT_FALSE (e->hasAttribute (attribute)) << attribute;
            else
                EXPECT_EQ (attr (*e, attribute), expected) << attribute;
        }

        EXPECT_EQ (e->hasAttribute ("auto"), row.automatable);
        EXPECT_EQ (e->hasAttribute ("meta"), row.meta);
    }
}

//==============================================================================
// The generated identities (ParamId, ParamTable) against the table they were
// generated from, read here by JUCE's parser and by the parameter manager,
// so that the generator's own reading cannot drift from either.

ParamKind kindOfType (const std::string& type)
{
    if (type == "int")
        return ParamKind::integer;
    if (type == "enum")
        return ParamKind::enumeration;
    if (type == "state")
        return ParamKind::state;
    if (type == "bool")
        return ParamKind::boolean;
    if (type == "string")
        return ParamKind::string;
    // Also the result for an unknown type word. The test of known attributes refuses such words,
    // so here the fallback stands for "float".
    return ParamKind::floating;
}

TEST_F (DefinitionTable, GeneratedTableAgreesWithEveryRow)
{
    // Equal counts, together with a matching generated row for each parsed index, leave no room
    // for surplus generated rows as long as the indices are unique.
    ASSERT_EQ ((size_t) ParamTable::count, params.size());

    for (auto& entry : params)
    {
        const auto& e = *entry.element;
        const int index = indexOf (e);
        SCOPED_TRACE ("index " + std::to_string (index));

        const auto* row = ParamTable::find (index);
        ASSERT_NE (row, nullptr);
        EXPECT_EQ (row->index, index);
        EXPECT_EQ (std::string (row->name), attr (e, "name"));
        EXPECT_EQ (row->kind, kindOfType (attr (e, "type")));
        // A row without a start value gives an empty string here, so the generated text must be
        // empty as well.
        EXPECT_EQ (std::string (row->defaultText), attr (e, "value"));

        const auto valueText = e.getStringAttribute ("value");

        switch (row->kind)
        {
            case ParamKind::floating:
            {
                const auto writtenMinimum = e.getDoubleAttribute ("min", 0.0);
                const auto writtenMaximum = e.getDoubleAttribute ("max", 1.0);
                // The generated bounds are sorted and the written direction is kept in a flag. C13
                // Accent Capacitor is written 1.64e-3 to 458e-9, so its minimum must be 458e-9,
                // its maximum 1.64e-3 and descending true.
                EXPECT_EQ (row->minimum, std::min (writtenMinimum, writtenMaximum));
                EXPECT_EQ (row->maximum, std::max (writtenMinimum, writtenMaximum));
                EXPECT_EQ (row->descending, writtenMinimum > writtenMaximum);
                // Compared without tolerance, so both readings of the same text must arrive at the
                // identical double.
                EXPECT_EQ (row->defaultValue, juce::jlimit (row->minimum, row->maximum, valueText.getDoubleValue()));
                EXPECT_EQ (row->choiceCount, 0);
                break;
            }

            case ParamKind::integer:
            {
                // Missing bounds stand for the whole int range, as in the seed's row. The cast to
                // double is exact for any 32-bit int.
                EXPECT_EQ (row->minimum, (double) e.getIntAttribute ("min", std::numeric_limits<int>::min()));
                EXPECT_EQ (row->maximum, (double) e.getIntAttribute ("max", std::numeric_limits<int>::max()));
                EXPECT_EQ (row->randomDefault, valueText.equalsIgnoreCase ("random"));

                // A start value of "random" has no number to compare; getIntValue would read the
                // word as 0.
                if (! row->randomDefault)
                    EXPECT_EQ (row->defaultValue,
                               (double) juce::jlimit ((int) row->minimum, (int) row->maximum, valueText.getIntValue()));
                break;
            }

            case ParamKind::enumeration:
            {
                // The value of an enumeration is the position of the choice. Pattern Note Rate has
                // seven choices, so its range is 0 to 6, and its start value "1/16" stands third
                // and gives 2.
                const auto choices = juce::StringArray::fromTokens (e.getStringAttribute ("enum"), ";", "");
                EXPECT_EQ (row->choiceCount, choices.size());
                EXPECT_EQ (row->minimum, 0.0);
                EXPECT_EQ (row->maximum, (double) choices.size() - 1);
                EXPECT_EQ (row->defaultValue, (double) choices.indexOf (valueText));
                break;
            }

            case ParamKind::state:
            case ParamKind::boolean:
                EXPECT_EQ (row->minimum, 0.0);
                EXPECT_EQ (row->maximum, 1.0);
                // A switch without a start value counts as off, because the empty text does not
                // equal "on".
                EXPECT_EQ (row->defaultValue, valueText.equalsIgnoreCase ("on") ? 1.0 : 0.0);
                break;

            // Text has no numeric range, so both bounds stay at zero. Its start value has already
            // been compared as defaultText above.
            case ParamKind::string:
                EXPECT_EQ (row->minimum, 0.0);
                EXPECT_EQ (row->maximum, 0.0);
                break;
        }
    }
}

TEST_F (DefinitionTable, GeneratedNamesAreUniqueIdentifiersOfTheirIndices)
{
    std::set<std::string> names, identifiers;

    for (const auto& row : ParamTable::rows)
    {
        // insert reports false in second when the entry was already there, so the set does the
        // check for duplicates by itself.
        EXPECT_TRUE (names.insert (row.name).second) << row.name;
        EXPECT_TRUE (identifiers.insert (row.identifier).second) << row.identifier;
        // Compares addresses, not contents: going from index to id and back through the table must
        // reach this very row, so a copy would fail.
        EXPECT_EQ (&ParamTable::of (paramIdAt (row.index)), &row);

        const juce::String identifier (row.identifier);
        // The test for emptiness comes first so that the first character is looked at only when
        // there is one.
        EXPECT_TRUE (identifier.isNotEmpty() && juce::CharacterFunctions::isLetter (identifier[0])
                     && juce::CharacterFunctions::isLowerCase (identifier[0]))
            << row.identifier;
        // Restricts the identifier to ASCII letters and digits, which the letter check on its
        // first character does not do.
        EXPECT_TRUE (identifier.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"))
            << row.identifier;
    }

    // Probes the two places just outside the table, one below the first index and one past the
    // last, where the lookup must give nullptr.
    EXPECT_EQ (ParamTable::find (-1), nullptr);
    EXPECT_EQ (ParamTable::find (ParamTable::count), nullptr);

    // A few names the layers above rely on, as the naming rule gives them.
    static_assert (
        parameterIndexOf (ParamId::waveform) == 0 && parameterIndexOf (ParamId::resonanceSweepCouple) == 11
        && parameterIndexOf (ParamId::tm3CutoffTuning) == 20 && parameterIndexOf (ParamId::c21C22DcFilter) == 21
        && parameterIndexOf (ParamId::distortionActive) == 29 && parameterIndexOf (ParamId::delayLRateNominator) == 59
        && parameterIndexOf (ParamId::processingQuality) == 102
        && parameterIndexOf (ParamId::patternToggleVibrato) == 169
        && parameterIndexOf (ParamId::distortionVolume) == 202);
}

TEST (GeneratedParameterTable, NamesEachGroupAsTheRangeTheManagerRecords)
{
    // Listed in table order, because the loop below pairs each entry with the manager's group at
    // the same position. Index 101 belongs to no group and has no entry.
    const std::pair<const char*, ParamRange> groups[] {
        { "Synthesis", ParamGroup::synthesis },
        { "Calibration", ParamGroup::calibration },
        { "Distortion", ParamGroup::distortion },
        { "EQ", ParamGroup::eq },
        { "Delay", ParamGroup::delay },
        { "Reverb", ParamGroup::reverb },
        { "Chorus", ParamGroup::chorus },
        { "Limiter", ParamGroup::limiter },
        { "Master", ParamGroup::master },
        { "General Settings", ParamGroup::generalSettings },
        { "Editor", ParamGroup::editor },
        { "Pattern Main", ParamGroup::patternMain },
        { "Pattern Control", ParamGroup::patternControl },
        { "Randomizer", ParamGroup::randomizer },
        { "Live Override", ParamGroup::liveOverride },
        { "Distortion Internal", ParamGroup::distortionInternal },
    };

    // The framework's own group of common parameters comes after the table's.
    const auto manager = makeLoadedVelmoraManager();
    ASSERT_EQ (manager->getNumGroups(), (int) std::size (groups) + 1);
    // Confirms that the one additional group is the framework's, by its first index.
    EXPECT_EQ (manager->getGroup ((int) std::size (groups)).start, ParameterManager::presetNameIndex);

    for (int position = 0; position < (int) std::size (groups); ++position)
    {
        const auto recorded = manager->getGroup (position);
        const auto& [name, range] = groups[position];
        SCOPED_TRACE (name);
        EXPECT_EQ (recorded.name, juce::String (name));
        EXPECT_EQ (recorded.start, range.beginIndex());
        // Both ends are exclusive. Master ends with index 100, so its end is 101, the index of the
        // synthesis preset.
        EXPECT_EQ (recorded.end, range.endIndex());
    }

    // What code does with a range: its size, the offset of a member and the
    // member at an offset, the rest from a member on, and a walk in order.
    constexpr auto& live = ParamGroup::liveOverride;
    // Evaluated by the compiler, so a broken range helper stops the build and not just this test.
    // The live group runs from 177 to 184, which gives the size 8 and the offsets 0 to 7.
    static_assert (
        live.size() == 8 && live.at (0) == ParamId::liveNoteSet && live.at (7) == ParamId::liveVibratoClear
        && live.offsetOf (ParamId::liveSlideSet) == 4 && ! live.contains (ParamId::randomizerSeed)
        && live.from (ParamId::liveVibratoSet) == ParamRange (ParamId::liveVibratoSet, ParamId::liveVibratoClear)
        && ParamGroup::synthesis.through (ParamGroup::master).endIndex() == parameterIndexOf (ParamId::synthesisPreset)
        && ParamRange (ParamId::bypassFx).size() == 1);

    std::vector<ParamId> walked;
    for (const auto id : ParamGroup::master)
        walked.push_back (id);
    // The walk must yield the ids in index order, 97 to 100, and include the last one, which an
    // end taken as inclusive or exclusive by mistake would change.
    EXPECT_EQ (walked, (std::vector<ParamId> { ParamId::pitchBendRange, ParamId::fxChainOrder, ParamId::outputVolume,
                                               ParamId::bypassFx }));
}

TEST (GeneratedParameterTable, AgreesWithTheParametersTheManagerBuilds)
{
    const auto manager = makeLoadedVelmoraManager();
    int productParameters = 0;

    // Goes by position to reach every parameter of the manager, then leaves out the framework's
    // own, whose indices start at presetNameIndex.
    for (int position = 0; position < manager->getNumParameters(); ++position)
        if (manager->getParameterAt (position)->getIndex() < ParameterManager::presetNameIndex)
            ++productParameters;

    EXPECT_EQ (productParameters, ParamTable::count);

    for (const auto& row : ParamTable::rows)
    {
        SCOPED_TRACE (std::string ("index ") + std::to_string (row.index) + " " + row.name);
        // Looks up by index, unlike getParameterAt above, which takes a position.
        auto* parameter = manager->getParameter (row.index);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getName(), juce::String (row.name));

        switch (row.kind)
        {
            case ParamKind::floating:
            {
                auto* floating = dynamic_cast<FloatParameter*> (parameter);
                ASSERT_NE (floating, nullptr);
                // The row stores doubles, so they are narrowed to float before comparing; 0.9 as a
                // double is not equal to 0.9 as a float. No value has been set since loading, so
                // getValue must still give the start value.
                EXPECT_EQ (floating->getMinimum(), (float) row.minimum);
                EXPECT_EQ (floating->getMaximum(), (float) row.maximum);
                EXPECT_EQ (floating->getValue(), (float) row.defaultValue);
                break;
            }

            case ParamKind::integer:
            {
                auto* integer = dynamic_cast<IntParameter*> (parameter);
                ASSERT_NE (integer, nullptr);
                // Makes sure that an enumeration does not pass for a whole number, which the first
                // cast alone would not rule out if the one type derives from the other.
                EXPECT_EQ (dynamic_cast<EnumParameter*> (parameter), nullptr);
                EXPECT_EQ (integer->getMinimum(), (int) row.minimum);
                EXPECT_EQ (integer->getMaximum(), (int) row.maximum);
                // A random start value differs from run to run, so there is nothing fixed to
                // compare.
                if (! row.randomDefault)
                    EXPECT_EQ (integer->getIntValue(), (int) row.defaultValue);
                break;
            }

            case ParamKind::enumeration:
            {
                auto* enumeration = dynamic_cast<EnumParameter*> (parameter);
                ASSERT_NE (enumeration, nullptr);
                EXPECT_EQ (enumeration->getChoices().size(), row.choiceCount);
                EXPECT_EQ (enumeration->getMinimum(), (int) row.minimum);
                EXPECT_EQ (enumeration->getMaximum(), (int) row.maximum);
                EXPECT_EQ (enumeration->getIntValue(), (int) row.defaultValue);
                break;
            }

            case ParamKind::state:
            case ParamKind::boolean:
                EXPECT_NE (dynamic_cast<BoolParameter*> (parameter), nullptr);
                // Both switch kinds must pass the cast to BoolParameter, but only the state kind
                // may also be a StateParameter. Comparing the two truth values checks this in both
                // directions.
                EXPECT_EQ (dynamic_cast<StateParameter*> (parameter) != nullptr, row.kind == ParamKind::state);
                EXPECT_EQ (parameter->getBoolValue(), row.defaultValue == 1.0);
                break;

            case ParamKind::string:
            {
                // The start text is compared in full, including placeholders such as "---" and the
                // empty text of a row without a value.
                auto* text = dynamic_cast<StringParameter*> (parameter);
                ASSERT_NE (text, nullptr);
                EXPECT_EQ (text->getText(), juce::String (row.defaultText));
                break;
            }
        }
    }
}

} // namespace

} // namespace DefinitionTableTest
