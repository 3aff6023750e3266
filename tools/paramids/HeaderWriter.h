#pragma once

#include "tools/paramids/DefinitionRows.h"

#include <string>
#include <vector>

/** The text of the generated header: the enumeration ParamId with one named
    index per row, ParamRange and the table's groups as named ranges
    (ParamGroup), and ParamTable, the rows as a constexpr array with a lookup
    by index and a compile-time check of its own order and ranges. Plain
    C++17 without a framework, so that the engine can include it. Numbers
    are written with the fewest digits that read back as the same double.
    sourceName names the table in the header's first line. */
std::string writeParameterHeader (const std::vector<DefinitionRow>& rows, const std::vector<DefinitionGroup>& groups,
                                  const std::string& sourceName);
