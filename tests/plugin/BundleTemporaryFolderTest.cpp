#include "plugin/BundleFixture.h"

#include <sys/stat.h>

#include <set>

namespace BundleTemporaryFolderTest
{

// Each instance of the bundle keeps its temporary files (what the user drags
// out) in a private folder of its own under <temporary folder>/Norvik-<user>/
// "Velmora 2", and removes it when the host releases the instance; a test
// process removes whatever it, the bundles it loads and the tools it starts
// left in the temporary folder.

namespace
{
juce::File productTemporaryFolder()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory)
        .getChildFile ("Norvik-" + juce::SystemStats::getLogonName())
        .getChildFile ("Velmora 2");
}

std::set<juce::String> namesIn (const juce::File& folder)
{
    std::set<juce::String> names;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        names.insert (entry.getFile().getFileName());
    return names;
}

std::set<juce::String> added (const std::set<juce::String>& before, const std::set<juce::String>& after)
{
    std::set<juce::String> names;
    for (const auto& name : after)
        if (before.count (name) == 0)
            names.insert (name);
    return names;
}

bool isOwnPrivateFolder (const juce::File& folder)
{
    struct stat status
    {
    };
    return ::lstat (folder.getFullPathName().toRawUTF8(), &status) == 0 && S_ISDIR (status.st_mode)
           && status.st_uid == ::geteuid() && (status.st_mode & 07777) == S_IRWXU;
}
} // namespace

TEST (BundleTemporaryFolder, EachInstanceHasAPrivateFolderOfItsOwnAndRemovesItWhenReleased)
{
    const auto folder = productTemporaryFolder();
    const auto before = namesIn (folder);

    {
        auto first = loadBuiltBundle();
        auto second = loadBuiltBundle();
        ASSERT_NE (first, nullptr);
        ASSERT_NE (second, nullptr);

        const auto made = added (before, namesIn (folder));
        ASSERT_EQ (made.size(), 2u) << "one folder per instance in " << folder.getFullPathName();
        for (const auto& name : made)
            EXPECT_TRUE (isOwnPrivateFolder (folder.getChildFile (name))) << name;

        // Files that the instance wrote there go with it.
        EXPECT_TRUE (folder.getChildFile (*made.begin()).getChildFile ("Dragged.mid").replaceWithText ("x"));
    }

    EXPECT_EQ (namesIn (folder), before) << "in " << folder.getFullPathName();
}

TEST (BundleTemporaryFolder, ATestProcessLeavesNothingInTheTemporaryFolder)
{
    // This executable once more, loading and releasing the bundle, with a
    // temporary folder of its own to look into afterwards. A sharded run's
    // settings are left out, so that the one test runs.
    const auto temporary = juce::File::getSpecialLocation (juce::File::tempDirectory)
                               .getNonexistentChildFile ("temporary-folder-of-a-test-process", {}, false);
    ASSERT_TRUE (temporary.createDirectory());

    juce::ChildProcess child;
    ASSERT_TRUE (child.start (
        juce::StringArray {
            "env", "-u", "GTEST_TOTAL_SHARDS", "-u", "GTEST_SHARD_INDEX", "TMPDIR=" + temporary.getFullPathName(),
            juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
            "--gtest_filter=BundleTemporaryFolder.EachInstanceHasAPrivateFolderOfItsOwnAndRemovesItWhenReleased" },
        juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    const auto output = child.readAllProcessOutput();
    ASSERT_TRUE (child.waitForProcessToFinish (120000));

    EXPECT_EQ (child.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test.")) << output;

    juce::StringArray left;
    for (const auto& entry : juce::RangedDirectoryIterator (temporary, true, "*", juce::File::findFilesAndDirectories))
        left.add (entry.getFile().getRelativePathFrom (temporary));
    EXPECT_TRUE (left.isEmpty()) << left.joinIntoString (", ");

    temporary.deleteRecursively();
}
} // namespace BundleTemporaryFolderTest
