#pragma once

#include "framework/parameters/Parameter.h"

/** A synchronous parameter listener that records the index of every change it hears. */
struct RecordingParameterListener : Parameter::Listener
{
    void parameterChanged (Parameter* parameter) override { changedIndices.add (parameter->getIndex()); }

    int getNumChanges() const noexcept { return changedIndices.size(); }

    juce::Array<int> changedIndices;
};
