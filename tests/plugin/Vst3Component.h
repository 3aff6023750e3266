#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <dlfcn.h>

/** The VST3 component behind a hosted instance, for the tests that talk to it
    directly as a host would; null when the instance is not a VST3 plug-in. */
inline Steinberg::Vst::IComponent* findComponent (juce::AudioPluginInstance& instance)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;

    instance.getExtensions (visitor);
    return visitor.component;
}

/** The audio processor of the VST3 component behind a hosted instance, held
    (and released) by the pointer; null when there is none. */
inline Steinberg::FUnknownPtr<Steinberg::Vst::IAudioProcessor> findAudioProcessor (juce::AudioPluginInstance& instance)
{
    return Steinberg::FUnknownPtr<Steinberg::Vst::IAudioProcessor> (findComponent (instance));
}

/** A host's set-up of real-time processing in 32-bit samples. */
inline Steinberg::Vst::ProcessSetup realtimeProcessSetup (double sampleRateHz, int maximumBlockSize)
{
    Steinberg::Vst::ProcessSetup setup {};
    setup.processMode = Steinberg::Vst::kRealtime;
    setup.symbolicSampleSize = Steinberg::Vst::kSample32;
    setup.maxSamplesPerBlock = maximumBlockSize;
    setup.sampleRate = sampleRateHz;
    return setup;
}

/** The VST3 factory of a plug-in library, for tests that make the plug-in's
    classes themselves; the library stays open, and the factory held, while
    this lives. Load the bundle through the host first, so that the module is
    entered as hosts enter it. get() is null when the library or its factory
    cannot be had. */
class Vst3Factory
{
public:
    explicit Vst3Factory (const juce::File& library)
        : handle (::dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL))
    {
        using GetFactory = Steinberg::IPluginFactory* (*) ();
        if (handle != nullptr)
            if (auto getFactory = reinterpret_cast<GetFactory> (::dlsym (handle, "GetPluginFactory")))
                factory = getFactory();
    }

    ~Vst3Factory()
    {
        if (factory != nullptr)
            factory->release();
        if (handle != nullptr)
            ::dlclose (handle);
    }

    Steinberg::IPluginFactory* get() const noexcept { return factory; }

private:
    void* handle = nullptr;
    Steinberg::IPluginFactory* factory = nullptr;

    JUCE_DECLARE_NON_COPYABLE (Vst3Factory)
};
