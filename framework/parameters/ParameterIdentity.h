#pragma once

#include <type_traits>
#include <utility>

/** A product names its parameters with a scoped enumeration over the
    definition table's indices and declares beside it
    `constexpr int parameterIndexOf (Id)`. The framework's lookups by index
    take such an identity as well, finding the function by argument-dependent
    lookup; any other type (a content type, a host slot, an enumeration
    without that function) does not compile there, so the product cannot hand
    the framework one identity for another. The framework itself, which
    reads indices from data, keeps them as int. */
template<typename Id>
using ParameterIdentity = std::enable_if_t<std::is_enum_v<Id>, decltype (parameterIndexOf (std::declval<Id>()))>;
