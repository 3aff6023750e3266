#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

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
