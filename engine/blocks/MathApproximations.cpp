/*
 * Holds the process-wide switch, preset by the build macro, that the inline OrExact functions read
 * on each call.
 */
#include "engine/blocks/MathApproximations.h"

#if ! defined(VELMORA_APPROXIMATE_MATH)
#define VELMORA_APPROXIMATE_MATH 0
#endif

namespace math_approximations
{
namespace detail
{
bool enabled = VELMORA_APPROXIMATE_MATH != 0;
}

void setEnabled (bool approximate) noexcept
{
    detail::enabled = approximate;
}
} // namespace math_approximations
