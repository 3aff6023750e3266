#pragma once

#include "engine/core/EngineParameterValue.h"

#include <VelmoraParameterIds.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <random>
#include <vector>

/** The parameters the engine receives, read from the generated definition
    table (index, kind, range, number of choices), and random values for
    them as the core's owner would pass them: the plain value within the
    range (a whole number for choices, switches and integers) and the
    normalised position that goes with it (linear in the range). Text
    parameters reach no engine setter and are left out; the tuning parameters
    reach the engine combined, as semitones. */
namespace engine_parameters
{
struct Definition
{
    ParamId index {};
    juce::String type; // float, int, enum, state, bool
    double minimum = 0.0, maximum = 1.0; // as the table writes them (the capacitors from high to low)
    int choices = 0;
};

inline bool reachesTheEngine (ParamId index)
{
    return ParamGroup::synthesis.through (ParamGroup::master).contains (index) || index == ParamId::processingQuality
           || ParamGroup::distortionInternal.contains (index);
}

inline const char* typeOf (ParamKind kind)
{
    switch (kind)
    {
        case ParamKind::integer: return "int";
        case ParamKind::enumeration: return "enum";
        case ParamKind::state: return "state";
        case ParamKind::boolean: return "bool";
        case ParamKind::string: return "string";
        case ParamKind::floating: break;
    }

    return "float";
}

inline std::vector<Definition> loadDefinitions()
{
    std::vector<Definition> definitions;

    for (const auto& row : ParamTable::rows)
    {
        if (! reachesTheEngine (paramIdAt (row.index)) || row.kind == ParamKind::string)
            continue;

        Definition d;
        d.index = paramIdAt (row.index);
        d.type = typeOf (row.kind);

        // The switches and choices leave their range to the kind, as the table does.
        if (row.kind == ParamKind::floating || row.kind == ParamKind::integer)
        {
            d.minimum = row.descending ? row.maximum : row.minimum;
            d.maximum = row.descending ? row.minimum : row.maximum;
        }

        d.choices = row.choiceCount;
        definitions.push_back (d);
    }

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
