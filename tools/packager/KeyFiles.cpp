/*
 * Stores the two halves of a key pair as text files and reads them back with a check of their
 * form. writePair passes each half to writeKeyFile, which fills a temporary file before it touches
 * the target, so a failed write leaves an existing key file as it was. Both readers go through
 * readKeyText for the existence and size checks.
 */
#include "tools/packager/KeyFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/** Writes the text to a new file readable and writable by its owner only. */
bool writePrivateText (const juce::File& file, const juce::String& text)
{
    // O_EXCL refuses a name that already exists, so the key never lands in a file opened earlier
    // with wider rights; the mode applies from creation on.
    const auto descriptor =
        ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);

    if (descriptor < 0)
        return false;

    const auto bytes = text + "\n";
    const auto* data = bytes.toRawUTF8();
    auto remaining = bytes.getNumBytesAsUTF8();
    // The umask can only take bits away from the mode given to open; this sets it to exactly owner
    // read and write.
    auto ok = ::fchmod (descriptor, S_IRUSR | S_IWUSR) == 0;

    while (ok && remaining > 0)
    {
        // One call may take only part of the text: 1000 of 1500 bytes leaves 500 for the next
        // round. A result of zero or below ends the loop as a failure.
        const auto written = ::write (descriptor, data, remaining);
        ok = written > 0;

        if (ok)
        {
            data += written;
            remaining -= (size_t) written;
        }
    }

    // The system calls stand left of the && so that they run after a failed write too, and the
    // descriptor is closed on every path.
    ok = ::fsync (descriptor) == 0 && ok;
    return ::close (descriptor) == 0 && ok;
}

/** Writes the text beside the target and moves it into place. */
bool writeKeyFile (const juce::File& target, const juce::String& text, bool ownerOnly)
{
    // A sibling lies in the target's own folder, so the move need not copy between file systems.
    const auto temporary = target.getSiblingFile (target.getFileName() + ".tmp-" + juce::Uuid().toString());
    const auto written = ownerOnly ? writePrivateText (temporary, text) : temporary.replaceWithText (text + "\n");

    if (written && temporary.moveFileTo (target))
        return true;

    // Reached when the write or the move failed; without it, private key text could stay behind
    // under the temporary name.
    temporary.deleteFile();
    return false;
}

juce::Result readKeyText (const juce::File& file, juce::String& text)
{
    if (! file.existsAsFile())
        return juce::Result::fail ("no key file " + file.getFullPathName());

    if (file.getSize() > KeyFiles::maximumKeyFileBytes)
        return juce::Result::fail (file.getFullPathName() + " is too large for a key file");

    text = file.loadFileAsString().trim();
    return juce::Result::ok();
}
} // namespace

namespace KeyFiles
{
juce::Result writePair (const juce::File& folder, const PackageKeyPair& keys, bool replace)
{
    const auto privateFile = folder.getChildFile (privateKeyFileName);
    const auto publicFile = folder.getChildFile (publicKeyFileName);

    // Checked before anything is written. One existing half is enough to refuse, as replacing it
    // alone would leave two halves that do not match.
    if (! replace && (privateFile.exists() || publicFile.exists()))
        return juce::Result::fail ("key files exist already in " + folder.getFullPathName()
                                   + " (--replace replaces them)");

    if (const auto made = folder.createDirectory(); made.failed())
        return made;

    if (! writeKeyFile (privateFile, keys.privateKeyText, true))
        return juce::Result::fail ("cannot write " + privateFile.getFullPathName());

    if (! writeKeyFile (publicFile, keys.publicKeyText, false))
        return juce::Result::fail ("cannot write " + publicFile.getFullPathName());

    return juce::Result::ok();
}

juce::Result readPublicKey (const juce::File& file, PackageKey& key)
{
    juce::String text;

    if (const auto read = readKeyText (file, text); read.failed())
        return read;

    // The caller's key is overwritten even when the text is malformed, whereas readPrivateKey
    // assigns only after its check.
    key = PackageKey::fromText (text);

    if (! key.isValid())
        return juce::Result::fail (file.getFullPathName() + " holds no public key \"exponent,modulus\"");

    return juce::Result::ok();
}

juce::Result readPrivateKey (const juce::File& file, juce::RSAKey& key)
{
    juce::String text;

    if (const auto read = readKeyText (file, text); read.failed())
        return read;

    // Both halves have the same form, so the public key's checks apply.
    if (! PackageKey::fromText (text).isValid())
        return juce::Result::fail (file.getFullPathName() + " holds no private key \"exponent,modulus\"");

    key = juce::RSAKey (text);
    return juce::Result::ok();
}
} // namespace KeyFiles
