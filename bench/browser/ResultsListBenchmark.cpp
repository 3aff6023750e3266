#include "browser/ResultsList.h"
#include "framework/content/PresetsDirectoryContent.h"
#include "framework/plugin/BasePlugin.h"
#include "framework/plugin/PluginFolderRoots.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

// The results list over a user folder of 5,000 presets: what one keystroke
// in the search field costs (the source's search, sorting, finding the
// selection again, laying out the tiles and painting what is in view),
// selecting all, and the heap each listed item takes.

namespace
{
constexpr int numItems = 5000;
constexpr int contentType = 1;

class BenchPlugin : public BasePlugin
{
public:
    BenchPlugin() : BasePlugin (makeManager())
    {
        juce::SparseSet<int> all;
        all.addRange ({ 0, 2 });
        defineContentType (all, -1, contentType, "1.0");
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
        static const juce::String definitions = R"(<PluginParameters application="Bench">
  <group name="Synthesis">
    <param name="Cutoff" index="0" type="float" min="0" max="100" value="25" auto="1"/>
    <param name="Resonance" index="1" type="float" min="0" max="100" value="10" auto="1"/>
  </group>
</PluginParameters>)";
        return std::make_unique<ParameterManager> (definitions.toRawUTF8(), (int) definitions.getNumBytesAsUTF8());
    }
};

struct NullHost : ContentBrowserHost
{
    bool isItemDragAllowed() const override { return true; }
    bool isFileExportAllowed() const override { return true; }
    bool isInterestedInFiles (const juce::StringArray&) override { return false; }
    bool importFiles (const juce::StringArray&, int, int) override { return false; }
    juce::File getTemporaryFolder() const override { return {}; }
    bool isDeveloperMode() const override { return false; }
    std::unique_ptr<juce::Component> createItemExtraInfo (const ContentItem&) override { return nullptr; }
};

struct CopyingPane : SelectionPane
{
    void setItems (const ContentItem*, const juce::Array<ContentItem*>& selection) override
    {
        shown.clearQuick();

        for (auto* item : selection)
            shown.add (*item);
    }
    const juce::Array<ContentItem>& getShownItems() const override { return shown; }
    void renameItem (ContentSource*, const juce::String&, const juce::String&) override {}
    void setDeleteAction (std::function<void()>) override {}

    juce::Array<ContentItem> shown;
};

/** The folder of presets, written once, removed at exit. */
struct Content
{
    Content()
    {
        // The sources' settings files go to the scratch folder, not the user's.
        root.createDirectory();
        PluginFolderRoots roots;
        roots.userDataRoot = root.getChildFile ("user");
        roots.appDataRoot = root.getChildFile ("app");
        roots.temporaryRoot = root.getChildFile ("temp");
        roots.appDataIsBundleResources = false;
        plugin.setFolderRoots (roots);
        folder.createDirectory();
        Preset preset;
        preset.setAuthor ("Bench");
        preset.setTags ({ "Bass", "Dark" });
        preset.addValue (0, "40");
        preset.addValue (1, "10");

        for (int i = 0; i < numItems; ++i)
            preset.saveToFile (folder.getChildFile ("Preset " + juce::String (i) + ".bnch"),
                               plugin.getParameterManager());

        source = std::make_unique<PresetsDirectoryContent<Preset>> (plugin, "User", contentType, folder, ".bnch");
        source->refresh (true);
    }

    ~Content()
    {
        source.reset();
        root.deleteRecursively();
    }

    juce::File root { juce::File::createTempFile ("velmora-results-bench") };
    juce::File folder { root.getChildFile ("Presets") };
    BenchPlugin plugin;
    std::unique_ptr<PresetsDirectoryContent<Preset>> source;
};

Content& content()
{
    static Content shared;
    return shared;
}

/** A browser-sized list (19 rows of tiles in view) with the current item
    selected, as while a user types. */
struct ListInView
{
    ListInView()
    {
        list.setSize (800, 400);
        list.setItems (content().source->findItems ({}, {}, false, false));
        list.selectItem (content().source->findItem ("Preset 1234"), true, false);
    }

    void refilter (const juce::String& searchText)
    {
        list.setItems (content().source->findItems ({}, searchText, false, false));
        juce::Graphics g (view);
        list.paintEntireComponent (g, false);
    }

    NullHost host;
    CopyingPane pane;
    ResultsList list { host, pane };
    juce::Image view { juce::Image::ARGB, 800, 400, true };
};

// Typing "Preset 1" one character at a time, then deleting it again: the
// first keystrokes match every item, the last about a fifth of them.
void refilterPerKeystroke (benchmark::State& state)
{
    ListInView fixture;
    const juce::String typed ("Preset 1");
    juce::StringArray steps;

    for (int length = 0; length <= typed.length(); ++length)
        steps.add (typed.substring (0, length));

    for (int length = typed.length() - 1; length > 0; --length)
        steps.add (typed.substring (0, length));

    int step = 0;

    for (auto _ : state)
        fixture.refilter (steps[step++ % steps.size()]);

    state.counters["listed"] = fixture.list.getNumShown();
}

// Every item listed: the keystroke that costs most.
void refilterAllItems (benchmark::State& state)
{
    ListInView fixture;

    for (auto _ : state)
        fixture.refilter ({});

    state.counters["listed"] = fixture.list.getNumShown();
}

void selectAllItems (benchmark::State& state)
{
    ListInView fixture;

    for (auto _ : state)
    {
        fixture.list.selectAll();
        fixture.list.selectItem (nullptr, true, false);
    }

    state.counters["selected"] = numItems;
}

// What the list keeps per listed item (tiles included), from the heap in
// use before and after listing every item.
void heapPerListedItem (benchmark::State& state)
{
    NullHost host;
    CopyingPane pane;
    double bytesPerItem = 0.0;

    for (auto _ : state)
    {
        const auto items = content().source->findItems ({}, {}, false, false);
        const auto before = mallinfo2().uordblks;
        {
            ResultsList list (host, pane);
            list.setSize (800, 400);
            list.setItems (items);
            bytesPerItem = (double) (mallinfo2().uordblks - before) / numItems;
        }
    }

    state.counters["bytesPerItem"] = bytesPerItem;
}
} // namespace

BENCHMARK (refilterPerKeystroke)->Unit (benchmark::kMillisecond);
BENCHMARK (refilterAllItems)->Unit (benchmark::kMillisecond);
BENCHMARK (selectAllItems)->Unit (benchmark::kMillisecond);
BENCHMARK (heapPerListedItem)->Unit (benchmark::kMillisecond)->Iterations (3);
