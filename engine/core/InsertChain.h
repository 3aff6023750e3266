#pragma once

#include "engine/blocks/FadeHoldRamp.h"

#include <VelmoraParameterIds.h>

#include <algorithm>
#include <array>
#include <cstddef>

/** The five insert slots in the user's order, each behind its own crossfade,
    and the fade of the whole chain around a change of order.

    The order is five decimal digits, most significant first: 1234 (shown as
    01234) runs equalizer, delay, reverb, chorus, limiter. Digits outside 0..4
    are skipped, and so is a digit that occurred before: an insert runs once
    per sample at most. (Run twice, an insert with memory would take its own
    output as the next input within the same sample, a loop through its
    lines with a gain above 1 at any feedback, which grows without bound.)

    Switching an insert on holds it dry for 10 ms (not run), then fades it in
    over 10 ms; switching it off fades to dry over 10 ms while it keeps
    running. A new order fades the chain to silence over 10 ms, swaps the
    order, stays silent 10 ms and fades back in over 10 ms.

    Audio thread, under the core lock; nothing allocates. */
class InsertChain
{
public:
    enum Insert
    {
        equalizer = 0,
        delay = 1,
        reverb = 2,
        chorus = 3,
        limiter = 4,
        numInserts = 5
    };

    static constexpr int defaultOrder = (int) ParamTable::of (ParamId::fxChainOrder).defaultValue;

    InsertChain();

    void prepare (const SampleRateCoefficients& rates) noexcept;

    /** An insert switched on or off. */
    void setActive (int insert, bool active) noexcept;
    bool isActive (int insert) const noexcept { return active[(std::size_t) insert]; }

    /** A new order: the chain fades out, and the order swaps when it is silent. */
    void setOrder (int order) noexcept;
    int getCurrentOrder() const noexcept { return currentOrder; }

    /** True while the insert is in the current order and its slot is not
        resting dry: it sounds, or fades, or holds dry on its way in. */
    bool isInsertSounding (int insert) const noexcept;

    /** Every ramp at rest by its insert's flag; the pending order takes effect. */
    void putAtRest() noexcept;

    /** The inserts an order runs, most significant digit first (-1 for a
        skipped digit: one outside 0..4 or one that occurred before). */
    static std::array<int, 5> digitsOf (int order) noexcept;

    /** Runs the chain on one sample pair: each slot mixes dry and processed
        by its ramp (a slot in its dry hold is not processed), then the order
        fade scales both channels. processInsert (insert, left, right) runs one
        insert in place. */
    template<typename ProcessInsert>
    void process (float& left, float& right, ProcessInsert&& processInsert) noexcept
    {
        if (restingDry)
        {
            processResting (left, right, anySlot, orderRamp.getValue());
            return;
        }

        for (const auto insert : currentDigits)
        {
            if (insert < 0)
                continue;

            auto& ramp = ramps[(std::size_t) insert];
            const auto dryLeft = left, dryRight = right;

            if (ramp.getState() != FadeRamp::holding)
                processInsert (insert, left, right);

            const auto mix = ramp.advance();
            left = dryLeft + (left - dryLeft) * mix;
            right = dryRight + (right - dryRight) * mix;
        }

        const auto fade = orderRamp.advance();
        left *= fade;
        right *= fade;

        // Silent: the new order takes over and the chain holds, then fades in.
        if (orderRamp.getState() == FadeRamp::holding)
            swapOrder();

        updateRestingDry();
    }

    static constexpr int maximumBlockSize = 32;

    /** process over numSamples pairs (any count; taken maximumBlockSize at a
        time) with the same results, each insert running over every stretch
        of the block where its slot is not held dry before the next insert
        starts: processRun (insert, left, right, count) runs one insert over
        count pairs in place. The ramps move first, sample by sample as in
        process; a block ends early where the order swaps or the chain comes
        to rest, which changes what the following samples run. */
    template<typename ProcessRun>
    void processBlock (float* left, float* right, int numSamples, ProcessRun&& processRun) noexcept
    {
        while (numSamples > 0)
        {
            if (restingDry)
            {
                // Nothing moves until an arming call, none of which come
                // while a block renders: process's resting branch with its
                // flag and fade read once (the samples could alias them).
                const bool slots = anySlot;
                const auto fade = orderRamp.getValue();
                for (int i = 0; i < numSamples; ++i)
                    processResting (left[i], right[i], slots, fade);
                return;
            }

            const int count =
                processStretch (left, right, numSamples < maximumBlockSize ? numSamples : maximumBlockSize, processRun);
            left += count;
            right += count;
            numSamples -= count;
        }
    }

private:
    void swapOrder() noexcept;
    // Whether every slot of the order is switched off and rests dry at 0,
    // and the order fade rests: nothing then moves until an arming call.
    void updateRestingDry() noexcept;
    // Whether no ramp of the slots, nor the order fade, moves (or is about to
    // swap the order): every sample then leaves the chain as it found it.
    bool isSteady (const std::array<int, 5>& digits) const noexcept
    {
        if (orderRamp.isActive() || orderRamp.getState() == FadeRamp::holding)
            return false;
        for (const auto insert : digits)
            if (insert >= 0 && ramps[(std::size_t) insert].isActive())
                return false;
        return true;
    }

    // One stretch of processBlock, up to limit samples with one order and
    // the chain not at rest; returns how many it took.
    template<typename ProcessRun>
    int processStretch (float* left, float* right, int limit, ProcessRun& processRun) noexcept
    {
        const auto digits = currentDigits;
        std::array<std::array<float, maximumBlockSize>, 5> mixes;
        std::array<std::array<bool, maximumBlockSize>, 5> runs;
        std::array<float, maximumBlockSize> fades;

        int count = 0;
        // With no ramp moving every sample of the stretch takes the same
        // mixes, runs and fade, and nothing can swap the order or bring the
        // chain to rest: they are taken once for all of it.
        const bool steady = isSteady (digits);
        if (steady)
        {
            for (std::size_t slot = 0; slot < digits.size(); ++slot)
            {
                if (digits[slot] < 0)
                    continue;
                const auto& ramp = ramps[(std::size_t) digits[slot]];
                std::fill_n (runs[slot].begin(), limit, ramp.getState() != FadeRamp::holding);
                std::fill_n (mixes[slot].begin(), limit, ramp.getValue());
            }
            std::fill_n (fades.begin(), limit, orderRamp.getValue());
            count = limit;
        }
        while (count < limit)
        {
            for (std::size_t slot = 0; slot < digits.size(); ++slot)
            {
                if (digits[slot] < 0)
                    continue;
                auto& ramp = ramps[(std::size_t) digits[slot]];
                runs[slot][(std::size_t) count] = ramp.getState() != FadeRamp::holding;
                mixes[slot][(std::size_t) count] = ramp.advance();
            }
            fades[(std::size_t) count] = orderRamp.advance();
            ++count;

            if (orderRamp.getState() == FadeRamp::holding)
                swapOrder();
            updateRestingDry();
            if (restingDry || currentDigits != digits)
                break;
        }

        std::array<float, maximumBlockSize> dryLeft, dryRight;
        for (std::size_t slot = 0; slot < digits.size(); ++slot)
        {
            if (digits[slot] < 0)
                continue;

            std::copy (left, left + count, dryLeft.begin());
            std::copy (right, right + count, dryRight.begin());

            const auto& slotRuns = runs[slot];
            if (steady)
            {
                if (slotRuns[0])
                    processRun (digits[slot], left, right, count);
            }
            else
            {
                for (int start = 0; start < count;)
                {
                    if (! slotRuns[(std::size_t) start])
                    {
                        ++start;
                        continue;
                    }
                    int end = start + 1;
                    while (end < count && slotRuns[(std::size_t) end])
                        ++end;
                    processRun (digits[slot], left + start, right + start, end - start);
                    start = end;
                }
            }

            for (int i = 0; i < count; ++i)
            {
                const auto mix = mixes[slot][(std::size_t) i];
                left[i] = dryLeft[(std::size_t) i] + (left[i] - dryLeft[(std::size_t) i]) * mix;
                right[i] = dryRight[(std::size_t) i] + (right[i] - dryRight[(std::size_t) i]) * mix;
            }
        }

        for (int i = 0; i < count; ++i)
        {
            left[i] *= fades[(std::size_t) i];
            right[i] *= fades[(std::size_t) i];
        }
        return count;
    }

    std::array<FadeRamp, numInserts> ramps;
    std::array<bool, numInserts> active {};
    FadeRamp orderRamp;
    int pendingOrder = defaultOrder, currentOrder = defaultOrder;
    std::array<int, 5> currentDigits = digitsOf (defaultOrder);
    // What process computes when every slot rests dry (mix 0): x + (x - x) 0,
    // which turns -0 into +0 and an infinity into NaN and changes nothing
    // more when repeated, then the resting order fade.
    static void processResting (float& left, float& right, bool anySlotRuns, float fade) noexcept
    {
        if (anySlotRuns)
        {
            left = left + (left - left) * 0.0f;
            right = right + (right - right) * 0.0f;
        }
        left *= fade;
        right *= fade;
    }

    bool restingDry = false;
    bool anySlot = true; // the order runs at least one insert
};
