/*
 * Holds the events and parameter changes that host and plug-in hand each other for a block.
 * Parameter changes are kept as one queue for each parameter id, and each queue holds its points
 * in the order they were added. Lists made with room ahead set storage aside first: events get
 * reserved capacity, and new parameters take over a queue from a spare list.
 */
#include "plugin/barehost/ProcessLists.h"

namespace BareHost
{

// The list starts empty. Events beyond the capacity are still taken, but then the vector
// allocates.
EventList EventList::withRoom (size_t capacity)
{
    EventList list;
    list.events.reserve (capacity);
    return list;
}

Steinberg::tresult PLUGIN_API EventList::getEvent (Steinberg::int32 index, Steinberg::Vst::Event& e)
{
    // A bad index leaves the caller's event untouched.
    if (index < 0 || index >= getEventCount())
        return Steinberg::kInvalidArgument;
    e = events[static_cast<size_t> (index)];
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API EventList::addEvent (Steinberg::Vst::Event& e)
{
    // Events stay in the order they arrive and are not sorted by sampleOffset. The struct alone is
    // copied, so data that an event points to must outlive its use.
    events.push_back (e);
    return Steinberg::kResultOk;
}

Steinberg::Vst::Event noteOn (Steinberg::int32 sampleOffset, Steinberg::int16 pitch, float velocity)
{
    Steinberg::Vst::Event e {};
    e.type = Steinberg::Vst::Event::kNoteOnEvent;
    e.sampleOffset = sampleOffset;
    e.flags = Steinberg::Vst::Event::kIsLive;
    e.noteOn.channel = 0;
    e.noteOn.pitch = pitch;
    e.noteOn.velocity = velocity;
    // In VST 3 an id of -1 means that the note has none, so a note-off finds its note by channel
    // and pitch.
    e.noteOn.noteId = -1;
    return e;
}

// Uses channel 0 and no note id, as noteOn() does, so an equal pitch is what pairs the two.
Steinberg::Vst::Event noteOff (Steinberg::int32 sampleOffset, Steinberg::int16 pitch, float velocity)
{
    Steinberg::Vst::Event e {};
    e.type = Steinberg::Vst::Event::kNoteOffEvent;
    e.sampleOffset = sampleOffset;
    e.flags = Steinberg::Vst::Event::kIsLive;
    e.noteOff.channel = 0;
    e.noteOff.pitch = pitch;
    e.noteOff.velocity = velocity;
    e.noteOff.noteId = -1;
    return e;
}

Steinberg::tresult PLUGIN_API ParamValueQueue::getPoint (Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                                         Steinberg::Vst::ParamValue& value)
{
    if (index < 0 || index >= getPointCount())
        return Steinberg::kInvalidArgument;
    sampleOffset = held[static_cast<size_t> (index)].sampleOffset;
    value = held[static_cast<size_t> (index)].value;
    return Steinberg::kResultTrue;
}

Steinberg::tresult PLUGIN_API ParamValueQueue::addPoint (Steinberg::int32 sampleOffset,
                                                         Steinberg::Vst::ParamValue value, Steinberg::int32& index)
{
    // The count before the push is the new point's index: the third point gets 2. Points are not
    // sorted, and one at an offset already held does not replace the other.
    index = getPointCount();
    held.push_back ({ sampleOffset, value });
    return Steinberg::kResultTrue;
}

ParameterChanges::ParameterChanges (const std::vector<ParameterPoint>& points)
{
    for (const auto& point : points)
    {
        Steinberg::int32 index = 0;
        Steinberg::int32 pointIndex = 0;
        // addParameterData() returns a queue for any id, so the result is used unchecked. Ids 5,
        // 9, 5 make two queues, the first with two points.
        addParameterData (point.id, index)->addPoint (point.sampleOffset, point.value, pointIndex);
    }
}

ParameterChanges ParameterChanges::withRoom (size_t parameters, size_t pointsEach)
{
    ParameterChanges changes;
    changes.queues.reserve (parameters);
    // Id 0 is a placeholder until reuseFor() gives the queue its parameter.
    for (size_t i = 0; i < parameters; ++i)
        changes.spare.push_back (std::make_unique<ParamValueQueue> (0, pointsEach));
    return changes;
}

// Points come back grouped by queue, not in the order they were given: ids 5, 9, 5 return as 5, 5,
// 9.
std::vector<ParameterPoint> ParameterChanges::allPoints() const
{
    std::vector<ParameterPoint> points;
    for (const auto& queue : queues)
        for (const auto& point : queue->points())
            points.push_back ({ queue->getParameterId(), point.sampleOffset, point.value });
    return points;
}

Steinberg::Vst::IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData (Steinberg::int32 index)
{
    if (index < 0 || index >= getParameterCount())
        return nullptr;
    return queues[static_cast<size_t> (index)].get();
}

Steinberg::Vst::IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData (const Steinberg::Vst::ParamID& id,
                                                                                 Steinberg::int32& index)
{
    // Looking for the id first keeps it to one queue per parameter.
    for (size_t i = 0; i < queues.size(); ++i)
        if (queues[i]->getParameterId() == id)
        {
            index = static_cast<Steinberg::int32> (i);
            return queues[i].get();
        }

    index = getParameterCount();
    // Once the spare queues are used up, a further parameter allocates its own.
    if (spare.empty())
    {
        queues.push_back (std::make_unique<ParamValueQueue> (id));
    }
    else
    {
        spare.back()->reuseFor (id);
        // Taken from the back, so no other spare has to move; pop_back() then drops the emptied
        // pointer.
        queues.push_back (std::move (spare.back()));
        spare.pop_back();
    }
    // The queue lives on the heap, so this pointer stays valid when queues grows.
    return queues.back().get();
}

} // namespace BareHost
