#pragma once

#include "tools/packager/PackageWriter.h"

#include <juce_core/juce_core.h>

#include <vector>

// What the framework benchmarks build their content from.
namespace BenchmarkContent
{
// Packs the entries into a package signed with the build's own private key,
// which the key the framework embeds checks. Prints why when it cannot.
bool writeSignedPackage (const std::vector<PackageWriter::Entry>& entries, const juce::File& file);
} // namespace BenchmarkContent
