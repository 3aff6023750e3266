#pragma once

#include "framework/plugin/PluginFolderRoots.h"

#include <juce_core/juce_core.h>

#include <memory>

class SoftwareDesignation;

/** Where one plug-in instance keeps its files: the user data and application
    data folders of the product (each <root>/<maker>/<product>, or a sub-folder
    named after the build's commit when one exists there), a private temporary
    folder of its own, a registry of named folders, and in developer mode the
    developer log in the user data folder.

    Order of calls: setRoots (optional; tests redirect the roots with it), then
    setUp once; registerFolder and the lookups after that. The destructor
    deletes the temporary folder with everything in it, then closes the log.

    Message thread; every call that makes or looks at a folder touches the
    file system. */
class PluginFolders
{
public:
    PluginFolders() = default;
    ~PluginFolders();

    /** Takes these roots instead of the platform's; must come before setUp. */
    void setRoots (PluginFolderRoots roots);

    /** Makes the product's folders from its maker name, product name and
        commit id, registers "AppData", "UserData" (made when missing) and
        "UserStore" (likewise) and makes the temporary folder. Keeps the
        identity, which must outlive it, for the maker name and for what
        developer mode asks (the branch and the pass phrase's digest). */
    void setUp (const SoftwareDesignation& identity);

    /** Enters the folder under the name unless the name is known; with create,
        makes a folder that does not exist (a failure is not reported: later
        file operations in it simply fail). True when the name was new. */
    bool registerFolder (const juce::String& name, const juce::File& folder, bool create);
    /** The folder entered under the name; the empty file for an unknown name. */
    juce::File getFolder (const juce::String& name) const;

    /** <user data root>/<maker>/<product>, for a product of this one's maker. */
    juce::File getUserDataFolderFor (const juce::String& productName) const;
    /** <application data root>/<maker>/<product>, or the bundle's resources. */
    juce::File getAppDataFolderFor (const juce::String& productName) const;
    juce::File getTemporaryFolder() const { return temporaryFolder; }

    /** False on a branch named "master" in any letter case and without a
        digest; otherwise true only when the file "superpowers" in the user
        data folder holds exactly the digest, letter case ignored. */
    bool isDeveloperMode() const;
    /** Opens a date-stamped log file of the instance's own in the user data
        folder, its first line naming the build. After setUp. */
    void openDeveloperLog();
    juce::FileLogger* getDeveloperLog() const noexcept { return developerLog.get(); }

private:
    juce::String makerName() const;

    PluginFolderRoots roots;
    bool rootsGiven = false;
    const SoftwareDesignation* identity = nullptr;
    juce::File temporaryFolder;
    juce::HashMap<juce::String, juce::File> folders { 101 };
    std::unique_ptr<juce::FileLogger> developerLog;

    JUCE_DECLARE_NON_COPYABLE (PluginFolders)
};
