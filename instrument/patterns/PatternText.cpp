/*
 * Cuts text into pieces and decodes integers, hexadecimal digits and flags from them. The
 * splitters copy no characters: their pieces are views into the caller's bytes, which must outlive
 * them. The decoders report no error; text without digits simply counts as 0. Two lookups by type
 * name serve trees that are already parsed.
 */
#include "instrument/patterns/PatternText.h"

#include "framework/files/RegularFileInput.h"

#include <algorithm>
#include <cstdlib>

namespace PatternText
{
bool readFileBounded (const juce::File& file, juce::int64 maximumBytes, juce::MemoryBlock& bytes)
{
    return RegularFileInput::readAll (file, maximumBytes, bytes).wasOk();
}

std::string_view bytesOf (const juce::String& text) noexcept
{
    // The size leaves out the terminating null, so no piece cut from this view can contain it.
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

std::vector<std::string_view> splitLines (std::string_view text, int maximumLines)
{
    std::vector<std::string_view> lines;
    size_t start = 0;

    // Blank lines stay as empty views, so callers may count on line positions: "a\r\n\nb" gives
    // "a", "" and "b".
    while (start < text.size() && (int) lines.size() < maximumLines)
    {
        auto end = text.find_first_of ("\r\n", start);

        if (end == std::string_view::npos)
            end = text.size();

        lines.push_back (text.substr (start, end - start));

        // Steps onto the '\n' of a "\r\n" pair; without this the pair would count as two line ends
        // and add an empty line.
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
            ++end;

        start = end + 1;
    }

    return lines;
}

std::vector<std::string_view> splitWhitespace (std::string_view line, int maximumTokens)
{
    std::vector<std::string_view> tokens;
    size_t start = 0;

    while ((int) tokens.size() < maximumTokens)
    {
        // Skipping the whole run of blanks first means that no token is ever empty, and that
        // trailing blanks end the loop.
        start = line.find_first_not_of (" \t", start);

        if (start == std::string_view::npos)
            break;

        auto end = line.find_first_of (" \t", start);

        if (end == std::string_view::npos)
            end = line.size();

        tokens.push_back (line.substr (start, end - start));
        start = end;
    }

    return tokens;
}

std::vector<std::string_view> splitAt (std::string_view text, char separator, int maximumTokens)
{
    std::vector<std::string_view> tokens;

    if (text.empty())
        return tokens;

    size_t start = 0;

    while ((int) tokens.size() < maximumTokens)
    {
        const auto end = text.find (separator, start);
        // After a final separator, start equals the text's size, which substr allows: "a," yields
        // "a" and an empty piece.
        tokens.push_back (text.substr (start, end == std::string_view::npos ? std::string_view::npos : end - start));

        if (end == std::string_view::npos)
            break;

        start = end + 1;
    }

    return tokens;
}

int countPieces (std::string_view text, char separator, int limit) noexcept
{
    if (text.empty())
        return 0;

    int count = 1;

    for (auto character : text)
    {
        // Stops scanning once the limit is reached, so a long text costs no more than its first
        // pieces.
        if (count >= limit)
            break;

        if (character == separator)
            ++count;
    }

    return std::min (count, limit);
}

int readClampedInteger (std::string_view text, int low, int high) noexcept
{
    size_t i = 0;

    while (i < text.size() && juce::CharacterFunctions::isWhitespace (text[i]))
        ++i;

    auto negative = false;

    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';

    // Saturates far beyond any int, so that a thousand digits cannot overflow.
    constexpr long long saturation = 1LL << 40;
    long long value = 0;

    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min (value * 10 + (text[i] - '0'), saturation);

    // Clamped while still 64 bits wide, so the cast cannot change the value. Needs low <= high.
    // "-12x" gives -12, "- 5" gives 0.
    return (int) std::clamp (negative ? -value : value, (long long) low, (long long) high);
}

std::uint32_t readHexDigits (std::string_view text) noexcept
{
    std::uint32_t value = 0;

    for (auto character : text)
    {
        // Through unsigned char first, as a byte above 0x7F could otherwise be sign-extended into
        // a huge character code.
        const auto digit = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) character);

        if (digit >= 0)
            value = (value << 4) | (std::uint32_t) digit;
    }

    return value;
}

bool readFlag (std::string_view text) noexcept
{
    const auto start = text.find_first_not_of (" \t\r\n");
    const auto end = text.find_last_not_of (" \t\r\n");

    // The length test also protects std::equal, which reads as many characters of trueWord as word
    // has.
    if (start != std::string_view::npos && end - start + 1 == 4)
    {
        const auto word = text.substr (start, 4);
        constexpr std::string_view trueWord ("true");

        if (std::equal (word.begin(), word.end(), trueWord.begin(),
                        [] (char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; }))
            return true;
    }

    // Clamping to -1..1 keeps every non-zero number non-zero: "25" becomes 1, "-3" becomes -1, and
    // both read as true.
    return readClampedInteger (text, -1, 1) != 0;
}

bool isOne (std::string_view token) noexcept
{
    return token == "1";
}
bool hasType (const juce::ValueTree& tree, const juce::String& type)
{
    return tree.isValid() && tree.getType().toString().equalsIgnoreCase (type);
}

juce::ValueTree childOfType (const juce::ValueTree& tree, const juce::String& type)
{
    for (const auto& child : tree)
        if (hasType (child, type))
            return child;

    return {};
}
} // namespace PatternText
