#pragma once

/** One parameter change as the engine receives it: the value in the forms that
    the engine's setters take, so that the engine never needs the parameter
    objects themselves. */
struct EngineParameterValue
{
    double normalised = 0.0; // position 0..1
    double plain = 0.0; // value in its own unit (for switches and choices: the index)
    int integer = 0; // value truncated toward zero
    bool boolean = false; // on/off

    static EngineParameterValue fromPlain (double plainValue, double normalisedValue) noexcept
    {
        return { normalisedValue, plainValue, (int) plainValue, normalisedValue >= 0.5 };
    }
};
