#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <string_view>

/** The XML pattern bank that version 1.6 of the instrument saved
    (".vlptrb"): a "PatternBank" element with one older single-pattern
    "Pattern" element per pattern (Pattern::readLegacyTree).

    Pure; any thread; allocates. */
namespace Version16Bank
{
/** The instrument saved banks of 48 patterns; a file with more children
    than this is no bank of ours and is refused. */
constexpr int maximumPatterns = 1024;
/** A full bank is well under a megabyte; a larger file is refused unread. */
constexpr juce::int64 maximumFileBytes = 8 * 1024 * 1024;

/** The bank tree of the text, every child named: a child without a name is
    called "Pattern <i>" (i counting children from 0), and a name an earlier
    child has (in any letter case, as item names compare) gets " (1)",
    " (2)", ... the first that is free. Invalid for text that is not XML
    (SafeXml), whose root is not "PatternBank" (letter case ignored), or
    that has more than maximumPatterns children or maximumFileBytes bytes. */
juce::ValueTree readBank (std::string_view text);

/** As readBank, for the file; invalid for a missing or unreadable one. */
juce::ValueTree readBankFile (const juce::File& file);

/** The first child named exactly so; invalid when none is. */
juce::ValueTree findPattern (const juce::ValueTree& bank, const juce::String& name);
} // namespace Version16Bank
