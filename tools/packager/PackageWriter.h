#pragma once

#include "framework/packages/PackageEntryNames.h"

#include <juce_core/juce_core.h>
#include <juce_cryptography/juce_cryptography.h>

#include <vector>

/** Makes signed package files (the format PackageFile reads): a content
    archive of the entries, its MD5 digest signed with the private key as the
    "hash" entry, both in an outer archive. Writes only packages that
    PackageFile would list in full: every name safe, every size and count
    within PackageLimits, no two names equal ignoring letter case.

    Entries are written in the order given, with a fixed time stamp, so the
    same entries and key give the same file. One thread; allocates freely. */
namespace PackageWriter
{
struct Entry
{
    juce::String name;
    juce::MemoryBlock data;
};

/** Deflated at the best compression (0 would store). */
constexpr int defaultCompressionLevel = 9;

/** The files below the folder as entries named by their path relative to it
    ("/" between folders), sorted ignoring letter case. Hidden files and
    folders (names starting with ".") are left out. Fails on a symbolic
    link, a name or size outside the limits, a description entry ("__desc__")
    that is not readable XML, or a folder without files. */
juce::Result collectFolder (const juce::File& folder, std::vector<Entry>& entries,
                            PackageEntryNames::Rules rules = PackageEntryNames::Rules::fileEntries);

/** A skin folder: its files as collectFolder gives them, names kept
    verbatim under the skin rules (a backslash is part of a name, as in the
    font library's entries), except that the main GUI description, the one
    ".nvkgui" whose root element is "PluginEditor", comes first: the loader
    takes the first description entry as the main one. Fails on a folder
    with no such description or more than one (includes have another root). */
juce::Result collectSkinFolder (const juce::File& folder, std::vector<Entry>& entries);

/** The content archive of the entries; fails as collectFolder does for the
    entries' names and sizes. */
juce::Result buildContent (const std::vector<Entry>& entries, int compressionLevel, juce::MemoryBlock& content,
                           PackageEntryNames::Rules rules = PackageEntryNames::Rules::fileEntries);

/** The outer archive of a content archive and its signature text. */
juce::MemoryBlock buildPackage (const juce::MemoryBlock& content, const juce::String& signature);

/** Builds, signs and writes the package to the target through a temporary
    file in the same folder, so a failure leaves any earlier file whole. */
juce::Result write (const std::vector<Entry>& entries, const juce::RSAKey& privateKey, const juce::File& target,
                    int compressionLevel = defaultCompressionLevel,
                    PackageEntryNames::Rules rules = PackageEntryNames::Rules::fileEntries);
} // namespace PackageWriter
