#pragma once

#include "framework/packages/PackageDescription.h"
#include "framework/packages/PackageEntryNames.h"
#include "framework/packages/PackageKey.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

/** A signed package file (factory content ".nvkpkg", skins ".nvkskin"),
    opened, checked and read.

    The file is a ZIP archive with two entries that count: "hash", the
    signature as hexadecimal text, and "content", a ZIP archive of its own
    (stored or deflated) that holds the package's entries and its description
    "__desc__". The package opens only when the signature decodes, with the
    key, to the MD5 digest of "content". Opening reads "content" whole into
    memory, within PackageLimits; every entry is then served from there.

    A package that fails anything (missing, no regular file, too large, no
    archive, no or bad signature, an archive beyond the limits) stays closed and behaves as a
    package without entries: streams are null, tests false, lists empty. It
    never fails loudly; its users decide what a closed package means. A
    correctly signed "content" that is no archive gives an open package
    without entries.

    Listed entries are those of the content archive in stored order, without
    "__desc__", folder entries, symbolic links, names PackageEntryNames::isSafe
    refuses and entries larger than PackageLimits::maximumEntryBytes; the
    others cannot be opened either.

    One thread at a time. Entry streams own their bytes: they stay valid after
    the package is gone and may be read on any thread. */
class PackageFile
{
public:
    /** Opens and checks the file with the built-in key (PackageKey::builtIn).
        Defined with the framework library, like the key. */
    explicit PackageFile (const juce::File& file);

    /** Opens and checks the file with the given key. The rules say which
        entry names are listed (skin packages keep backslashes). */
    PackageFile (const juce::File& file, const PackageKey& signatureKey,
                 PackageEntryNames::Rules nameRules = PackageEntryNames::Rules::fileEntries);

    ~PackageFile();

    /** True when the signature held and the content archive is open. */
    bool isOpen() const noexcept { return innerArchive != nullptr; }

    /** The description read from "__desc__"; the defaults when the package is
        closed or the entry is missing or unreadable. */
    const PackageDescription& getDescription() const noexcept { return description; }

    /** The listed entry with exactly this name (letter case counts), read
        whole; null when the package is closed, the name is "__desc__" or no
        listed entry has it, or the entry's data is damaged. storedName, when
        given, receives the entry's stored name. */
    std::unique_ptr<juce::InputStream> openEntry (const juce::String& name, juce::String* storedName = nullptr);

    /** True when a listed entry has this name, letter case ignored
        (namesEqualIgnoringCase). */
    bool hasEntry (const juce::String& name) const;

    /** True when a listed entry has exactly this name (letter case counts),
        the way openEntry finds it. */
    bool hasEntryNamedExactly (const juce::String& name) const;

    /** Names of the listed entries, in stored order, that match the wildcard
        (juce::String::matchesWildcard); at most maximumCount names when it is
        1 or more, all when it is 0 or less. */
    juce::StringArray findEntries (const juce::String& wildcard, bool ignoreCase, int maximumCount = 0) const;

    /** The number of listed entries. */
    int getNumEntries() const noexcept { return (int) entries.size(); }

    /** A position in the listed entries, starting before the first. Valid as
        long as its package is. */
    class EntryIterator
    {
    public:
        explicit EntryIterator (const PackageFile& packageToWalk) noexcept : package (packageToWalk) {}

        /** The next listed entry's name; empty at the end. */
        juce::String next();

    private:
        friend class PackageFile;
        const PackageFile& package;
        size_t position = 0;
    };

    /** Advances the iterator like EntryIterator::next and opens that entry as
        openEntry does. At the end, name is empty and the result null; a null
        result with a name means that one entry is damaged: go on to the next. */
    std::unique_ptr<juce::InputStream> nextEntryStream (EntryIterator& iterator, juce::String& name);

private:
    struct Entry
    {
        int archiveIndex;
        juce::String name;
    };

    void open (const juce::File& file, const PackageKey& signatureKey);
    bool listEntries();
    void readDescription();
    void close();
    std::unique_ptr<juce::InputStream> openListedEntry (const Entry& entry);

    juce::MemoryBlock content;
    std::unique_ptr<juce::MemoryInputStream> contentStream;
    std::unique_ptr<juce::ZipFile> innerArchive;
    std::vector<Entry> entries;
    int descriptionIndex = -1;
    PackageDescription description;
    PackageEntryNames::Rules rules = PackageEntryNames::Rules::fileEntries;

    JUCE_DECLARE_NON_COPYABLE (PackageFile)
};
