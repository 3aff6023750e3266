#pragma once

#include "framework/packages/PackageKey.h"
#include "tools/packager/KeyPairMaker.h"

#include <juce_core/juce_core.h>
#include <juce_cryptography/juce_cryptography.h>

/** The key files the packager writes and reads: one line of key text each.
    The private half is written readable by its owner only. */
namespace KeyFiles
{
inline const char* const privateKeyFileName = "package-private.key";
inline const char* const publicKeyFileName = "package-public.key";

/** Key files are a few kilobytes at most; a larger file is no key file. */
constexpr juce::int64 maximumKeyFileBytes = 16384;

/** Writes both halves into the folder (made when missing), each through a
    temporary file moved into place. Refuses to replace an existing key file
    unless `replace` is set. */
juce::Result writePair (const juce::File& folder, const PackageKeyPair& keys, bool replace);

/** The public key in a file; fails for a missing, oversized or malformed one. */
juce::Result readPublicKey (const juce::File& file, PackageKey& key);

/** The private key in a file, checked for form as readPublicKey does. */
juce::Result readPrivateKey (const juce::File& file, juce::RSAKey& key);
} // namespace KeyFiles
