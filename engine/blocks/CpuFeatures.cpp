#include "engine/blocks/CpuFeatures.h"

namespace cpu_features
{
namespace
{
bool detectAvx2() noexcept
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    // The check may run before the library's own start-up has filled in the
    // processor model (a static initialiser), which this call does first.
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
#else
    return false;
#endif
}

} // namespace

namespace detail
{
const bool avx2 = detectAvx2();
}
} // namespace cpu_features
