#pragma once

#include <juce_core/juce_core.h>

#include <string_view>

/** The plain-text pattern bank that version 1.0 of the instrument saved
    (".vl"): 128 patterns, each a block of 18 lines of which the first 17 are
    the pattern's record (Pattern's version-1.0 record reader) and the 18th
    separates it from the next.

    Pure; any thread; allocates. */
namespace Version1Bank
{
constexpr int numPatterns = 128;
constexpr int linesPerPattern = 18;
constexpr int recordLines = 17;
/** A full bank is a few tens of kilobytes; a larger file is not read. */
constexpr juce::int64 maximumFileBytes = 1024 * 1024;

/** The 128 records of the bank text, each its lines joined by "\n": a block
    that the text cuts short keeps the lines it has, one that starts past
    the end is empty. Text beyond the last block is not looked at, and
    bytes that are no ASCII character are dropped. */
juce::StringArray splitRecords (std::string_view text);

/** The records of the bank file; 128 empty records when the file is
    missing, unreadable or larger than maximumFileBytes. */
juce::StringArray readRecords (const juce::File& file);

/** "Pattern 1" .. "Pattern 128" for records 0 .. 127. */
juce::String itemName (int recordIndex);
/** The record an item name stands for; -1 for a name of no record. */
int recordIndexOf (const juce::String& itemName);
} // namespace Version1Bank
