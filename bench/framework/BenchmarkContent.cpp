/*
 * Chains reading the signing key and writing the package into one result, reported once.
 */
#include "BenchmarkContent.h"

#include "tools/packager/KeyFiles.h"

#include <iostream>

namespace BenchmarkContent
{
bool writeSignedPackage (const std::vector<PackageWriter::Entry>& entries, const juce::File& file)
{
    juce::RSAKey privateKey;
    const auto read = KeyFiles::readPrivateKey (juce::File (VELMORA_BENCH_PRIVATE_KEY), privateKey);
    // A failed read becomes the result itself, so no write is tried and the read's message is
    // printed.
    const auto written = read.wasOk() ? PackageWriter::write (entries, privateKey, file) : read;

    if (written.failed())
        std::cerr << "velmora_framework_bench: " << written.getErrorMessage() << std::endl;

    return written.wasOk();
}
} // namespace BenchmarkContent
