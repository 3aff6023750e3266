#pragma once

#include <juce_core/juce_core.h>

/** The bounds a package file must keep before any of it is read further.
    A package is the maker's, signed, but its outer archive is read before the
    signature is checked, and a build fault must not turn into an unbounded
    allocation, so every size and count taken from a file is checked against
    these first. The packager refuses to write a package outside them.

    Factory preset packages hold a few thousand entries of a few kilobytes;
    a skin package holds its images and fonts, a few megabytes each at most.
    The bounds leave an order of magnitude above both. */
namespace PackageLimits
{
/** The package file itself; a larger file is refused unopened. */
constexpr juce::int64 maximumPackageBytes = 128 * 1024 * 1024;

/** The "content" entry, which is read whole into memory to be digested and
    then served from there. */
constexpr juce::int64 maximumContentBytes = 128 * 1024 * 1024;

/** The "hash" entry: a signature of a 32768-bit key in hexadecimal, with room
    for white space. Key sizes used in practice are a small fraction of it. */
constexpr juce::int64 maximumSignatureBytes = 8192 + 64;

/** Entries of the outer archive ("hash", "content" and whatever is ignored). */
constexpr int maximumOuterEntries = 64;

/** Entries of the inner archive, listed or not. */
constexpr int maximumEntries = 32768;

/** One entry of the inner archive, uncompressed. A larger entry is not
    listed and cannot be opened. */
constexpr juce::int64 maximumEntryBytes = 32 * 1024 * 1024;

/** All listed entries together, uncompressed; a package above it stays closed. */
constexpr juce::int64 maximumTotalEntryBytes = 512 * 1024 * 1024;

/** One entry name, in UTF-8 bytes. */
constexpr int maximumEntryNameBytes = 1024;

/** The description entry "__desc__". */
constexpr juce::int64 maximumDescriptionBytes = 1024 * 1024;
} // namespace PackageLimits
