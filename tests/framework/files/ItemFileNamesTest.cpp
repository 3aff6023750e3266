/*
 * Checks the rules that turn an item's name into a file name and a file name into a path. The
 * cleaning function, the legality check and the path builder are tested against one another: a
 * name is legal just when cleaning leaves it unchanged and not empty, and the path builder gives
 * an empty file for a name that cleaning would alter. Nothing here touches the disk, as the folder
 * serves only to form paths.
 */
#include "framework/files/ItemFileNames.h"

#include <gtest/gtest.h>

namespace ItemFileNamesTest
{

TEST (ItemFileNames, MakeLegalKeepsWhatAFileNameMayHold)
{
    struct Case
    {
        juce::String name;
        juce::String legal;
    };

    // Separators go first, then dots and spaces at the ends: "../../etc/passwd" becomes
    // "....etcpasswd" and then "etcpasswd". Dots inside a name would stay.
    const Case cases[] = {
        { "Bass", "Bass" },
        { "Bass #2, @home; 50% (1)", "Bass #2, @home; 50% (1)" },
        { juce::String (juce::CharPointer_UTF8 ("B\xc3\xa4sse")),
          juce::String (juce::CharPointer_UTF8 ("B\xc3\xa4sse")) },
        { "../../etc/passwd", "etcpasswd" },
        { "..", "" },
        { ".", "" },
        { "...", "" },
        { " . ", "" },
        { ".hidden", "hidden" },
        { "Bass.", "Bass" },
        { "  Bass  ", "Bass" },
        { "A/B\\C:D*E?F\"G<H>I|J", "ABCDEFGHIJ" },
        { "Tab\there\nnewline\x7f", "Tabherenewline" },
        { "C:\\Presets\\Bass", "CPresetsBass" },
        { "/", "" },
        { "", "" },
    };

    for (const auto& testCase : cases)
    {
        EXPECT_EQ (ItemFileNames::makeLegal (testCase.name), testCase.legal) << testCase.name;
        EXPECT_EQ (ItemFileNames::isLegal (testCase.name),
                   testCase.name == testCase.legal && testCase.legal.isNotEmpty())
            << testCase.name;
    }
}

TEST (ItemFileNames, MakeLegalCutsLongNamesOnACharacterBoundary)
{
    const juce::String twoByteCharacter (juce::CharPointer_UTF8 ("\xc3\xa4"));
    // One byte plus 150 characters of two bytes makes 301 bytes. Whole characters always add up to
    // an odd length here, so the even maximum falls inside a character, which has to go entirely;
    // hence one byte less than the maximum.
    const auto longName = "a" + juce::String::repeatedString (twoByteCharacter, 150);
    const auto legal = ItemFileNames::makeLegal (longName);

    EXPECT_EQ ((int) legal.getNumBytesAsUTF8(), ItemFileNames::maximumNameBytes - 1);
    EXPECT_TRUE (longName.startsWith (legal));

    // A cut that ends on a space or a dot does not keep it.
    const auto spaced = juce::String::repeatedString ("b", ItemFileNames::maximumNameBytes - 1) + " tail";
    EXPECT_EQ (ItemFileNames::makeLegal (spaced),
               juce::String::repeatedString ("b", ItemFileNames::maximumNameBytes - 1));
}

TEST (ItemFileNames, FileInFolderIsADirectChildOrNothing)
{
    const juce::File folder ("/home/user/.config/Norvik/Velmora 2/Presets");

    EXPECT_EQ (ItemFileNames::fileInFolder (folder, "Bass", ".vl2snt"), folder.getChildFile ("Bass.vl2snt"));
    EXPECT_EQ (ItemFileNames::fileInFolder (folder, "Bass (1)", ".vl2snt"), folder.getChildFile ("Bass (1).vl2snt"));

    // A bad name is refused, not repaired: "../Bass" must not quietly become the file of "Bass".
    for (const juce::String name : { "", "..", "../Bass", "Sub/Bass", "/etc/Bass", " Bass", ".Bass", "Bass." })
        EXPECT_EQ (ItemFileNames::fileInFolder (folder, name, ".vl2snt"), juce::File()) << name;

    // An extension needs its leading dot and something legal after it, or it could lead out of the
    // folder as a name could.
    for (const juce::String extension : { "", ".", "vl2snt", "./x", ".vl2/snt", ".a b" })
        EXPECT_EQ (ItemFileNames::fileInFolder (folder, "Bass", extension), juce::File()) << extension;

    EXPECT_EQ (ItemFileNames::fileInFolder (juce::File(), "Bass", ".vl2snt"), juce::File());
}

} // namespace ItemFileNamesTest
