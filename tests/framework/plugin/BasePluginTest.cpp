/*
 * Runs TestPlugin without the adapter and checks what BasePlugin sets up: its folders, developer
 * mode and log, build info string, and start-up defaults. Tests that touch folders set the
 * product's identity and the scratch roots first and call initialise() afterwards, because folder
 * choice and developer mode are settled there. Only tests that need an editor or start-up values
 * go on to startUp(), through StartedPlugin. Several tests prepare the disk beforehand, with a
 * marker file, a commit folder or a planted link, and then look at which path the plug-in chose.
 */
#include "support/TestPlugin.h"

#include <gtest/gtest.h>
#include <juce_cryptography/juce_cryptography.h>

#include <climits>
#include <cstdlib>
#include <regex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace BasePluginTest
{

namespace
{
const char* definitions = R"(<PluginParameters application="TestProduct">
  <group name="Synthesis">
    <param name="Cutoff" index="0" type="float" min="0" max="100" value="25" auto="1"/>
    <param name="Waveform" index="1" type="enum" enum="Square;Sawtooth" value="Sawtooth" auto="1"/>
  </group>
  <group name="General Settings">
    <param name="Processing Quality" index="2" type="enum" enum="Draft;Normal;High;Ultra" value="Normal"/>
    <param name="Latency Maker" index="3" type="float" affectLatency="1"/>
  </group>
</PluginParameters>)";

/** A plug-in started the way the adapter starts it, but without an adapter. */
struct StartedPlugin
{
    // Runs configure before the roots are set and before initialise(), so that a test can still
    // change values such as commitId that the folder lookup reads.
    explicit StartedPlugin (std::function<void (TestPlugin&)> configure = {})
        : plugin (std::make_unique<TestPlugin> (definitions))
    {
        // The default argument is an empty std::function, and calling that would throw
        // std::bad_function_call.
        if (configure)
            configure (*plugin);
        plugin->getFolders().setRoots (folders.roots);
        plugin->initialise();
        plugin->startUp();
    }

    // Shuts the plug-in down before deleting its editor. The members then go in reverse order, so
    // the plug-in is destroyed while its scratch folders still exist.
    ~StartedPlugin()
    {
        plugin->shutDown();
        plugin->deleteEditor();
    }

    ScratchFolders folders;
    std::unique_ptr<TestPlugin> plugin;
};

// Hashes the UTF-8 bytes of the text without a terminator and returns 32 lower-case hex digits.
juce::String md5Of (const juce::String& text)
{
    return juce::MD5 (text.toUTF8()).toHexString();
}
} // namespace

TEST (BasePluginFolders, UserDataLivesUnderMakerAndProductOrItsCommitSubfolder)
{
    {
        // No ABC1234 folder exists under the product folder at this point, so user data stays in
        // the plain product folder even though a commit id is set.
        StartedPlugin started ([] (TestPlugin& p) { p.commitId = "ABC1234"; });
        const auto expected = started.folders.roots.userDataRoot.getChildFile ("Norvik/Test Product");
        EXPECT_EQ (started.plugin->getFolders().getFolder ("UserData"), expected);
        EXPECT_EQ (started.plugin->getFolders().getFolder ("UserStore"), expected.getChildFile ("UserStore"));
        EXPECT_TRUE (expected.getChildFile ("UserStore").isDirectory());
        // An unregistered name yields an empty File rather than an error.
        EXPECT_EQ (started.plugin->getFolders().getFolder ("Nothing"), juce::File());
    }

    ScratchFolders folders;
    // The same commit id now selects the subfolder, because it is already there when initialise()
    // looks for it.
    folders.roots.userDataRoot.getChildFile ("Norvik/Test Product/ABC1234").createDirectory();
    TestPlugin plugin (definitions);
    plugin.commitId = "ABC1234";
    plugin.getFolders().setRoots (folders.roots);
    plugin.initialise();
    EXPECT_EQ (plugin.getFolders().getFolder ("UserData"),
               folders.roots.userDataRoot.getChildFile ("Norvik/Test Product/ABC1234"));
}

TEST (BasePluginFolders, TheProductNamesTheMakerFolders)
{
    ScratchFolders folders;
    TestPlugin plugin (definitions);
    plugin.makerName = "Other Maker";
    plugin.productName = "Other Product";
    plugin.getFolders().setRoots (folders.roots);
    plugin.initialise();

    EXPECT_EQ (plugin.getFolders().getFolder ("UserData"),
               folders.roots.userDataRoot.getChildFile ("Other Maker/Other Product"));
    EXPECT_EQ (plugin.getFolders().getFolder ("AppData"),
               folders.roots.appDataRoot.getChildFile ("Other Maker/Other Product"));
    // Temporary folders leave out the maker: the path is the temporary root, then the product,
    // then a folder for the instance.
    EXPECT_EQ (plugin.getFolders().getTemporaryFolder().getParentDirectory(),
               folders.roots.temporaryRoot.getChildFile ("Other Product"));
}

TEST (BasePluginFolders, RegisterFolderKeepsTheFirstEntry)
{
    StartedPlugin started;
    auto& plugin = *started.plugin;
    const auto first = started.folders.root.getChildFile ("first");
    EXPECT_TRUE (plugin.getFolders().registerFolder ("Extra", first, true));
    EXPECT_TRUE (first.isDirectory());
    // A repeated name is refused with false, and the path registered first stays in force.
    EXPECT_FALSE (plugin.getFolders().registerFolder ("Extra", started.folders.root.getChildFile ("second"), true));
    EXPECT_EQ (plugin.getFolders().getFolder ("Extra"), first);
}

TEST (BasePluginFolders, EachInstanceHasItsOwnTemporaryFolderRemovedWithIt)
{
    // Both instances share the same roots and so the same product folder; only the last path level
    // keeps them apart. Destroying the first must therefore not remove that shared parent.
    ScratchFolders folders;
    auto first = std::make_unique<TestPlugin> (definitions);
    auto second = std::make_unique<TestPlugin> (definitions);
    for (auto* plugin : { first.get(), second.get() })
    {
        plugin->getFolders().setRoots (folders.roots);
        plugin->initialise();
    }

    const auto firstFolder = first->getFolders().getTemporaryFolder();
    const auto secondFolder = second->getFolders().getTemporaryFolder();
    EXPECT_NE (firstFolder, secondFolder);
    EXPECT_TRUE (firstFolder.isDirectory());

    first.reset();
    EXPECT_FALSE (firstFolder.exists());
    EXPECT_TRUE (secondFolder.isDirectory());
}

namespace
{
// What the checks of a private folder look at, read without following a link.
bool isOwnPrivateFolder (const juce::File& folder)
{
    struct stat status
    {
    };
    // lstat describes a link itself, so a link to a directory fails S_ISDIR. The mask 07777 keeps
    // the set-id and sticky bits besides the nine permission bits, so only exactly 0700 passes:
    // 0750 fails, and so does 01700.
    return ::lstat (folder.getFullPathName().toRawUTF8(), &status) == 0 && S_ISDIR (status.st_mode)
           && status.st_uid == ::geteuid() && (status.st_mode & 07777) == S_IRWXU;
}

// Resolves the links in a path so that two paths can be compared by where they really lead. If
// realpath fails, for instance because nothing exists there, the file comes back unchanged.
juce::File realPath (const juce::File& file)
{
    char resolved[PATH_MAX] = {};
    return ::realpath (file.getFullPathName().toRawUTF8(), resolved) != nullptr ? juce::File (resolved) : file;
}
} // namespace

// Puts one unsuitable thing where the plug-in would place its temporary folder, either at the
// per-user root or at the product folder inside it. The plug-in must then settle on a private
// folder somewhere else, leave the planted thing in place, and remove its own folder when it is
// destroyed.
TEST (BasePluginFolders, TheTemporaryFolderIsPrivateAndNeverReachedThroughALink)
{
    struct Case
    {
        const char* planted;
        bool atRoot; // the per-user root, or the product folder inside it
        bool needsSuperUser;
    };
    const Case cases[] = {
        { "link", true, false },         { "link", false, false },         { "open mode", true, false },
        { "open mode", false, false },   { "group mode", false, false },   { "file", false, false },
        { "foreign owner", true, true }, { "foreign owner", false, true },
    };

    for (const auto& c : cases)
    {
        const juce::String what = juce::String (c.planted) + (c.atRoot ? " at the root" : " at the product folder");
        // Giving a folder to another owner needs super-user rights, so these cases are reported
        // and skipped for an ordinary user.
        if (c.needsSuperUser && ::geteuid() != 0)
        {
            std::cout << "skipped without super-user rights: " << what << std::endl;
            continue;
        }

        ScratchFolders folders;
        const auto root = folders.roots.temporaryRoot;
        // With the plant one level down, the root itself is made private, so that the product
        // folder is the only reason to turn this path down.
        if (! c.atRoot)
        {
            root.createDirectory();
            ::chmod (root.getFullPathName().toRawUTF8(), S_IRWXU);
        }
        const auto planted = c.atRoot ? root : root.getChildFile ("Test Product");
        // The link's target is a private folder of the same user. It would pass every check on its
        // own, which leaves the link as the sole ground for refusal.
        const auto elsewhere = folders.root.getChildFile ("elsewhere");
        elsewhere.createDirectory();
        ::chmod (elsewhere.getFullPathName().toRawUTF8(), S_IRWXU);

        const juce::String kind (c.planted);
        if (kind == "link")
            ASSERT_TRUE (elsewhere.createSymbolicLink (planted, false)) << what;
        else if (kind == "file")
            ASSERT_TRUE (planted.replaceWithText ("planted")) << what;
        else
        {
            ASSERT_TRUE (planted.createDirectory()) << what;
            // The mode is set with chmod because the umask can strip bits when a folder is
            // created. A foreign-owned folder gets 0700, so that it differs from an acceptable one
            // by its owner alone.
            const auto mode = kind == "open mode" ? 0777 : kind == "group mode" ? 0750 : S_IRWXU;
            ::chmod (planted.getFullPathName().toRawUTF8(), (mode_t) mode);
            if (kind == "foreign owner")
                ASSERT_EQ (::chown (planted.getFullPathName().toRawUTF8(), 65534, 65534), 0) << what;
        }

        // Declared outside the block so that the path can still be checked after the plug-in's
        // destructor has run.
        juce::File temporary;
        {
            TestPlugin plugin (definitions);
            plugin.getFolders().setRoots (folders.roots);
            plugin.initialise();
            temporary = plugin.getFolders().getTemporaryFolder();

            EXPECT_TRUE (isOwnPrivateFolder (temporary)) << what << ": " << temporary.getFullPathName();
            // Both sides are resolved first, since a plain comparison would miss a path that
            // reaches elsewhere through a link.
            EXPECT_FALSE (realPath (temporary).isAChildOf (realPath (elsewhere))) << what;
            EXPECT_FALSE (temporary.isAChildOf (planted)) << what;
            // The file proves that the folder can be written to, and it means the clean-up below
            // has to remove a folder that is not empty.
            EXPECT_TRUE (temporary.getChildFile ("scratch").replaceWithText ("x")) << what;
        }

        // The instance cleans up what it made and nothing else.
        EXPECT_FALSE (temporary.exists()) << what;
        // Anything written through the planted link would turn up here.
        EXPECT_EQ (elsewhere.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0) << what;
        // The plant may be a file, a folder or a link, so each kind is asked for; any one of them
        // shows that it was left alone.
        EXPECT_TRUE (planted.existsAsFile() || planted.isDirectory() || planted.isSymbolicLink()) << what;
    }
}

TEST (BasePluginFolders, AMissingTemporaryRootIsMadePrivate)
{
    ScratchFolders folders;
    TestPlugin plugin (definitions);
    plugin.getFolders().setRoots (folders.roots);
    plugin.initialise();

    const auto temporary = plugin.getFolders().getTemporaryFolder();
    EXPECT_EQ (temporary.getParentDirectory(), folders.roots.temporaryRoot.getChildFile ("Test Product"));
    // All three levels have to be private, not just the innermost folder that the plug-in hands
    // out.
    for (auto folder : { folders.roots.temporaryRoot, temporary.getParentDirectory(), temporary })
        EXPECT_TRUE (isOwnPrivateFolder (folder)) << folder.getFullPathName();
}

// Developer mode depends on a file named superpowers in the product's user data folder whose text
// is the expected digest. Hex digits may be in either case, but one extra newline is enough to
// refuse it. The branch name master rules the mode out whatever its case, even with a matching
// file.
TEST (BasePluginDeveloperMode, NeedsANonMasterBranchAndTheExactDigest)
{
    const auto digest = md5Of ("a developer pass phrase of forty-six characters");

    struct Case
    {
        const char* branch;
        juce::String marker;
        bool markerExists;
        bool expected;
    };
    const Case cases[] = {
        { "feature/x", digest, true, true },
        { "feature/x", digest.toUpperCase(), true, true },
        { "feature/x", digest + "\n", true, false },
        { "feature/x", "", false, false },
        { "feature/x", md5Of ("something else"), true, false },
        { "master", digest, true, false },
        { "Master", digest, true, false },
    };

    for (const auto& c : cases)
    {
        ScratchFolders folders;
        TestPlugin plugin (definitions);
        plugin.branch = c.branch;
        plugin.passphraseDigest = digest;
        plugin.getFolders().setRoots (folders.roots);
        if (c.markerExists)
        {
            auto marker = folders.roots.userDataRoot.getChildFile ("Norvik/Test Product/superpowers");
            marker.create();
            // With both flags false the text is written as plain UTF-8 without a byte order mark,
            // and the null line ending leaves "\n" as it is. The file therefore holds exactly the
            // marker text, which the newline case relies on.
            marker.replaceWithText (c.marker, false, false, nullptr);
        }
        plugin.initialise();
        EXPECT_EQ (plugin.getFolders().isDeveloperMode(), c.expected) << c.branch << " / " << c.marker;
        // The developer log exists exactly when the mode is on, so callers have to expect a null
        // pointer otherwise.
        EXPECT_EQ (plugin.getFolders().getDeveloperLog() != nullptr, c.expected);
    }
}

TEST (BasePluginDeveloperMode, WithoutAPassPhraseDeveloperModeIsOff)
{
    ScratchFolders folders;
    TestPlugin plugin (definitions);
    // The branch would allow developer mode, but passphraseDigest is left as TestPlugin sets it; a
    // marker file alone must not turn the mode on.
    plugin.branch = "feature/x";
    plugin.getFolders().setRoots (folders.roots);
    auto marker = folders.roots.userDataRoot.getChildFile ("Norvik/Test Product/superpowers");
    marker.create();
    marker.replaceWithText (md5Of (""), false, false, nullptr);
    plugin.initialise();
    EXPECT_FALSE (plugin.getFolders().isDeveloperMode());
}

TEST (BasePluginDeveloperMode, LogFileNameEndsWithBranchAndVersion)
{
    ScratchFolders folders;
    TestPlugin plugin (definitions);
    plugin.branch = "feature/x";
    plugin.passphraseDigest = md5Of ("phrase");
    plugin.getFolders().setRoots (folders.roots);
    auto marker = folders.roots.userDataRoot.getChildFile ("Norvik/Test Product/superpowers");
    marker.create();
    marker.replaceWithText (plugin.passphraseDigest, false, false, nullptr);
    plugin.initialise();

    ASSERT_NE (plugin.getFolders().getDeveloperLog(), nullptr);
    const auto name = plugin.getFolders().getDeveloperLog()->getLogFile().getFileName();
    EXPECT_TRUE (name.startsWith ("Test ProductLog_")) << name;
    // The slash of the branch becomes a hyphen, because it would otherwise split the file name
    // into a folder and a file: feature/x with version 2.1.0 ends in feature-x.2.1.0.txt.
    EXPECT_TRUE (name.endsWith ("feature-x.2.1.0.txt")) << name;
}

TEST (BasePluginDeveloperMode, EachInstanceLogsToAFileOfItsOwnWithADotBeforeTheSuffix)
{
    ScratchFolders folders;
    // Keeps all the instances alive together, so that their logs have to coexist. Being declared
    // after folders, the plug-ins are destroyed before the scratch folders are.
    std::vector<std::unique_ptr<TestPlugin>> plugins;

    for (int instance = 0; instance < 3; ++instance)
    {
        auto plugin = std::make_unique<TestPlugin> (definitions);
        plugin->branch = "feature/x";
        plugin->passphraseDigest = md5Of ("phrase");
        plugin->getFolders().setRoots (folders.roots);
        auto marker = folders.roots.userDataRoot.getChildFile ("Norvik/Test Product/superpowers");
        marker.create();
        marker.replaceWithText (plugin->passphraseDigest, false, false, nullptr);
        plugin->initialise();
        ASSERT_NE (plugin->getFolders().getDeveloperLog(), nullptr);
        plugins.push_back (std::move (plugin));
    }

    // The time stamp only goes down to seconds, so instances started within the same second need
    // the optional _number to stay apart. It belongs before the dot that introduces the branch.
    const std::regex expectedName (
        R"(Test ProductLog_\d{4}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2}(_\d+)?\.feature-x\.2\.1\.0\.txt)");
    std::set<juce::String> files;

    for (auto& plugin : plugins)
    {
        const auto file = plugin->getFolders().getDeveloperLog()->getLogFile();
        EXPECT_TRUE (std::regex_match (file.getFileName().toStdString(), expectedName)) << file.getFileName();
        EXPECT_TRUE (file.loadFileAsString().contains ("Test Product ( | 2023-02-20 | feature/x)"))
            << file.getFileName();
        // The set drops equal paths, so its size matches the number of plug-ins only if no two of
        // them share a log file.
        files.insert (file.getFullPathName());
    }

    EXPECT_EQ (files.size(), plugins.size());
}

// The third field is the version for the branch release/2.1, provided there is a version. With an
// empty version, with master, or with a capital R in Release/2.1, the field shows the branch name
// instead.
TEST (BasePluginIdentity, BuildInfoNamesTheVersionOnlyOnReleaseBranches)
{
    struct Case
    {
        const char* branch;
        const char* version;
        const char* third;
    };
    const Case cases[] = {
        { "release/2.1", "2.1.0", "2.1.0" },
        { "master", "2.1.0", "master" },
        { "release/2.1", "", "release/2.1" },
        { "Release/2.1", "2.1.0", "Release/2.1" },
    };

    for (const auto& c : cases)
    {
        TestPlugin plugin (definitions);
        plugin.branch = c.branch;
        plugin.versionString = c.version;
        plugin.commitId = "1B8A9F8";
        // Splits at the bars only, with no quote characters. The spaces around each field remain,
        // hence the trim() calls below.
        const auto fields = juce::StringArray::fromTokens (plugin.getBuildInfoString(), "|", "");
        ASSERT_EQ (fields.size(), 5) << plugin.getBuildInfoString();
        EXPECT_EQ (fields[1].trim(), "64bit");
        EXPECT_EQ (fields[2].trim(), c.third);
        EXPECT_EQ (fields[3].trim(), "2023-02-20");
        EXPECT_EQ (fields[4].trim(), "1B8A9F8");
    }
}

TEST (BasePluginStartUp, CreatesTheEditorAndRemembersStartUpValuesAsDefaults)
{
    StartedPlugin started;
    auto& plugin = *started.plugin;
    ASSERT_NE (plugin.getEditorComponent(), nullptr);
    EXPECT_TRUE (plugin.getEditorComponent()->isRefreshTimerRunning());
    // Defaults are kept in normalised form: Cutoff starts at 25 in a range of 0 to 100, which
    // gives 0.25.
    EXPECT_FLOAT_EQ (plugin.getParameterManager().getDefaultValue (0), 0.25f);

    ASSERT_NE (plugin.getParameterManager().getParameter (BasePlugin::realtimeQualityIndex), nullptr);
    // The definitions above have no parameter of this name, so the framework itself must have
    // added it.
    EXPECT_EQ (plugin.getParameterManager().getParameterName (BasePlugin::offlineQualityIndex),
               "Offline Processing Quality");
}

} // namespace BasePluginTest
