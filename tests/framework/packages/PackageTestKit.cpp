/*
 * Builds ZIP archives in memory, signs their bytes and wraps content and signature in an outer
 * package that tests can use from memory or from disk. Data runs from the entries through
 * makeArchive to sign and makePackage, and writePackage takes that whole path and stores the
 * result in a file. withDeclaredSize patches a finished archive, so it has to come before signing
 * when the signature is to cover the patched bytes. The two key pairs are static locals shared by
 * all callers in the process.
 */
#include "PackageTestKit.h"

#include "tools/packager/KeyPairMaker.h"
#include "tools/packager/PackageSigning.h"
#include "tools/packager/PackageWriter.h"

#include <cstring>

namespace
{
PackageTestKit::Keys makeKeys()
{
    PackageKeyPair texts;
    const auto made = KeyPairMaker::make (KeyPairMaker::minimumModulusBits, texts);
    jassert (made.wasOk());
    // jassert drops its expression in release builds, which would leave `made` unused and raise a
    // warning there.
    juce::ignoreUnused (made);
    return { PackageKey::fromText (texts.publicKeyText), juce::RSAKey (texts.privateKeyText) };
}

juce::uint32 readLittleEndian32 (const juce::uint8* bytes)
{
    return (juce::uint32) bytes[0] | ((juce::uint32) bytes[1] << 8) | ((juce::uint32) bytes[2] << 16)
           | ((juce::uint32) bytes[3] << 24);
}

int readLittleEndian16 (const juce::uint8* bytes)
{
    return bytes[0] | (bytes[1] << 8);
}
} // namespace

namespace PackageTestKit
{
const Keys& ownKeys()
{
    static const auto keys = makeKeys();
    return keys;
}

const Keys& otherKeys()
{
    // A static of its own, so makeKeys runs again and this pair is independent of the one in
    // ownKeys.
    static const auto keys = makeKeys();
    return keys;
}

juce::MemoryBlock makeArchive (const std::vector<Entry>& entries)
{
    juce::ZipFile::Builder builder;

    for (const auto& entry : entries)
    {
        const auto text = entry.text.toStdString();
        // The stream copies the text (true), because `text` dies at the end of this pass while the
        // builder reads its streams only in writeToStream. The builder owns the stream. The fixed
        // time (months count from 0, so 1 January) keeps the clock out of the archive bytes.
        builder.addEntry (new juce::MemoryInputStream (text.data(), text.size(), true), entry.compressionLevel,
                          entry.name, juce::Time (2024, 0, 1, 12, 0));
    }

    juce::MemoryBlock archive;
    {
        // The inner scope matters: the stream's destructor trims the block to the bytes written.
        // Returning while the stream is alive could leave spare capacity at the end of the
        // archive.
        juce::MemoryOutputStream output (archive, false);
        builder.writeToStream (output, nullptr);
    }
    return archive;
}

juce::MemoryBlock makePackage (const juce::MemoryBlock& content, const juce::String& signature)
{
    return PackageWriter::buildPackage (content, signature);
}

juce::String sign (const juce::MemoryBlock& content, const Keys& keys)
{
    return PackageSigning::signContent (content, keys.privateKey);
}

juce::MemoryBlock makeSignedPackage (const juce::MemoryBlock& content, const Keys& keys)
{
    return makePackage (content, sign (content, keys));
}

juce::MemoryBlock withDeclaredSize (const juce::MemoryBlock& archive, const juce::String& name,
                                    juce::uint32 declaredBytes)
{
    auto result = archive;
    auto* bytes = static_cast<juce::uint8*> (result.getData());
    const auto size = result.getSize();
    const auto nameBytes = name.toStdString();

    // Central directory records: signature 0x02014b50, uncompressed size at
    // 24, name length at 28, name at 46.
    for (size_t i = 0; i + 46 <= size; ++i)
    {
        if (readLittleEndian32 (bytes + i) != 0x02014b50)
            continue;

        const auto nameLength = (size_t) readLittleEndian16 (bytes + i + 28);

        // The length is compared first, so that memcmp stays inside both the name and the archive.
        if (nameLength == nameBytes.size() && i + 46 + nameLength <= size
            && std::memcmp (bytes + i + 46, nameBytes.data(), nameLength) == 0)
        {
            // Lowest byte first: 64 is written as 64, 0, 0, 0 and 1024 as 0, 4, 0, 0. The local
            // header in front of the data keeps the real size.
            for (int k = 0; k < 4; ++k)
                bytes[i + 24 + (size_t) k] = (juce::uint8) (declaredBytes >> (8 * k));

            return result;
        }
    }

    // No record has that name: debug builds stop here, release builds return an unchanged copy.
    jassertfalse;
    return result;
}

juce::int64 findBytes (const juce::MemoryBlock& whole, const juce::MemoryBlock& part)
{
    const auto* wholeBytes = static_cast<const char*> (whole.getData());
    const auto* partBytes = static_cast<const char*> (part.getData());

    // The sum on the left avoids an unsigned subtraction that would wrap when `part` is longer
    // than `whole`; the loop then ends at once and the result is -1.
    for (size_t i = 0; i + part.getSize() <= whole.getSize(); ++i)
        if (std::memcmp (wholeBytes + i, partBytes, part.getSize()) == 0)
            return (juce::int64) i;

    return -1;
}

TemporaryFolder::TemporaryFolder()
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getChildFile ("velmora-package-test-" + juce::Uuid().toString()))
{
    folder.createDirectory();
}

juce::File writePackage (const juce::File& file, const std::vector<Entry>& entries, const Keys& keys)
{
    const auto package = makeSignedPackage (makeArchive (entries), keys);
    file.getParentDirectory().createDirectory();
    file.replaceWithData (package.getData(), package.getSize());
    return file;
}

juce::StringArray fileNamesIn (const juce::File& folder)
{
    juce::StringArray names;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
        names.add (file.getFileName());

    // The order of a directory listing depends on the file system, so sorting, with letter case
    // counted, makes the result comparable with a fixed list.
    names.sort (false);
    return names;
}

TemporaryFolder::~TemporaryFolder()
{
    folder.deleteRecursively();
}

juce::File TemporaryFolder::write (const juce::String& fileName, const juce::MemoryBlock& bytes) const
{
    const auto file = folder.getChildFile (fileName);
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}
} // namespace PackageTestKit
