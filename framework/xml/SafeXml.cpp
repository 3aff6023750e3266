#include "framework/xml/SafeXml.h"

#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_set>

namespace
{
using Byte = unsigned char;

/** The text as the parser would see it: up to the first zero byte, without a
    UTF-8 byte-order mark. */
struct TextSpan
{
    const Byte* start = nullptr;
    size_t numBytes = 0;
};

TextSpan trimText (const char* utf8, size_t numBytes)
{
    if (utf8 == nullptr)
        return {};

    auto* start = reinterpret_cast<const Byte*> (utf8);

    if (const auto* zero = std::memchr (start, 0, numBytes))
        numBytes = (size_t) (static_cast<const Byte*> (zero) - start);

    if (numBytes >= 3 && start[0] == 0xef && start[1] == 0xbb && start[2] == 0xbf)
    {
        start += 3;
        numBytes -= 3;
    }

    return { start, numBytes };
}

juce::Result failAt (const char* why, size_t offset)
{
    return juce::Result::fail (juce::String (why) + " at byte " + juce::String ((juce::int64) offset));
}

/** RFC 3629: every sequence complete, no overlong form, no surrogate, nothing
    above U+10FFFF. Returns the offset of the first bad sequence, or numBytes. */
size_t findMalformedUtf8 (const Byte* bytes, size_t numBytes) noexcept
{
    for (size_t i = 0; i < numBytes;)
    {
        const auto lead = bytes[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        size_t length = 0;
        juce::uint32 codePoint = 0;

        if (lead >= 0xc2 && lead <= 0xdf)
        {
            length = 2;
            codePoint = lead & 0x1fu;
        }
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            length = 3;
            codePoint = lead & 0x0fu;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            length = 4;
            codePoint = lead & 0x07u;
        }
        else
        {
            return i;
        }

        if (numBytes - i < length)
            return i;

        for (size_t k = 1; k < length; ++k)
        {
            const auto next = bytes[i + k];

            if ((next & 0xc0) != 0x80)
                return i;

            codePoint = (codePoint << 6) | (next & 0x3fu);
        }

        const auto overlong = (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
        const auto surrogate = codePoint >= 0xd800 && codePoint <= 0xdfff;

        if (overlong || surrogate || codePoint > 0x10ffff)
            return i;

        i += length;
    }

    return numBytes;
}

/** Walks the text the way JUCE 7.0.5's XmlDocument does (readNextElement,
    readChildElements, readQuotedString, readEntity, skipNextWhiteSpace),
    counting open elements. Wherever the parser would record an error, skip
    ahead differently or take a path that depends on a locale, the walk stops
    with a refusal instead, so that on accepted text both take the same path.
    The walk is a loop, not a recursion; it never reads past the span. */
class NestingScan
{
public:
    explicit NestingScan (TextSpan text) : start (text.start), position (text.start), end (text.start + text.numBytes)
    {
    }

    juce::Result run() { return scanDocument() ? juce::Result::ok() : refusal; }

private:
    bool scanDocument()
    {
        // Prolog: the XML declaration, comments.
        if (! skipSpace (true))
            return false;

        if (atEnd() || *position != '<')
            return refuse ("no document element");

        bool opened = false;

        if (! scanStartTag (opened))
            return false;

        for (int depth = opened ? 1 : 0; depth > 0;)
        {
            if (! skipSpace (false))
                return false;

            if (atEnd())
                return refuse ("an element is not closed");

            if (*position == '<')
            {
                if (peek (1) == '/')
                {
                    // The parser takes any close tag as the current element's
                    // and resumes after the next '>', wherever that is.
                    if (! skipPast (">"))
                        return refuse ("a close tag has no end");

                    --depth;
                }
                else if (startsWith ("<![CDATA["))
                {
                    position += 9;

                    if (! skipPast ("]]>"))
                        return refuse ("unterminated CDATA section");
                }
                else
                {
                    if (! scanStartTag (opened))
                        return false;

                    if (opened && ++depth > SafeXml::maximumDepth)
                        return refuse ("elements nested too deeply");
                }

                continue;
            }

            if (! scanText())
                return false;
        }

        // The parser reads nothing after the document element.
        return true;
    }

    bool atEnd() const noexcept { return position >= end; }

    Byte peek (size_t offset) const noexcept { return offset < (size_t) (end - position) ? position[offset] : 0; }

    bool startsWith (const char* prefix) const noexcept
    {
        const auto length = std::strlen (prefix);
        return (size_t) (end - position) >= length && std::memcmp (position, prefix, length) == 0;
    }

    bool startsWithIgnoringCase (const char* prefix) const noexcept
    {
        const auto length = std::strlen (prefix);

        if ((size_t) (end - position) < length)
            return false;

        for (size_t i = 0; i < length; ++i)
            if (juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) position[i]) != (juce::juce_wchar) prefix[i])
                return false;

        return true;
    }

    /** Moves past the next occurrence of the terminator; false when there is none. */
    bool skipPast (const char* terminator) noexcept
    {
        const auto length = std::strlen (terminator);

        for (auto* p = position; (size_t) (end - p) >= length; ++p)
            if (std::memcmp (p, terminator, length) == 0)
            {
                position = p + length;
                return true;
            }

        return false;
    }

    static bool isSpace (Byte c) noexcept { return c == ' ' || (c >= 9 && c <= 13); }

    static bool isNameCharacter (Byte c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
               || c == ':' || c == '.';
    }

    bool refuse (const char* why)
    {
        refusal = failAt (why, (size_t) (position - start));
        return false;
    }

    /** skipNextWhiteSpace: white space, comments and processing instructions.
        Instructions are allowed only before the document element: after it,
        the parser's text reading does not skip them and can loop for ever. */
    bool skipSpace (bool allowInstructions)
    {
        for (;;)
        {
            while (! atEnd() && isSpace (*position))
                ++position;

            if (startsWith ("<!--"))
            {
                position += 4;

                if (! skipPast ("-->"))
                    return refuse ("unterminated comment");

                continue;
            }

            if (startsWith ("<?"))
            {
                if (! allowInstructions)
                    return refuse ("processing instruction inside the document");

                position += 2;

                if (! skipPast ("?>"))
                    return refuse ("unterminated processing instruction");

                continue;
            }

            return true;
        }
    }

    bool scanName()
    {
        if (atEnd() || ! isNameCharacter (*position))
            return refuse ("name missing");

        const auto* nameStart = position;

        while (! atEnd() && isNameCharacter (*position))
            ++position;

        // Whether a non-ASCII letter continues a name depends on the locale.
        if (! atEnd() && *position >= 0x80)
            return refuse ("non-ASCII character in a name");

        // Every name ends up in JUCE's string pool, whose cost grows with the
        // square of the names it holds.
        names.insert ({ reinterpret_cast<const char*> (nameStart), (size_t) (position - nameStart) });

        if ((int) names.size() > SafeXml::maximumDistinctNames)
            return refuse ("too many different names");

        return true;
    }

    /** From '<' to the end of the start tag; opened tells whether the element
        has content (and is now open) or was an empty tag. */
    bool scanStartTag (bool& opened)
    {
        ++position;

        if (++elements > SafeXml::maximumElements)
            return refuse ("too many elements");

        if (! atEnd() && ! isNameCharacter (*position) && ! skipSpace (false))
            return false;

        if (! scanName())
            return false;

        for (;;)
        {
            if (! skipSpace (false))
                return false;

            if (atEnd())
                return refuse ("a tag is not closed");

            if (*position == '/' && peek (1) == '>')
            {
                position += 2;
                opened = false;
                return true;
            }

            if (*position == '>')
            {
                ++position;
                opened = true;
                return true;
            }

            if (! isNameCharacter (*position))
                return refuse ("unexpected character in a tag");

            if (++attributes > SafeXml::maximumAttributes)
                return refuse ("too many attributes");

            if (! scanName() || ! skipSpace (false))
                return false;

            if (atEnd() || *position != '=')
                return refuse ("attribute without '='");

            ++position;

            if (! skipSpace (false))
                return false;

            if (atEnd() || (*position != '"' && *position != '\''))
                return refuse ("attribute value without quotes");

            if (! scanQuotedValue())
                return false;
        }
    }

    bool scanQuotedValue()
    {
        const auto quote = *position++;

        for (;;)
        {
            if (atEnd())
                return refuse ("unterminated attribute value");

            if (*position == quote)
            {
                ++position;
                return true;
            }

            if (*position == '&')
            {
                if (! scanReference())
                    return false;
            }
            else
            {
                ++position;
            }
        }
    }

    /** A character block up to the next tag, comments inside it skipped. */
    bool scanText()
    {
        for (;;)
        {
            if (atEnd())
                return refuse ("an element is not closed");

            if (*position == '<')
            {
                if (! startsWith ("<!--"))
                    return true;

                position += 4;

                if (! skipPast ("-->"))
                    return refuse ("unterminated comment");
            }
            else if (*position == '&')
            {
                if (! scanReference())
                    return false;
            }
            else
            {
                ++position;
            }
        }
    }

    /** The five predefined entities and character references to a Unicode
        scalar value. Any other name would need a document type declaration,
        and the parser's reading of malformed references skips characters. */
    bool scanReference()
    {
        ++position;

        for (auto* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
            if (startsWithIgnoringCase (name))
            {
                position += std::strlen (name);
                return true;
            }

        if (atEnd() || *position != '#')
            return refuse ("unknown entity");

        ++position;
        const auto hexadecimal = ! atEnd() && (*position == 'x' || *position == 'X');

        if (hexadecimal)
            ++position;

        // The parser's own limits on the digits of a reference.
        const int maximumDigits = hexadecimal ? 8 : 12;
        juce::int64 codePoint = 0;
        int digits = 0;

        for (; ! atEnd() && *position != ';'; ++position)
        {
            const auto value = hexadecimal ? juce::CharacterFunctions::getHexDigitValue (*position)
                                           : (*position >= '0' && *position <= '9' ? *position - '0' : -1);

            if (value < 0 || ++digits > maximumDigits)
                return refuse ("malformed character reference");

            codePoint = juce::jmin<juce::int64> (codePoint * (hexadecimal ? 16 : 10) + value, 0x7fffffff);
        }

        if (atEnd() || digits == 0)
            return refuse ("malformed character reference");

        ++position;

        if (codePoint == 0 || (codePoint >= 0xd800 && codePoint <= 0xdfff) || codePoint > 0x10ffff)
            return refuse ("character reference to no character");

        return true;
    }

    const Byte* const start;
    const Byte* position;
    const Byte* const end;
    juce::Result refusal = juce::Result::ok();
    int elements = 0, attributes = 0;
    std::unordered_set<std::string_view> names;
};

void report (juce::Result* destination, const juce::Result& result)
{
    if (destination != nullptr)
        *destination = result;
}
} // namespace

namespace SafeXml
{
juce::Result check (const char* utf8, size_t numBytes)
{
    const auto text = trimText (utf8, numBytes);

    if (text.numBytes > (size_t) std::numeric_limits<int>::max())
        return juce::Result::fail ("text too long");

    if (const auto bad = findMalformedUtf8 (text.start, text.numBytes); bad != text.numBytes)
        return failAt ("malformed UTF-8", bad);

    return NestingScan (text).run();
}

std::unique_ptr<juce::XmlElement> parse (const char* utf8, size_t numBytes, juce::Result* refusal, Extent extent)
{
    const auto result = check (utf8, numBytes);
    report (refusal, result);

    if (result.failed())
        return {};

    const auto text = trimText (utf8, numBytes);
    juce::XmlDocument document (
        juce::String::fromUTF8 (reinterpret_cast<const char*> (text.start), (int) text.numBytes));
    auto element = document.getDocumentElement (extent == Extent::outerElementOnly);

    if (element == nullptr)
        report (refusal, juce::Result::fail ("not well-formed XML"));

    return element;
}

std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, juce::Result* refusal, Extent extent,
                                             RegularFileInput::Status* fileStatus)
{
    juce::MemoryBlock bytes;
    const auto read = RegularFileInput::readAll (file, maximumFileBytes, bytes, fileStatus);

    if (read.failed())
    {
        report (refusal, read);
        return {};
    }

    return parse (static_cast<const char*> (bytes.getData()), bytes.getSize(), refusal, extent);
}

std::unique_ptr<juce::XmlElement> parseBinary (const void* data, size_t numBytes, juce::Result* refusal)
{
    // copyXmlToBinary's layout: magic, text length (counting its final zero
    // byte), text. getXmlFromBinary reads min (length, what is there).
    constexpr juce::uint32 magic = 0x21324356;
    constexpr size_t headerBytes = 8;

    if (data == nullptr || numBytes <= headerBytes || juce::ByteOrder::littleEndianInt (data) != magic)
    {
        report (refusal, juce::Result::fail ("not an XML state block"));
        return {};
    }

    const auto declaredLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (declaredLength <= 0)
    {
        report (refusal, juce::Result::fail ("empty XML state block"));
        return {};
    }

    const auto length = juce::jmin (numBytes - headerBytes, (size_t) declaredLength);

    // A host's state is bounded as a file is (a 200 MB one took 103 s and
    // 3.66 GB to parse); the length counts the text's final zero byte.
    if ((juce::int64) length > maximumFileBytes + 1)
    {
        report (refusal, juce::Result::fail ("state too large: " + juce::String ((juce::int64) length)
                                             + " bytes, at most " + juce::String (maximumFileBytes)));
        return {};
    }

    return parse (static_cast<const char*> (data) + headerBytes, length, refusal);
}
} // namespace SafeXml
