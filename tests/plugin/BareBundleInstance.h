#pragma once

#include "plugin/BundleFixture.h"
#include "plugin/barehost/BareModule.h"
#include "plugin/barehost/BarePlugin.h"
#include "plugin/barehost/Deadline.h"

#include <mutex>
#include <optional>

/** One instance of the built bundle in the tests' bare VST3 host, with its
    component handler, and what the host-level thread tests ask of it. */
namespace BareBundle
{
using namespace std::chrono_literals;

inline bool isLatencyRestart (const BareHost::HandlerCall& call)
{
    return call.kind == BareHost::HandlerCall::Kind::restartComponent
           && (call.restartFlags & Steinberg::Vst::kLatencyChanged) != 0;
}

struct Instance
{
    explicit Instance (BareHost::HandlerBehaviour behaviour = {})
        : handler (std::make_unique<BareHost::ComponentHandler> (behaviour)),
          module (HostedPlugin::getBundleLibrary (builtBundle()).getFullPathName().toStdString())
    {
        std::string error;
        BareHost::InstanceOptions options;
        options.handler = handler.get();
        plugin = BareHost::BarePlugin::create (module, options, error);
        EXPECT_NE (plugin, nullptr) << error;
    }

    ~Instance()
    {
        if (plugin == nullptr)
            return;

        BareHost::expectWithin (5s, "closing the instance", [this] { plugin->close(); });

        // Freed only when the plug-in has let go of it too, as a host that
        // counts references frees it (the library stays loaded meanwhile).
        EXPECT_TRUE (handler->waitUntilReleased (5s)) << "the plug-in kept a reference to the host's handler";
    }

    /** A host's activation at a rate, from the thread it runs on: off, set
        up, on. The latency is read right after the set-up. */
    Steinberg::uint32 activate (double rateHz, std::mutex* heldLock = nullptr, Steinberg::int32 blockSize = 512)
    {
        std::optional<std::lock_guard<std::mutex>> held;
        if (heldLock != nullptr)
            held.emplace (*heldLock);

        plugin->setProcessing (false);
        plugin->setActive (false);
        EXPECT_EQ (plugin->setupProcessing (rateHz, blockSize), Steinberg::kResultTrue);
        const auto latency = plugin->latencySamples();
        EXPECT_EQ (plugin->setActive (true), Steinberg::kResultOk);
        plugin->setProcessing (true);
        return latency;
    }

    // Declared so that they go in a host's order: instance, library, and
    // the handler last, to catch calls made through it late.
    std::unique_ptr<BareHost::ComponentHandler> handler;
    BareHost::BareModule module;
    std::unique_ptr<BareHost::BarePlugin> plugin;
};
} // namespace BareBundle
