#include "framework/packages/PackageFile.h"
#include "tools/packager/KeyFiles.h"
#include "tools/packager/PackageWriter.h"

#include <benchmark/benchmark.h>

// A factory package as the product opens one: 2000 preset entries of about a
// kilobyte each, deflated, signed with the build's own key and checked with
// the key the framework embeds (2048 bits unless the build says otherwise).
// Opening reads and digests the whole content, checks the signature and
// lists the entries; the content sources then read each entry once to list
// its item, and again to load the one the user picks.

namespace
{
constexpr int numEntries = 2000;

juce::String presetText (int index)
{
    juce::String text (
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Preset author=\"Norvik\" tags=\"Bass|Acid\">\r\n"
        "  <Parameters>\r\n");

    for (int parameter = 0; parameter < 20; ++parameter)
        text << "    <param name=\"Parameter " << parameter << "\" value=\"" << (index * 7 + parameter) % 101
             << "\"/>\r\n";

    return text + "  </Parameters>\r\n</Preset>\r\n";
}

/** Made once, removed at exit. */
class BenchmarkPackage
{
public:
    BenchmarkPackage()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("velmora-package-bench-" + juce::Uuid().toString())),
          file (folder.getChildFile ("Synthesis Presets.nvkpkg"))
    {
        std::vector<PackageWriter::Entry> entries;

        for (int i = 0; i < numEntries; ++i)
        {
            const auto text = presetText (i);
            entries.push_back ({ "Preset " + juce::String (i) + ".vl2snt",
                                 juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()) });
        }

        const auto description = juce::String ("<Package name=\"Factory\" revision=\"1\"/>");
        entries.push_back (
            { "__desc__", juce::MemoryBlock (description.toRawUTF8(), description.getNumBytesAsUTF8()) });

        juce::RSAKey privateKey;
        const auto read = KeyFiles::readPrivateKey (juce::File (VELMORA_BENCH_PRIVATE_KEY), privateKey);
        const auto written = read.wasOk() ? PackageWriter::write (entries, privateKey, file) : read;

        if (written.failed())
            std::cerr << "velmora_framework_bench: " << written.getErrorMessage() << std::endl;
    }

    ~BenchmarkPackage() { folder.deleteRecursively(); }

    const juce::File& getFile() const noexcept { return file; }

private:
    juce::File folder;
    juce::File file;
};

const BenchmarkPackage& benchmarkPackage()
{
    static const BenchmarkPackage package;
    return package;
}

void reportPackage (benchmark::State& state, const PackageFile& package)
{
    state.counters["entries"] = package.getNumEntries();
    state.counters["keyBits"] = PackageKey::builtIn().getModulusBits();
    state.counters["packageKiB"] = (double) benchmarkPackage().getFile().getSize() / 1024.0;
}

void verifyAndOpen (benchmark::State& state)
{
    const auto& file = benchmarkPackage().getFile();

    for (auto _ : state)
    {
        PackageFile package (file);
        benchmark::DoNotOptimize (package.isOpen());
    }

    PackageFile package (file);
    reportPackage (state, package);

    if (package.getNumEntries() != numEntries)
        state.SkipWithError ("the package did not open with the built-in key");
}
BENCHMARK (verifyAndOpen)->Unit (benchmark::kMillisecond);

void verifyOpenAndReadEveryEntry (benchmark::State& state)
{
    const auto& file = benchmarkPackage().getFile();
    size_t totalBytes = 0;

    for (auto _ : state)
    {
        PackageFile package (file);
        PackageFile::EntryIterator iterator (package);
        juce::String name;
        totalBytes = 0;

        while (auto stream = package.nextEntryStream (iterator, name))
            totalBytes += stream->readEntireStreamAsString().getNumBytesAsUTF8();

        benchmark::DoNotOptimize (totalBytes);
    }

    state.counters["entryMiB"] = (double) totalBytes / (1024.0 * 1024.0);
}
BENCHMARK (verifyOpenAndReadEveryEntry)->Unit (benchmark::kMillisecond);

void openOneEntryOfAnOpenPackage (benchmark::State& state)
{
    PackageFile package (benchmarkPackage().getFile());
    int index = 0;

    for (auto _ : state)
    {
        // The lookup walks the list, so later entries cost more: take them all in turn.
        const auto stream = package.openEntry ("Preset " + juce::String (index) + ".vl2snt");
        benchmark::DoNotOptimize (stream.get());
        index = (index + 1) % numEntries;
    }
}
BENCHMARK (openOneEntryOfAnOpenPackage)->Unit (benchmark::kMicrosecond);
} // namespace
