/*
 * Checks how a key pair is stored as two files and read back: permissions, overwriting, and
 * refusal of content that is no key. Every test gets its own uniquely named temporary folder,
 * while the generated pair is shared by the whole process.
 */
#include "tools/packager/KeyFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace KeyFilesTest
{

namespace
{
class KeyFilesTest : public ::testing::Test
{
protected:
    // Only the path is made here, not the folder, so the tests that call writePair also show that
    // it creates a missing folder.
    KeyFilesTest()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("velmora-keyfiles-test-" + juce::Uuid().toString()))
    {
    }

    ~KeyFilesTest() override { folder.deleteRecursively(); }

    static PackageKeyPair pair()
    {
        // The pair is generated on the first call and then reused, as finding RSA primes is slow.
        // Callers get copies and can compare against the same texts each time.
        static const auto keys = []
        {
            PackageKeyPair made;
            KeyPairMaker::make (KeyPairMaker::minimumModulusBits, made);
            return made;
        }();
        return keys;
    }

    juce::File folder;
};
} // namespace

TEST_F (KeyFilesTest, WritesThePrivateHalfForItsOwnerOnlyAndReadsBothBack)
{
    ASSERT_TRUE (KeyFiles::writePair (folder, pair(), false).wasOk());

    struct stat status
    {
    };
    const auto privateFile = folder.getChildFile (KeyFiles::privateKeyFileName);
    ASSERT_EQ (::stat (privateFile.getFullPathName().toRawUTF8(), &status), 0);
    // The mask drops the file-type bits of st_mode and leaves the permissions: read and write for
    // the owner, nothing for group or others.
    EXPECT_EQ (status.st_mode & 0777, 0600u);

    PackageKey publicKey;
    juce::RSAKey privateKey;
    ASSERT_TRUE (KeyFiles::readPublicKey (folder.getChildFile (KeyFiles::publicKeyFileName), publicKey).wasOk());
    ASSERT_TRUE (KeyFiles::readPrivateKey (privateFile, privateKey).wasOk());
    EXPECT_EQ (publicKey.toText(), pair().publicKeyText);
    EXPECT_EQ (privateKey.toString(), pair().privateKeyText);
    // Exactly two files means that no temporary file stays beside the keys.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false).size(), 2);
}

TEST_F (KeyFilesTest, NeverReplacesAKeyUnlessAsked)
{
    ASSERT_TRUE (KeyFiles::writePair (folder, pair(), false).wasOk());
    const auto privateFile = folder.getChildFile (KeyFiles::privateKeyFileName);
    const auto kept = privateFile.loadFileAsString();

    // These texts have the shape of keys, two hexadecimal numbers with a comma between, but were
    // never generated. They only need to differ from pair().
    PackageKeyPair other { "3,1" + juce::String::repeatedString ("0", 40) + "1",
                           "5,1" + juce::String::repeatedString ("0", 40) + "1" };
    EXPECT_TRUE (KeyFiles::writePair (folder, other, false).failed());
    EXPECT_EQ (privateFile.loadFileAsString(), kept);

    ASSERT_TRUE (KeyFiles::writePair (folder, other, true).wasOk());
    EXPECT_EQ (privateFile.loadFileAsString().trim(), other.privateKeyText);
}

TEST_F (KeyFilesTest, RefusesFilesThatHoldNoKey)
{
    folder.createDirectory();
    const auto file = folder.getChildFile ("key");

    // "3,4" parses as two numbers and must still be refused. The last text is two characters
    // longer than maximumKeyFileBytes, so it tests the size limit.
    for (const juce::String text : { juce::String(), juce::String ("not a key"), juce::String ("3,4"),
                                     "3," + juce::String::repeatedString ("f", KeyFiles::maximumKeyFileBytes) })
    {
        file.replaceWithText (text);
        PackageKey publicKey;
        juce::RSAKey privateKey;
        EXPECT_TRUE (KeyFiles::readPublicKey (file, publicKey).failed()) << text.substring (0, 20);
        EXPECT_TRUE (KeyFiles::readPrivateKey (file, privateKey).failed()) << text.substring (0, 20);
    }

    PackageKey publicKey;
    EXPECT_TRUE (KeyFiles::readPublicKey (folder.getChildFile ("missing"), publicKey).failed());
}

} // namespace KeyFilesTest
