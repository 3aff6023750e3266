#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** Damaged versions of a JUCE plug-in's component state (see Vst3State):
    the plug-in's data in juce::AudioProcessor's binary form followed by
    JUCE's trailer. Some damage must make the plug-in refuse the whole state;
    for the rest only the plug-in's survival can be asked. Deterministic for a
    given juce::Random. */
namespace StateMutations
{
struct Mutation
{
    juce::MemoryBlock component;
    bool mustBeRefused = false;
    juce::String description;
};

/** One damaged copy of component. Seeds (whole component states, or plug-in
    state texts, from the corpus of hostile inputs) are sometimes mutated
    instead. */
Mutation mutate (juce::Random& random, const juce::MemoryBlock& component,
                 const std::vector<juce::MemoryBlock>& componentSeeds, const std::vector<juce::MemoryBlock>& textSeeds);
} // namespace StateMutations
