// velmora-instance-cost: what one instance of a VST3 bundle costs a host.
// Loads the bundle's library first (not counted), then
//   - start-up: creates the first instance and prepares it; under callgrind
//     (--instr-atstart=no) only this part is instrumented, so the tool's
//     Ir total is the instructions of construction and first prepare;
//   - heap: creates and prepares one more instance and prints how much the
//     process heap grew (glibc's arena plus mmapped blocks), which excludes
//     anything built once per process by the first.
// Everything runs on the main thread, which is JUCE's message thread here.

#include "tools/hostkit/HostedPlugin.h"

#include <juce_events/juce_events.h>

#include <malloc.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include <iostream>

namespace
{
constexpr double sampleRateHz = 44100.0;
constexpr int maximumBlockSize = 512;

std::size_t heapInUseBytes()
{
    const auto info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

std::unique_ptr<HostedPlugin> createPrepared (const juce::PluginDescription& description)
{
    juce::String error;
    auto plugin = HostedPlugin::create (description, sampleRateHz, maximumBlockSize, error);

    if (plugin == nullptr)
    {
        std::cerr << "velmora-instance-cost: " << error << std::endl;
        return nullptr;
    }

    plugin->prepare (sampleRateHz, maximumBlockSize, false);
    return plugin;
}

} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: velmora-instance-cost BUNDLE.vst3\n"
                     "  prints the heap of a second instance after its first prepare at 44100 Hz;\n"
                     "  run under valgrind --tool=callgrind --instr-atstart=no for the first's instructions\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::String error;
    const auto descriptions =
        HostedPlugin::findDescriptions (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]), error);

    if (descriptions.empty())
    {
        std::cerr << "velmora-instance-cost: " << error << std::endl;
        return 1;
    }

    CALLGRIND_START_INSTRUMENTATION;
    auto first = createPrepared (descriptions.front());
    CALLGRIND_STOP_INSTRUMENTATION;

    if (first == nullptr)
        return 1;

    const auto heapBefore = heapInUseBytes();
    auto second = createPrepared (descriptions.front());

    if (second == nullptr)
        return 1;

    const auto heapAfter = heapInUseBytes();
    std::cout << "heap of one more instance after prepare: " << (long long) (heapAfter - heapBefore) << " bytes"
              << std::endl;
    return 0;
}
