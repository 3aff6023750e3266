/*
 * Checks that an entry is read in full when its size fits the caller's bound, and refused when it
 * is too large, missing or longer than it declares. Archives come from makeArchive, one of them
 * patched by withDeclaredSize, and readEntry opens a new ZipFile over the archive for each read.
 */
#include "framework/packages/ZipEntryBytes.h"

#include "PackageTestKit.h"

#include <gtest/gtest.h>

namespace ZipEntryBytesTest
{

using namespace PackageTestKit;

namespace
{
bool readEntry (const juce::MemoryBlock& archive, const juce::String& name, juce::int64 maximumBytes,
                juce::MemoryBlock& bytes)
{
    // The stream refers to the archive without copying it. A name that is not found becomes index
    // -1, which goes to read unchanged.
    juce::MemoryInputStream stream (archive, false);
    juce::ZipFile zip (stream);
    return ZipEntryBytes::read (zip, zip.getIndexOfFileName (name), maximumBytes, bytes);
}
} // namespace

TEST (ZipEntryBytes, ReadsAnEntryOfExactlyItsDeclaredSizeWithinTheBound)
{
    const auto text = juce::String::repeatedString ("0123456789", 1000);
    const auto archive = makeArchive ({ { "deflated", text, 9 }, { "stored", text, 0 }, { "empty", "", 0 } });
    juce::MemoryBlock bytes;

    for (const auto* name : { "deflated", "stored" })
    {
        EXPECT_TRUE (readEntry (archive, name, 10000, bytes)) << name;
        EXPECT_EQ (bytes.toString(), text) << name;

        // Stale bytes go in first, so the size of 0 below shows that a refused read empties the
        // buffer. The bound of 9999 is one byte short of the text.
        bytes.append ("left over", 9);
        EXPECT_FALSE (readEntry (archive, name, 9999, bytes)) << name;
        EXPECT_EQ (bytes.getSize(), 0u) << name;
    }

    EXPECT_TRUE (readEntry (archive, "empty", 0, bytes));
    EXPECT_EQ (bytes.getSize(), 0u);
    EXPECT_FALSE (readEntry (archive, "missing", 10000, bytes));
}

TEST (ZipEntryBytes, RefusesAnEntryThatExpandsBeyondWhatItDeclares)
{
    // A megabyte of zeros deflates to about a kilobyte; declared as 64 bytes
    // it would otherwise be read to its end.
    const auto zeros = juce::String::repeatedString ("0", 1024 * 1024);
    const auto archive = withDeclaredSize (makeArchive ({ { "bomb", zeros, 9 } }), "bomb", 64);
    // Confirms that the megabyte really was compressed. The declared 64 bytes lie within the bound
    // of 1024 used below, so the refusal has to come from the data and not from the declared size.
    ASSERT_LT (archive.getSize(), 16384u);

    juce::MemoryBlock bytes;
    EXPECT_FALSE (readEntry (archive, "bomb", 1024, bytes));
    EXPECT_EQ (bytes.getSize(), 0u);
}

} // namespace ZipEntryBytesTest
