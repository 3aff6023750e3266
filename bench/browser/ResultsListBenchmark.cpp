#include "browser/ResultsList.h"
#include "framework/content/PresetsDirectoryContent.h"
#include "framework/plugin/BasePlugin.h"
#include "framework/plugin/PluginFolderRoots.h"
#include "support/BenchContent.h"

#include "BrowserBenchKit.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

// The results list over a user folder of 5,000 presets: what one keystroke
// in the search field costs (the source's search, sorting, finding the
// selection again, laying out the tiles and painting what is in view),
// selecting all, and the heap each listed item takes.

namespace
{
using namespace BrowserBenchKit;
constexpr int numItems = 5000;

struct CopyingPane : SelectionPane
{
    void setItems (const ContentItem*, const juce::Array<ContentItem*>& selection) override
    {
        shown.clearQuick();

        for (auto* item : selection)
            shown.add (*item);
    }
    const juce::Array<ContentItem>& getShownItems() const override { return shown; }
    void renameItem (const ContentSource*, const juce::String&, const juce::String&) override {}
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
        plugin.getFolders().setRoots (roots);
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
    BrowserBenchPlugin plugin;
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
    const auto steps = typingSteps (typed);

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

void selectAllInTheList (benchmark::State& state)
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
BENCHMARK (selectAllInTheList)->Unit (benchmark::kMillisecond);
BENCHMARK (heapPerListedItem)->Unit (benchmark::kMillisecond)->Iterations (3);
