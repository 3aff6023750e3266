// velmora-instance-cost: what the instances of a VST3 bundle cost a host.
//
// Two instances are made in this process, each created and prepared at
// 44100 Hz, the second while the first lives:
//   - the first pays for everything a process builds once (key steps,
//     shared tables, JUCE's caches); the bundle's library is loaded before,
//     and the plug-in scan that finds its description runs in a child
//     process, so that no instance was ever made in this one;
//   - "one more" is what every further instance costs.
// The heap growth (glibc's arena plus mmapped blocks) of each is printed.
// Under callgrind (--instr-atstart=no) only the instance named by
// --instrument is counted, so the tool's Ir total is the instructions of that
// instance's construction and first prepare.
// Everything runs on the main thread, which is JUCE's message thread here.

#include "tools/hostkit/HostedPlugin.h"

#include <juce_events/juce_events.h>

#include <dlfcn.h>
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
constexpr const char* describeOption = "--describe";
constexpr int describeTimeoutMs = 120000;

enum class Instrumented
{
    none,
    first,
    another
};

int usage()
{
    std::cerr << "usage: velmora-instance-cost [--instrument first|another] BUNDLE.vst3\n"
                 "  prints the heap growth of the first instance in the process and of one more, each after\n"
                 "  its first prepare at 44100 Hz; under valgrind --tool=callgrind --instr-atstart=no only\n"
                 "  the instance named by --instrument is counted\n";
    return 2;
}

std::size_t heapInUseBytes()
{
    const auto info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

/** The scan creates an instance of the plug-in to describe it, which is why
    it runs here in the child process (`--describe`): prints the first
    description's XML. */
int describe (const juce::File& bundle)
{
    juce::String error;
    const auto descriptions = HostedPlugin::findDescriptions (bundle, error);

    if (descriptions.empty())
    {
        std::cerr << "velmora-instance-cost: " << error << std::endl;
        return 1;
    }

    std::cout << descriptions.front().createXml()->toString() << std::flush;
    return 0;
}

bool describeInChildProcess (const juce::File& self, const juce::File& bundle, juce::PluginDescription& description)
{
    juce::ChildProcess child;

    if (! child.start (juce::StringArray { self.getFullPathName(), describeOption, bundle.getFullPathName() },
                       juce::ChildProcess::wantStdOut))
    {
        std::cerr << "velmora-instance-cost: cannot run " << self.getFullPathName() << std::endl;
        return false;
    }

    const auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (describeTimeoutMs);
    const auto xml = juce::parseXML (output);

    if (child.getExitCode() != 0 || xml == nullptr || ! description.loadFromXml (*xml))
    {
        std::cerr << "velmora-instance-cost: no plug-in description of " << bundle.getFullPathName() << std::endl;
        return false;
    }

    return true;
}

std::unique_ptr<HostedPlugin> createPrepared (const juce::PluginDescription& description, bool instrumented,
                                              std::size_t& heapGrowthBytes)
{
    const auto heapBefore = heapInUseBytes();

    if (instrumented)
        CALLGRIND_START_INSTRUMENTATION;

    juce::String error;
    auto plugin = HostedPlugin::create (description, sampleRateHz, maximumBlockSize, error);

    if (plugin != nullptr)
        plugin->prepare (sampleRateHz, maximumBlockSize, false);

    if (instrumented)
        CALLGRIND_STOP_INSTRUMENTATION;

    heapGrowthBytes = heapInUseBytes() - heapBefore;

    if (plugin == nullptr)
        std::cerr << "velmora-instance-cost: " << error << std::endl;

    return plugin;
}

} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (argv[i]);

    const auto workingFolder = juce::File::getCurrentWorkingDirectory();

    if (arguments.size() == 2 && arguments[0] == describeOption)
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        return describe (workingFolder.getChildFile (arguments[1]));
    }

    auto instrumented = Instrumented::none;

    if (arguments.size() == 3 && arguments[0] == "--instrument")
    {
        if (arguments[1] == "first")
            instrumented = Instrumented::first;
        else if (arguments[1] == "another")
            instrumented = Instrumented::another;
        else
            return usage();

        arguments.removeRange (0, 2);
    }

    if (arguments.size() != 1)
        return usage();

    const auto bundle = workingFolder.getChildFile (arguments[0]);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::PluginDescription description;

    if (! describeInChildProcess (workingFolder.getChildFile (argv[0]), bundle, description))
        return 1;

    // Loaded and initialised here, uncounted; JUCE's loader opens it again
    // and gets this handle.
    const auto library = HostedPlugin::getBundleLibrary (bundle);
    auto* libraryHandle = ::dlopen (library.getFullPathName().toRawUTF8(), RTLD_LOCAL | RTLD_NOW);

    if (libraryHandle == nullptr)
    {
        std::cerr << "velmora-instance-cost: " << ::dlerror() << std::endl;
        return 1;
    }

    std::size_t firstHeapBytes = 0, anotherHeapBytes = 0;
    auto first = createPrepared (description, instrumented == Instrumented::first, firstHeapBytes);

    if (first == nullptr)
        return 1;

    auto another = createPrepared (description, instrumented == Instrumented::another, anotherHeapBytes);

    if (another == nullptr)
        return 1;

    std::cout << "heap of the first instance after prepare: " << (long long) firstHeapBytes << " bytes\n"
              << "heap of one more instance after prepare: " << (long long) anotherHeapBytes << " bytes" << std::endl;

    another.reset();
    first.reset();
    ::dlclose (libraryHandle);
    return 0;
}
