#include "browser/BrowserIcons.h"
#include "browser/ClickableLabel.h"
#include "browser/IconButton.h"
#include "browser/PaneBlockHeader.h"
#include "browser/SearchInput.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"

#include <benchmark/benchmark.h>

// What building the six controls of one browser costs, with a look-and-feel
// assigned (which makes the headers' caret images): the editor builds twelve
// browsers with every instance. The icons are parsed on the first iteration
// only, as in a running program.
namespace
{
struct Controls : juce::Component
{
    explicit Controls (DefaultLookAndFeel& lookAndFeel)
    {
        for (auto* child : std::initializer_list<juce::Component*> { &sources, &filter, &pin, &search, &label })
            addAndMakeVisible (child);

        setLookAndFeel (&lookAndFeel);
        setSize (250, 200);
        sources.setBounds (0, 0, 250, 20);
        filter.setBounds (0, 25, 250, 20);
        pin.setBounds (0, 50, 25, 25);
        search.setBounds (30, 50, 220, 25);
    }

    ~Controls() override { setLookAndFeel (nullptr); }

    PaneBlockHeader sources { "Sources" };
    ActivityHeader filter { "Filter" };
    IconButton pin { BrowserIcons::get (BrowserIcons::Icon::pin) };
    SearchInput search { "Find preset..." };
    ClickableLabel label { "Title" };
};

void constructBrowserControls (benchmark::State& state)
{
    DefaultLookAndFeel lookAndFeel;

    for (auto _ : state)
    {
        Controls controls (lookAndFeel);
        benchmark::DoNotOptimize (&controls);
    }

    state.counters["svgParses"] = BrowserIcons::getNumberOfParses();
}
} // namespace

BENCHMARK (constructBrowserControls)->Unit (benchmark::kMicrosecond);

// JUCE lives for the whole run, as it does while a host holds an instance.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
