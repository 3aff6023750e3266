#include "BenchmarkContent.h"

#include "tools/packager/KeyFiles.h"

#include <iostream>

namespace BenchmarkContent
{
juce::String parameterDefinitions (int numParameters)
{
    juce::String text ("<PluginParameters application=\"Bench\">\n");

    for (int i = 0; i < numParameters; ++i)
        text << "<param name=\"Parameter " << i << "\" index=\"" << i
             << "\" type=\"float\" min=\"0\" max=\"100\" value=\"50\"/>\n";

    return text + "</PluginParameters>\n";
}

bool writeSignedPackage (const std::vector<PackageWriter::Entry>& entries, const juce::File& file)
{
    juce::RSAKey privateKey;
    const auto read = KeyFiles::readPrivateKey (juce::File (VELMORA_BENCH_PRIVATE_KEY), privateKey);
    const auto written = read.wasOk() ? PackageWriter::write (entries, privateKey, file) : read;

    if (written.failed())
        std::cerr << "velmora_framework_bench: " << written.getErrorMessage() << std::endl;

    return written.wasOk();
}
} // namespace BenchmarkContent
