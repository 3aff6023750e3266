#pragma once

#include "tools/hostkit/HostedPlugin.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

/** Process calls made straight on a hosted VST3 plug-in's component, with
    nothing of JUCE's hosting around them (its own work per call, some 15000
    instructions, would hide the plug-in's): stereo output of a fixed block
    size, at most one MIDI event (a note on or off, or a controller) at the
    block's first sample, and the parameter changes the plug-in reports in
    its output.

    Threads: the host's message thread, like HostedPlugin, and never while a
    RenderSession renders the same instance. Make it after the plug-in's
    prepare; the component's processing stays as prepare set it. process
    allocates nothing: the event and the parameter queues are set up by the
    constructor, with room for every parameter id. */
class DirectProcessCall
{
public:
    /** Null when the instance is not a VST3 plug-in or has no audio processor. */
    static std::unique_ptr<DirectProcessCall> create (HostedPlugin& plugin, int blockSize);
    ~DirectProcessCall();

    /** One process call of the block size; false when the plug-in refuses it
        (or the event is of another kind). */
    bool process (const std::optional<juce::MidiMessage>& event = std::nullopt);

    /** The largest magnitude of the last call's output, on either side. */
    float getOutputPeak() const;

    /** The parameters the last call reported, each with the last value it gave. */
    std::vector<std::pair<std::uint32_t, double>> getReportedChanges() const;

private:
    struct Call;
    explicit DirectProcessCall (std::unique_ptr<Call> call);

    std::unique_ptr<Call> call;
};
