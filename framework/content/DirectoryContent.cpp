/*
 * Keeps a list of item records in step with the files of one folder, and leaves reading and
 * writing the item format to the subclass. scan() has to fill the list before stored names
 * resolve: operations given a name look up its record, build the path from the record's own
 * spelling and then call a format operation on that file. Creating and importing check both the
 * list and the disk, and append a record only after the file is written. Failures come back as
 * false, an empty file or empty text.
 */
#include "framework/content/DirectoryContent.h"

#include "framework/content/ItemNames.h"
#include "framework/content/UserChoiceFile.h"
#include "framework/files/AtomicFileWrite.h"
#include "framework/files/ItemFileNames.h"
#include "framework/files/RegularFileInput.h"
#include "framework/files/RenameWithoutReplacing.h"
#include "framework/text/NameComparison.h"
#include "framework/xml/SafeXml.h"

#include <algorithm>
#include <set>

DirectoryContent::DirectoryContent (BasePlugin& owner, const juce::String& sourceName, ContentTypeId type,
                                    const juce::File& itemFolder, const juce::String& itemExtension)
    : ContentSource (owner, sourceName, type, false, true, true), folder (itemFolder), extension (itemExtension)
{
}

// An unlisted name falls back to the path it would have, so the result need not exist on disk;
// existingItemFile demands both a record and a file.
juce::File DirectoryContent::getItemFile (const juce::String& itemName)
{
    const auto* item = findItem (itemName);
    return ItemFileNames::fileInFolder (folder, item != nullptr ? item->name : itemName, extension);
}

juce::File DirectoryContent::existingItemFile (const juce::String& itemName)
{
    const auto* item = findItem (itemName);

    if (item == nullptr)
        return {};

    const auto file = ItemFileNames::fileInFolder (folder, item->name, extension);
    // A file can vanish after the scan while its record stays, hence the look at the disk on each
    // call.
    return file.existsAsFile() ? file : juce::File();
}

// Looks at the disk because findItem knows only listed records: files that did not read as items,
// or that appeared after the scan, still occupy their names. Folders count too, since one with the
// same name would block the path.
bool DirectoryContent::hasFileNamedInAnyCase (const juce::String& itemName) const
{
    const auto fileName = itemName + extension;

    for (const auto& entry : juce::RangedDirectoryIterator (
             folder, false, "*", juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles))
        if (namesEqualIgnoringCase (entry.getFile().getFileName(), fileName))
            return true;

    return false;
}

//==============================================================================
void DirectoryContent::scan (bool force)
{
    if (force)
        scanned = false;

    if (scanned)
        return;

    items.clearQuick();
    // Set before the folder is checked, so a missing folder counts as scanned and empty until a
    // scan with force.
    scanned = true;

    // A missing folder lists nothing (and an unset one must not list the
    // working folder).
    if (folder == juce::File() || ! folder.isDirectory())
        return;

    juce::Array<juce::File> files;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
    {
        const auto& file = entry.getFile();

        // Checked on the whole name: the wildcard would also take other
        // letter cases of the extension.
        if (file.getFileName().endsWith (extension) && file.getFileName().length() > extension.length())
            files.add (file);

        // The cap counts matching file names before any file is opened, so it also bounds the
        // number of reads below.
        if (files.size() >= UserChoiceFile::maximumItems)
            break;
    }

    // Sorting has to precede the duplicate check, which keeps the first spelling it meets:
    // capitals have lower character codes, so "Bass" comes before "bass" and "bass" is left out.
    std::sort (files.begin(), files.end(),
               [] (const juce::File& first, const juce::File& second)
               { return first.getFileName().compare (second.getFileName()) < 0; });

    std::set<juce::String> listedNames;

    for (const auto& file : files)
    {
        const auto itemName = file.getFileName().dropLastCharacters (extension.length());

        if (! ItemFileNames::isLegal (itemName) || listedNames.count (ItemNames::keyOf (itemName)) != 0)
            continue;

        if (auto item = readItemFile (file))
        {
            // The file name decides, whatever name the format operation returned, because later
            // operations rebuild the path from the record's name.
            item->name = itemName;
            items.add (*item);
            // Entered only after a successful read, so an unreadable "Bass" does not hide a
            // readable "bass".
            listedNames.insert (ItemNames::keyOf (itemName));
        }
    }
}

bool DirectoryContent::loadItem (const ContentItem& item)
{
    const auto file = ItemFileNames::fileInFolder (folder, item.name, extension);
    return file.existsAsFile() && loadFile (file);
}

bool DirectoryContent::loadItemFromText (const juce::String& text)
{
    return loadText (text);
}

// This and the next two operations pass the file to the subclass and do not update the listed
// record themselves.
bool DirectoryContent::writeItemTags (const juce::String& itemName, const juce::StringArray& tags)
{
    const auto file = existingItemFile (itemName);
    return file.existsAsFile() && setFileTags (file, tags);
}

bool DirectoryContent::writeItemAuthor (const juce::String& itemName, const juce::String& author)
{
    const auto file = existingItemFile (itemName);
    return file.existsAsFile() && setFileAuthor (file, author);
}

bool DirectoryContent::writeItemDescription (const juce::String& itemName, const juce::String& description)
{
    const auto file = existingItemFile (itemName);
    return file.existsAsFile() && setFileDescription (file, description);
}

bool DirectoryContent::renameItemFile (const juce::String& oldName, const juce::String& newName)
{
    auto* item = findItem (oldName);

    if (oldName == newName || item == nullptr)
        return false;

    const auto source = ItemFileNames::fileInFolder (folder, item->name, extension);
    const auto target = ItemFileNames::fileInFolder (folder, newName, extension);

    if (! source.existsAsFile() || target == juce::File())
        return false;

    const auto caseOnly = ItemNames::areSame (item->name, newName);

    // For a change of case only, such as "bass" to "Bass", both checks would find the item itself
    // and refuse, so they are skipped.
    if (! caseOnly && (findItem (newName) != nullptr || hasFileNamedInAnyCase (newName)))
        return false;

    if (! RenameWithoutReplacing::move (source, target))
        return false;

    // The record follows its file at once, so that the list never names a
    // file that is gone.
    item->name = newName;
    return true;
}

// Removes the file only; the record stays in the list until something else takes it out.
bool DirectoryContent::deleteItemFile (const ContentItem& item)
{
    const auto file = ItemFileNames::fileInFolder (folder, item.name, extension);
    return file.existsAsFile() && file.deleteFile();
}

bool DirectoryContent::createItem (const juce::String& itemName)
{
    const auto file = ItemFileNames::fileInFolder (folder, itemName, extension);

    if (file == juce::File() || findItem (itemName) != nullptr)
        return false;

    if (! folder.isDirectory() && ! folder.createDirectory())
        return false;

    // Runs once the folder exists and just before the write, to catch files the list does not
    // hold.
    if (hasFileNamedInAnyCase (itemName) || ! saveStateToFile (file))
        return false;

    // A file that was written but does not read back still gets a record carrying just its name.
    auto item = readItemFile (file).value_or (ContentItem (this, itemName, {}));
    item.name = itemName;
    items.add (item);
    return true;
}

bool DirectoryContent::overwriteItem (const juce::String& itemName)
{
    auto* item = findItem (itemName);

    if (item == nullptr)
        return false;

    auto file = ItemFileNames::fileInFolder (folder, item->name, extension);

    // The state is saved under the old spelling first, so a failed save leaves the name unchanged
    // as well.
    if (! file.existsAsFile() || ! saveStateToFile (file))
        return false;

    // The same item in another spelling: the file takes the new one. Should
    // that fail (a second file already has it), the item keeps its spelling,
    // and no file is lost either way.
    auto spelling = item->name;

    // Saving "Bass" over "bass" ends as "Bass" if the move works; otherwise file and record both
    // stay "bass", so the two keep matching.
    if (spelling != itemName)
    {
        const auto renamed = ItemFileNames::fileInFolder (folder, itemName, extension);

        if (RenameWithoutReplacing::move (file, renamed))
        {
            file = renamed;
            spelling = itemName;
        }
    }

    *item = readItemFile (file).value_or (ContentItem (this, spelling, {}));
    item->name = spelling;
    return true;
}

bool DirectoryContent::importItemFile (const juce::File& file, const juce::String& newName)
{
    const auto target = ItemFileNames::fileInFolder (folder, newName, extension);

    // A taken name is refused here, not numbered; importFile is where a free one is chosen.
    if (! file.existsAsFile() || target == juce::File() || findItem (newName) != nullptr)
        return false;

    if (! folder.isDirectory() && ! folder.createDirectory())
        return false;

    if (hasFileNamedInAnyCase (newName))
        return false;

    auto item = copyItemFile (file, target);

    if (item == nullptr)
        return false;

    item->name = newName;
    items.add (*item);
    return true;
}

juce::File DirectoryContent::exportItem (const juce::String& itemName, const juce::File& targetFolder)
{
    const auto* item = findItem (itemName);
    const auto file = existingItemFile (itemName);

    if (item == nullptr || ! file.existsAsFile())
        return {};

    // Opened before makeExportFolder runs, so an item that cannot be opened leaves no new folder
    // behind.
    const auto input = RegularFileInput::open (file);

    if (input == nullptr)
        return {};

    const auto exportFolder = makeExportFolder (targetFolder);
    const auto copy = ItemFileNames::fileInFolder (exportFolder, item->name, extension);

    if (copy == juce::File() || ! AtomicFileWrite::replaceWithStream (copy, *input, SafeXml::maximumFileBytes).wasOk())
        return {};

    return copy;
}

// Returns the file's content without parsing it as an item; createStringFromData works out the
// text encoding from the bytes.
juce::String DirectoryContent::getItemText (const juce::String& itemName)
{
    juce::MemoryBlock bytes;

    if (! RegularFileInput::readAll (existingItemFile (itemName), SafeXml::maximumFileBytes, bytes).wasOk())
        return {};

    return juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize());
}
