#include "support/XErrorHandler.h"
#include "tools/hostkit/HostedPlugin.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <sys/resource.h>
#include <utility>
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
// Never asserts; prints milliseconds and percent of one core. A process
// that opens the instrument does so in a scratch home of its own, removed
// when it ends: the user's settings and content neither shape the figures
// nor receive what the instrument writes on a first start.

namespace
{
/** HOME and the XDG base folders point into a new temporary folder for the
    life of the object, which deletes the folder. The X server's
    authority file stays the user's. Before anything starts that reads them. */
class ScratchHome
{
public:
    ScratchHome()
    {
        const auto home = juce::SystemStats::getEnvironmentVariable ("HOME", {});

        if (juce::SystemStats::getEnvironmentVariable ("XAUTHORITY", {}).isEmpty() && home.isNotEmpty())
            setenv ("XAUTHORITY", (home + "/.Xauthority").toRawUTF8(), 1);

        folder.createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);

        using Variable = std::pair<const char*, const char*>;

        for (const auto& [variable, name] : { Variable { "XDG_CONFIG_HOME", ".config" },
                                              Variable { "XDG_DATA_HOME", ".local/share" },
                                              Variable { "XDG_STATE_HOME", ".local/state" },
                                              Variable { "XDG_CACHE_HOME", ".cache" } })
        {
            const auto child = folder.getChildFile (name);
            child.createDirectory();
            setenv (variable, child.getFullPathName().toRawUTF8(), 1);
        }
    }

    ~ScratchHome() { folder.deleteRecursively(); }

private:
    const juce::File folder { juce::File::createTempFile ("velmora-first-open-home") };
};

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
    // Made before anything reads the environment, and gone after everything
    // of the instrument has: the initialiser is made after it.
    const ScratchHome home;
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
