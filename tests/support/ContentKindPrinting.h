#pragma once

#include "framework/plugin/ContentTypeId.h"

#include <VelmoraContentKinds.h>

#include <ostream>

/** Content kinds and content types in a failed assertion's message: by their
    numbers, which is how the stored states and the host see them. Found by
    argument-dependent lookup, so GoogleTest prints them too. */
inline std::ostream& operator<< (std::ostream& stream, ContentKind kind)
{
    return stream << "kind " << ContentKinds::indexOf (kind);
}

inline std::ostream& operator<< (std::ostream& stream, ContentTypeId type)
{
    return stream << "type " << type.number();
}
