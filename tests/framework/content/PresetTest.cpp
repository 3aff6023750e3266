/*
 * Pins down how a Preset maps to and from its XML element, without touching the disk. The XML
 * tests build a preset or an element, pass it through createXml or readXml, and compare fields,
 * values and covered indices. Values go by parameter name in the XML and by index in memory, with
 * the fixture's manager translating, so its definitions must be loaded first. A subclass with
 * counting hooks shows when derived classes get their turn. The last test needs no manager, as it
 * only sorts, finds and clears values.
 */
#include "framework/content/Preset.h"
#include "framework/parameters/ParameterManager.h"

#include <gtest/gtest.h>

#include <cstring>

namespace PresetTest
{

namespace
{
const char* const definitions = R"(<PluginParameters application="Velmora2">
  <param name="Waveform" index="0" type="enum" value="Sawtooth" enum="Square;Sawtooth"/>
  <param name="Cutoff" index="5" type="float" min="0" max="100" value="0"/>
  <param name="Delay Active" index="49" type="state" value="Off"/>
</PluginParameters>)";

struct Fixture : testing::Test
{
    Fixture() { manager.loadDefinitions(); }

    static std::unique_ptr<juce::XmlElement> parse (const char* text) { return juce::parseXML (juce::String (text)); }

    ParameterManager manager { definitions, (int) std::strlen (definitions) };
};

// Records the hook calls; writes one child into the extra data when asked.
class HookPreset : public Preset
{
public:
    // Written and read text sit in separate fields, so the round trip cannot pass on a value that
    // was merely left over.
    juce::String extraText;
    juce::String readExtraText;
    int readCalls = 0;
    int parametersReadCalls = 0;

protected:
    void readExtraState (const juce::XmlElement& extraData) override
    {
        ++readCalls;

        if (auto* child = extraData.getFirstChildElement())
            readExtraText = child->getStringAttribute ("text");
    }

    void writeExtraState (juce::XmlElement& extraData) const override
    {
        if (extraText.isNotEmpty())
            extraData.createNewChildElement ("Scene")->setAttribute ("text", extraText);
    }

    void parametersRead (const ParameterManager&) override { ++parametersReadCalls; }
};

std::vector<std::pair<int, juce::String>> entriesOf (const Preset& preset)
{
    std::vector<std::pair<int, juce::String>> entries;

    for (auto* value : preset.getValues())
        entries.emplace_back (value->index, value->text);

    return entries;
}

using PresetXml = Fixture;

TEST_F (PresetXml, RoundTripKeepsMetadataAndValues)
{
    HookPreset preset;
    preset.setName ("Acid Line");
    preset.setApplication ("Velmora2");
    preset.setCategory ("Bass");
    preset.setVersion ("2.1.0");
    preset.setAuthor ("Someone");
    preset.setDescription ("Squelchy");
    preset.setRating (4);
    preset.setTags ({ "Bass", "Dark" });
    preset.addValue (5, "42.5");
    preset.addValue (0, "Square");
    // Index 77 has no definition and thus no name to write, and the null pointer below adds
    // nothing. Of five add calls, three entries reach the XML: 5, 0 and 49.
    preset.addValue (77, "unknown index");
    preset.addParameterValue (manager.getParameter (49));
    preset.addParameterValue (nullptr);
    preset.extraText = "scene data";

    const auto xml = preset.createXml (manager, true);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), juce::String ("Preset"));

    // JUCE keeps attributes in the order they were set, so this fixes the order in which createXml
    // writes them as well as their number.
    const char* const attributeOrder[] = { "name",   "application", "category", "version",
                                           "author", "desc",        "rating",   "tags" };
    ASSERT_EQ (xml->getNumAttributes(), (int) std::size (attributeOrder));

    for (int i = 0; i < xml->getNumAttributes(); ++i)
        EXPECT_EQ (xml->getAttributeName (i), juce::String (attributeOrder[i]));

    EXPECT_EQ (xml->getStringAttribute ("tags"), juce::String ("Bass|Dark"));
    EXPECT_EQ (xml->getStringAttribute ("rating"), juce::String ("4"));

    auto* parameters = xml->getChildByName ("Parameters");
    ASSERT_NE (parameters, nullptr);
    ASSERT_EQ (parameters->getNumChildElements(), 3);
    EXPECT_EQ (parameters->getChildElement (0)->getStringAttribute ("name"), juce::String ("Cutoff"));
    EXPECT_EQ (parameters->getChildElement (2)->getStringAttribute ("value"), juce::String ("Off"));
    ASSERT_NE (xml->getChildByName ("ExtraData"), nullptr);

    HookPreset copy;
    copy.readXml (xml.get(), manager, false);
    EXPECT_EQ (copy.getName(), juce::String ("Acid Line"));
    EXPECT_EQ (copy.getApplication(), juce::String ("Velmora2"));
    EXPECT_EQ (copy.getCategory(), juce::String ("Bass"));
    EXPECT_EQ (copy.getVersion(), juce::String ("2.1.0"));
    EXPECT_EQ (copy.getAuthor(), juce::String ("Someone"));
    EXPECT_EQ (copy.getDescription(), juce::String ("Squelchy"));
    EXPECT_TRUE (copy.hasRating());
    EXPECT_EQ (copy.getRating(), 4);
    EXPECT_EQ (copy.getTags(), juce::StringArray ({ "Bass", "Dark" }));
    // The order is the one of adding, 5, 0, 49: neither writing nor reading sorts by index.
    EXPECT_EQ (entriesOf (copy),
               (std::vector<std::pair<int, juce::String>> { { 5, "42.5" }, { 0, "Square" }, { 49, "Off" } }));
    EXPECT_EQ (copy.getCoveredIndices().size(), 3);
    EXPECT_EQ (copy.readExtraText, juce::String ("scene data"));
    EXPECT_EQ (copy.readCalls, 1);
    EXPECT_EQ (copy.parametersReadCalls, 1);
}

TEST_F (PresetXml, EmptyFieldsAreLeftOut)
{
    Preset preset;
    preset.setName ("Not Written");
    const auto xml = preset.createXml (manager, false);

    // The name is set, but the second argument of createXml is false, so it is left out.
    // Parameters is still written, with no children.
    EXPECT_EQ (xml->getNumAttributes(), 0);
    ASSERT_EQ (xml->getNumChildElements(), 1);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), juce::String ("Parameters"));
    EXPECT_EQ (xml->getChildElement (0)->getNumChildElements(), 0);

    Preset unnamed;
    EXPECT_FALSE (unnamed.createXml (manager, true)->hasAttribute ("name"));
    // An unrated preset reports 3, which is also a valid rating, so only hasRating tells the two
    // apart.
    EXPECT_EQ (unnamed.getRating(), 3);
    EXPECT_FALSE (unnamed.hasRating());
}

TEST_F (PresetXml, TagTextForms)
{
    struct Case
    {
        const char* tags;
        juce::StringArray expected;
    };

    // A ":" turns on the grouped form: groups end at ";", and the part after ":" splits at "|". So
    // "g:a|b;h:c" gives a, b and c, while "g;h:c" gives only c, because g has no ":" of its own.
    const Case cases[] = {
        { "Bass|Dark", { "Bass", "Dark" } },
        { "a||b", { "a", "", "b" } },
        { "Solo", { "Solo" } },
        { "", {} },
        { "g:a|b;h:c", { "a", "b", "c" } },
        { "g;h:c", { "c" } },
        { "g:x|y;b:z", { "x", "y", "z" } },
    };

    for (const auto& c : cases)
    {
        auto xml = std::make_unique<juce::XmlElement> ("Preset");
        xml->setAttribute ("tags", c.tags);
        Preset preset;
        preset.readXml (xml.get(), manager, true);
        EXPECT_EQ (preset.getTags(), c.expected) << c.tags;
    }
}

TEST_F (PresetXml, ValuesComeFromParametersChildOrOlderLayout)
{
    struct Case
    {
        const char* description;
        const char* xml;
        std::vector<std::pair<int, juce::String>> expected;
    };

    // Inside Parameters a child counts whatever its tag, but directly under Preset only param
    // does, so the older layout yields one value from two children. Once a Parameters child
    // exists, the older entries are ignored. Tags match in any letter case, parameter names do
    // not: "cutoff" is dropped where "Cutoff" maps to 5.
    const Case cases[] = {
        { "current layout, any child tag",
          R"(<Preset><Parameters><param name="Cutoff" value="10"/><entry name="Waveform" value="Square"/></Parameters></Preset>)",
          { { 5, "10" }, { 0, "Square" } } },
        { "older layout",
          R"(<Preset><param name="Cutoff" value="20"/><other name="Waveform" value="Square"/></Preset>)",
          { { 5, "20" } } },
        { "both: only Parameters counts",
          R"(<Preset><param name="Cutoff" value="20"/><Parameters><param name="Waveform" value="Square"/></Parameters></Preset>)",
          { { 0, "Square" } } },
        { "letter case of tags ignored",
          R"(<preset><PARAMETERS><PARAM name="Cutoff" value="30"/></PARAMETERS></preset>)",
          { { 5, "30" } } },
        { "older layout with upper-case param",
          R"(<Preset><PARAM name="Cutoff" value="40"/></Preset>)",
          { { 5, "40" } } },
        { "unknown and case-mismatched names dropped",
          R"(<Preset><Parameters><param name="Gone" value="1"/><param name="cutoff" value="2"/><param value="3"/></Parameters></Preset>)",
          {} },
    };

    for (const auto& c : cases)
    {
        const auto xml = parse (c.xml);
        ASSERT_NE (xml, nullptr) << c.description;
        Preset preset;
        // No case names parameter 49, so finding it afterwards would mean the new values were
        // added to the old ones instead of replacing them. The covered indices must be cleared
        // along with the values.
        preset.addValue (49, "stale");
        preset.readXml (xml.get(), manager, false);
        EXPECT_EQ (entriesOf (preset), c.expected) << c.description;
        EXPECT_FALSE (preset.getCoveredIndices().contains (49)) << c.description;
    }
}

TEST_F (PresetXml, MetadataOnlySkipsValuesAndHooks)
{
    // Values and extra data are both present, so counters at zero mean the hooks were skipped, not
    // that there was nothing to read.
    const auto xml = parse (R"(<Preset name="Warm" rating="2"><Parameters><param name="Cutoff" value="1"/></Parameters>
                               <ExtraData><Scene text="x"/></ExtraData></Preset>)");
    HookPreset preset;
    preset.readXml (xml.get(), manager, true);

    EXPECT_EQ (preset.getName(), juce::String ("Warm"));
    EXPECT_EQ (preset.getRating(), 2);
    EXPECT_TRUE (preset.getValues().isEmpty());
    EXPECT_EQ (preset.readCalls, 0);
    EXPECT_EQ (preset.parametersReadCalls, 0);
}

// A description longer than any the program writes (20 MB were once kept
// and written back into every save) is cut where it is read, by the preset
// and by every format that reads the details from a value tree.
TEST_F (PresetXml, ADescriptionBeyondItsBoundIsCutWhereItIsReadAndSavedBackCut)
{
    const auto bound = ContentItemDetails::maximumDescriptionLength;
    // Each character here takes two bytes in UTF-8, so a limit that counted bytes would cut this
    // text at half its length. The longer text adds 20,971,520 characters and must come back as
    // exactly this first part.
    const auto within = juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), bound);
    const auto beyond = within + juce::String::repeatedString ("x", 20 * 1024 * 1024);

    for (const auto& [text, expected] : { std::pair (within, within), std::pair (beyond, within) })
    {
        juce::XmlElement element ("Preset");
        element.setAttribute ("desc", text);
        Preset preset;
        ASSERT_TRUE (preset.readXml (&element, manager, true));
        EXPECT_EQ (preset.getDescription(), expected);
        EXPECT_EQ (preset.createXml (manager, false)->getStringAttribute ("desc"), expected);

        juce::ValueTree tree ("Pattern");
        tree.setProperty ("desc", text, nullptr);
        ContentItemDetails details;
        details.readFrom (tree);
        EXPECT_EQ (details.description, expected);
    }
}

TEST_F (PresetXml, RatingOutsideRangeKeepsPreviousRating)
{
    // Ratings run from 1 to 5. For "0", "6" and "x" the earlier 4 stays, while "5" and "1", the
    // ends of the range, replace it.
    const std::pair<const char*, int> cases[] = { { "0", 4 }, { "6", 4 }, { "x", 4 }, { "5", 5 }, { "1", 1 } };

    for (const auto& [text, expected] : cases)
    {
        Preset preset;
        preset.setRating (4);
        juce::XmlElement xml ("Preset");
        xml.setAttribute ("rating", text);
        preset.readXml (&xml, manager, true);
        EXPECT_TRUE (preset.hasRating());
        EXPECT_EQ (preset.getRating(), expected) << text;
    }

    Preset unrated;
    juce::XmlElement xml ("Preset");
    unrated.readXml (&xml, manager, true);
    EXPECT_FALSE (unrated.hasRating());
}

TEST_F (PresetXml, WrongElementClearsOnlyTheValues)
{
    HookPreset preset;
    preset.setName ("Keep");
    preset.addValue (5, "1");

    juce::XmlElement other ("Pattern");
    // The values go even though the element is refused, so a caller that ignores the result does
    // not find old values after a failed read. The name stays, and parametersRead is not called.
    EXPECT_FALSE (preset.readXml (&other, manager, false));
    EXPECT_TRUE (preset.getValues().isEmpty());
    EXPECT_TRUE (preset.getCoveredIndices().isEmpty());
    EXPECT_EQ (preset.getName(), juce::String ("Keep"));
    EXPECT_EQ (preset.parametersReadCalls, 0);

    // Adds a value again, as the refusal above emptied the list; otherwise the null case would
    // prove nothing.
    preset.addValue (5, "1");
    EXPECT_FALSE (preset.readXml (nullptr, manager, false));
    EXPECT_TRUE (preset.getValues().isEmpty());
}

TEST (Preset, SortAndFindValues)
{
    Preset preset;
    // addValue does not replace an entry with the same index, so both entries for 0 survive and
    // the count is 4. Sorting gives 0, 0, 5, 49; which of the two equal indices comes first is not
    // checked.
    preset.addValue (49, "Off");
    preset.addValue (0, "Square");
    preset.addValue (5, "10");
    preset.addValue (0, "Sawtooth");
    preset.sortValues();

    ASSERT_EQ (preset.getValues().size(), 4);
    EXPECT_EQ (preset.getValues()[0]->index, 0);
    EXPECT_EQ (preset.getValues()[1]->index, 0);
    EXPECT_EQ (preset.getValues()[2]->index, 5);
    EXPECT_EQ (preset.getValues()[3]->index, 49);

    EXPECT_EQ (preset.findValue (5).text, juce::String ("10"));
    // An index that is not there gives an entry with index -1 and empty text, so callers test the
    // index.
    EXPECT_EQ (preset.findValue (6).index, -1);
    EXPECT_TRUE (preset.findValue (6).text.isEmpty());

    preset.clearValues();
    EXPECT_TRUE (preset.getValues().isEmpty());
    EXPECT_TRUE (preset.getCoveredIndices().isEmpty());
}
} // namespace

} // namespace PresetTest
