#pragma once

#include "framework/packages/PackageKey.h"

#include <juce_core/juce_core.h>
#include <juce_cryptography/juce_cryptography.h>

#include <vector>

/** Packages made for tests: signed with small key pairs made at run time, or
    forged with what the packager would never write (unsafe names, bad
    signatures, lying sizes). */
namespace PackageTestKit
{
struct Keys
{
    PackageKey publicKey;
    juce::RSAKey privateKey;
};

/** Two different 512-bit pairs, each made once per test run. */
const Keys& ownKeys();
const Keys& otherKeys();

struct Entry
{
    juce::String name;
    juce::String text;
    /** 0 stores, 1 to 9 deflate. */
    int compressionLevel = 9;
};

/** A ZIP archive of the entries in this order, names taken as they are. */
juce::MemoryBlock makeArchive (const std::vector<Entry>& entries);

/** A package: the outer archive of the signature text and the content. */
juce::MemoryBlock makePackage (const juce::MemoryBlock& content, const juce::String& signature);

/** The signature of the content with the keys' private half. */
juce::String sign (const juce::MemoryBlock& content, const Keys& keys);

/** A package of the content signed with the keys. */
juce::MemoryBlock makeSignedPackage (const juce::MemoryBlock& content, const Keys& keys);

/** Writes a package of these entries, signed with the keys, to the file
    (its folder made when missing). */
juce::File writePackage (const juce::File& file, const std::vector<Entry>& entries, const Keys& keys = ownKeys());

/** The names of the files directly in the folder, sorted. */
juce::StringArray fileNamesIn (const juce::File& folder);

/** The archive with the uncompressed size in the directory record of the
    entry `name` set to `declaredBytes` (what juce::ZipFile believes). */
juce::MemoryBlock withDeclaredSize (const juce::MemoryBlock& archive, const juce::String& name,
                                    juce::uint32 declaredBytes);

/** Where the bytes of `part` start inside `whole`; -1 when they do not occur. */
juce::int64 findBytes (const juce::MemoryBlock& whole, const juce::MemoryBlock& part);

/** A fresh folder under the temporary folder, deleted with the object. */
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();

    const juce::File& getFolder() const noexcept { return folder; }

    /** Writes the bytes to the named file in the folder and returns it. */
    juce::File write (const juce::String& fileName, const juce::MemoryBlock& bytes) const;

private:
    juce::File folder;
};
} // namespace PackageTestKit
