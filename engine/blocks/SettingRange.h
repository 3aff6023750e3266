#pragma once

/** The range a block holds one of its settings within, in the setting's
    natural unit, and the value the setting starts at. The blocks take these
    from their owner instead of knowing where they come from (the product's
    parameter table, through the core's routing), so that one range is written
    once. Plain data; constexpr. */
struct SettingRange
{
    double minimum = 0.0;
    double maximum = 0.0;
    double initial = 0.0;

    /** v held within [minimum, maximum]; a NaN gives the minimum, so that no
        setter lets a NaN into a block's state. */
    constexpr double limit (double v) const noexcept
    {
        if (! (v > minimum))
            return minimum;
        return v < maximum ? v : maximum;
    }
};
