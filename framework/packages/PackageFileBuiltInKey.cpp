// The key the build embeds, and the package constructor that uses it. This
// file is compiled into the framework, not into the package library, because
// the packager that generates the key is built from that library.

#include "framework/packages/PackageFile.h"

#include <VelmoraPackageKey.h>

const PackageKey& PackageKey::builtIn()
{
    static const auto key = PackageKey::fromText (VelmoraPackageKey::publicKeyText);
    return key;
}

PackageFile::PackageFile (const juce::File& file) : PackageFile (file, PackageKey::builtIn())
{
}
