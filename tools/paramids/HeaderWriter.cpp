#include "tools/paramids/HeaderWriter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace
{
// The shortest text that reads back as exactly the same double, and reads
// as a double (not an int) in C++.
std::string doubleLiteral (double value)
{
    char text[40] {};

    // Whole numbers in full ("43210.0", not "4.321e+04").
    if (value == std::floor (value) && std::abs (value) < 1.0e15)
    {
        std::snprintf (text, sizeof (text), "%.1f", value);
        return text;
    }

    for (int digits = 1; digits <= 17; ++digits)
    {
        std::snprintf (text, sizeof (text), "%.*g", digits, value);
        if (std::strtod (text, nullptr) == value)
            break;
    }

    std::string literal (text);
    if (literal.find_first_of (".e") == std::string::npos)
        literal += ".0";

    return literal;
}

std::string stringLiteral (const std::string& text)
{
    std::string literal = "\"";

    for (const auto c : text)
    {
        const auto byte = (unsigned char) c;

        if (c == '"' || c == '\\')
        {
            literal += '\\';
            literal += c;
        }
        else if (byte < 0x20 || byte >= 0x7f)
        {
            // Octal escapes end after three digits, whatever follows them.
            char escape[8] {};
            std::snprintf (escape, sizeof (escape), "\\%03o", (unsigned) byte);
            literal += escape;
        }
        else
        {
            literal += c;
        }
    }

    return literal + "\"";
}

const char* kindName (DefinitionKind kind)
{
    switch (kind)
    {
        case DefinitionKind::floating: return "ParamKind::floating";
        case DefinitionKind::integer: return "ParamKind::integer";
        case DefinitionKind::enumeration: return "ParamKind::enumeration";
        case DefinitionKind::state: return "ParamKind::state";
        case DefinitionKind::boolean: return "ParamKind::boolean";
        case DefinitionKind::string: return "ParamKind::string";
    }

    return "";
}

const char* boolLiteral (bool value)
{
    return value ? "true" : "false";
}

constexpr const char* definitionPart = R"(
/** The kind of a parameter, after the definition table's "type":
    float, int, enum, state, bool and string. */
enum class ParamKind
{
    floating,
    integer,
    enumeration,
    state, // a switch whose texts are On and Off
    boolean, // a switch whose texts are true and false
    string
};

/** One row of the definition table, with the values a freshly built
    parameter holds. */
struct ParamDefinition
{
    int index;
    const char* name; // as the table writes it
    const char* identifier; // its name in ParamId
    ParamKind kind;
    double minimum; // the range, minimum <= maximum; the table's numbers in double precision
    double maximum; // (an enumeration's positions, 0..1 for a switch, 0..0 for text)
    double defaultValue; // the start value within the range: a choice's position, 0 or 1 for a switch
    int choiceCount; // an enumeration's number of choices; 0 for the other kinds
    bool descending; // the table writes the range from high to low
    bool randomDefault; // an int that starts from the clock; defaultValue is 0 then
    const char* defaultText; // the start value as the table writes it; empty when it writes none
};
)";

constexpr const char* lookupPart = R"(
/** The row of an index; nullptr for an index the table does not hold. */
constexpr const ParamDefinition* find (int index) noexcept
{
    std::size_t low = 0, high = rows.size();

    while (low < high)
    {
        const auto middle = (low + high) / 2;

        if (rows[middle].index < index)
            low = middle + 1;
        else
            high = middle;
    }

    return low < rows.size() && rows[low].index == index ? &rows[low] : nullptr;
}

/** The row of an index the table holds. In a constant expression an index
    without a row does not compile; bind the row to a constexpr reference
    (constexpr auto& range = ParamTable::of (ParamId::cutoff);) so that the
    lookup never runs in a real-time path. */
constexpr const ParamDefinition& of (int index)
{
    return find (index) != nullptr ? *find (index) : throw "the definition table has no parameter of this index";
}

/** Indices ascending, ranges ordered, start values within them. */
constexpr bool isConsistent() noexcept
{
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];

        if ((i > 0 && rows[i - 1].index >= row.index) || row.minimum > row.maximum
            || row.defaultValue < row.minimum || row.defaultValue > row.maximum)
            return false;
    }

    return true;
}
} // namespace ParamTable

static_assert (ParamTable::isConsistent(), "the generated parameter table is out of order");
)";
} // namespace

std::string writeParameterHeader (const std::vector<DefinitionRow>& rows, const std::string& sourceName)
{
    std::ostringstream out;

    out << "// Generated from " << sourceName << " by velmora-paramids at build time: edit the table, not this file.\n"
        << "#pragma once\n\n"
        << "#include <array>\n"
        << "#include <cstddef>\n\n"
        << "/** Every parameter's index in the definition table, named after the\n"
        << "    parameter (the rule is in tools/paramids/ParameterNaming.h). Indices\n"
        << "    never change: presets, host automation and controller maps store them. */\n"
        << "namespace ParamId\n{\n";

    for (const auto& row : rows)
        out << "inline constexpr int " << row.identifier << " = " << row.index << "; // " << stringLiteral (row.name)
            << "\n";

    out << "} // namespace ParamId\n"
        << definitionPart << "\n"
        << "/** The definition table's rows, sorted by index. */\n"
        << "namespace ParamTable\n{\n"
        << "inline constexpr int count = " << rows.size() << ";\n\n"
        << "inline constexpr std::array<ParamDefinition, count> rows { {\n";

    for (const auto& row : rows)
        out << "    { ParamId::" << row.identifier << ", " << stringLiteral (row.name) << ", "
            << stringLiteral (row.identifier) << ", " << kindName (row.kind) << ", " << doubleLiteral (row.minimum)
            << ", " << doubleLiteral (row.maximum) << ", " << doubleLiteral (row.defaultValue) << ", "
            << row.choiceCount << ", " << boolLiteral (row.descending) << ", " << boolLiteral (row.randomDefault)
            << ", " << stringLiteral (row.defaultText) << " },\n";

    out << "} };\n" << lookupPart;
    return out.str();
}
