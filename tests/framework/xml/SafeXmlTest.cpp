/*
 * Feeds XML text to SafeXml and checks what it refuses, what it accepts and what the parsed tree
 * then holds. Small builders make texts of an exact depth or count, so the two tables of cases can
 * sit on either side of each bound. Other tests pass through JUCE's own writer and parser, to show
 * that written documents survive the check and that accepted random markup stays within the depth
 * bound. The last ones enter by the other ways in: binary blocks, files and the outer element
 * alone. A refusal shows as a null element, with the reason in an optional result.
 */
#include "framework/xml/SafeXml.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace SafeXmlTest
{

namespace
{
std::string repeated (const std::string& piece, int count)
{
    std::string result;
    for (int i = 0; i < count; ++i)
        result += piece;
    return result;
}

// The outermost element counts as level 1, as in depthOf: nested (2) gives "<a><a></a></a>", two
// levels.
std::string nested (int depth)
{
    return repeated ("<a>", depth) + repeated ("</a>", depth);
}

/** A root with the children, each with the attributes "a0" ... : the names
    are the same in every child. */
std::string document (int children, int attributesPerChild)
{
    std::string child = "<e";

    for (int i = 0; i < attributesPerChild; ++i)
        child += " a" + std::to_string (i) + "=\"1\"";

    // The root counts as an element too: document (2, 1) has three elements, two attributes and
    // three distinct names (r, e and a0). A caller who wants exactly n elements passes n - 1.
    return "<r>" + repeated (child + "/>", children) + "</r>";
}

/** One element with the attributes, each of another name. */
std::string distinctNames (int attributes)
{
    // The tag's name is one more distinct name: distinctNames (2) gives "<r n0="1" n1="1"/>",
    // which holds three.
    std::string text = "<r";

    for (int i = 0; i < attributes; ++i)
        text += " n" + std::to_string (i) + "=\"1\"";

    return text + "/>";
}

juce::Result checkText (const std::string& text)
{
    return SafeXml::check (text.data(), text.size());
}

/** Levels of elements in a parsed tree, the element itself being level 1. */
int depthOf (const juce::XmlElement& element)
{
    // An element without children gives 0 + 1 = 1. JUCE keeps text as a child element, so text
    // adds a level here as well: "<a>t</a>" gives 2.
    int deepest = 0;
    for (auto* child : element.getChildIterator())
        deepest = std::max (deepest, depthOf (*child));
    return deepest + 1;
}
} // namespace

TEST (SafeXml, RefusesWhatWouldHangOrCrashTheParser)
{
    struct Case
    {
        const char* what;
        std::string text;
    };

    // The sizes come from the bounds, so these cases follow when a bound changes. With the root
    // counted, maximumElements children make one element too many, and maximumDistinctNames
    // attributes one name too many. In the case with empty siblings each "<a/>" closes itself and
    // each "<b>" stays open, so the depth is maximumDepth + 1; a count that lost a level at an
    // empty element would miss it.
    const Case cases[] = {
        // Thirty thousand levels overflow an 8 MB stack inside the parser.
        { "deep nesting", nested (30000) },
        { "deep without closing tags", repeated ("<a>", 30000) },
        { "one level too deep", nested (SafeXml::maximumDepth + 1) },
        { "deep through empty siblings", "<r>" + repeated ("<a/><b>", SafeXml::maximumDepth) + "</r>" },
        // Continuation bytes after '&' in a value make the parser loop for ever.
        { "stray continuation bytes after '&'", "<a b=\"&\x89\xbb\x93\"/>" },
        { "thirteen bytes", "<a b=\"&\xa3\x89</&\xcf" },
        { "lone continuation byte", "<a b=\"\x80\"/>" },
        { "truncated sequence", "<a b=\"\xe2\x82\"/>" },
        { "truncated at the end", "<a b=\"x\"/>\xf0\x9f" },
        { "overlong slash", "<a b=\"\xc0\xaf\"/>" },
        { "overlong three-byte form", "<a b=\"\xe0\x80\xaf\"/>" },
        { "encoded surrogate", "<a b=\"\xed\xa0\x80\"/>" },
        { "beyond U+10FFFF", "<a b=\"\xf4\x90\x80\x80\"/>" },
        { "byte that starts nothing", "<a b=\"\xff\"/>" },
        { "invalid UTF-8 in text", "<a>\xf8\x88\x80\x80\x80</a>" },
        // A processing instruction before text makes the parser loop for ever.
        { "instruction inside the document", "<a> <?x?>t</a>" },
        { "instruction inside a tag", "<a <?x?> b=\"1\"/>" },
        { "document type declaration", "<!DOCTYPE a [<!ENTITY e \"<b><b>\">]><a>&e;</a>" },
        { "unknown entity", "<a b=\"&nbsp;\"/>" },
        { "entity without semicolon", "<a>&amp</a>" },
        { "reference to character 0", "<a b=\"&#0;\"/>" },
        { "reference to a surrogate", "<a b=\"&#xD800;\"/>" },
        { "reference beyond U+10FFFF", "<a b=\"&#x110000;\"/>" },
        { "reference with a letter", "<a b=\"&#12a;\"/>" },
        { "reference without digits", "<a b=\"&#x;\"/>" },
        { "unquoted value", "<a b=1/>" },
        { "unterminated value", "<a b=\"1/>" },
        { "attribute without value", "<a b/>" },
        { "unterminated tag", "<a b=\"1\"" },
        { "unclosed element", "<a><b/>" },
        { "unterminated comment", "<a><!-- x</a>" },
        { "unterminated CDATA", "<a><![CDATA[ x</a>" },
        { "close tag without end", "<a></a" },
        { "non-ASCII letter in a name", "<a\xc3\xa9/>" },
        { "no element", "just text" },
        { "empty", "" },
        // The parser's string pool takes time with the square of the names it
        // holds, and every element and attribute costs memory.
        { "one element too many", document (SafeXml::maximumElements, 0) },
        { "attributes beyond the bound", document (SafeXml::maximumAttributes / 8 + 1, 8) },
        { "one name too many", distinctNames (SafeXml::maximumDistinctNames) },
        { "a million names", distinctNames (1000000) },
    };

    for (const auto& c : cases)
    {
        // The check is asked on its own first, so a text it lets through is reported before the
        // parser gets to see it.
        const auto result = checkText (c.text);
        EXPECT_TRUE (result.failed()) << c.what;
        EXPECT_EQ (SafeXml::parse (c.text.data(), c.text.size()), nullptr) << c.what;
    }
}

TEST (SafeXml, AcceptsWhatTheFormatsAndTheirWritersUse)
{
    struct Case
    {
        const char* what;
        std::string text;
        // Shows that the element returned is the document's own, whatever declaration, comment or
        // byte-order mark comes before it.
        const char* rootTag;
    };

    // The cases at the bounds use the same builders as the refusals, one step lower:
    // maximumElements - 1 children and the root make exactly maximumElements, and the names are
    // counted in the same way. The division by 8 rounds down, so the attributes never exceed their
    // bound.
    const Case cases[] = {
        { "declaration, comments, attributes",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- a map -->\n<MidiControlMap name='Velmora 2'>"
          "<assign CC=\"7\" param=\"Cutoff\"/><!-- x --></MidiControlMap>",
          "MidiControlMap" },
        { "deepest allowed", nested (SafeXml::maximumDepth), "a" },
        { "UTF-8 text and values", "<a b=\"Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb9\">\xc3\xa9t\xc3\xa9</a>", "a" },
        { "the five entities in any case", "<a b=\"&amp;&LT;&gt;&quot;&apos;\">&amp;</a>", "a" },
        { "character references", "<a b=\"&#233;&#x1F3B9;&#10;&#x0010FFFF;\">&#1;</a>", "a" },
        { "CDATA with markup inside", "<a><![CDATA[<b><b><b>]]></a>", "a" },
        { "markup characters inside values", "<a b=\"</a><c>\" c='\"' d=\"'/>\"/>", "a" },
        { "space around names", "< a b = \"1\" ></a >", "a" },
        { "byte-order mark", "\xef\xbb\xbf<a/>", "a" },
        { "markup after the document element is not read", "<a/> <<< &bogus; </b>", "a" },
        { "as many elements as allowed", document (SafeXml::maximumElements - 1, 0), "r" },
        { "as many attributes as allowed", document (SafeXml::maximumAttributes / 8, 8), "r" },
        { "as many names as allowed", distinctNames (SafeXml::maximumDistinctNames - 1), "r" },
    };

    for (const auto& c : cases)
    {
        juce::Result refusal = juce::Result::ok();
        const auto element = SafeXml::parse (c.text.data(), c.text.size(), &refusal);
        // Comes before the assertion, which leaves the test at once, so the reason for a refusal
        // is still printed.
        EXPECT_TRUE (refusal.wasOk()) << c.what << ": " << refusal.getErrorMessage();
        ASSERT_NE (element, nullptr) << c.what;
        EXPECT_EQ (element->getTagName(), c.rootTag) << c.what;
    }
}

TEST (SafeXml, EverythingTheWriterProducesReadsBackUnchanged)
{
    // Values with every kind of character the program can hold: the writer
    // turns controls and non-ASCII characters into references.
    juce::String awkward;
    // Starts at 1, since character 0 would end the string. The range takes in the controls, the
    // quotes and the markup characters, which the writer has to escape.
    for (juce::juce_wchar c = 1; c < 0x300; ++c)
        awkward << juce::String::charToString (c);
    // Adds a noncharacter near the end of the 16-bit range and a character beyond it.
    awkward << juce::String::charToString (0xfffe) << juce::String::charToString (0x1f3b9);

    juce::XmlElement root ("PluginState");
    root.setAttribute ("application", "Velmora 2");
    auto* level = &root;
    // The root is level 1, so the loop starts at 2 and the tree ends exactly at the deepest level
    // allowed. Each new element belongs to its parent; level only points at the latest one.
    for (int depth = 2; depth <= SafeXml::maximumDepth; ++depth)
    {
        level = level->createNewChildElement ("Level" + juce::String (depth));
        level->setAttribute ("value", awkward);
    }
    // The parser reads a carriage return in text as a line feed, by design.
    level->addTextElement (awkward.removeCharacters ("\r"));

    // One format breaks and indents the lines, the other writes none, so white space between
    // elements must not change the tree either way.
    for (const auto& format : { juce::XmlElement::TextFormat(), juce::XmlElement::TextFormat().singleLine() })
    {
        const auto text = root.toString (format);
        const auto element = SafeXml::parse (text.toRawUTF8(), text.getNumBytesAsUTF8());
        ASSERT_NE (element, nullptr);
        // With false, the order of the attributes has to match as well.
        EXPECT_TRUE (element->isEquivalentTo (&root, false));
    }
}

TEST (SafeXml, AcceptedTextNeverNestsDeeperInTheParserThanCounted)
{
    // Random markup from the characters that steer the parser: whatever the
    // check lets through must parse (or be refused by the parser) without
    // nesting deeper than the bound. Seeded, so a failure repeats.
    const char* pieces[] = { "<",    ">",    "/",     "a",     " ",       "=",   "\"",       "'",     "&",
                             ";",    "#",    "x",     "!--",   "-->",     "?",   "![CDATA[", "]]>",   "<a>",
                             "</a>", "<a/>", "&amp;", "&#65;", "<b c=\"", "\">", "\xc3\xa9", "<?x?>", "\n" };
    juce::Random random (20240611);
    int accepted = 0;

    for (int iteration = 0; iteration < 20000; ++iteration)
    {
        std::string text = "<r>";
        const auto numPieces = 1 + random.nextInt (60);
        for (int i = 0; i < numPieces; ++i)
            text += pieces[random.nextInt ((int) std::size (pieces))];
        // About half the texts go without this closing tag, so unfinished documents reach the
        // check too.
        if (random.nextBool())
            text += "</r>";

        if (checkText (text).failed())
            continue;

        ++accepted;
        // Calls JUCE's parser directly, so the depth measured is the one the parser itself builds.
        // A null element means that the parser refused the text, which is allowed here.
        const auto element = juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));
        if (element != nullptr)
            EXPECT_LE (depthOf (*element), SafeXml::maximumDepth) << text;
    }

    EXPECT_GT (accepted, 100); // the table of pieces must reach the parser, not just the check
}

TEST (SafeXml, BinaryBlocksAreReadLikeTheProcessorsOwnFormat)
{
    juce::XmlElement state ("PluginState");
    state.setAttribute ("application", "Velmora 2");
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (state, block);

    const auto element = SafeXml::parseBinary (block.getData(), block.getSize());
    ASSERT_NE (element, nullptr);
    EXPECT_TRUE (element->isEquivalentTo (&state, false));

    // Bytes after the declared length (a wrapper's trailer) are not read.
    auto withTrailer = block;
    // Ten bytes: two that are not valid UTF-8 and the eight of " trailer", without the terminator.
    // Were they read as part of the text, the block would be refused.
    withTrailer.append ("\xff\xfe trailer", 10);
    EXPECT_NE (SafeXml::parseBinary (withTrailer.getData(), withTrailer.getSize()), nullptr);

    // Built by hand, because the writer would turn characters outside ASCII into references and
    // could not produce these stray bytes.
    const auto hostile = std::string ("<PluginState application=\"Velmora 2\" x=\"&\x89\xbb\x93\"/>");
    juce::MemoryOutputStream stream;
    stream.writeInt (0x21324356);
    // The length declared here takes in the zero byte written after the text.
    stream.writeInt ((int) hostile.size() + 1);
    stream.write (hostile.data(), hostile.size());
    stream.writeByte (0);

    juce::Result refusal = juce::Result::ok();
    EXPECT_EQ (SafeXml::parseBinary (stream.getData(), stream.getDataSize(), &refusal), nullptr);
    // A block whose header is not recognised gives null as well, so the message is what shows that
    // the text was reached and refused for its bytes.
    EXPECT_TRUE (refusal.getErrorMessage().contains ("UTF-8")) << refusal.getErrorMessage();

    // Eight bytes are just the two integers at the front, with no text behind them. The next two
    // cases are a null pointer with a size that claims data, and 22 bytes of plain text in no such
    // format.
    EXPECT_EQ (SafeXml::parseBinary (block.getData(), 8), nullptr);
    EXPECT_EQ (SafeXml::parseBinary (nullptr, 100), nullptr);
    EXPECT_EQ (SafeXml::parseBinary ("definitely not a state", 22), nullptr);
}

TEST (SafeXml, FilesAreReadAsBytes)
{
    // Gives an unused name without creating anything there, so the name can become a folder.
    const auto folder = juce::File::createTempFile ("safexml");
    folder.createDirectory();
    const auto good = folder.getChildFile ("good.xml");
    const auto bad = folder.getChildFile ("bad.xml");
    good.replaceWithText ("<MidiControlMap name=\"x\"/>");
    const std::string hostile = "<MidiControlMap name=\"&\x89\xbb\x93\"/>";
    // Written as raw bytes: going through a juce::String could change the invalid sequence before
    // it reached the file.
    bad.replaceWithData (hostile.data(), hostile.size());

    EXPECT_NE (SafeXml::parseFile (good), nullptr);
    juce::Result refusal = juce::Result::ok();
    // These expectations do not leave the test when they fail, so the folder is still deleted at
    // the end.
    EXPECT_EQ (SafeXml::parseFile (bad, &refusal), nullptr);
    EXPECT_TRUE (refusal.failed());
    EXPECT_EQ (SafeXml::parseFile (folder.getChildFile ("missing.xml")), nullptr);
    EXPECT_EQ (SafeXml::parseFile (folder), nullptr);
    folder.deleteRecursively();
}

TEST (SafeXml, OuterElementOnlyStillChecksTheWholeText)
{
    const std::string whole =
        "<Preset name=\"Warm\"><Parameters><param name=\"Cutoff\" value=\"1\"/></Parameters></Preset>";
    const auto outer = SafeXml::parse (whole.data(), whole.size(), nullptr, SafeXml::Extent::outerElementOnly);
    ASSERT_NE (outer, nullptr);
    EXPECT_EQ (outer->getStringAttribute ("name"), "Warm");
    // The attributes of the outer element are kept, while Parameters and what it holds are left
    // out.
    EXPECT_EQ (outer->getNumChildElements(), 0);

    // The parser alone would give the outer element of these; the check
    // still reads them through and refuses them.
    for (const std::string text : { std::string ("<Preset name=\"Warm\"><Parameters><param name=\"Cutoff\""),
                                    std::string ("<Preset name=\"Warm\"><a><b></b>"),
                                    std::string ("<Preset name=\"Warm\"><p v=\"\xc3\x28\"/></Preset>") })
    {
        // The first text ends inside a tag, and the second leaves a and Preset open. In the third,
        // \xc3 needs a continuation byte from 0x80 to 0xbf, and 0x28 is not one. Each fault lies
        // after the outer tag, so a check that stopped there would accept all three.
        EXPECT_EQ (SafeXml::parse (text.data(), text.size(), nullptr, SafeXml::Extent::outerElementOnly), nullptr)
            << text;
    }
}

} // namespace SafeXmlTest
