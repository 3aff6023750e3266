#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

/** The small text readers that the pattern and randomizer files share. They
    work on bytes, never trust a length or a count that the text states, and
    stop after as many pieces as a caller can use, so a hostile file costs
    no more than its size to look at. Numbers saturate instead of
    overflowing.

    Pure; any thread. Only the functions returning vectors or strings
    allocate. */
namespace PatternText
{
/** The file's bytes; false (and nothing read) when it is missing,
    unreadable, larger than maximumBytes or no regular file (a FIFO, a
    device, a link to one: RegularFileInput). */
bool readFileBounded (const juce::File& file, juce::int64 maximumBytes, juce::MemoryBlock& bytes);

/** The text's UTF-8 bytes, which live as long as the text. */
std::string_view bytesOf (const juce::String& text) noexcept;

/** The first maximumLines lines, without their line ends ("\n", "\r\n" or
    "\r"); a final line end adds no empty line. */
std::vector<std::string_view> splitLines (std::string_view text, int maximumLines);

/** The first maximumTokens pieces between spaces and tabs. */
std::vector<std::string_view> splitWhitespace (std::string_view line, int maximumTokens);

/** The first maximumTokens pieces between the separator characters; empty
    pieces are kept, an empty text has none. */
std::vector<std::string_view> splitAt (std::string_view text, char separator, int maximumTokens);

/** How many pieces splitAt would find, counting no further than limit. */
int countPieces (std::string_view text, char separator, int limit) noexcept;

/** An integer as juce::String::getIntValue reads one (spaces, a sign, then
    the digits up to the first other character; 0 without digits), clamped
    to low..high whatever the number of digits. */
int readClampedInteger (std::string_view text, int low, int high) noexcept;

/** The hexadecimal digits of the text, every other character skipped, as a
    32-bit value (only the last eight digits count). */
std::uint32_t readHexDigits (std::string_view text) noexcept;

/** True for "true" in any letter case, or an integer other than 0. */
bool readFlag (std::string_view text) noexcept;

/** True when the token is exactly "1", the older text formats' switch. */
bool isOne (std::string_view token) noexcept;

/** Element types are matched without regard to letter case, as every
    reader of the instrument's XML does. */
bool hasType (const juce::ValueTree& tree, const juce::String& type);
/** The first child of the type (letter case ignored); invalid when none. */
juce::ValueTree childOfType (const juce::ValueTree& tree, const juce::String& type);
} // namespace PatternText
