/*
 * Tells a plug-in the host's name and makes the message and attribute list objects it asks for by
 * interface id.
 */
#include "plugin/barehost/HostContext.h"

#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <cstring>

namespace BareHost
{

Steinberg::tresult PLUGIN_API HostContext::getName (Steinberg::Vst::String128 text)
{
    const auto length = std::strlen (name);
    // Counting up to and including length copies the closing zero too: the 9 characters of "Bare
    // Host" take 10 of the 128 places.
    for (size_t i = 0; i <= length; ++i)
        text[i] = static_cast<Steinberg::Vst::TChar> (name[i]);
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API HostContext::createInstance (Steinberg::TUID classId, Steinberg::TUID interfaceId,
                                                           void** object)
{
    using namespace Steinberg;
    // Both ids must name the same interface. Asking for a message through another interface's id
    // ends in kResultFalse and a null object.
    const auto wants = [&] (const FUID& iid)
    { return FUnknownPrivate::iidEqual (classId, iid) && FUnknownPrivate::iidEqual (interfaceId, iid); };

    // Both start with one reference, which the caller owns.
    if (wants (Vst::IMessage::iid))
    {
        *object = static_cast<Vst::IMessage*> (new Vst::HostMessage());
        return kResultTrue;
    }

    if (wants (Vst::IAttributeList::iid))
    {
        *object = static_cast<Vst::IAttributeList*> (new Vst::HostAttributeList());
        return kResultTrue;
    }

    *object = nullptr;
    return kResultFalse;
}

} // namespace BareHost
