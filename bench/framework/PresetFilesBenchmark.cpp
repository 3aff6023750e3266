#include "BenchmarkContent.h"
#include "framework/content/Preset.h"
#include "framework/parameters/ParameterManager.h"
#include "support/BenchPlugin.h"

#include <benchmark/benchmark.h>

#include <memory>

// A folder of 2,000 preset files of 120 parameter values each, as a user
// folder of one content kind may hold. Listing reads the metadata of every
// file (the whole text is still checked, only the outer element is built);
// loading reads one file with its values. The whole-document listing shows
// what reading only the metadata saves.

namespace
{
constexpr int numPresets = 2000;
constexpr int numParameters = 120;

struct PresetFolder
{
    PresetFolder()
    {
        manager.loadDefinitions();
        folder.createDirectory();

        Preset preset;
        preset.setAuthor ("Bench");
        preset.setDescription ("A preset of the benchmark folder");
        preset.setTags ({ "Bass", "Dark", "Acid" });

        for (int i = 0; i < numParameters; ++i)
            preset.addValue (i, juce::String (i * 0.7, 3));

        for (int i = 0; i < numPresets; ++i)
            preset.saveToFile (folder.getChildFile ("Preset " + juce::String (i) + ".vl2snt"), manager);
    }

    ~PresetFolder() { folder.deleteRecursively(); }

    const juce::String definitions = benchParameterDefinitions (numParameters);
    ParameterManager manager { definitions.toRawUTF8(), (int) definitions.getNumBytesAsUTF8() };
    const juce::File folder { juce::File::createTempFile ("velmora-bench-presets") };
};

PresetFolder& sharedFolder()
{
    static PresetFolder folder;
    return folder;
}

void listFolder (benchmark::State& state, bool metadataOnly)
{
    auto& presets = sharedFolder();

    for (auto _ : state)
    {
        int read = 0;

        for (const auto& file : presets.folder.findChildFiles (juce::File::findFiles, false, "*.vl2snt"))
        {
            Preset preset;
            read += preset.loadFromFile (file, presets.manager, metadataOnly) ? 1 : 0;
        }

        benchmark::DoNotOptimize (read);
    }

    state.SetItemsProcessed (state.iterations() * numPresets);
}

void BM_ListPresetFolderMetadataOnly (benchmark::State& state)
{
    listFolder (state, true);
}

void BM_ListPresetFolderWholeDocuments (benchmark::State& state)
{
    listFolder (state, false);
}

void BM_LoadOnePresetWithValues (benchmark::State& state)
{
    auto& presets = sharedFolder();
    const auto file = presets.folder.getChildFile ("Preset 1000.vl2snt");

    for (auto _ : state)
    {
        Preset preset;
        benchmark::DoNotOptimize (preset.loadFromFile (file, presets.manager, false));
    }
}
} // namespace

BENCHMARK (BM_ListPresetFolderMetadataOnly)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ListPresetFolderWholeDocuments)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_LoadOnePresetWithValues)->Unit (benchmark::kMicrosecond);
