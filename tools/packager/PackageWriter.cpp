/*
 * Turns a folder or a ready list of named byte blocks into a signed package on disk. Collecting
 * lists, sorts and loads the files; building checks the entries and zips them into one content
 * archive; the signature is made over those exact archive bytes, and both go into an outer
 * archive. The steps share no state: each takes what the step before handed on, and a failed
 * juce::Result ends the chain. The entry checks run after collecting and again before zipping, so
 * a list that did not come from a folder meets the same limits.
 */
#include "tools/packager/PackageWriter.h"

#include "framework/packages/PackageEntryNames.h"
#include "framework/packages/PackageLimits.h"
#include "framework/xml/SafeXml.h"
#include "tools/packager/PackageSigning.h"

#include <algorithm>
#include <set>

namespace
{
/** A fixed stamp (the archive format's first day), so that builds repeat. */
juce::Time entryTime()
{
    // The month counts from 0, so this is 1 January. The last argument asks for local time, the
    // zone in which juce::Time's getters give the fields back, so the date reads the same whatever
    // the machine's zone.
    return juce::Time (1980, 0, 1, 0, 0, 0, 0, true);
}

// Stops at the first entry that breaks a rule, so the message names one problem even when there
// are several. A size or count equal to its limit still passes.
juce::Result checkEntries (const std::vector<PackageWriter::Entry>& entries, PackageEntryNames::Rules rules)
{
    if ((int) entries.size() > PackageLimits::maximumEntries)
        return juce::Result::fail ("more than " + juce::String (PackageLimits::maximumEntries) + " entries");

    std::set<juce::String> seen;
    // Sums the ordinary entries; the description has a limit of its own and is left out.
    juce::int64 totalBytes = 0;

    for (const auto& entry : entries)
    {
        const auto bytes = (juce::int64) entry.data.getSize();

        // The comparison minds letter case. The description's name skips isSafe, and its bytes
        // must parse as XML; the parsed document is dropped, as only its readability matters here.
        if (entry.name == PackageEntryNames::description)
        {
            if (bytes > PackageLimits::maximumDescriptionBytes)
                return juce::Result::fail ("the description entry is larger than "
                                           + juce::String (PackageLimits::maximumDescriptionBytes) + " bytes");

            // juce::Result cannot be default-constructed, so it starts as ok and the parser gets
            // its address to report the reason.
            juce::Result refusal = juce::Result::ok();

            if (SafeXml::parse (static_cast<const char*> (entry.data.getData()), entry.data.getSize(), &refusal)
                == nullptr)
                return juce::Result::fail ("the description entry is not readable XML: " + refusal.getErrorMessage());
        }
        else if (! PackageEntryNames::isSafe (entry.name, rules))
        {
            return juce::Result::fail ("the entry name \"" + entry.name
                                       + "\" could lead out of a folder or is too long");
        }
        else if (bytes > PackageLimits::maximumEntryBytes)
        {
            return juce::Result::fail ("the entry \"" + entry.name + "\" is larger than "
                                       + juce::String (PackageLimits::maximumEntryBytes) + " bytes");
        }
        else
        {
            totalBytes += bytes;
        }

        // The lower-cased name is the key, so "Img/A.png" and "img/a.PNG" clash. insert gives
        // false in second when the key is already there; the description entry takes part too.
        if (! seen.insert (entry.name.toLowerCase()).second)
            return juce::Result::fail ("two entries are named \"" + entry.name + "\" ignoring letter case");
    }

    if (totalBytes > PackageLimits::maximumTotalEntryBytes)
        return juce::Result::fail ("the entries hold more than " + juce::String (PackageLimits::maximumTotalEntryBytes)
                                   + " bytes together");

    return juce::Result::ok();
}

// The skin format's names, as the skin loader reads them.
const char* const skinDescriptionExtension = ".nvkgui";
const char* const skinRootTag = "PluginEditor";

/** A description whose root is the skin's root tag (letter case ignored). */
bool isMainSkinDescription (const PackageWriter::Entry& entry)
{
    // An unreadable document counts as not being the main one instead of raising an error of its
    // own, so a folder whose sole description is broken is refused for lacking a main description.
    const auto document = SafeXml::parse (static_cast<const char*> (entry.data.getData()), entry.data.getSize());
    return document != nullptr && document->getTagName().equalsIgnoreCase (skinRootTag);
}

// A dot at the start of one path part hides everything below it: "a/.git/x" is hidden, "a/b.txt"
// is not. The exception compares the whole relative path, so "sub/.filter" stays hidden.
bool isHidden (const juce::String& relativePath)
{
    // The package's filter design is the one dotted name that is packed: the
    // browser reads it by name, and no source lists it as an item.
    if (relativePath == ".filter")
        return false;

    for (const auto& part : juce::StringArray::fromTokens (relativePath, "/", ""))
        if (part.startsWithChar ('.'))
            return true;

    return false;
}
} // namespace

namespace PackageWriter
{
// Works in two passes, names first and bytes second, so that count and file size are judged before
// anything is loaded. The old contents of entries are dropped at once, and a late failure can
// leave some new ones behind: look at the result before using the list.
juce::Result collectFolder (const juce::File& folder, std::vector<Entry>& entries, PackageEntryNames::Rules rules)
{
    entries.clear();

    if (! folder.isDirectory())
        return juce::Result::fail ("no folder " + folder.getFullPathName());

    juce::StringArray names;

    // Folders are asked for along with files so that a link to a folder is met and refused.
    for (const auto& item : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories,
                                                           juce::File::FollowSymlinks::no))
    {
        const auto& file = item.getFile();
        const auto name = file.getRelativePathFrom (folder);

        // Tested before the link check, so a hidden symbolic link is left out quietly and does not
        // fail the run.
        if (isHidden (name))
            continue;

        // Must come before the folder test, which could otherwise skip a link to a folder without
        // a word.
        if (file.isSymbolicLink())
            return juce::Result::fail ("symbolic links are not packed: " + file.getFullPathName());

        // Folders survive only as parts of file names, so an empty one leaves no trace in the
        // package.
        if (item.isDirectory())
            continue;

        if (item.getFileSize() > PackageLimits::maximumEntryBytes)
            return juce::Result::fail ("the file " + file.getFullPathName() + " is larger than "
                                       + juce::String (PackageLimits::maximumEntryBytes) + " bytes");

        names.add (name);

        // Counted inside the loop so that a huge tree is given up at the first file too many.
        if (names.size() > PackageLimits::maximumEntries)
            return juce::Result::fail ("more than " + juce::String (PackageLimits::maximumEntries) + " files");
    }

    if (names.isEmpty())
        return juce::Result::fail ("no files to pack in " + folder.getFullPathName());

    // The order of a directory listing depends on the file system; sorting makes the entry order,
    // and with it the archive bytes, repeatable.
    names.sort (true);

    for (const auto& name : names)
    {
        Entry entry { name, {} };

        if (! folder.getChildFile (name).loadFileAsData (entry.data))
            return juce::Result::fail ("cannot read " + folder.getChildFile (name).getFullPathName());

        entries.push_back (std::move (entry));
    }

    return checkEntries (entries, rules);
}

juce::Result collectSkinFolder (const juce::File& folder, std::vector<Entry>& entries)
{
    if (const auto collected = collectFolder (folder, entries, PackageEntryNames::Rules::skinEntries);
        collected.failed())
        return collected;

    auto anyDescription = false;
    juce::StringArray mainNames;
    // The iterator stays valid because the list is not changed before the rotation. The end value
    // is a placeholder that the checks on mainNames keep from reaching it.
    auto mainEntry = entries.end();

    for (auto entry = entries.begin(); entry != entries.end(); ++entry)
    {
        if (! entry->name.endsWithIgnoreCase (skinDescriptionExtension))
            continue;

        anyDescription = true;

        if (isMainSkinDescription (*entry))
        {
            // Every match is collected for the error text; mainEntry keeps the last one, which is
            // the right one once the count is known to be 1.
            mainNames.add (entry->name);
            mainEntry = entry;
        }
    }

    if (! anyDescription)
        return juce::Result::fail ("no GUI description (.nvkgui) in " + folder.getFullPathName());

    if (mainNames.isEmpty())
        return juce::Result::fail ("no GUI description (.nvkgui) in " + folder.getFullPathName()
                                   + " has the root element " + skinRootTag + ": the skin has no main description");

    if (mainNames.size() > 1)
        return juce::Result::fail ("more than one GUI description has the root element " + juce::String (skinRootTag)
                                   + " (" + mainNames.joinIntoString (", ")
                                   + "): a skin has one main description, and its includes have another root");

    // The loader takes the first description entry as the main one.
    std::rotate (entries.begin(), mainEntry, mainEntry + 1);
    // The rotation moved just the main entry: a, b, main, c became main, a, b, c, so the rest keep
    // their sorted order.
    return juce::Result::ok();
}

juce::Result buildContent (const std::vector<Entry>& entries, int compressionLevel, juce::MemoryBlock& content,
                           PackageEntryNames::Rules rules)
{
    if (const auto checked = checkEntries (entries, rules); checked.failed())
        return checked;

    juce::ZipFile::Builder builder;

    // The builder owns the streams, but they refer to the entries' bytes without copying them, so
    // the entries must stay unchanged until writeToStream is done.
    for (const auto& entry : entries)
        builder.addEntry (new juce::MemoryInputStream (entry.data, false), compressionLevel, entry.name, entryTime());

    content.reset();
    juce::MemoryOutputStream output (content, false);

    if (! builder.writeToStream (output, nullptr))
        return juce::Result::fail ("cannot build the content archive");

    // The stream grows the block ahead of what it writes, and flush trims it to the true length.
    // Without this, spare bytes at the end would be signed and packed as well.
    output.flush();

    if ((juce::int64) output.getDataSize() > PackageLimits::maximumContentBytes)
        return juce::Result::fail ("the content archive is larger than "
                                   + juce::String (PackageLimits::maximumContentBytes) + " bytes");

    return juce::Result::ok();
}

juce::MemoryBlock buildPackage (const juce::MemoryBlock& content, const juce::String& signature)
{
    const auto signatureBytes = signature.toStdString();
    juce::ZipFile::Builder builder;
    builder.addEntry (new juce::MemoryInputStream (signatureBytes.data(), signatureBytes.size(), true), 0, "hash",
                      entryTime());
    // Stored: the content's own entries are compressed already.
    builder.addEntry (new juce::MemoryInputStream (content, false), 0, "content", entryTime());

    juce::MemoryBlock package;
    {
        // The inner scope ends the stream before the return, and its destructor trims the block to
        // the bytes written.
        juce::MemoryOutputStream output (package, false);
        builder.writeToStream (output, nullptr);
    }
    return package;
}

juce::Result write (const std::vector<Entry>& entries, const juce::RSAKey& privateKey, const juce::File& target,
                    int compressionLevel, PackageEntryNames::Rules rules)
{
    juce::MemoryBlock content;

    if (const auto built = buildContent (entries, compressionLevel, content, rules); built.failed())
        return built;

    // Signs the very block that buildPackage wraps. Building the content again with another
    // compression level would need a new signature.
    const auto signature = PackageSigning::signContent (content, privateKey);

    // An MD5 digest has 128 bits, so a valid key needs a modulus above the digest; one of 129 bits
    // or more is above every digest.
    if (signature.isEmpty())
        return juce::Result::fail ("the private key cannot sign");

    const auto package = buildPackage (content, signature);

    // The outer archive adds its headers and the signature to the content, so a content within its
    // own limit is measured again here.
    if ((juce::int64) package.getSize() > PackageLimits::maximumPackageBytes)
        return juce::Result::fail ("the package is larger than " + juce::String (PackageLimits::maximumPackageBytes)
                                   + " bytes");

    if (target.getParentDirectory().createDirectory().failed())
        return juce::Result::fail ("cannot make the folder of " + target.getFullPathName());

    // On a failed return its destructor removes the temporary file.
    juce::TemporaryFile temporary (target);

    // The target is replaced only after the whole package has been written, because the second
    // call is skipped when the first fails.
    if (! temporary.getFile().replaceWithData (package.getData(), package.getSize())
        || ! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("cannot write " + target.getFullPathName());

    return juce::Result::ok();
}
} // namespace PackageWriter
