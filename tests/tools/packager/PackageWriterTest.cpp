/*
 * Takes folders of files through collection, signing and writing, then opens the result with
 * PackageFile to see that nothing was lost. Collection turns a source folder into an ordered list
 * of named entries, and writing turns such a list and a private key into one package file. The
 * tests cover the order and choice of entries, the folders and entries that are refused, identical
 * output for identical input, and what remains after a failed write. Keys are generated once and
 * shared; folders are made afresh for each test.
 */
#include "tools/packager/PackageWriter.h"

#include "framework/packages/PackageFile.h"
#include "tools/packager/KeyPairMaker.h"

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

namespace PackageWriterTest
{

namespace
{
struct TestKeys
{
    PackageKey publicKey;
    juce::RSAKey privateKey;
};

// Both halves are parsed from one generated pair, so packages signed with the private key open
// with the public one. The static is built on the first call and keeps the slow generation to one
// run.
const TestKeys& testKeys()
{
    static const auto keys = []
    {
        PackageKeyPair texts;
        KeyPairMaker::make (KeyPairMaker::minimumModulusBits, texts);
        return TestKeys { PackageKey::fromText (texts.publicKeyText), juce::RSAKey (texts.privateKeyText) };
    }();
    return keys;
}

// Packages are written under root and files to be packed lie in root/source, so a written package
// is never collected as input.
class PackageWriterTest : public ::testing::Test
{
protected:
    PackageWriterTest()
        : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("velmora-writer-test-" + juce::Uuid().toString())),
          source (root.getChildFile ("source"))
    {
        source.createDirectory();
    }

    ~PackageWriterTest() override { root.deleteRecursively(); }

    // Parent folders are created first, so that a path such as "Leads/Square.vl2snt" can be
    // written straight away.
    void addFile (const juce::String& relativePath, const juce::String& text) const
    {
        const auto file = source.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
    }

    // The outcome goes out through the parameter, so a test can check it apart from the names,
    // which are in the order of collection.
    juce::StringArray collectedNames (juce::Result& result) const
    {
        std::vector<PackageWriter::Entry> entries;
        result = PackageWriter::collectFolder (source, entries);
        juce::StringArray names;

        for (const auto& entry : entries)
            names.add (entry.name);

        return names;
    }

    juce::File root;
    juce::File source;
};
} // namespace

TEST_F (PackageWriterTest, CollectsVisibleFilesByRelativePathSortedIgnoringCase)
{
    // Hidden files and everything in hidden folders are left out, with one exception: ".filter"
    // directly in the source folder is kept, while "Leads/.filter" is not. Ignoring case puts
    // "bass" before "Leads"; a plain byte order would put it after.
    addFile ("bass.vl2snt", "b");
    addFile ("Acid.vl2snt", "a");
    addFile ("Leads/Square.vl2snt", "s");
    addFile ("__desc__", "<Package name=\"n\"/>");
    addFile (".gitkeep", "");
    addFile (".cache/Hidden.vl2snt", "h");
    addFile ("Leads/.Hidden.vl2snt", "h");
    addFile (".filter", "<Filter/>");
    addFile ("Leads/.filter", "<Filter/>");

    auto result = juce::Result::ok();
    const auto names = collectedNames (result);

    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ (names,
               juce::StringArray ({ ".filter", "Acid.vl2snt", "bass.vl2snt", "Leads/Square.vl2snt", "__desc__" }));
}

TEST_F (PackageWriterTest, RefusesFoldersItCouldNotPackFaithfully)
{
    struct Case
    {
        const char* what;
        // The preparation is a function because it must run after the source folder has been
        // emptied for its case, not while the table is built.
        std::function<void()> prepare;
    };

    const Case cases[] = {
        { "an empty folder", [] {} },
        { "only hidden files", [this] { addFile (".gitkeep", ""); } },
        { "two names equal ignoring case",
          [this]
          {
              addFile ("Bass.vl2snt", "1");
              addFile ("bass.vl2snt", "2");
          } },
        { "a backslash in a name", [this] { addFile ("Leads\\Square.vl2snt", "s"); } },
        { "a colon in a name", [this] { addFile ("C:Square.vl2snt", "s"); } },
        { "a description that is not XML", [this] { addFile ("__desc__", "<Package name="); } },
        { "a symbolic link",
          [this]
          {
              addFile ("Bass.vl2snt", "b");
              ASSERT_EQ (::symlink ("/etc/hostname", source.getChildFile ("Link.vl2snt").getFullPathName().toRawUTF8()),
                         0);
          } },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.what);
        // Each case starts from an empty folder; a file left from an earlier case could cause the
        // refusal by itself and hide a missing check.
        source.deleteRecursively();
        source.createDirectory();
        testCase.prepare();

        auto result = juce::Result::ok();
        collectedNames (result);
        EXPECT_TRUE (result.failed());
    }

    std::vector<PackageWriter::Entry> entries;
    // A folder that does not exist is an error, not an empty collection.
    EXPECT_TRUE (PackageWriter::collectFolder (root.getChildFile ("missing"), entries).failed());
}

// The loader reads the first description entry as the skin's main one, so the
// description whose root is PluginEditor goes first, whatever its name; an
// include named before it (as "inc" is before "PluginEditor") must not.
TEST_F (PackageWriterTest, WritesTheSkinsMainDescriptionFirstAndRefusesASkinWithNoneOrTwo)
{
    const auto main = "<PluginEditor gui_ver=\"10021\"><Panel/></PluginEditor>";
    const auto part = "<Part><Panel/></Part>";

    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, const char*>> files;
        juce::StringArray expectedNames;
        // A part of the expected error message; an empty string marks a case that must succeed.
        const char* refusal;
    };

    // In the second case "A.nvkgui" would sort first, yet "b.nvkgui" leads because its root
    // matches in any letter case. In the third, "broken.nvkgui" starts like a main description but
    // does not parse, so it does not count as one.
    const Case cases[] = {
        { "an include named before the main description",
          { { "inc.nvkgui", part }, { "PluginEditor.nvkgui", main }, { "a.png", "png" } },
          { "PluginEditor.nvkgui", "a.png", "inc.nvkgui" },
          "" },
        { "a main description whose root is written in other letters",
          { { "b.nvkgui", "<plugineditor><Panel/></plugineditor>" }, { "A.nvkgui", part } },
          { "b.nvkgui", "A.nvkgui" },
          "" },
        { "only includes", { { "inc.nvkgui", part }, { "broken.nvkgui", "<PluginEditor" } }, {}, "PluginEditor" },
        { "two main descriptions", { { "one.nvkgui", main }, { "two.nvkgui", main } }, {}, "one.nvkgui, two.nvkgui" },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.what);
        source.deleteRecursively();
        source.createDirectory();

        for (const auto& [name, text] : testCase.files)
            addFile (name, text);

        std::vector<PackageWriter::Entry> entries;
        const auto result = PackageWriter::collectSkinFolder (source, entries);

        if (juce::String (testCase.refusal).isNotEmpty())
        {
            EXPECT_TRUE (result.failed());
            EXPECT_TRUE (result.getErrorMessage().contains (testCase.refusal)) << result.getErrorMessage();
            // A refused folder has no entry order to compare.
            continue;
        }

        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        juce::StringArray names;

        for (const auto& entry : entries)
            names.add (entry.name);

        EXPECT_EQ (names, testCase.expectedNames);
    }
}

TEST_F (PackageWriterTest, WritesAPackageThatOpensWithTheMatchingKeyAndHoldsEveryFile)
{
    addFile ("Bass.vl2snt", "<Preset tags=\"Bass\"/>");
    // Nine thousand bytes of repeated text give the compressor something to shrink, unlike the
    // tiny files beside it.
    addFile ("Leads/Square.vl2snt", juce::String::repeatedString ("<Preset/>", 1000));
    addFile ("__desc__", "<Package name=\"Factory\" revision=\"4\"/>");

    // Level 0 stores without compressing. Both rounds write to the same target, so the second also
    // replaces an existing package.
    for (const auto compression : { 0, PackageWriter::defaultCompressionLevel })
    {
        std::vector<PackageWriter::Entry> entries;
        ASSERT_TRUE (PackageWriter::collectFolder (source, entries).wasOk());

        // The "out" folder does not exist before the first round, so write has to create it.
        const auto target = root.getChildFile ("out/Factory.nvkpkg");
        const auto written = PackageWriter::write (entries, testKeys().privateKey, target, compression);
        ASSERT_TRUE (written.wasOk()) << written.getErrorMessage();

        PackageFile package (target, testKeys().publicKey);
        ASSERT_TRUE (package.isOpen());
        EXPECT_EQ (package.getDescription().name, "Factory");
        EXPECT_EQ (package.getDescription().revision, 4);
        // The description is read through getDescription and is not listed among the entries,
        // which is why the loop below skips it too.
        EXPECT_EQ (package.findEntries ("*", false), juce::StringArray ({ "Bass.vl2snt", "Leads/Square.vl2snt" }));

        for (const auto& entry : entries)
            if (entry.name != "__desc__")
                EXPECT_EQ (package.openEntry (entry.name)->readEntireStreamAsString(), entry.data.toString());
    }
}

TEST_F (PackageWriterTest, SameEntriesAndKeyGiveTheSameFile)
{
    addFile ("Bass.vl2snt", "<Preset/>");
    std::vector<PackageWriter::Entry> entries;
    ASSERT_TRUE (PackageWriter::collectFolder (source, entries).wasOk());

    const auto first = root.getChildFile ("first.nvkpkg");
    const auto second = root.getChildFile ("second.nvkpkg");
    ASSERT_TRUE (PackageWriter::write (entries, testKeys().privateKey, first).wasOk());
    ASSERT_TRUE (PackageWriter::write (entries, testKeys().privateKey, second).wasOk());

    EXPECT_TRUE (first.hasIdenticalContentTo (second));

    // Nothing of the moment of writing is stored: the time stamps are fixed.
    juce::ZipFile outer (first);
    // The package is itself a zip archive with two entries at its outer level. 1980 is the first
    // year a zip time stamp can hold.
    ASSERT_EQ (outer.getNumEntries(), 2);
    for (int i = 0; i < outer.getNumEntries(); ++i)
        EXPECT_EQ (outer.getEntry (i)->fileTime.getYear(), 1980);
}

TEST_F (PackageWriterTest, FailedWriteLeavesTheEarlierPackageWhole)
{
    const auto target = root.getChildFile ("Factory.nvkpkg");
    // These entries are built by hand and never pass through collectFolder, so the refusals below
    // must come from write itself.
    std::vector<PackageWriter::Entry> good { { "Bass.vl2snt", juce::MemoryBlock ("b", 1) } };
    ASSERT_TRUE (PackageWriter::write (good, testKeys().privateKey, target).wasOk());
    juce::MemoryBlock before;
    target.loadFileAsData (before);

    // The first list has a name that climbs out of the package; the second has two names that
    // differ only in letter case.
    const std::vector<std::vector<PackageWriter::Entry>> refused {
        { { "../Bass.vl2snt", juce::MemoryBlock ("b", 1) } },
        { { "Bass.vl2snt", juce::MemoryBlock ("b", 1) }, { "BASS.vl2snt", juce::MemoryBlock ("c", 1) } },
    };

    for (const auto& entries : refused)
        EXPECT_TRUE (PackageWriter::write (entries, testKeys().privateKey, target).failed());

    // A default-constructed key holds no numbers to sign with, so a good list is refused as well.
    EXPECT_TRUE (PackageWriter::write (good, juce::RSAKey(), target).failed());

    juce::MemoryBlock after;
    target.loadFileAsData (after);
    EXPECT_EQ (after, before);
    // The search is not recursive and counts files only, so the source folder does not matter: the
    // target is alone, with no partial file next to it.
    EXPECT_EQ (root.findChildFiles (juce::File::findFiles, false).size(), 1);
}

} // namespace PackageWriterTest
