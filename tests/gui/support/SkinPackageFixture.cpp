/*
 * Assembles a skin folder on disk, packs it into a signed package and hands out the public key of
 * the signer, or one of another pair. The add methods write into the source folder, pack and
 * packAsGiven collect that folder through write, and the destructor deletes the whole tree.
 * Fixtures have folders of their own but share two key pairs for the life of the process.
 */
#include "gui/support/SkinPackageFixture.h"

#include "tools/packager/KeyPairMaker.h"
#include "tools/packager/PackageWriter.h"

namespace
{
struct Keys
{
    PackageKey publicKey;
    juce::RSAKey privateKey;
};

Keys makeKeys()
{
    PackageKeyPair texts;
    KeyPairMaker::make (KeyPairMaker::minimumModulusBits, texts);
    return { PackageKey::fromText (texts.publicKeyText), juce::RSAKey (texts.privateKeyText) };
}

// Made on first use and then kept, as generating an RSA pair is slow; all fixtures share this one
// signer.
const Keys& signingKeys()
{
    static const auto keys = makeKeys();
    return keys;
}

// Comes from a second call of makeKeys, so its public key belongs to another pair than the one
// write signs with.
const Keys& otherKeys()
{
    static const auto keys = makeKeys();
    return keys;
}
} // namespace

SkinPackageFixture::SkinPackageFixture()
    : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                .getChildFile ("velmora-skin-test-" + juce::Uuid().toString())),
      source (root.getChildFile ("skin"))
{
    source.createDirectory();
}

SkinPackageFixture::~SkinPackageFixture()
{
    root.deleteRecursively();
}

void SkinPackageFixture::addText (const juce::String& name, const juce::String& text)
{
    addBytes (name, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

void SkinPackageFixture::addBytes (const juce::String& name, const void* data, size_t size)
{
    const auto file = source.getChildFile (name);
    // A name may hold subfolders, as in images/knob.png, and writing the file does not create
    // them.
    file.getParentDirectory().createDirectory();
    file.replaceWithData (data, size);
}

void SkinPackageFixture::addImage (const juce::String& name, const juce::Image& image)
{
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream (image, stream);
    addBytes (name, stream.getData(), stream.getDataSize());
}

juce::File SkinPackageFixture::pack (const juce::String& name)
{
    return write (name, true);
}

juce::File SkinPackageFixture::packAsGiven (const juce::String& name)
{
    return write (name, false);
}

juce::File SkinPackageFixture::write (const juce::String& name, bool asPackerDoes)
{
    std::vector<PackageWriter::Entry> entries;
    // The target lies beside the skin folder, not in it, so an earlier package is not collected
    // into the next one.
    const auto target = root.getChildFile (name);
    const auto collected = asPackerDoes
                               ? PackageWriter::collectSkinFolder (source, entries)
                               : PackageWriter::collectFolder (source, entries, PackageEntryNames::Rules::skinEntries);

    if (collected.failed())
        return {};

    if (PackageWriter::write (entries, signingKeys().privateKey, target, PackageWriter::defaultCompressionLevel,
                              PackageEntryNames::Rules::skinEntries)
            .failed())
        return {};

    return target;
}

const PackageKey& SkinPackageFixture::getPublicKey() const
{
    return signingKeys().publicKey;
}

const PackageKey& SkinPackageFixture::getOtherPublicKey() const
{
    return otherKeys().publicKey;
}

juce::MemoryBlock pngHeaderDeclaring (juce::uint32 width, juce::uint32 height)
{
    juce::MemoryOutputStream stream;
    const juce::uint8 signature[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R' };
    stream.write (signature, sizeof (signature));
    // PNG numbers are big-endian: a width of 256 goes out as 00 00 01 00.
    stream.writeIntBigEndian ((int) width);
    stream.writeIntBigEndian ((int) height);
    const juce::uint8 rest[] = { 8, 6, 0, 0, 0, 0, 0, 0, 0 };
    stream.write (rest, sizeof (rest));
    stream.writeRepeatedByte (0x11, 256);
    return stream.getMemoryBlock();
}
