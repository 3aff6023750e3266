#pragma once

#include "framework/packages/PackageKey.h"

#include <juce_core/juce_core.h>
#include <juce_cryptography/juce_cryptography.h>

/** The signing half of the package signature that PackageKey checks. */
namespace PackageSigning
{
/** The signature text (lower-case hexadecimal) of a digest given as
    hexadecimal text; empty when the key is not a valid key or the digest is
    not below its modulus. */
juce::String signDigest (const juce::String& digestHex, const juce::RSAKey& privateKey);

/** The signature of the MD5 digest of the bytes. */
juce::String signContent (const juce::MemoryBlock& content, const juce::RSAKey& privateKey);

/** True when a digest signed with the private key decodes with the public
    one: the two halves belong to one pair. */
bool keysBelongTogether (const juce::RSAKey& privateKey, const PackageKey& publicKey);
} // namespace PackageSigning
