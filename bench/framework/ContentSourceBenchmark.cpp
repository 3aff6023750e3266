#include "BenchmarkContent.h"
#include "framework/content/PresetsDirectoryContent.h"
#include "framework/content/PresetsPackageContent.h"
#include "support/BenchContent.h"
#include "support/BenchPlugin.h"

#include <benchmark/benchmark.h>

// The content sources over what a content kind may hold: a user folder of
// 2,000 preset files and a factory package of 2,000 preset entries, both of
// 120 parameter values each (the same preset text), in a plug-in with one
// content type of those parameters. Listing is a forced rescan and refresh
// (every file or entry read with its metadata; the package is already open
// and verified), loading applies one item's values to the parameters.

namespace
{
constexpr int numPresets = 2000;
constexpr int numParameters = 120;
const juce::String extension (".vl2snt");

using ContentBenchPlugin = BenchPlugin<numParameters>;

juce::String itemName (int index)
{
    return "Preset " + juce::String (index);
}

/** Made once, removed at exit. */
struct Content
{
    Content()
    {
        folder.createDirectory();
        userFolder.createDirectory();

        Preset preset;
        preset.setAuthor ("Bench");
        preset.setDescription ("A preset of the benchmark content");
        preset.setTags ({ "Bass", "Dark", "Acid" });

        for (int i = 0; i < numParameters; ++i)
            preset.addValue (i, juce::String (i * 0.7, 3));

        const auto text = Preset::toText (preset, plugin.getParameterManager());
        std::vector<PackageWriter::Entry> entries;

        for (int i = 0; i < numPresets; ++i)
        {
            preset.saveToFile (userFolder.getChildFile (itemName (i) + extension), plugin.getParameterManager());
            entries.push_back (
                { itemName (i) + extension, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()) });
        }

        BenchmarkContent::writeSignedPackage (entries, packageFile);
    }

    ~Content() { folder.deleteRecursively(); }

    const juce::File folder { juce::File::createTempFile ("velmora-bench-sources") };
    const juce::File userFolder { folder.getChildFile ("User") };
    const juce::File packageFile { folder.getChildFile ("Factory.nvkpkg") };
    ContentBenchPlugin plugin;
};

Content& content()
{
    static Content shared;
    return shared;
}

void checkListed (benchmark::State& state, const ContentSource& source)
{
    state.counters["items"] = source.getNumItems();

    if (source.getNumItems() != numPresets)
        state.SkipWithError ("the source did not list every preset");
}

void listDirectorySource (benchmark::State& state)
{
    auto& shared = content();
    PresetsDirectoryContent<Preset> source (shared.plugin, "User", ContentBenchPlugin::contentType, shared.userFolder,
                                            extension);

    for (auto _ : state)
        source.refresh (true);

    state.SetItemsProcessed (state.iterations() * numPresets);
    checkListed (state, source);
}
BENCHMARK (listDirectorySource)->Unit (benchmark::kMillisecond);

void loadOneDirectoryItem (benchmark::State& state)
{
    auto& shared = content();
    PresetsDirectoryContent<Preset> source (shared.plugin, "User", ContentBenchPlugin::contentType, shared.userFolder,
                                            extension);
    source.refresh (true);

    for (auto _ : state)
        benchmark::DoNotOptimize (source.loadItemByName (itemName (1000)));

    checkListed (state, source);
}
BENCHMARK (loadOneDirectoryItem)->Unit (benchmark::kMicrosecond);

void openAndListPackageSource (benchmark::State& state)
{
    auto& shared = content();

    for (auto _ : state)
    {
        PresetsPackageContent<Preset> source (shared.plugin, "Factory", shared.packageFile,
                                              ContentBenchPlugin::contentType, extension, true, true);
        benchmark::DoNotOptimize (source.getNumItems());
    }

    PresetsPackageContent<Preset> source (shared.plugin, "Factory", shared.packageFile, ContentBenchPlugin::contentType,
                                          extension, true, true);
    checkListed (state, source);
}
BENCHMARK (openAndListPackageSource)->Unit (benchmark::kMillisecond);

void listPackageSource (benchmark::State& state)
{
    auto& shared = content();
    PresetsPackageContent<Preset> source (shared.plugin, "Factory", shared.packageFile, ContentBenchPlugin::contentType,
                                          extension, true, true);

    for (auto _ : state)
        source.refresh (true);

    state.SetItemsProcessed (state.iterations() * numPresets);
    checkListed (state, source);
}
BENCHMARK (listPackageSource)->Unit (benchmark::kMillisecond);

void loadOnePackageItem (benchmark::State& state)
{
    auto& shared = content();
    PresetsPackageContent<Preset> source (shared.plugin, "Factory", shared.packageFile, ContentBenchPlugin::contentType,
                                          extension, true, true);

    for (auto _ : state)
        benchmark::DoNotOptimize (source.loadItemByName (itemName (1000)));

    checkListed (state, source);
}
BENCHMARK (loadOnePackageItem)->Unit (benchmark::kMicrosecond);

/** 5,000 presets tagged in three dimensions (a mood of three, a style of
    four, one of fifty marks), in a folder of their own, listed once. */
struct TaggedContent
{
    static constexpr int numItems = 5000;

    TaggedContent()
    {
        folder.createDirectory();
        writeTaggedPresets (folder, numItems, extension, content().plugin.getParameterManager());

        source.refresh (true);
    }

    ~TaggedContent() { folder.deleteRecursively(); }

    const juce::File folder { juce::File::createTempFile ("velmora-bench-tagged") };
    PresetsDirectoryContent<Preset> source { content().plugin, "Tagged", ContentBenchPlugin::contentType, folder,
                                             extension };
};

// The browser's filtering of a large folder through a state design of three
// groups: any of two moods, every tag of one style, any of ten marks.
void findItemsWithThreeGroups (benchmark::State& state)
{
    static TaggedContent tagged;
    FilterDesign design { "State", {} };
    design.groups.add ({ 0, "Mood", { "Dark", "Soft" } });
    design.groups.add ({ 1, "Style", { "Acid" } });
    juce::StringArray marks;

    for (int i = 0; i < 10; ++i)
        marks.add ("Mark " + juce::String (i * 2));

    design.groups.add ({ 0, "Marks", marks });
    int found = 0;

    for (auto _ : state)
        found = tagged.source.findItems (design, {}, false, false).size();

    state.counters["items"] = tagged.source.getNumItems();
    state.counters["found"] = found;
    state.SetItemsProcessed (state.iterations() * TaggedContent::numItems);
}
BENCHMARK (findItemsWithThreeGroups)->Unit (benchmark::kMicrosecond);
} // namespace
