/*
 * Opens the library in stages and notes how far it got, so that the destructor undoes just the
 * stages that succeeded, in reverse order. A failed stage leaves its reason in failure and the
 * factory null.
 */
#include "plugin/barehost/BareModule.h"

#include <cstring>
#include <dlfcn.h>

namespace BareHost
{

BareModule::BareModule (const std::string& libraryPath)
{
    handle = ::dlopen (libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        const char* reason = ::dlerror();
        failure = "dlopen failed: " + std::string (reason != nullptr ? reason : "unknown reason");
        return;
    }

    using ModuleEntry = bool (*) (void*);
    using GetFactory = Steinberg::IPluginFactory* (*) ();
    auto moduleEntry = reinterpret_cast<ModuleEntry> (::dlsym (handle, "ModuleEntry"));
    auto getFactory = reinterpret_cast<GetFactory> (::dlsym (handle, "GetPluginFactory"));
    // Both symbols are checked before the entry is called, so a library that lacks either is
    // closed without having been entered.
    if (moduleEntry == nullptr || getFactory == nullptr)
    {
        failure = "the library exports no ModuleEntry or GetPluginFactory";
        return;
    }

    if (! moduleEntry (handle))
    {
        failure = "ModuleEntry failed";
        return;
    }

    // Set before the factory is asked for, so that ModuleExit still follows when GetPluginFactory
    // returns null.
    entered = true;
    pluginFactory = getFactory();
    if (pluginFactory == nullptr)
        failure = "GetPluginFactory returned no factory";
}

BareModule::~BareModule()
{
    if (pluginFactory != nullptr)
        pluginFactory->release();

    if (entered)
        if (auto moduleExit = reinterpret_cast<bool (*)()> (::dlsym (handle, "ModuleExit")))
            moduleExit();

    if (handle != nullptr)
        ::dlclose (handle);
}

// Leaves classId untouched when it returns false.
bool BareModule::findClass (const char* category, Steinberg::TUID classId) const
{
    if (pluginFactory == nullptr)
        return false;

    for (Steinberg::int32 i = 0; i < pluginFactory->countClasses(); ++i)
    {
        Steinberg::PClassInfo info {};
        // The bound keeps the comparison inside the fixed-size category field.
        if (pluginFactory->getClassInfo (i, &info) == Steinberg::kResultOk
            && std::strncmp (info.category, category, Steinberg::PClassInfo::kCategorySize) == 0)
        {
            std::memcpy (classId, info.cid, sizeof (Steinberg::TUID));
            return true;
        }
    }

    return false;
}

} // namespace BareHost
