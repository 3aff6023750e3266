/*
 * Builds the text of a complete C++ header from the sorted rows and groups, and returns it as one
 * string. The parts that do not depend on the table stand as three raw strings, and
 * writeParameterHeader streams them between the lines it generates for the rows and groups. The
 * order of the output matters, because each piece uses what an earlier one declares: ParamId, then
 * ParamRange, then the group constants, then ParamDefinition, then the row array and last the
 * lookups that search it. Small helpers turn numbers, texts and kinds into C++ source.
 */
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
    // The longest %.17g result, such as -1.7976931348623157e+308, takes 24 characters and the
    // terminator, so nothing is cut off.
    char text[40] {};

    // Whole numbers in full ("43210.0", not "4.321e+04").
    if (value == std::floor (value) && std::abs (value) < 1.0e15)
    {
        // The %.1f form always carries a decimal point, so this path needs none added below.
        std::snprintf (text, sizeof (text), "%.1f", value);
        return text;
    }

    // Tries one more digit each time until strtod gives the value back: 2.5 fails as "2" and
    // passes as "2.5", while 0.1 + 0.2 needs all 17 digits, 0.30000000000000004. Seventeen
    // significant digits are enough for an IEEE double, so the loop ends on an exact text.
    for (int digits = 1; digits <= 17; ++digits)
    {
        std::snprintf (text, sizeof (text), "%.*g", digits, value);
        if (std::strtod (text, nullptr) == value)
            break;
    }

    std::string literal (text);
    // A whole number from 1e15 up can come out as bare digits: 1234567890123456 would be an
    // integer literal without the added ".0". An exponent alone, as in 1e+15, already makes it a
    // double.
    if (literal.find_first_of (".e") == std::string::npos)
        literal += ".0";

    return literal;
}

// Quotes text as a C++ string literal in plain ASCII. Quotes and backslashes get a backslash;
// control characters and bytes from 0x7f up become octal, so the UTF-8 bytes C3 A9 are written as
// \303\251. The generated header thus does not depend on the source encoding the compiler assumes.
std::string stringLiteral (const std::string& text)
{
    std::string literal = "\"";

    for (const auto c : text)
    {
        // Where char is signed, bytes from 0x80 up are negative; without the cast %03o would print
        // a long sign-extended number instead of three digits.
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

// The names must match the enumerators of ParamKind in definitionPart, which is only text here: a
// mismatch shows up when the generated header is compiled. A new DefinitionKind needs a case here
// and an enumerator there.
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

// Finds the name to write for a group's first or last index by a linear search. An index without a
// row gives an empty string, which would leave a bare "ParamId::" in the header and stop its
// compilation.
std::string identifierAt (const std::vector<DefinitionRow>& rows, int index)
{
    for (const auto& row : rows)
        if (row.index == index)
            return row.identifier;

    return {};
}

const char* boolLiteral (bool value)
{
    return value ? "true" : "false";
}

// Copied verbatim behind the enumeration. ParamRange works on indices, not on rows: a range from 5
// to 9 has size() 5, at (4) is index 9 and endIndex() is 10, even when the table leaves out 7, and
// walking it then also yields 7. The raw string ends at the first closing parenthesis directly
// followed by a double quote, so the text must not contain that pair.
constexpr const char* identityPart = R"(
/** The index of a ParamId, for the framework, which counts parameters by
    index: its lookups find this function by argument-dependent lookup and so
    take a ParamId where they take an index. */
constexpr int parameterIndexOf (ParamId id) noexcept
{
    return static_cast<int> (id);
}

/** The ParamId of an index that comes from data (a parameter's own index, a
    preset's entry). An index without a row gives a ParamId that no name
    stands for: ParamTable::find tells whether the table holds it. */
constexpr ParamId paramIdAt (int index) noexcept
{
    return static_cast<ParamId> (index);
}

/** Parameters that follow one another in the table, from first to last, both
    included: a group of the table (ParamGroup), or a run of a group that code
    names by its ends. Offsets count from first. Every operation is constexpr;
    one given a parameter outside the range, or an offset past it, does not
    compile in a constant expression (and throws at run time: a fault of the
    calling code, never of data). */
struct ParamRange
{
    ParamId first;
    ParamId last;

    constexpr ParamRange (ParamId only) noexcept : first (only), last (only) {}
    constexpr ParamRange (ParamId firstId, ParamId lastId)
        : first (firstId), last (parameterIndexOf (firstId) <= parameterIndexOf (lastId)
                                   ? lastId
                                   : throw "a parameter range runs from its first parameter to its last")
    {
    }

    constexpr int size() const noexcept { return parameterIndexOf (last) - parameterIndexOf (first) + 1; }
    constexpr bool contains (ParamId id) const noexcept
    {
        return parameterIndexOf (id) >= parameterIndexOf (first) && parameterIndexOf (id) <= parameterIndexOf (last);
    }
    constexpr bool containsIndex (int index) const noexcept { return contains (paramIdAt (index)); }

    /** The parameter at an offset of 0 to size() - 1. */
    constexpr ParamId at (int offset) const
    {
        return offset >= 0 && offset < size() ? paramIdAt (parameterIndexOf (first) + offset)
                                              : throw "the offset lies outside the parameter range";
    }
    /** The offset of a parameter of the range. */
    constexpr int offsetOf (ParamId id) const
    {
        return contains (id) ? parameterIndexOf (id) - parameterIndexOf (first)
                             : throw "the parameter lies outside the range";
    }
    /** The rest of the range from one of its parameters on. */
    constexpr ParamRange from (ParamId member) const
    {
        return contains (member) ? ParamRange (member, last) : throw "the parameter lies outside the range";
    }
    /** The range from this one's first parameter to another range's last. */
    constexpr ParamRange through (const ParamRange& later) const { return ParamRange (first, later.last); }

    /** The half-open form [beginIndex, endIndex) of the framework's index
        ranges. */
    constexpr int beginIndex() const noexcept { return parameterIndexOf (first); }
    constexpr int endIndex() const noexcept { return parameterIndexOf (last) + 1; }

    /** Walks the range's parameters in index order. */
    struct Iterator
    {
        int index;
        constexpr ParamId operator*() const noexcept { return paramIdAt (index); }
        constexpr Iterator& operator++() noexcept
        {
            ++index;
            return *this;
        }
        constexpr bool operator!= (const Iterator& other) const noexcept { return index != other.index; }
    };
    constexpr Iterator begin() const noexcept { return { beginIndex() }; }
    constexpr Iterator end() const noexcept { return { endIndex() }; }

    constexpr bool operator== (const ParamRange& other) const noexcept
    {
        return first == other.first && last == other.last;
    }
};
)";

// The fields are filled by position from the row loop in writeParameterHeader, so both must change
// together. Swapping two neighbours of one type, such as minimum and maximum, would still compile.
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

// Continues the namespace ParamTable that writeParameterHeader opens, and closes it. positionOf is
// a binary search for the first row not below the index, so it relies on ascending rows: with
// indices 3, 7 and 9, looking for 7 ends at position 1, while 8 ends at position 2, where 9 does
// not match, and gives 3, the size. isConsistent also refuses equal neighbours, so a repeated
// index stops the compilation.
constexpr const char* lookupPart = R"(
/** The position of an index's row in rows; rows.size() for an index the
    table does not hold. */
constexpr std::size_t positionOf (int index) noexcept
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

    return low < rows.size() && rows[low].index == index ? low : rows.size();
}

/** The row of an index; nullptr for an index the table does not hold. */
constexpr const ParamDefinition* find (int index) noexcept
{
    const auto position = positionOf (index);
    return position < rows.size() ? &rows[position] : nullptr;
}

/** The row of a parameter. In a constant expression a ParamId without a
    row does not compile; bind the row to a constexpr reference
    (constexpr auto& range = ParamTable::of (ParamId::cutoff);) so that the
    lookup never runs in a real-time path. Positions, not pointers, are
    compared: an instrumented build does not take a comparison of a row's
    address with nullptr as a constant expression. */
constexpr const ParamDefinition& of (ParamId id)
{
    return positionOf (parameterIndexOf (id)) < rows.size()
               ? rows[positionOf (parameterIndexOf (id))]
               : throw "the definition table has no parameter of this index";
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

// Expects the rows sorted by index, as readDefinitionRows returns them: the range all takes its
// ends from the first and last row, and the static_assert in lookupPart rejects another order.
std::string writeParameterHeader (const std::vector<DefinitionRow>& rows, const std::vector<DefinitionGroup>& groups,
                                  const std::string& sourceName)
{
    std::ostringstream out;

    out << "// Generated from " << sourceName << " by velmora-paramids at build time: edit the table, not this file.\n"
        << "#pragma once\n\n"
        << "#include <array>\n"
        << "#include <cstddef>\n\n"
        << "/** Every parameter of the definition table, named after it (the rule is\n"
        << "    in tools/paramids/ParameterNaming.h), with its index as the value.\n"
        << "    Indices never change: presets, host automation and controller maps\n"
        << "    store them. A scoped enumeration, so that a parameter, a host slot and\n"
        << "    a content kind cannot stand in for one another. */\n"
        << "enum class ParamId : int\n{\n";

    // The name passes through stringLiteral even inside the comment: a line break becomes \012 and
    // cannot end the comment early. Index 12 named "Filter Cutoff" gives: filterCutoff = 12, //
    // "Filter Cutoff".
    for (const auto& row : rows)
        out << "    " << row.identifier << " = " << row.index << ", // " << stringLiteral (row.name) << "\n";

    out << "};\n" << identityPart;

    out << "\n/** The groups of the definition table, each the run of its parameters. */\n"
        << "namespace ParamGroup\n{\n";

    // A group with a single parameter names it twice and gets size 1. The constants have their own
    // namespace, so a group may share its identifier with a parameter.
    for (const auto& group : groups)
        out << "inline constexpr ParamRange " << group.identifier << " { ParamId::" << identifierAt (rows, group.first)
            << ", ParamId::" << identifierAt (rows, group.last) << " }; // " << stringLiteral (group.name) << "\n";

    // The array opens with two braces, one for std::array and one for the array inside it, because
    // each row is a braced list itself.
    out << "} // namespace ParamGroup\n"
        << definitionPart << "\n"
        << "/** The definition table's rows, sorted by index. */\n"
        << "namespace ParamTable\n{\n"
        << "inline constexpr int count = " << rows.size() << ";\n\n"
        << "inline constexpr std::array<ParamDefinition, count> rows { {\n";

    // The values follow the field order of ParamDefinition exactly.
    for (const auto& row : rows)
        out << "    { " << row.index << ", " << stringLiteral (row.name) << ", " << stringLiteral (row.identifier)
            << ", " << kindName (row.kind) << ", " << doubleLiteral (row.minimum) << ", " << doubleLiteral (row.maximum)
            << ", " << doubleLiteral (row.defaultValue) << ", " << row.choiceCount << ", "
            << boolLiteral (row.descending) << ", " << boolLiteral (row.randomDefault) << ", "
            << stringLiteral (row.defaultText) << " },\n";

    out << "} };\n\n";

    // front() and back() need at least one row, so an empty table gets no range all.
    if (! rows.empty())
        out << "/** Every index from the table's lowest to its highest (the table may\n"
            << "    leave some out: then count is less than all.size()). */\n"
            << "inline constexpr ParamRange all { ParamId::" << rows.front().identifier
            << ", ParamId::" << rows.back().identifier << " };\n";

    // Comes last, since it uses rows and closes the namespace.
    out << lookupPart;
    return out.str();
}
