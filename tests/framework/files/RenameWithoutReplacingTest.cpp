/*
 * Checks a move that gives a file a new name only when that name is free. Each case builds a fresh
 * folder with two files and a subfolder, tries one move and compares the names and contents left
 * over, so a lost or overwritten file shows even when the returned bool is right.
 */
#include "framework/files/RenameWithoutReplacing.h"

#include <gtest/gtest.h>

namespace RenameWithoutReplacingTest
{

TEST (RenameWithoutReplacing, MovesOnlyOntoAFreeNameAndNeverLosesEitherFile)
{
    struct Case
    {
        const char* from;
        const char* to;
        bool moved;
        juce::StringArray filesAfter; // name=content, sorted
    };

    // "Bass" to "bass" counts as a free name, which needs a file system that tells case apart. A
    // file's own name and a folder's name both count as taken.
    const Case cases[] = {
        { "Bass", "Deep", true, { "Deep=bass", "Lead=lead" } },
        { "Bass", "bass", true, { "Lead=lead", "bass=bass" } },
        { "Bass", "Lead", false, { "Bass=bass", "Lead=lead" } },
        { "Bass", "Bass", false, { "Bass=bass", "Lead=lead" } },
        { "Missing", "Other", false, { "Bass=bass", "Lead=lead" } },
        { "Bass", "Folder", false, { "Bass=bass", "Lead=lead" } },
    };

    for (const auto& test : cases)
    {
        SCOPED_TRACE (juce::String (test.from) + " -> " + test.to);
        // This only picks an unused name; the folder itself comes from the next call.
        const auto folder = juce::File::createTempFile ("rename-test");
        folder.createDirectory();
        folder.getChildFile ("Bass").replaceWithText ("bass");
        folder.getChildFile ("Lead").replaceWithText ("lead");
        folder.getChildFile ("Folder").createDirectory();

        EXPECT_EQ (RenameWithoutReplacing::move (folder.getChildFile (test.from), folder.getChildFile (test.to)),
                   test.moved);

        juce::StringArray files;
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
            files.add (file.getFileName() + "=" + file.loadFileAsString());
        // Sorting by case puts capitals first, so "Lead" comes before "bass", as the expected
        // lists have it.
        files.sort (false);
        EXPECT_EQ (files.joinIntoString (" "), test.filesAfter.joinIntoString (" "));
        EXPECT_TRUE (folder.getChildFile ("Folder").isDirectory());
        folder.deleteRecursively();
    }
}

} // namespace RenameWithoutReplacingTest
