#include "browser/ItemInfo.h"
#include "framework/content/PresetsDirectoryContent.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

// The item pane over a real folder of 5,000 tagged presets, every item
// selected: what "select all" costs (copies, tag lists, the tag editor shown
// for the common and mixed tags), and what the browser's refresh after a
// source change costs (the shown items looked up in the new list, then kept).
// Both must stay linear in the selection.
namespace
{
constexpr int numItems = 5000;
const juce::String extension (".vl2bnch");

class BenchPlugin : public BasePlugin
{
public:
    BenchPlugin() : BasePlugin (makeManager())
    {
        juce::SparseSet<int> all;
        all.addRange ({ 0, 1 });
        defineContentType (all, -1, 1, "1.0");
    }

    juce::String getProductName() const override { return "Bench"; }
    juce::String getMakerName() const override { return "Norvik"; }
    juce::String getCategory() const override { return "Bench"; }
    juce::String getVersion() const override { return "2.1.0"; }
    juce::String getWebAddress() const override { return {}; }
    juce::String getReleaseYear() const override { return "2022"; }
    juce::String getBuildDate() const override { return {}; }
    juce::String getProductId() const override { return "Bench"; }
    bool hasGenericPresets() const override { return false; }
    BasePluginCore* getCore() override { return nullptr; }

private:
    static std::unique_ptr<ParameterManager> makeManager()
    {
        // The manager keeps a pointer to the text.
        static const juce::String definitions ("<PluginParameters application=\"Bench\"><param name=\"Level\" "
                                               "index=\"0\" type=\"float\" min=\"0\" max=\"100\" value=\"50\"/>"
                                               "</PluginParameters>");
        return std::make_unique<ParameterManager> (definitions.toRawUTF8(), (int) definitions.getNumBytesAsUTF8());
    }
};

struct NoExtras : ContentBrowserHost
{
    std::unique_ptr<juce::Component> createItemExtraInfo (const ContentItem&) override { return nullptr; }
};

/** 5,000 presets tagged with a mood of three, a style of four and one of
    fifty marks, listed once; made once, removed at exit. */
struct TaggedFolder
{
    TaggedFolder()
    {
        folder.createDirectory();
        const char* moods[] = { "Dark", "Bright", "Soft" };
        const char* styles[] = { "Acid", "Deep", "Pluck", "Lead" };

        for (int i = 0; i < numItems; ++i)
        {
            Preset preset;
            preset.setTags ({ moods[i % 3], styles[i % 4], "Mark " + juce::String (i % 50) });
            preset.addValue (0, "0.5");
            preset.saveToFile (folder.getChildFile ("Preset " + juce::String (i) + extension),
                               plugin.getParameterManager());
        }

        source.refresh (true);

        design.addGroup ("Mood", { "Dark", "Bright", "Soft" }, 0);
        design.addGroup ("Style", { "Acid", "Deep", "Pluck", "Lead" }, 0);
        juce::StringArray marks;

        for (int i = 0; i < 50; ++i)
            marks.add ("Mark " + juce::String (i));

        design.addGroup ("Marks", marks, 0);
    }

    ~TaggedFolder() { folder.deleteRecursively(); }

    BenchPlugin plugin;
    const juce::File folder { juce::File::createTempFile ("velmora-bench-pane") };
    PresetsDirectoryContent<Preset> source { plugin, "Tagged", 1, folder, extension };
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
    NoExtras browser;
    ItemInfo pane { browser };
};

void selectAllItems (benchmark::State& state)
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

BENCHMARK (selectAllItems)->Unit (benchmark::kMillisecond);
BENCHMARK (refreshAfterASourceChange)->Unit (benchmark::kMillisecond);
