#include "browser/FilterComp.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"

#include <benchmark/benchmark.h>

// Building and laying out a tag filter of 300 tags in 10 groups at the
// browser pane's width: what every new design and every edit costs.
namespace
{
FilterDesign designOf300Tags()
{
    FilterDesign design;

    for (int group = 0; group < 10; ++group)
    {
        juce::StringArray tags;

        for (int tag = 0; tag < 30; ++tag)
            tags.add ("Tag " + juce::String (group * 30 + tag));

        design.addGroup ("Group " + juce::String (group), tags, 0);
    }

    return design;
}

void layOutFilterOf300Tags (benchmark::State& state)
{
    DefaultLookAndFeel lookAndFeel;
    const auto design = designOf300Tags();
    const auto on = juce::StringArray ({ "Tag 3", "Tag 40", "Tag 299" });

    for (auto _ : state)
    {
        juce::Component pane;
        pane.setLookAndFeel (&lookAndFeel);
        FilterComp filter;
        pane.addAndMakeVisible (filter);
        filter.setDesign (design);
        filter.setTagLists (true, false, on, {}, {});
        filter.setWidth (250);
        benchmark::DoNotOptimize (filter.getHeight());
        pane.setLookAndFeel (nullptr);
    }
}
} // namespace

BENCHMARK (layOutFilterOf300Tags)->Unit (benchmark::kMillisecond);
