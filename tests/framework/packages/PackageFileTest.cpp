/*
 * Exercises PackageFile on packages that are built in memory, signed with test keys and written to
 * a temporary folder. The usual path is that makeArchive packs the entries, writeSigned signs and
 * stores them, and a PackageFile opened with a public key is asked for names, streams and the
 * description. A package ends up either open, with unacceptable entries left out of its listing,
 * or closed, and expectClosed holds the one set of answers that every cause of closing must give.
 */
#include "framework/packages/PackageFile.h"

#include "PackageTestKit.h"
#include "framework/packages/PackageLimits.h"

#include <gtest/gtest.h>

namespace PackageFileTest
{

using namespace PackageTestKit;

namespace
{
// ExtraData carries both an attribute and a nested child, so a reader that kept only one level of
// it would be noticed.
const char* const description = "<Package product=\"Velmora 2\" module=\"Presets\" type=\"Synthesis Presets\" "
                                "name=\"Factory\" author=\"Norvik\" organization=\"Norvik\" revision=\"7\">"
                                "<ExtraData colour=\"blue\"><Note text=\"kept whole\"/></ExtraData></Package>";

// The order matters: Bass comes before Acid, so a sorted listing would differ from the stored one,
// and the description sits in the middle, so cutting off the first or last entry would not hide
// it. The 0 makes Acid a stored entry, while the others are deflated, so both ways of reading are
// covered.
juce::MemoryBlock presetArchive()
{
    return makeArchive ({ { "Bass.vl2snt", "<Preset/>" },
                          { "__desc__", description },
                          { "Acid.vl2snt", "<Preset author=\"a\"/>", 0 },
                          { "Leads/Square.vl2snt", "<Preset tags=\"Lead\"/>" } });
}

// A null stream becomes the text "<null>", so a refused entry shows up as a failed comparison
// instead of a crash.
juce::String readAll (std::unique_ptr<juce::InputStream> stream)
{
    return stream == nullptr ? juce::String ("<null>") : stream->readEntireStreamAsString();
}

// Walks with an iterator of its own, so repeated calls start from the first entry again. An empty
// name marks the end.
juce::StringArray iteratedNames (PackageFile& package)
{
    juce::StringArray names;
    PackageFile::EntryIterator iterator (package);

    for (auto name = iterator.next(); name.isNotEmpty(); name = iterator.next())
        names.add (name);

    return names;
}

/** Everything a closed package must answer, whatever name is asked for. */
void expectClosed (PackageFile& package, const juce::String& askedName)
{
    EXPECT_FALSE (package.isOpen());
    EXPECT_EQ (package.getNumEntries(), 0);
    EXPECT_FALSE (package.hasEntry (askedName));
    EXPECT_EQ (package.openEntry (askedName), nullptr);
    EXPECT_TRUE (package.findEntries ("*", true).isEmpty());
    EXPECT_TRUE (iteratedNames (package).isEmpty());

    PackageFile::EntryIterator iterator (package);
    // Starts filled, so the check below proves that nextEntryStream clears the name and does not
    // just leave it alone.
    juce::String name ("not cleared");
    EXPECT_EQ (package.nextEntryStream (iterator, name), nullptr);
    EXPECT_TRUE (name.isEmpty());
    EXPECT_TRUE (package.getDescription().name.isEmpty());
}

// googletest builds a new fixture object for each test, so each one works in a folder of its own
// and leaves no package behind for the next.
class PackageFileTest : public ::testing::Test
{
protected:
    // The file name is fixed, so a second call in the same test reuses it. Tests that need two
    // packages side by side have to write the other under a different name.
    juce::File writeSigned (const juce::MemoryBlock& content, const Keys& keys = ownKeys())
    {
        return folder.write ("Test.nvkpkg", makeSignedPackage (content, keys));
    }

    TemporaryFolder folder;
};
} // namespace

TEST_F (PackageFileTest, SignedPackageListsItsEntriesInStoredOrderWithoutTheDescription)
{
    PackageFile package (writeSigned (presetArchive()), ownKeys().publicKey);

    ASSERT_TRUE (package.isOpen());
    const juce::StringArray expected { "Bass.vl2snt", "Acid.vl2snt", "Leads/Square.vl2snt" };
    EXPECT_EQ (package.findEntries ("*", false), expected);
    EXPECT_EQ (iteratedNames (package), expected);
    EXPECT_EQ (package.getNumEntries(), 3);

    PackageFile::EntryIterator iterator (package);
    juce::StringArray streamedTexts;
    juce::String name;

    // Stopping at the first null stream is enough here only because no entry is damaged. A damaged
    // entry also gives null, but with its name filled in, and would end this loop early.
    while (auto stream = package.nextEntryStream (iterator, name))
        streamedTexts.add (name + "=" + stream->readEntireStreamAsString());

    EXPECT_TRUE (name.isEmpty());
    EXPECT_EQ (streamedTexts, juce::StringArray ({ "Bass.vl2snt=<Preset/>", "Acid.vl2snt=<Preset author=\"a\"/>",
                                                   "Leads/Square.vl2snt=<Preset tags=\"Lead\"/>" }));
}

TEST_F (PackageFileTest, DescriptionIsReadFromItsEntry)
{
    // The description text has no date attribute, yet a date is expected. This moment has to be
    // taken before the package is written and opened, or the comparison below could fail.
    const auto before = juce::Time::getCurrentTime();
    PackageFile package (writeSigned (presetArchive()), ownKeys().publicKey);
    const auto& read = package.getDescription();

    EXPECT_EQ (read.product, "Velmora 2");
    EXPECT_EQ (read.module, "Presets");
    EXPECT_EQ (read.type, "Synthesis Presets");
    EXPECT_EQ (read.name, "Factory");
    EXPECT_EQ (read.author, "Norvik");
    EXPECT_EQ (read.organization, "Norvik");
    EXPECT_EQ (read.revision, 7);
    EXPECT_GE (read.date, before);
    ASSERT_TRUE (read.extraData.isValid());
    EXPECT_EQ (read.extraData.getProperty ("colour").toString(), "blue");
    EXPECT_EQ (read.extraData.getChildWithName ("Note").getProperty ("text").toString(), "kept whole");
}

TEST_F (PackageFileTest, MissingOrUnreadableDescriptionLeavesTheDefaultsAndThePackageOpen)
{
    // Four ways to have no usable description: no such entry, XML that breaks off inside its tag,
    // an empty text, and well-formed elements nested 100 deep. The signature is right in all four,
    // so only the description may suffer.
    const std::vector<std::vector<Entry>> archives {
        { { "A.vl2snt", "a" } },
        { { "A.vl2snt", "a" }, { "__desc__", "<Package name=\"x\"" } },
        { { "A.vl2snt", "a" }, { "__desc__", "" } },
        { { "A.vl2snt", "a" },
          { "__desc__", juce::String::repeatedString ("<a>", 100) + juce::String::repeatedString ("</a>", 100) } },
    };

    for (const auto& entries : archives)
    {
        PackageFile package (writeSigned (makeArchive (entries)), ownKeys().publicKey);

        EXPECT_TRUE (package.isOpen());
        EXPECT_EQ (package.findEntries ("*", false), juce::StringArray ("A.vl2snt"));
        EXPECT_TRUE (package.getDescription().name.isEmpty());
        EXPECT_EQ (package.getDescription().revision, 0);
        EXPECT_FALSE (package.getDescription().extraData.isValid());
    }
}

TEST_F (PackageFileTest, EntryLookupsFollowTheirLetterCaseRules)
{
    PackageFile package (writeSigned (makeArchive ({ { "A.vl2snt", "the item" }, { "__desc__", description } })),
                         ownKeys().publicKey);

    EXPECT_EQ (package.findEntries ("*", false), juce::StringArray ("A.vl2snt"));
    // The description entry is reachable through getDescription() alone: asking for it by its
    // exact name must fail just as it is missing from the listing.
    EXPECT_EQ (package.openEntry ("__desc__"), nullptr);
    EXPECT_FALSE (package.hasEntry ("__desc__"));
    // hasEntry ignores letter case while openEntry wants the stored spelling, so a true answer
    // here does not promise a stream.
    EXPECT_TRUE (package.hasEntry ("a.vl2snt"));
    EXPECT_EQ (package.openEntry ("a.vl2snt"), nullptr);

    juce::String storedName;
    EXPECT_EQ (readAll (package.openEntry ("A.vl2snt", &storedName)), "the item");
    EXPECT_EQ (storedName, "A.vl2snt");
}

TEST_F (PackageFileTest, FindEntriesMatchesWildcardsWithTheGivenCaseRuleAndCount)
{
    PackageFile package (writeSigned (makeArchive ({ { "Main.NVKGUI", "<PluginEditor/>" },
                                                     { "Small.nvkgui", "<PluginEditor/>" },
                                                     { "knob.png", "png" },
                                                     { "__desc__", description } })),
                         ownKeys().publicKey);

    // Matching may ignore case, but the names come back as stored and in stored order, so a count
    // of 1 gives "Main.NVKGUI".
    EXPECT_EQ (package.findEntries ("*.nvkgui", true), juce::StringArray ({ "Main.NVKGUI", "Small.nvkgui" }));
    EXPECT_EQ (package.findEntries ("*.nvkgui", false), juce::StringArray ("Small.nvkgui"));
    EXPECT_EQ (package.findEntries ("*.nvkgui", true, 1), juce::StringArray ("Main.NVKGUI"));
    // A count of 0 or below means no limit. Four entries are stored and three come back, because
    // the description is never counted.
    EXPECT_EQ (package.findEntries ("*", true, 0).size(), 3);
    EXPECT_EQ (package.findEntries ("*", true, -1).size(), 3);
    EXPECT_TRUE (package.findEntries ("__desc__", true).isEmpty());
}

TEST_F (PackageFileTest, SignatureTextWithLeadingZerosUpperCaseAndLineEndStillOpens)
{
    const auto content = presetArchive();
    const auto signature = sign (content, ownKeys());

    // The signature is read as a hexadecimal number, so zeros in front, the case of its digits and
    // white space around it leave its value unchanged.
    for (const auto& text : { "000000" + signature, signature.toUpperCase(), " 00" + signature.toUpperCase() + "\r\n" })
    {
        PackageFile package (folder.write ("Test.nvkpkg", makePackage (content, text)), ownKeys().publicKey);
        EXPECT_TRUE (package.isOpen()) << text;
    }
}

TEST_F (PackageFileTest, PackageSignedWithAnotherKeyIsRefused)
{
    PackageFile package (writeSigned (presetArchive(), otherKeys()), ownKeys().publicKey);
    expectClosed (package, "Bass.vl2snt");

    // The same package opens with the key it was signed with.
    EXPECT_TRUE (PackageFile (writeSigned (presetArchive(), otherKeys()), otherKeys().publicKey).isOpen());
}

TEST_F (PackageFileTest, ChangingAnyByteOfTheContentClosesThePackage)
{
    const auto content = presetArchive();
    const auto package = makeSignedPackage (content, ownKeys());
    // The flips below must hit the signed bytes and not the headers of the outer archive, so the
    // content is first located inside the finished package. That works only while the outer
    // archive stores it uncompressed.
    const auto contentStart = findBytes (package, content);
    ASSERT_GE (contentStart, 0);

    // One bit each in the first, middle and last byte: for a content of 600 bytes these are
    // offsets 0, 300 and 599. Every round starts from a fresh copy, so one flip is tested at a
    // time.
    for (const auto offset :
         { (juce::int64) 0, (juce::int64) content.getSize() / 2, (juce::int64) content.getSize() - 1 })
    {
        auto tampered = package;
        static_cast<juce::uint8*> (tampered.getData())[contentStart + offset] ^= 0x01;

        PackageFile opened (folder.write ("Tampered.nvkpkg", tampered), ownKeys().publicKey);
        expectClosed (opened, "Bass.vl2snt");
    }
}

TEST_F (PackageFileTest, BrokenFilesAndSignaturesAreRefused)
{
    const auto content = presetArchive();
    const auto signature = sign (content, ownKeys());
    const auto valid = makeSignedPackage (content, ownKeys());

    const auto cut = [&valid] (size_t numBytes) { return juce::MemoryBlock (valid.getData(), numBytes); };
    const auto text = [] (const juce::String& s) { return juce::MemoryBlock (s.toRawUTF8(), s.getNumBytesAsUTF8()); };
    // For the cases where the outer archive's own two entries, "hash" and "content", are missing
    // or spelt differently.
    const auto outer = [&] (std::vector<Entry> entries) { return makeArchive (entries); };
    const auto contentText = content.toString();

    juce::BigInteger signatureValue;
    signatureValue.parseString (signature, 16);
    juce::BigInteger modulus;
    // The text form of a key is exponent, comma, modulus, so the modulus is what follows the
    // comma. Adding it to a signature gives another number with the same remainder: with modulus
    // 15, 7 and 22 lead to the same result when raised to any power. Values from the modulus
    // upwards must therefore be refused, or one content would have many accepted signatures.
    modulus.parseString (ownKeys().publicKey.toText().fromFirstOccurrenceOf (",", false, false), 16);

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
    };

    // The rows go from files that are no whole archive, through signature texts that are not a
    // positive hexadecimal number below the modulus, to a genuine signature made for other content
    // and outer entries that are absent. The last row shows that the outer names are matched with
    // their letter case.
    const Case cases[] = {
        { "empty file", {} },
        { "text file", text ("this is no archive") },
        { "first half of a package", cut (valid.getSize() / 2) },
        { "package without its last byte", cut (valid.getSize() - 1) },
        { "empty signature", makePackage (content, "") },
        { "white space as signature", makePackage (content, " \r\n") },
        { "zero signature", makePackage (content, "0") },
        { "zeros as signature", makePackage (content, "0000000000") },
        { "negative signature", makePackage (content, "-" + signature) },
        { "signature with a gap", makePackage (content, signature.substring (0, 10) + " " + signature.substring (10)) },
        { "signature with a letter beyond f", makePackage (content, signature + "g") },
        { "signature at the modulus", makePackage (content, modulus.toString (16)) },
        { "signature plus the modulus", makePackage (content, (signatureValue + modulus).toString (16)) },
        { "overlong signature", makePackage (content, juce::String::repeatedString ("1", 9000)) },
        { "signature of an empty content", makePackage (content, sign ({}, ownKeys())) },
        { "no hash entry", outer ({ { "content", contentText, 0 } }) },
        { "no content entry", outer ({ { "hash", signature } }) },
        { "entries named in another case", outer ({ { "Hash", signature }, { "Content", contentText, 0 } }) },
    };

    for (const auto& testCase : cases)
    {
        // expectClosed does not know which row it is checking, so the trace adds the row's text to
        // any failure reported from inside it.
        SCOPED_TRACE (testCase.what);
        PackageFile package (folder.write ("Broken.nvkpkg", testCase.bytes), ownKeys().publicKey);
        expectClosed (package, "Bass.vl2snt");
    }

    PackageFile missing (folder.getFolder().getChildFile ("Missing.nvkpkg"), ownKeys().publicKey);
    expectClosed (missing, "Bass.vl2snt");

    // A folder exists on disk but is no file, so a check for mere existence would not be enough.
    PackageFile folderAsPackage (folder.getFolder(), ownKeys().publicKey);
    expectClosed (folderAsPackage, "Bass.vl2snt");

    // The bytes are those of a valid package; only the default-made key, which is not valid,
    // closes it. Having no key must never mean that the signature goes unchecked.
    PackageFile withoutKey (folder.write ("Valid.nvkpkg", valid), PackageKey());
    expectClosed (withoutKey, "Bass.vl2snt");
}

TEST_F (PackageFileTest, SignedContentThatIsNoArchiveOpensWithoutEntries)
{
    // 15 is the length of the text without its terminating zero. Whether a package is open depends
    // on its signature, so signed content that cannot be read as an archive gives an open package
    // with no entries.
    const auto content = juce::MemoryBlock ("no archive here", 15);
    PackageFile package (writeSigned (content), ownKeys().publicKey);

    EXPECT_TRUE (package.isOpen());
    EXPECT_EQ (package.getNumEntries(), 0);
    EXPECT_TRUE (package.findEntries ("*", true).isEmpty());
}

TEST_F (PackageFileTest, EntryNamesThatCouldLeaveAFolderAreNeitherListedNorOpened)
{
    // Besides paths that climb out, start at the root or name a drive, the list has forms that
    // would stay inside but are not plain: "./", a doubled slash, a trailing slash and a control
    // character.
    const char* const unsafeNames[] = { "../Escape.vl2snt",
                                        "Leads/../../Escape.vl2snt",
                                        "/etc/Escape.vl2snt",
                                        "Leads\\..\\Escape.vl2snt",
                                        "C:Escape.vl2snt",
                                        "C:/Escape.vl2snt",
                                        "./Escape.vl2snt",
                                        "Leads//Escape.vl2snt",
                                        "Leads/.",
                                        "..",
                                        "Esc\x01ape.vl2snt",
                                        "Leads/" };

    // One acceptable entry among the others shows that bad names are skipped singly and do not
    // close the package.
    std::vector<Entry> entries { { "Safe.vl2snt", "safe" } };

    for (const auto* name : unsafeNames)
        entries.push_back ({ name, "unsafe" });

    PackageFile package (writeSigned (makeArchive (entries)), ownKeys().publicKey);

    ASSERT_TRUE (package.isOpen());
    EXPECT_EQ (package.findEntries ("*", true), juce::StringArray ("Safe.vl2snt"));
    EXPECT_EQ (iteratedNames (package), juce::StringArray ("Safe.vl2snt"));

    // Leaving a name out of the listing is not enough: a caller that already knows the exact
    // stored name must be turned away as well.
    for (const auto* name : unsafeNames)
    {
        SCOPED_TRACE (name);
        EXPECT_FALSE (package.hasEntry (name));
        EXPECT_EQ (package.openEntry (name), nullptr);
    }
}

TEST_F (PackageFileTest, EntryThatDoesNotHoldItsDeclaredSizeIsNotReadButTheRestIs)
{
    // Long and Short both hold 5000 bytes, the first deflated and the second stored. They will
    // claim 100 and 9000 bytes, while Good keeps its true size.
    const auto archive = makeArchive ({ { "Long.vl2snt", juce::String::repeatedString ("x", 5000) },
                                        { "Short.vl2snt", juce::String::repeatedString ("y", 5000), 0 },
                                        { "Good.vl2snt", "good" } });

    // Declared shorter than the data (a deflated stream that would run on)
    // and longer than it (a stored entry that ends early).
    const auto lying = withDeclaredSize (withDeclaredSize (archive, "Long.vl2snt", 100), "Short.vl2snt", 9000);
    // The sizes are altered before signing, so the signature matches and only the check of the
    // entry itself can notice the difference.
    PackageFile package (writeSigned (lying), ownKeys().publicKey);

    ASSERT_TRUE (package.isOpen());
    EXPECT_EQ (package.openEntry ("Long.vl2snt"), nullptr);
    EXPECT_EQ (package.openEntry ("Short.vl2snt"), nullptr);
    EXPECT_EQ (readAll (package.openEntry ("Good.vl2snt")), "good");

    // Walking the entries reports each damaged one by name and goes on.
    PackageFile::EntryIterator iterator (package);
    juce::StringArray walked;

    for (;;)
    {
        juce::String name;
        const auto stream = package.nextEntryStream (iterator, name);

        // The name decides when to stop, not the stream: a damaged entry gives null with its name
        // set, the end gives null with an empty name. Stopping at null would lose Good, which
        // comes after both damaged entries.
        if (name.isEmpty())
            break;

        walked.add (name + (stream == nullptr ? ":damaged" : ":read"));
    }

    EXPECT_EQ (walked, juce::StringArray ({ "Long.vl2snt:damaged", "Short.vl2snt:damaged", "Good.vl2snt:read" }));
}

TEST_F (PackageFileTest, SizesBeyondTheLimitsAreRefused)
{
    const auto archive = makeArchive ({ { "A.vl2snt", "a" }, { "B.vl2snt", "b" }, { "C.vl2snt", "c" } });
    const auto overEntryLimit = (juce::uint32) PackageLimits::maximumEntryBytes + 1;

    // One entry declaring more than an entry may hold is not listed.
    {
        PackageFile package (writeSigned (withDeclaredSize (archive, "B.vl2snt", overEntryLimit)), ownKeys().publicKey);
        ASSERT_TRUE (package.isOpen());
        EXPECT_EQ (package.findEntries ("*", false), juce::StringArray ({ "A.vl2snt", "C.vl2snt" }));
        EXPECT_EQ (package.openEntry ("B.vl2snt"), nullptr);
    }

    // Entries that together declare more than the total leave it closed.
    {
        std::vector<Entry> entries;
        const auto perEntry = (juce::uint32) PackageLimits::maximumEntryBytes;
        // The smallest number of full-size entries whose sum passes the total. With a total of 10
        // and 4 per entry, 10 / 4 + 1 = 3 entries declare 12; with a total of 8 the result is also
        // 3, since 2 entries would only reach the limit and not exceed it.
        const auto needed = (int) (PackageLimits::maximumTotalEntryBytes / perEntry) + 1;

        for (int i = 0; i < needed; ++i)
            entries.push_back ({ "E" + juce::String (i), "e" });

        auto inflated = makeArchive (entries);

        // Only the declared sizes grow, and each entry still holds a single byte, so the test
        // needs no large file. No entry is over its own limit, which leaves the sum as the one
        // reason to refuse.
        for (int i = 0; i < needed; ++i)
            inflated = withDeclaredSize (inflated, "E" + juce::String (i), perEntry);

        PackageFile package (writeSigned (inflated), ownKeys().publicKey);
        // Unlike a single oversized entry, which is just not listed, a sum over the total closes
        // the package as a whole.
        expectClosed (package, "E0");
    }
}

TEST_F (PackageFileTest, EntryStreamsOutliveTheirPackage)
{
    // Declared outside the block so that the package is destroyed before the stream is read. The
    // stream must therefore own or share its data and may not point into the package.
    std::unique_ptr<juce::InputStream> stream;
    {
        PackageFile package (writeSigned (presetArchive()), ownKeys().publicKey);
        stream = package.openEntry ("Leads/Square.vl2snt");
    }

    EXPECT_EQ (readAll (std::move (stream)), "<Preset tags=\"Lead\"/>");
}

} // namespace PackageFileTest
