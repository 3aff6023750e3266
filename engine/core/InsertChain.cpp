/*
 * Keeps the state behind the insert chain: which inserts are on, which order runs, and the ramps
 * that cover each change. The setters record the request and arm a ramp; the process templates in
 * the header advance the ramps and call swapOrder once the order fade reaches its hold. Arming or
 * settling a ramp is followed by updateRestingDry, because a resting chain advances no ramp.
 */
#include "engine/core/InsertChain.h"

namespace
{
constexpr float insertFadeMs = 10.0f, insertHoldMs = 10.0f;
}

InsertChain::InsertChain()
{
    for (auto& ramp : ramps)
        ramp.setTimes (insertFadeMs, insertHoldMs);

    orderRamp.setTimes (insertFadeMs, insertHoldMs);
}

void InsertChain::prepare (const SampleRateCoefficients& rates) noexcept
{
    for (auto& ramp : ramps)
        ramp.prepare (rates);

    orderRamp.prepare (rates);
}

void InsertChain::setActive (int insert, bool shouldBeActive) noexcept
{
    if (insert < 0 || insert >= numInserts)
        return;

    active[(std::size_t) insert] = shouldBeActive;
    auto& ramp = ramps[(std::size_t) insert];

    if (shouldBeActive)
        ramp.armFadeInAfterHold();
    else
        ramp.armFadeOut();

    // Without this a chain at rest would stay on its shortcut, and the ramp just armed would not
    // advance.
    updateRestingDry();
}

void InsertChain::setOrder (int order) noexcept
{
    // The old digits keep running through the fade-out; a second call before the swap replaces
    // this value.
    pendingOrder = order;
    orderRamp.armFadeOut();
    updateRestingDry();
}

void InsertChain::putAtRest() noexcept
{
    for (int insert = 0; insert < numInserts; ++insert)
        ramps[(std::size_t) insert].setAtRest (active[(std::size_t) insert]);

    orderRamp.setAtRest (true);
    currentOrder = pendingOrder;
    currentDigits = digitsOf (currentOrder);
    updateRestingDry();
}

bool InsertChain::isInsertSounding (int insert) const noexcept
{
    // The range test also keeps out -1, which would otherwise match a skipped digit and index
    // ramps below its start.
    if (insert < 0 || insert >= numInserts
        || std::find (currentDigits.begin(), currentDigits.end(), insert) == currentDigits.end())
        return false;

    const auto& ramp = ramps[(std::size_t) insert];
    return ramp.isActive() || ramp.getValue() != 0.0f;
}

void InsertChain::updateRestingDry() noexcept
{
    // Cleared first, so that an early return leaves the full path in use.
    restingDry = false;
    anySlot = false;

    if (orderRamp.isActive() || orderRamp.getState() == FadeRamp::holding)
        return;

    for (const auto insert : currentDigits)
    {
        if (insert < 0)
            continue;

        const auto& ramp = ramps[(std::size_t) insert];
        if (ramp.isActive() || ramp.getState() != FadeRamp::holding || ramp.getValue() != 0.0f)
            return;
        anySlot = true;
    }

    restingDry = true;
}

std::array<int, 5> InsertChain::digitsOf (int order) noexcept
{
    std::array<int, 5> digits {};
    auto remaining = order;

    for (int position = 4; position >= 0; --position)
    {
        // In C++ the remainder of a negative number is negative or zero, hence the added 10: -3
        // becomes 7, which is then skipped.
        const auto digit = ((remaining % 10) + 10) % 10;
        digits[(std::size_t) position] = digit < numInserts ? digit : -1;
        remaining /= 10;
    }

    // One bit per insert already met: 11234 gives 1, -1, 2, 3, 4.
    int seen = 0;
    for (auto& digit : digits)
    {
        if (digit < 0)
            continue;
        const int bit = 1 << digit;
        digit = (seen & bit) != 0 ? -1 : digit;
        seen |= bit;
    }

    return digits;
}

void InsertChain::swapOrder() noexcept
{
    currentOrder = pendingOrder;
    currentDigits = digitsOf (currentOrder);
    orderRamp.armFadeInAfterHold();
    updateRestingDry();
}
