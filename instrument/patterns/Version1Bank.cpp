/*
 * Cuts the text of a bank into one record per pattern by line position alone, and maps record
 * indices to item names and back. The list has numPatterns entries whatever the input, so an index
 * from recordIndexOf is valid for it.
 */
#include "instrument/patterns/Version1Bank.h"

#include "instrument/patterns/PatternText.h"

#include <string>

namespace
{
// The records hold numbers and spaces. Other bytes go: decoded as text, a
// stray byte of a damaged file could become a line end and move every
// later line of the record.
juce::String asciiText (std::string_view line)
{
    std::string kept;

    // A null byte must go too, as the conversion from c_str() below would end there.
    for (const auto character : line)
        if (character > 0 && (unsigned char) character < 0x80)
            kept.push_back (character);

    return juce::String (kept.c_str());
}
} // namespace

namespace Version1Bank
{
juce::StringArray splitRecords (std::string_view text)
{
    const auto lines = PatternText::splitLines (text, numPatterns * linesPerPattern);
    juce::StringArray records;

    for (int k = 0; k < numPatterns; ++k)
    {
        juce::String record;
        const auto first = (size_t) (k * linesPerPattern);
        // In a short file first may lie past the last line; the loop then does not run and the
        // record stays empty.
        const auto end = std::min (lines.size(), first + (size_t) recordLines);

        for (auto i = first; i < end; ++i)
        {
            if (i > first)
                record << "\n";

            record << asciiText (lines[i]);
        }

        records.add (record);
    }

    return records;
}

juce::StringArray readRecords (const juce::File& file)
{
    juce::MemoryBlock bytes;

    // A failed read gives the same number of records, all empty.
    if (! PatternText::readFileBounded (file, maximumFileBytes, bytes))
        return splitRecords ({});

    return splitRecords ({ static_cast<const char*> (bytes.getData()), bytes.getSize() });
}

juce::String itemName (int recordIndex)
{
    return "Pattern " + juce::String (recordIndex + 1);
}

int recordIndexOf (const juce::String& itemName)
{
    const juce::String prefix ("Pattern ");

    if (! itemName.startsWith (prefix))
        return -1;

    const auto number = itemName.substring (prefix.length());

    // At most three digits, so getIntValue cannot overflow.
    if (! number.containsOnly ("0123456789") || number.isEmpty() || number.length() > 3)
        return -1;

    const auto index = number.getIntValue() - 1;
    // "Pattern 1" gives 0; "Pattern 0" gives -1 and is refused.
    return juce::isPositiveAndBelow (index, numPatterns) ? index : -1;
}
} // namespace Version1Bank
