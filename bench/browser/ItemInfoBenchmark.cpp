#include "browser/ItemInfo.h"
#include "framework/content/PresetsDirectoryContent.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"

#include "BrowserBenchKit.h"
#include "support/BenchContent.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

// The item pane over a real folder of 5,000 tagged presets, every item
// selected: what "select all" costs (copies, tag lists, the tag editor shown
// for the common and mixed tags), and what the browser's refresh after a
// source change costs (the shown items looked up in the new list, then kept).
// Both must stay linear in the selection.
namespace
{
using namespace BrowserBenchKit;
constexpr int numItems = 5000;
const juce::String extension (".vl2bnch");

/** 5,000 presets tagged with a mood of three, a style of four and one of
    fifty marks, listed once; made once, removed at exit. */
struct TaggedFolder
{
    TaggedFolder()
    {
        folder.createDirectory();
        writeTaggedPresets (folder, numItems, extension, plugin.getParameterManager());

        source.refresh (true);

        design.addGroup ("Mood", { "Dark", "Bright", "Soft" }, 0);
        design.addGroup ("Style", { "Acid", "Deep", "Pluck", "Lead" }, 0);
        juce::StringArray marks;

        for (int i = 0; i < 50; ++i)
            marks.add ("Mark " + juce::String (i));

        design.addGroup ("Marks", marks, 0);
    }

    ~TaggedFolder() { folder.deleteRecursively(); }

    BrowserBenchPlugin plugin;
    const juce::File folder { juce::File::createTempFile ("velmora-bench-pane") };
    PresetsDirectoryContent<Preset> source { plugin, "Tagged", contentType, folder, extension };
    FilterDesign design;
};

TaggedFolder& tagged()
{
    static TaggedFolder folder;
    return folder;
}

/** Bytes the allocator has handed out and not had back. */
double allocatedKiB()
{
    return (double) mallinfo2().uordblks / 1024.0;
}

struct Pane
{
    Pane()
    {
        pane.setLookAndFeel (&lookAndFeel);
        pane.setSize (250, 600);
        pane.setDesign (tagged().design);
    }

    ~Pane() { pane.setLookAndFeel (nullptr); }

    DefaultLookAndFeel lookAndFeel;
    NullHost browser;
    ItemInfo pane { browser };
};

void selectAllInThePane (benchmark::State& state)
{
    const auto all = tagged().source.getItems();
    const auto before = allocatedKiB();
    Pane pane;
    pane.pane.setItems (all.getFirst(), all);
    // What the pane holds for a selection of every item: the copies, the tag
    // lists and its components.
    state.counters["paneKiB"] = allocatedKiB() - before;

    for (auto _ : state)
    {
        pane.pane.setItems (all.getFirst(), all);
        benchmark::DoNotOptimize (pane.pane.getMixedTags().size());
    }

    state.counters["items"] = (double) pane.pane.getItems().size();
    state.SetItemsProcessed (state.iterations() * all.size());
}

void refreshAfterASourceChange (benchmark::State& state)
{
    Pane pane;
    const auto all = tagged().source.getItems();
    pane.pane.setItems (all.getFirst(), all);

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (pane.pane.getShownItemsIn (all).size());
        pane.pane.retainItems (all);
    }

    state.counters["items"] = (double) pane.pane.getItems().size();
    state.SetItemsProcessed (state.iterations() * all.size());
}
} // namespace

BENCHMARK (selectAllInThePane)->Unit (benchmark::kMillisecond);
BENCHMARK (refreshAfterASourceChange)->Unit (benchmark::kMillisecond);
