#pragma once

#include "plugin/barehost/Vst3Interfaces.h"

namespace BareHost
{

/** The host context handed to the component's and the controller's
    initialize: named "Bare Host", it makes the messages and attribute lists
    that the two sides send each other (the SDK's HostMessage and
    HostAttributeList). Its owner keeps it alive until the plug-in's objects
    are released; it does not count references. Any thread. */
class HostContext final : public Steinberg::Vst::IHostApplication
{
public:
    static constexpr const char* name = "Bare Host";

    Steinberg::tresult PLUGIN_API getName (Steinberg::Vst::String128 name) override;
    Steinberg::tresult PLUGIN_API createInstance (Steinberg::TUID classId, Steinberg::TUID interfaceId,
                                                  void** object) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override
    {
        return queryOnly<Steinberg::Vst::IHostApplication> (this, iid, object);
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

} // namespace BareHost
