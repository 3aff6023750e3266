#pragma once

#include "plugin/barehost/Vst3Interfaces.h"

#include <memory>
#include <vector>

namespace BareHost
{

/** A host's event list for one block: the input events it hands the plug-in
    (kept in the order added) or the list the plug-in writes its output
    events into. Owned by the host; no reference counting. */
class EventList final : public Steinberg::Vst::IEventList
{
public:
    EventList() = default;
    explicit EventList (std::vector<Steinberg::Vst::Event> eventsToHold) : events (std::move (eventsToHold)) {}

    /** An output list with room for this many events made ahead, so that the
        plug-in's additions allocate nothing. */
    static EventList withRoom (size_t capacity);

    const std::vector<Steinberg::Vst::Event>& all() const noexcept { return events; }

    Steinberg::int32 PLUGIN_API getEventCount() override { return static_cast<Steinberg::int32> (events.size()); }
    Steinberg::tresult PLUGIN_API getEvent (Steinberg::int32 index, Steinberg::Vst::Event& e) override;
    Steinberg::tresult PLUGIN_API addEvent (Steinberg::Vst::Event& e) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override
    {
        return queryOnly<Steinberg::Vst::IEventList> (this, iid, object);
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    std::vector<Steinberg::Vst::Event> events;
};

/** A note-on or note-off at a sample offset of the block, on channel 0. */
Steinberg::Vst::Event noteOn (Steinberg::int32 sampleOffset, Steinberg::int16 pitch, float velocity = 0.8f);
Steinberg::Vst::Event noteOff (Steinberg::int32 sampleOffset, Steinberg::int16 pitch, float velocity = 0.0f);

/** One point of a parameter's automation in a block. */
struct ParameterPoint
{
    Steinberg::Vst::ParamID id = 0;
    Steinberg::int32 sampleOffset = 0;
    Steinberg::Vst::ParamValue value = 0.0;
};

/** One parameter's points in a block, in the order added. */
class ParamValueQueue final : public Steinberg::Vst::IParamValueQueue
{
public:
    explicit ParamValueQueue (Steinberg::Vst::ParamID idToHold, size_t pointRoom = 0) : id (idToHold)
    {
        held.reserve (pointRoom);
    }

    /** A spare queue handed out for another parameter. */
    void reuseFor (Steinberg::Vst::ParamID newId) noexcept { id = newId; }

    struct Point
    {
        Steinberg::int32 sampleOffset;
        Steinberg::Vst::ParamValue value;
    };

    const std::vector<Point>& points() const noexcept { return held; }

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return static_cast<Steinberg::int32> (held.size()); }
    Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                            Steinberg::Vst::ParamValue& value) override;
    Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value,
                                            Steinberg::int32& index) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override
    {
        return queryOnly<Steinberg::Vst::IParamValueQueue> (this, iid, object);
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    Steinberg::Vst::ParamID id;
    std::vector<Point> held;
};

/** A host's parameter changes for one block, input or output: one queue per
    parameter. Owned by the host; no reference counting. */
class ParameterChanges final : public Steinberg::Vst::IParameterChanges
{
public:
    ParameterChanges() = default;
    /** Input changes: the points, each added to its parameter's queue. */
    explicit ParameterChanges (const std::vector<ParameterPoint>& points);

    /** Output changes with room made ahead for this many parameters, with
        this many points each, so that the plug-in's additions allocate
        nothing. */
    static ParameterChanges withRoom (size_t parameters, size_t pointsEach);

    /** Every point of every queue, queue by queue. */
    std::vector<ParameterPoint> allPoints() const;

    Steinberg::int32 PLUGIN_API getParameterCount() override { return static_cast<Steinberg::int32> (queues.size()); }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID& id,
                                                                   Steinberg::int32& index) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override
    {
        return queryOnly<Steinberg::Vst::IParameterChanges> (this, iid, object);
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    // Queues never move once handed out: the plug-in may hold one while it adds another.
    std::vector<std::unique_ptr<ParamValueQueue>> queues, spare;
};

} // namespace BareHost
