#pragma once

#include "framework/parameters/ParameterManager.h"

#include <VelmoraParameterIds.h>

#include <array>
#include <atomic>

/** Forces notes, accents, slides or vibrato on or off for every step while a
    pattern plays. Each of the four lanes has a "Set" and a "Clear" switch;
    switching one on turns its partner off, so a lane reads +1 (set), -1
    (cleared) or 0 (the pattern's own step decides).

    The override listens synchronously to its eight switches: it registers
    itself on construction and leaves on destruction, both while the plug-in
    is built or torn down (the parameters' listener lists have no lock). The
    switches must outlive it.

    Threads: parameterChanged runs on whichever thread changed a switch, the
    audio thread included (MIDI learn); it neither locks nor allocates, and
    turns the partner off on that same thread. The lane values are atomics
    that the sequencer reads on the audio thread. */
class LiveOverride : public Parameter::Listener
{
public:
    enum Lane
    {
        note = 0,
        accent = 1,
        slide = 2,
        vibrato = 3
    };

    static constexpr int numLanes = 4;

    /** Finds the eight switches in the manager (absent ones are skipped) and
        listens to them. Message thread, while the plug-in is built. */
    explicit LiveOverride (ParameterManager& manager);
    ~LiveOverride() override;

    void parameterChanged (Parameter* parameter) override;

    /** +1 set, -1 cleared, 0 no override. Any thread, lock-free. */
    int getValue (Lane lane) const noexcept { return values[(size_t) lane].load (std::memory_order_relaxed); }

private:
    // The switches are the group "Live Override", lane by lane, each "Set"
    // switch before its "Clear" partner.
    static constexpr ParamRange switchRange = ParamGroup::liveOverride;
    static constexpr int numSwitches = switchRange.size();
    static_assert (numSwitches == 2 * numLanes && switchRange.offsetOf (ParamId::liveNoteClear) == 2 * note + 1
                   && switchRange.offsetOf (ParamId::liveAccentSet) == 2 * accent
                   && switchRange.offsetOf (ParamId::liveSlideSet) == 2 * slide
                   && switchRange.offsetOf (ParamId::liveVibratoSet) == 2 * vibrato);

    std::array<Parameter*, numSwitches> switches {};
    std::array<std::atomic<int>, numLanes> values {};

    JUCE_DECLARE_NON_COPYABLE (LiveOverride)
};
