/*
 * Opens a signed package in stages, each guarding the next: file size and end record, outer
 * directory, signature, digest of the content, then the inner archive's list and description. A
 * failed stage leaves innerArchive null, which is the closed state. After success the verified
 * bytes stay in memory and innerArchive reads them through contentStream, so these three depend on
 * each other in that order. Lookups, wildcard searches and iterators all walk the entries list,
 * and opening goes from a listed entry's archiveIndex to a fresh stream that owns its data.
 */
#include "framework/packages/PackageFile.h"

#include "framework/files/RegularFileInput.h"
#include "framework/packages/ContentDigest.h"
#include "framework/packages/PackageEntryNames.h"
#include "framework/packages/PackageLimits.h"
#include "framework/packages/ZipEntryBytes.h"
#include "framework/text/NameComparison.h"
#include "framework/xml/SafeXml.h"

namespace
{
const char* const signatureEntryName = "hash";
const char* const contentEntryName = "content";

/** An entry's bytes as an input stream that owns them. */
struct EntryBytes
{
    juce::MemoryBlock bytes;
};

// The base order matters: EntryBytes is built before MemoryInputStream and destroyed after it, so
// the stream, which does not copy the block, never refers to a dead one.
class EntryStream final : private EntryBytes, public juce::MemoryInputStream
{
public:
    explicit EntryStream (juce::MemoryBlock&& entryData)
        : EntryBytes { std::move (entryData) }, MemoryInputStream (bytes, false)
    {
    }
};

/** The signature entry as text; empty when it holds a zero byte or a byte
    outside ASCII (PackageKey checks that the rest is hexadecimal). */
juce::String signatureText (const juce::MemoryBlock& bytes)
{
    const auto* data = static_cast<const unsigned char*> (bytes.getData());

    for (size_t i = 0; i < bytes.getSize(); ++i)
        if (data[i] == 0 || data[i] >= 0x80)
            return {};

    return juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());
}

bool isFolderEntry (const juce::String& name)
{
    return name.endsWithChar ('/');
}

/** Whether the file ends like a ZIP archive: with a complete end record
    whose comment reaches exactly to the end of the file. Without one the
    file is cut short or no archive, and juce::ZipFile would read a cut
    record from beyond the file's end or the whole file as a directory. */
bool hasArchiveEnd (juce::InputStream& stream, juce::int64 fileBytes)
{
    constexpr int endRecordBytes = 22;
    // The comment's length is a 16-bit field, so the end record can start at most 22 + 65535 bytes
    // before the end of the file.
    constexpr juce::int64 searchedBytes = endRecordBytes + 65535;
    const auto start = juce::jmax ((juce::int64) 0, fileBytes - searchedBytes);
    juce::MemoryBlock tail;

    // At least 22 bytes must arrive; this keeps the scan's first index from being negative and its
    // reads at i + 20 and i + 21 inside the block.
    if (! stream.setPosition (start)
        || stream.readIntoMemoryBlock (tail, (ssize_t) (fileBytes - start)) < endRecordBytes)
        return false;

    const auto* bytes = static_cast<const unsigned char*> (tail.getData());
    const auto tailBytes = (int) tail.getSize();

    // Scans backwards from the last place a record fits. In a 100-byte file with a 10-byte comment
    // it starts at 78 and matches at 68, as 68 + 22 + 10 = 100; signature bytes that merely occur
    // inside a comment fail this sum unless their length field happens to fit.
    for (auto i = tailBytes - endRecordBytes; i >= 0; --i)
    {
        const auto commentBytes = bytes[i + 20] | (bytes[i + 21] << 8);

        if (bytes[i] == 'P' && bytes[i + 1] == 'K' && bytes[i + 2] == 5 && bytes[i + 3] == 6
            && i + endRecordBytes + commentBytes == tailBytes)
            return true;
    }

    return false;
}
} // namespace

// The rules are set before the body runs, because open() already uses them when it lists the
// entries.
PackageFile::PackageFile (const juce::File& file, const PackageKey& signatureKey, PackageEntryNames::Rules nameRules)
    : rules (nameRules)
{
    open (file, signatureKey);
}

PackageFile::~PackageFile()
{
    close();
}

void PackageFile::open (const juce::File& file, const PackageKey& signatureKey)
{
    if (! signatureKey.isValid())
        return;

    // Every read below goes through this one descriptor of a regular file.
    const auto input = RegularFileInput::open (file);

    if (input == nullptr)
        return;

    const auto fileBytes = input->getTotalLength();

    if (fileBytes <= 0 || fileBytes > PackageLimits::maximumPackageBytes || ! hasArchiveEnd (*input, fileBytes))
        return;

    // Reads through the input without owning it; both are local, and nothing kept after open()
    // refers to the file.
    juce::ZipFile outerArchive (*input);

    if (outerArchive.getNumEntries() > PackageLimits::maximumOuterEntries)
        return;

    const auto signatureIndex = outerArchive.getIndexOfFileName (signatureEntryName, false);
    const auto contentIndex = outerArchive.getIndexOfFileName (contentEntryName, false);

    if (signatureIndex < 0 || contentIndex < 0)
        return;

    // The signature is checked before the content is read: a package without
    // a usable one costs no more than its directory.
    juce::MemoryBlock signatureBytes;

    if (! ZipEntryBytes::read (outerArchive, signatureIndex, PackageLimits::maximumSignatureBytes, signatureBytes))
        return;

    const auto expectedDigest = signatureKey.decodeSignature (signatureText (signatureBytes));

    if (expectedDigest.isEmpty())
        return;

    juce::MemoryBlock contentBytes;

    if (! ZipEntryBytes::read (outerArchive, contentIndex, PackageLimits::maximumContentBytes, contentBytes))
        return;

    // A comparison of texts: decodeSignature gives lower-case hexadecimal padded to at least 32
    // digits, so the computed digest must have the same form.
    if (contentDigestOf (contentBytes) != expectedDigest)
        return;

    // Takes over the very bytes that were just digested, without a copy. The stream below refers
    // to this block, so content must not change or be resized while the stream exists.
    content.swapWith (contentBytes);
    contentStream = std::make_unique<juce::MemoryInputStream> (content, false);
    innerArchive = std::make_unique<juce::ZipFile> (*contentStream);

    // The description is read only after the list is accepted, so a package refused here keeps the
    // default one.
    if (! listEntries())
    {
        close();
        return;
    }

    readDescription();
}

// Fills entries and descriptionIndex from the inner directory. An unsuitable entry is merely
// skipped, while too many entries or too large a total returns false and closes the whole package.
bool PackageFile::listEntries()
{
    const auto numEntries = innerArchive->getNumEntries();

    if (numEntries > PackageLimits::maximumEntries)
        return false;

    entries.reserve ((size_t) numEntries);
    juce::int64 totalBytes = 0;

    for (int i = 0; i < numEntries; ++i)
    {
        const auto* entry = innerArchive->getEntry (i);
        const auto& name = entry->filename;

        if (name == PackageEntryNames::description)
        {
            // The first description entry counts; later duplicates are skipped like it and never
            // listed.
            if (descriptionIndex < 0)
                descriptionIndex = i;

            continue;
        }

        if (isFolderEntry (name) || entry->isSymbolicLink || ! PackageEntryNames::isSafe (name, rules))
            continue;

        if (entry->uncompressedSize < 0 || entry->uncompressedSize > PackageLimits::maximumEntryBytes)
            continue;

        // Adds sizes as the directory declares them, for listed entries only. Sixteen entries of
        // 32 MiB reach the 512 MiB limit exactly and pass; one more byte fails. The entry count
        // and size checks above keep the sum far from overflow.
        totalBytes += entry->uncompressedSize;

        if (totalBytes > PackageLimits::maximumTotalEntryBytes)
            return false;

        // Keeps the index in the archive, since skipped entries make it differ from the position
        // in this list.
        entries.push_back ({ i, name });
    }

    return true;
}

// Failure here leaves the defaults and the package open, as the description is not needed to serve
// entries.
void PackageFile::readDescription()
{
    if (descriptionIndex < 0)
        return;

    juce::MemoryBlock bytes;

    if (! ZipEntryBytes::read (*innerArchive, descriptionIndex, PackageLimits::maximumDescriptionBytes, bytes))
        return;

    if (const auto xml = SafeXml::parse (static_cast<const char*> (bytes.getData()), bytes.getSize()))
        description = PackageDescription::fromValueTree (juce::ValueTree::fromXml (*xml));
}

// Releases in reverse order of dependence: the archive reads through the stream, and the stream
// reads the content block.
void PackageFile::close()
{
    entries.clear();
    descriptionIndex = -1;
    innerArchive.reset();
    contentStream.reset();
    content.reset();
}

// Needs an open archive, which holds because an Entry exists only in a package that listed it.
// Each call decompresses again into a new block, so streams of the same entry share nothing.
std::unique_ptr<juce::InputStream> PackageFile::openListedEntry (const Entry& entry)
{
    juce::MemoryBlock bytes;

    if (! ZipEntryBytes::read (*innerArchive, entry.archiveIndex, PackageLimits::maximumEntryBytes, bytes))
        return nullptr;

    return std::make_unique<EntryStream> (std::move (bytes));
}

std::unique_ptr<juce::InputStream> PackageFile::openEntry (const juce::String& name, juce::String* storedName)
{
    // "__desc__" is never listed, so it is never found here.
    for (const auto& entry : entries)
    {
        if (entry.name == name)
        {
            if (storedName != nullptr)
                *storedName = entry.name;

            return openListedEntry (entry);
        }
    }

    return nullptr;
}

// A true result does not promise that openEntry succeeds with the same text, as that compares
// letter case.
bool PackageFile::hasEntry (const juce::String& name) const
{
    for (const auto& entry : entries)
        if (namesEqualIgnoringCase (entry.name, name))
            return true;

    return false;
}

bool PackageFile::hasEntryNamedExactly (const juce::String& name) const
{
    for (const auto& entry : entries)
        if (entry.name == name)
            return true;

    return false;
}

juce::StringArray PackageFile::findEntries (const juce::String& wildcard, bool ignoreCase, int maximumCount) const
{
    juce::StringArray found;

    for (const auto& entry : entries)
    {
        // Tested before matching, so the walk stops once the limit is reached; with a limit of 0
        // or less the first condition keeps it going.
        if (maximumCount > 0 && found.size() >= maximumCount)
            break;

        if (entry.name.matchesWildcard (wildcard, ignoreCase))
            found.add (entry.name);
    }

    return found;
}

juce::String PackageFile::EntryIterator::next()
{
    if (position >= package.entries.size())
        return {};

    return package.entries[position++].name;
}

std::unique_ptr<juce::InputStream> PackageFile::nextEntryStream (EntryIterator& iterator, juce::String& name)
{
    // The iterator's position indexes this package's list, so one made for another package would
    // pick unrelated entries; checked in debug builds only.
    jassert (&iterator.package == this);

    if (iterator.position >= entries.size())
    {
        name = {};
        return nullptr;
    }

    // The position moves on before the entry is opened, so a damaged entry is passed and the
    // caller's loop cannot stick on it.
    const auto& entry = entries[iterator.position++];
    name = entry.name;
    return openListedEntry (entry);
}
