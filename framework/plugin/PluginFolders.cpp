#include "framework/plugin/PluginFolders.h"

#include "framework/files/RegularFileInput.h"
#include "framework/plugin/PrivateFolder.h"
#include "framework/plugin/SoftwareDesignation.h"
#include "framework/threads/ThreadRole.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

PluginFolders::~PluginFolders()
{
    if (temporaryFolder != juce::File() && temporaryFolder.isDirectory())
        temporaryFolder.deleteRecursively();

    developerLog.reset();
}

void PluginFolders::setRoots (PluginFolderRoots newRoots)
{
    ThreadRole::assertMessageThread();

    roots = std::move (newRoots);
    rootsGiven = true;
}

void PluginFolders::setUp (const SoftwareDesignation& product)
{
    ThreadRole::assertMessageThread();

    identity = &product;
    const auto productName = product.getProductName();

    if (! rootsGiven)
        roots = PluginFolderRoots::forPlatform (product.getMakerName());

    auto appDataFolder = getAppDataFolderFor (productName);
    auto userDataFolder = getUserDataFolderFor (productName);

    // The temporary root is shared by every user of the machine: anything
    // that someone else made or linked there is never used.
    temporaryFolder = PrivateFolder::makeInstanceFolder (roots.temporaryRoot, productName);

    // A build may keep its data in a sub-folder named after its commit.
    const auto commitId = product.getCommitId();
    if (commitId.isNotEmpty())
    {
        if (userDataFolder.getChildFile (commitId).isDirectory())
            userDataFolder = userDataFolder.getChildFile (commitId);
        if (appDataFolder.getChildFile (commitId).isDirectory())
            appDataFolder = appDataFolder.getChildFile (commitId);
    }

    registerFolder ("AppData", appDataFolder, false);
    registerFolder ("UserData", userDataFolder, true);
    registerFolder ("UserStore", getFolder ("UserData").getChildFile ("UserStore"), true);
}

bool PluginFolders::registerFolder (const juce::String& name, const juce::File& folder, bool create)
{
    ThreadRole::assertMessageThread();

    if (folders.contains (name))
        return false;

    folders.set (name, folder);

    // A folder that cannot be made is not an error here: every later file
    // operation in it simply fails.
    if (create && ! folder.isDirectory())
        folder.createDirectory();

    return true;
}

juce::File PluginFolders::getFolder (const juce::String& name) const
{
    return folders.contains (name) ? folders[name] : juce::File();
}

juce::String PluginFolders::makerName() const
{
    return identity != nullptr ? identity->getMakerName() : juce::String();
}

juce::File PluginFolders::getUserDataFolderFor (const juce::String& productName) const
{
    return roots.userDataRoot.getChildFile (makerName()).getChildFile (productName);
}

juce::File PluginFolders::getAppDataFolderFor (const juce::String& productName) const
{
    if (roots.appDataIsBundleResources)
        return roots.appDataRoot;

    return roots.appDataRoot.getChildFile (makerName()).getChildFile (productName);
}

//==============================================================================
bool PluginFolders::isDeveloperMode() const
{
    if (identity == nullptr || identity->getBranch().equalsIgnoreCase ("master"))
        return false;

    const auto passphraseDigest = identity->getDeveloperPassphraseDigest();

    if (passphraseDigest.isEmpty())
        return false;

    // The marker holds one digest; anything much longer is not one.
    constexpr juce::int64 maximumMarkerBytes = 4096;
    juce::MemoryBlock marker;

    if (! RegularFileInput::readAll (getFolder ("UserData").getChildFile ("superpowers"), maximumMarkerBytes, marker)
              .wasOk())
        return false;

    return juce::String::createStringFromData (marker.getData(), (int) marker.getSize())
        .equalsIgnoreCase (passphraseDigest);
}

void PluginFolders::openDeveloperLog()
{
    ThreadRole::assertMessageThread();

    if (identity == nullptr)
        return;

    const auto product = identity->getProductName();
    const auto branch = identity->getBranch();
    const auto versionText = identity->getVersionString();

    auto suffix = branch;
    if (versionText.isNotEmpty())
        suffix << "." << versionText;
    suffix << ".txt";
    suffix = suffix.replace ("/", "-");

    const auto welcome =
        product + " (" + identity->getCommitId() + " | " + identity->getBuildDate() + " | " + branch + ")\n";

    // The log lives in the user data folder on this platform.
    auto logFolder = getFolder ("UserData");
    logFolder.createDirectory();
    const auto stem = product + "Log_" + juce::Time::getCurrentTime().formatted ("%Y-%m-%d_%H-%M-%S");

    // Instances started within the same second each get a file of their
    // own: a name is taken by creating its file, which fails when it exists.
    for (int attempt = 1; attempt <= 1000; ++attempt)
    {
        const auto file = logFolder.getChildFile (stem + (attempt > 1 ? "_" + juce::String (attempt) : juce::String())
                                                  + "." + suffix);
        const auto descriptor = ::open (file.getFullPathName().toRawUTF8(),
                                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (descriptor >= 0)
        {
            ::close (descriptor);
            developerLog = std::make_unique<juce::FileLogger> (file, welcome);
            return;
        }

        if (errno != EEXIST)
            return;
    }
}
