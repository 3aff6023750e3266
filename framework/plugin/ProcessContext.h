#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_processors/juce_audio_processors.h>

/** Everything one host block hands to the product's process call.
    Refilled for every block and valid only during that call. */
struct ProcessContext
{
    juce::AudioBuffer<float>* buffer = nullptr;
    juce::MidiBuffer* midi = nullptr; // incoming events; outgoing events are added here
    int numInputChannels = 0; // over all buses
    int numOutputChannels = 0; // over all buses
    juce::AudioPlayHead* playHead = nullptr;
    bool bypassed = false;
};
