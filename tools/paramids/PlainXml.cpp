/*
 * Reads a small subset of XML into a tree of elements with their attributes and line numbers.
 * Reader moves one shared position forward through the text: readDocument skips what precedes the
 * root, readElement reads a start tag and its attributes, and readContent reads up to the matching
 * end tag, calling readElement for each child. Text and character data between tags are dropped.
 * Errors leave through fail as a DefinitionError that names the line of the current position, so
 * where position stands at that moment decides which line is reported.
 */
#include "tools/paramids/PlainXml.h"

#include "tools/paramids/DefinitionError.h"

#include <cstdlib>

namespace
{
bool isNameCharacter (char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':'
           || c == '-' || c == '.';
}

bool isSpace (char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Encodes one code point as one to four bytes: 0xE9 gives C3 A9, its top bits in the lead byte and
// the low six in the next. The caller keeps the value at or below 0x10ffff, which four bytes can
// hold.
std::string utf8Of (unsigned long codePoint)
{
    std::string bytes;

    if (codePoint < 0x80)
    {
        bytes += (char) codePoint;
    }
    else if (codePoint < 0x800)
    {
        bytes += (char) (0xc0 | (codePoint >> 6));
        bytes += (char) (0x80 | (codePoint & 0x3f));
    }
    else if (codePoint < 0x10000)
    {
        bytes += (char) (0xe0 | (codePoint >> 12));
        bytes += (char) (0x80 | ((codePoint >> 6) & 0x3f));
        bytes += (char) (0x80 | (codePoint & 0x3f));
    }
    else
    {
        bytes += (char) (0xf0 | (codePoint >> 18));
        bytes += (char) (0x80 | ((codePoint >> 12) & 0x3f));
        bytes += (char) (0x80 | ((codePoint >> 6) & 0x3f));
        bytes += (char) (0x80 | (codePoint & 0x3f));
    }

    return bytes;
}

class Reader
{
public:
    explicit Reader (const std::string& documentText) : text (documentText) {}

    PlainXmlElement readDocument()
    {
        // A UTF-8 byte order mark is skipped, since it is neither whitespace nor markup and would
        // hide the root's '<'.
        if (text.compare (0, 3, "\xef\xbb\xbf") == 0)
            position = 3;

        skipMarkupOutsideElements();

        // Comments are already skipped here. This test must precede the one for "<", which a
        // declaration would also pass.
        if (startsWith ("<!"))
            fail ("document type declarations are not read");

        if (! startsWith ("<"))
            fail ("the document has no root element");

        auto root = readElement();
        skipMarkupOutsideElements();

        if (position != text.size())
            fail ("something follows the root element");

        return root;
    }

private:
    [[noreturn]] void fail (const std::string& message) const
    {
        throw DefinitionError::atLine (lineAt (position), message);
    }

    // Counts from 1 by line feeds, so a CR LF pair counts as one line.
    int lineAt (std::size_t offset) const
    {
        int line = 1;
        for (std::size_t i = 0; i < offset && i < text.size(); ++i)
            if (text[i] == '\n')
                ++line;
        return line;
    }

    // Near the end of the text compare sees only the characters left, so a prefix that no longer
    // fits does not match.
    bool startsWith (const char* prefix) const
    {
        return text.compare (position, std::char_traits<char>::length (prefix), prefix) == 0;
    }

    // Position stays at the opening marker until the terminator is found, so an unterminated
    // comment is reported at the line where it starts.
    void skipPast (const char* terminator, const char* what)
    {
        const auto end = text.find (terminator, position);
        if (end == std::string::npos)
            fail (std::string ("unterminated ") + what);
        position = end + std::char_traits<char>::length (terminator);
    }

    void skipSpace()
    {
        while (position < text.size() && isSpace (text[position]))
            ++position;
    }

    // Whitespace, the declaration, processing instructions and comments.
    void skipMarkupOutsideElements()
    {
        for (;;)
        {
            skipSpace();

            if (startsWith ("<?"))
                skipPast ("?>", "processing instruction");
            else if (startsWith ("<!--"))
                skipPast ("-->", "comment");
            else
                return;
        }
    }

    std::string readName()
    {
        const auto start = position;
        while (position < text.size() && isNameCharacter (text[position]))
            ++position;

        if (position == start)
            fail ("a name is missing");

        return text.substr (start, position - start);
    }

    // Expects position at the '&' and leaves it behind the ';'. The limit of 10 keeps a lone '&'
    // from pairing with a distant ';', yet admits "&#x10ffff;", whose ';' stands at offset 9.
    std::string decodeEntity()
    {
        const auto end = text.find (';', position);
        if (end == std::string::npos || end - position > 10)
            fail ("an '&' that starts no entity");

        const auto entity = text.substr (position + 1, end - position - 1);
        position = end + 1;

        if (entity == "lt")
            return "<";
        if (entity == "gt")
            return ">";
        if (entity == "amp")
            return "&";
        if (entity == "quot")
            return "\"";
        if (entity == "apos")
            return "'";

        if (entity.size() > 1 && entity[0] == '#')
        {
            const bool hexadecimal = entity[1] == 'x';
            const auto digits = entity.substr (hexadecimal ? 2 : 1);
            char* parsedEnd = nullptr;
            // "&#x41;" leaves the digits 41, read in base 16 as 65, the letter A. Unless strtoul
            // stops at the very end, as it does not for "4g", the entity counts as unknown; so
            // does code point 0.
            const auto codePoint = std::strtoul (digits.c_str(), &parsedEnd, hexadecimal ? 16 : 10);

            if (! digits.empty() && *parsedEnd == '\0' && codePoint > 0 && codePoint <= 0x10ffff)
                return utf8Of (codePoint);
        }

        fail ("unknown entity &" + entity + ";");
    }

    std::string readAttributeValue()
    {
        // At the end of the text this reads the string's null terminator, which is no quote, so a
        // missing value fails here.
        const auto quote = text[position];
        if (quote != '"' && quote != '\'')
            fail ("an attribute value must be quoted");

        ++position;
        std::string value;

        for (;;)
        {
            if (position >= text.size())
                fail ("unterminated attribute value");

            const auto c = text[position];

            if (c == quote)
            {
                ++position;
                return value;
            }

            if (c == '<')
                fail ("'<' inside an attribute value");

            if (c == '&')
            {
                // The decoded text goes straight into the value, so a quote written as &quot; does
                // not end it. decodeEntity has already moved past the ';'.
                value += decodeEntity();
                continue;
            }

            value += c;
            ++position;
        }
    }

    PlainXmlElement readElement()
    {
        PlainXmlElement element;
        // Taken before position moves, so the element carries the line of its '<'.
        element.line = lineAt (position);
        ++position; // '<'
        element.tag = readName();

        for (;;)
        {
            const auto before = position;
            skipSpace();

            if (startsWith ("/>"))
            {
                position += 2;
                return element;
            }

            if (startsWith (">"))
            {
                ++position;
                break;
            }

            // An attribute needs whitespace before it: in a="1"b="2" nothing was skipped before b,
            // so position still equals before.
            if (position == before || position >= text.size())
                fail ("malformed start tag <" + element.tag + ">");

            auto name = readName();
            skipSpace();
            if (! startsWith ("="))
                fail ("attribute " + name + " has no value");
            ++position;
            skipSpace();

            // Checked before the value is read, so the error points at the repeated attribute.
            if (element.findAttribute (name) != nullptr)
                fail ("attribute " + name + " is given twice");

            element.attributes.emplace_back (std::move (name), readAttributeValue());
        }

        readContent (element);
        return element;
    }

    void readContent (PlainXmlElement& element)
    {
        for (;;)
        {
            const auto nextTag = text.find ('<', position);
            if (nextTag == std::string::npos)
            {
                // Moves to the end so that the error names the document's last line.
                position = text.size();
                fail ("<" + element.tag + "> is never closed");
            }

            position = nextTag; // text between elements carries nothing here

            // The special forms are tested before the last branch, which takes a remaining '<' as
            // a child's start tag; a declaration in there fails because no name follows the '<'.
            if (startsWith ("<!--"))
            {
                skipPast ("-->", "comment");
            }
            else if (startsWith ("<![CDATA["))
            {
                skipPast ("]]>", "character data");
            }
            else if (startsWith ("<?"))
            {
                skipPast ("?>", "processing instruction");
            }
            else if (startsWith ("</"))
            {
                position += 2;
                const auto name = readName();
                skipSpace();

                if (name != element.tag || ! startsWith (">"))
                    fail ("</" + name + "> does not close <" + element.tag + ">");

                ++position;
                return;
            }
            else
            {
                // readElement returns with position behind the child's end, so the loop goes on
                // with its next sibling.
                element.children.push_back (readElement());
            }
        }
    }

    // Held by reference: the text must outlive the Reader.
    const std::string& text;
    // Never beyond text.size(), which startsWith relies on, because compare throws for a larger
    // start.
    std::size_t position = 0;
};
} // namespace

// The pointer leads into this element and is valid only while its attributes stay unchanged. An
// attribute written as "" gives a pointer to an empty string, unlike a missing one, which gives
// nullptr.
const std::string* PlainXmlElement::findAttribute (const std::string& name) const
{
    for (const auto& attribute : attributes)
        if (attribute.first == name)
            return &attribute.second;

    return nullptr;
}

// Each call uses a fresh Reader, as position is not reset between documents.
PlainXmlElement parsePlainXml (const std::string& text)
{
    return Reader (text).readDocument();
}
