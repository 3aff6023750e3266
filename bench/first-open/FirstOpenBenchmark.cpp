#include "support/XErrorHandler.h"
#include "tools/hostkit/HostedPlugin.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <iostream>
#include <sys/resource.h>
#include <vector>

// What a user waits for the first time a host opens the instrument's window
// in a session, and what the open window costs while nothing plays. Each
// measurement runs in a process of its own, as a host starts: the bundle is
// loaded through JUCE's VST3 hosting, then its editor is made and shown on
// the desktop (an X server is needed: run under xvfb-run).
//
//   velmora_first_open_bench                 one first opening, in this process
//   velmora_first_open_bench --runs N        N fresh processes; min, median, max
//   velmora_first_open_bench --idle S        the open window's CPU over S seconds
//
// Never asserts; prints milliseconds and percent of one core.

namespace
{
double processCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec / 1.0e6; };
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
}

struct OpenedEditor
{
    std::unique_ptr<HostedPlugin> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    double loadMs = 0.0, openMs = 0.0;
};

OpenedEditor openOnce()
{
    OpenedEditor opened;
    juce::String error;
    const auto loadStart = juce::Time::getMillisecondCounterHiRes();
    opened.plugin = HostedPlugin::load (juce::File (VELMORA_BENCH_BUNDLE), 48000.0, 512, error);

    if (opened.plugin == nullptr)
    {
        std::cerr << "the bundle does not load: " << error << "\n";
        return opened;
    }

    const auto openStart = juce::Time::getMillisecondCounterHiRes();
    opened.editor.reset (opened.plugin->getInstance().createEditorIfNeeded());

    if (opened.editor != nullptr)
    {
        opened.editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        opened.editor->setVisible (true);
    }

    const auto end = juce::Time::getMillisecondCounterHiRes();
    opened.loadMs = openStart - loadStart;
    opened.openMs = end - openStart;
    return opened;
}

int firstOpen()
{
    auto opened = openOnce();

    if (opened.editor == nullptr)
        return 1;

    std::cout << "load " << opened.loadMs << " ms, first open " << opened.openMs << " ms\n";
    opened.editor.reset();
    return 0;
}

int runs (int count, const juce::String& self)
{
    std::vector<double> opens, loads;

    for (int run = 0; run < count; ++run)
    {
        juce::ChildProcess child;

        if (! child.start (juce::StringArray { self }))
            return 1;

        const auto output = child.readAllProcessOutput();
        const auto tokens = juce::StringArray::fromTokens (output, false);

        if (tokens.size() < 6)
        {
            std::cerr << output;
            return 1;
        }

        loads.push_back (tokens[1].getDoubleValue());
        opens.push_back (tokens[5].getDoubleValue());
    }

    const auto summary = [] (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        return juce::String (values.front(), 1) + " / " + juce::String (values[values.size() / 2], 1) + " / "
               + juce::String (values.back(), 1);
    };

    std::cout << count << " fresh processes, min / median / max: load " << summary (loads) << " ms, first open "
              << summary (opens) << " ms\n";
    return 0;
}

int idle (double seconds)
{
    auto opened = openOnce();

    if (opened.editor == nullptr)
        return 1;

    // Settled first: the skin built, the window mapped.
    HostedPlugin::pumpMessages (1000);
    const auto cpuBefore = processCpuSeconds();
    const auto wallBefore = juce::Time::getMillisecondCounterHiRes();
    HostedPlugin::pumpMessages ((int) (seconds * 1000.0));
    const auto cpu = processCpuSeconds() - cpuBefore;
    const auto wall = (juce::Time::getMillisecondCounterHiRes() - wallBefore) / 1000.0;

    std::cout << "open editor, transport stopped, nothing played: " << 100.0 * cpu / wall << " % of one core over "
              << wall << " s\n";
    opened.editor.reset();
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI gui;
    // As a host, it keeps running through an X error.
    installXErrorHandler();
    const juce::StringArray arguments (argv + 1, argc - 1);

    if (arguments[0] == "--runs")
        return runs (juce::jmax (1, arguments[1].getIntValue()),
                     juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName());

    if (arguments[0] == "--idle")
        return idle (juce::jmax (1.0, arguments[1].getDoubleValue()));

    return firstOpen();
}
