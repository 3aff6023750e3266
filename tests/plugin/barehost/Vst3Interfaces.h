#pragma once

// The VST3 SDK's interfaces, from the copy that comes with JUCE; their
// identifiers and the SDK's helper classes are compiled into JUCE's hosting
// module, which the tests link. The bare host uses these and nothing of JUCE.
#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/gui/iplugviewcontentscalesupport.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

namespace BareHost
{

/** queryInterface of a host object that implements one interface: the
    object when iid is FUnknown's or that interface's. Reference counting, if
    any, is the caller's. */
template<typename Interface>
Steinberg::tresult queryOnly (Interface* self, const Steinberg::TUID iid, void** object)
{
    if (Steinberg::FUnknownPrivate::iidEqual (iid, Steinberg::FUnknown::iid)
        || Steinberg::FUnknownPrivate::iidEqual (iid, Interface::iid))
    {
        *object = self;
        return Steinberg::kResultOk;
    }

    *object = nullptr;
    return Steinberg::kNoInterface;
}

} // namespace BareHost
