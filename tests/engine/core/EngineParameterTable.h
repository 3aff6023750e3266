#pragma once

#include "engine/core/EngineParameterValue.h"

#include <VelmoraResources.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

/** The parameters the engine receives, read from the embedded definition
    table (index, kind, range, number of choices), and random values for
    them as the core's owner would pass them: the plain value within the
    range (a whole number for choices, switches and integers) and the
    normalised position that goes with it (linear in the range). Text
    parameters reach no engine setter and are left out; the tuning (1..4)
    reaches the engine combined, as semitones. */
namespace engine_parameters
{
struct Definition
{
    int index = 0;
    juce::String type; // float, int, enum, state, bool
    double minimum = 0.0, maximum = 1.0;
    int choices = 0;
};

inline bool reachesTheEngine (int index)
{
    return (index >= 0 && index <= 100) || index == 102 || (index >= 185 && index <= 202);
}

inline std::vector<Definition> loadDefinitions()
{
    std::vector<Definition> definitions;
    const auto xml = juce::parseXML (
        juce::String::fromUTF8 (VelmoraResources::PluginParameters_xml, VelmoraResources::PluginParameters_xmlSize));
    if (xml == nullptr)
        return definitions;

    std::function<void (const juce::XmlElement&)> walk = [&] (const juce::XmlElement& element)
    {
        for (const auto* child : element.getChildIterator())
        {
            if (! child->hasTagName ("param"))
            {
                walk (*child);
                continue;
            }

            Definition d;
            d.index = child->getIntAttribute ("index");
            d.type = child->getStringAttribute ("type");
            if (! reachesTheEngine (d.index) || d.type == "string")
                continue;
            d.minimum = child->getDoubleAttribute ("min", 0.0);
            d.maximum = child->getDoubleAttribute ("max", 1.0);
            d.choices = juce::StringArray::fromTokens (child->getStringAttribute ("enum"), ";", "").size();
            definitions.push_back (d);
        }
    };
    walk (*xml);
    return definitions;
}

/** A random value for the definition: an end of the range or a value
    inside it, a third of the time each (the ends are where faults hide). */
inline EngineParameterValue randomValue (const Definition& d, std::mt19937& random)
{
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    const auto pick = random() % 3;
    double n = pick == 0 ? 0.0 : (pick == 1 ? 1.0 : unit (random));

    if (d.type == "state" || d.type == "bool")
        return EngineParameterValue::fromPlain (n >= 0.5 ? 1.0 : 0.0, n >= 0.5 ? 1.0 : 0.0);

    if (d.type == "enum")
    {
        const int last = std::max (0, d.choices - 1);
        const int choice = (int) std::lround (n * last);
        return EngineParameterValue::fromPlain (choice, last > 0 ? (double) choice / last : 0.0);
    }

    if (d.type == "int")
    {
        const double plain = std::round (d.minimum + n * (d.maximum - d.minimum));
        return EngineParameterValue::fromPlain (plain, (plain - d.minimum) / (d.maximum - d.minimum));
    }

    return EngineParameterValue::fromPlain (d.minimum + n * (d.maximum - d.minimum), n);
}
} // namespace engine_parameters
