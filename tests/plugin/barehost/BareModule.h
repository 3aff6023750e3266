#pragma once

#include "plugin/barehost/Vst3Interfaces.h"

#include <string>

namespace BareHost
{

/** A VST3 plug-in library opened as a host on Linux opens one: dlopen, then
    its ModuleEntry with the library's handle, then GetPluginFactory. The
    destructor releases the factory, calls ModuleExit and closes the library;
    every instance made from the factory must be gone by then. Any thread;
    not for two threads at once. */
class BareModule
{
public:
    explicit BareModule (const std::string& libraryPath);
    ~BareModule();

    BareModule (const BareModule&) = delete;
    BareModule& operator= (const BareModule&) = delete;

    /** Null when the library, its entry or its factory could not be had;
        error() then says which. */
    Steinberg::IPluginFactory* factory() const noexcept { return pluginFactory; }
    const std::string& error() const noexcept { return failure; }

    /** The class id of the first class of the category ("Audio Module Class"
        for the component); false when there is none. */
    bool findClass (const char* category, Steinberg::TUID classId) const;

private:
    void* handle = nullptr;
    bool entered = false;
    Steinberg::IPluginFactory* pluginFactory = nullptr;
    std::string failure;
};

} // namespace BareHost
