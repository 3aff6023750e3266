#include "instrument/patterns/Pattern.h"
#include "instrument/patterns/PatternText.h"
#include "instrument/patterns/Version16Bank.h"
#include "instrument/patterns/Version1Bank.h"
#include "instrument/randomizer/RandomizerPreset.h"
#include "support/HostileFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace PatternTextTest
{

using Pieces = std::vector<std::string_view>;

TEST (PatternText, Numbers)
{
    struct Case
    {
        const char* text;
        int value;
    };

    const Case cases[] = {
        { "42", 42 },
        { "  -7x", -7 },
        { "+3", 3 },
        { "", 0 },
        { "abc", 0 },
        { "- 5", 0 },
        { "1e3", 1 },
        { "999999999999999999999999999999", 1000 },
        { "-999999999999999999999999999999", -1000 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PatternText::readClampedInteger (c.text, -1000, 1000), c.value) << c.text;

    EXPECT_EQ (PatternText::readHexDigits ("3-0:b"), 0x30bu);
    EXPECT_EQ (PatternText::readHexDigits ("123456789"), 0x23456789u);

    for (const char* on : { "1", "true", " TRUE ", "-2", "7x" })
        EXPECT_TRUE (PatternText::readFlag (on)) << on;

    for (const char* off : { "0", "", "yes", "truer", "x1" })
        EXPECT_FALSE (PatternText::readFlag (off)) << off;
}

TEST (PatternText, Splitting)
{
    EXPECT_EQ (PatternText::splitLines ("a\r\nb\rc\n\nd\n", 10), (Pieces { "a", "b", "c", "", "d" }));
    EXPECT_EQ (PatternText::splitLines ("a\nb\nc", 2), (Pieces { "a", "b" }));
    EXPECT_EQ (PatternText::splitLines ("", 5), Pieces {});
    EXPECT_EQ (PatternText::splitWhitespace ("  1\t2  3 ", 10), (Pieces { "1", "2", "3" }));
    EXPECT_EQ (PatternText::splitWhitespace ("1 2 3", 2), (Pieces { "1", "2" }));
    EXPECT_EQ (PatternText::splitAt ("a||b|", '|', 10), (Pieces { "a", "", "b", "" }));
    EXPECT_EQ (PatternText::splitAt ("a|b|c", '|', 2), (Pieces { "a", "b" }));
    EXPECT_EQ (PatternText::splitAt ("", '|', 10), Pieces {});
    EXPECT_EQ (PatternText::countPieces ("a||b|", '|', 10), 4);
    EXPECT_EQ (PatternText::countPieces (std::string (1000, '|'), '|', 129), 129);
}

// The legacy banks are read while an instance starts and every pattern list
// reads its folder: a FIFO under a reader's name must not block it, and a
// link to /dev/zero must not be read without end.
TEST (PatternText, EveryPatternReaderRefusesAFifoOrADeviceWithoutWaiting)
{
    struct Reader
    {
        const char* fileName;
        std::function<bool (const juce::File&)> accepts;
    };

    const Reader readers[] = {
        { "Acid.vl2seq", [] (const juce::File& f) { return Pattern().loadFromFile (f); } },
        { "Older.vlptr", [] (const juce::File& f) { return Pattern().loadFromFile (f); } },
        { "Foreign.pat", [] (const juce::File& f) { return Pattern().importForeignText (f); } },
        { "Bank.vl", [] (const juce::File& f) { return Version1Bank::readRecords (f) != Version1Bank::splitRecords ({}); } },
        { "Bank.vlptrb", [] (const juce::File& f) { return Version16Bank::readBankFile (f).isValid(); } },
        { "Wild.vl2rnd", [] (const juce::File& f) { return RandomizerPreset().loadFromFile (f); } },
    };

    const auto folder = juce::File::createTempFile ("velmora-hostile");
    ASSERT_TRUE (folder.createDirectory());

    for (const auto& reader : readers)
        for (const auto kind : HostileFiles::allKinds)
        {
            SCOPED_TRACE (juce::String (reader.fileName) + ", " + HostileFiles::describe (kind));
            const auto file = folder.getChildFile (reader.fileName);
            ASSERT_TRUE (HostileFiles::make (file, kind));
            auto accepted = true;

            EXPECT_TRUE (HostileFiles::finishesWithin (10.0, folder, [&] { accepted = reader.accepts (file); }));
            EXPECT_FALSE (accepted);
        }

    folder.deleteRecursively();
}
} // namespace PatternTextTest
