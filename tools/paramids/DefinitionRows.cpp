/*
 * Turns the parsed XML of a parameter table into checked rows sorted by index, and then into
 * groups that each cover a range of indexes. readDefinitionRows comes first; its result goes to
 * groupsOf together with the same root, and groupsOf relies on the sorting. Each row gets its
 * name, index and identifier, then its kind, and the kind decides how the range and start value
 * are read. The first problem ends the work with a DefinitionError that carries the line of the
 * element at fault.
 */
#include "tools/paramids/DefinitionRows.h"

#include "tools/paramids/DefinitionError.h"
#include "tools/paramids/ParameterNaming.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>

namespace
{
// Makes a missing attribute look like an empty one. Where the two must differ, the code asks
// findAttribute itself.
std::string attributeOf (const PlainXmlElement& element, const char* name)
{
    const auto* value = element.findAttribute (name);
    return value != nullptr ? *value : std::string();
}

// The fallback is for a missing attribute alone; an attribute that is present but empty is
// refused.
double readNumber (const PlainXmlElement& element, const char* attribute, double valueWhenAbsent)
{
    const auto* text = element.findAttribute (attribute);
    if (text == nullptr)
        return valueWhenAbsent;

    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old value would
    // be taken for a failure.
    errno = 0;
    const auto value = std::strtod (text->c_str(), &end);

    // The whole text must be used up: "0.5x" stops at the x and is refused. "inf" and "nan" are
    // words strtod accepts, so isfinite has to turn them away.
    if (text->empty() || *end != '\0' || errno == ERANGE || ! std::isfinite (value))
        throw DefinitionError::atLine (element.line, std::string (attribute) + "=\"" + *text + "\" is not a number");

    return value;
}

long long readWholeNumber (const PlainXmlElement& element, const std::string& text, const char* attribute)
{
    // Strips a single leading sign: for "-12" the first other character is at 1, leaving "12". For
    // "--12" it is at 2, so the text stays whole and its signs fail the digit test below.
    const auto digits = text.find_first_not_of ("+-") == 1 ? text.substr (1) : text;

    // Twelve digits at most keep stoll clear of overflow, as 999999999999 fits a long long easily.
    // Leading zeros count towards the twelve.
    if (digits.empty() || digits.find_first_not_of ("0123456789") != std::string::npos || digits.size() > 12
        || text.find_first_of ("+-", 1) != std::string::npos)
        throw DefinitionError::atLine (element.line,
                                       std::string (attribute) + "=\"" + text + "\" is not a whole number");

    const auto magnitude = std::stoll (digits);
    // The text cannot be empty here, since empty digits were refused above.
    return text[0] == '-' ? -magnitude : magnitude;
}

int readInt (const PlainXmlElement& element, const char* attribute, int valueWhenAbsent)
{
    const auto* text = element.findAttribute (attribute);
    if (text == nullptr)
        return valueWhenAbsent;

    // Read in the wider type so that the range can be tested before narrowing: "3000000000" passes
    // as a whole number and is refused below.
    const auto value = readWholeNumber (element, *text, attribute);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw DefinitionError::atLine (element.line,
                                       std::string (attribute) + "=\"" + *text + "\" is outside the int range");
    return (int) value;
}

// The words are matched with their letter case, so "Float" is refused, while a missing type is
// accepted.
DefinitionKind kindOf (const PlainXmlElement& element)
{
    const auto* type = element.findAttribute ("type");
    static const std::map<std::string, DefinitionKind> kinds {
        { "float", DefinitionKind::floating },   { "int", DefinitionKind::integer },
        { "enum", DefinitionKind::enumeration }, { "state", DefinitionKind::state },
        { "bool", DefinitionKind::boolean },     { "string", DefinitionKind::string },
    };

    // The manager builds a float where the type is left out.
    if (type == nullptr)
        return DefinitionKind::floating;

    const auto found = kinds.find (*type);
    if (found == kinds.end())
        throw DefinitionError::atLine (element.line, "type \"" + *type + "\" is not one the identities are made for");

    return found->second;
}

// Keeps empty pieces for the caller to judge: "a;b;" gives "a", "b" and "". An empty list gives
// one empty piece, so the result has at least one element.
std::vector<std::string> splitChoices (const std::string& list)
{
    std::vector<std::string> choices;
    std::size_t start = 0;

    for (;;)
    {
        const auto end = list.find (';', start);
        // When no separator is left, end is npos and the length is far too large; substr cuts it
        // to the rest of the text.
        choices.push_back (list.substr (start, end - start));

        if (end == std::string::npos)
            return choices;

        start = end + 1;
    }
}

std::string lowerCase (std::string text)
{
    // Changes A to Z alone, whatever the locale; other bytes, such as those of UTF-8 letters, pass
    // through untouched.
    std::transform (text.begin(), text.end(), text.begin(),
                    [] (char c) { return (c >= 'A' && c <= 'Z') ? (char) (c - 'A' + 'a') : c; });
    return text;
}

// The start state of a switch, as the parameter classes read the text.
double readSwitch (const PlainXmlElement& element, DefinitionKind kind, const std::string& text)
{
    // A state reads "on" and "off" in any letter case, every other word as a bool does.
    const auto lowered = lowerCase (text);
    // For a state "ON" becomes "on" and is accepted, but "Yes" stays as written and is refused.
    // For a bool "ON" is refused as well.
    const auto word = kind == DefinitionKind::state && (lowered == "on" || lowered == "off") ? lowered : text;

    if (word == "true" || word == "1" || word == "on" || word == "yes")
        return 1.0;

    // An empty text means off, which is also what a switch without a value attribute gets.
    if (word.empty() || word == "false" || word == "0" || word == "off" || word == "no")
        return 0.0;

    throw DefinitionError::atLine (element.line, "value=\"" + text + "\" is not a word this switch reads as on or off");
}

// Needs row.kind to be set already. A number outside its range is moved to the nearer end, whereas
// an unknown switch word or enumeration choice throws.
void fillValues (const PlainXmlElement& element, DefinitionRow& row)
{
    const auto* valueText = element.findAttribute ("value");

    switch (row.kind)
    {
        case DefinitionKind::floating:
        {
            const auto writtenMinimum = readNumber (element, "min", 0.0);
            const auto writtenMaximum = readNumber (element, "max", 1.0);
            // A float's range may be written downwards: min 10 and max 0 give descending true,
            // minimum 0 and maximum 10. The flag is the one trace of the written order.
            row.descending = writtenMinimum > writtenMaximum;
            row.minimum = std::min (writtenMinimum, writtenMaximum);
            row.maximum = std::max (writtenMinimum, writtenMaximum);
            // clamp needs its bounds in rising order, which the swap above ensures. With a range
            // of 2 to 5 and no value, the start is 0 moved up to 2.
            row.defaultValue = std::clamp (readNumber (element, "value", 0.0), row.minimum, row.maximum);
            break;
        }

        case DefinitionKind::integer:
        {
            // A bound left out opens that side to the end of the int range.
            const auto minimum = readInt (element, "min", std::numeric_limits<int>::min());
            const auto maximum = readInt (element, "max", std::numeric_limits<int>::max());

            // Unlike a float's, this range is not swapped, and the clamp below must not get
            // reversed bounds.
            if (minimum > maximum)
                throw DefinitionError::atLine (element.line, "an int's range must be written from low to high");

            row.minimum = minimum;
            row.maximum = maximum;
            // Has to be recognised before the value is read as a number, because readInt would
            // throw on the word. The default of 0 is then a filler and is not clamped, so it may
            // lie outside the range.
            row.randomDefault = valueText != nullptr && lowerCase (*valueText) == "random";
            row.defaultValue = row.randomDefault ? 0.0 : std::clamp (readInt (element, "value", 0), minimum, maximum);
            break;
        }

        case DefinitionKind::enumeration:
        {
            // A missing enum attribute splits into one empty choice, which the loop below refuses.
            const auto choices = splitChoices (attributeOf (element, "enum"));

            for (std::size_t i = 0; i < choices.size(); ++i)
            {
                if (choices[i].empty())
                    throw DefinitionError::atLine (element.line, "an enumeration's choices must not be empty");

                // Searches just the choices before this one, so a result other than position i is
                // a repeat: in "a;b;a" the third is found at 0. Letter case counts, so "a" and "A"
                // are two choices.
                if (std::find (choices.begin(), choices.begin() + (long) i, choices[i]) != choices.begin() + (long) i)
                    throw DefinitionError::atLine (element.line, "choice \"" + choices[i] + "\" is offered twice");
            }

            // A missing value reads as empty text, which matches no choice because empty ones were
            // refused, so an enumeration must state its start.
            const auto start = std::find (choices.begin(), choices.end(), attributeOf (element, "value"));
            if (start == choices.end())
                throw DefinitionError::atLine (element.line, "an enumeration starts at one of its choices");

            row.choiceCount = (int) choices.size();
            row.minimum = 0.0;
            // The value is the position in the list: "low;mid;high" starting at "mid" gives a
            // count of 3, a maximum of 2 and a default of 1.
            row.maximum = row.choiceCount - 1;
            row.defaultValue = (double) (start - choices.begin());
            break;
        }

        case DefinitionKind::state:
        case DefinitionKind::boolean:
            row.minimum = 0.0;
            row.maximum = 1.0;
            row.defaultValue = readSwitch (element, row.kind, valueText != nullptr ? *valueText : std::string());
            break;

        // Has no range to fill in; its start text is kept by readRow in defaultText.
        case DefinitionKind::string: break;
    }
}

// Builds one row from one element. The name is read first because the messages about the index
// quote it, and the group is passed in because the element itself does not know its parent.
DefinitionRow readRow (const PlainXmlElement& element, const std::string& group)
{
    DefinitionRow row;
    row.line = element.line;
    row.group = group;
    row.name = attributeOf (element, "name");

    if (row.name.empty())
        throw DefinitionError::atLine (element.line, "a parameter needs a name");

    // Looked up separately so that a missing index and a negative one get different messages.
    const auto* indexText = element.findAttribute ("index");
    if (indexText == nullptr)
        throw DefinitionError::atLine (element.line, "\"" + row.name + "\" has no index");

    row.index = readInt (element, "index", -1);
    if (row.index < 0)
        throw DefinitionError::atLine (element.line, "\"" + row.name + "\" needs an index of 0 or more");

    try
    {
        row.identifier = identifierForName (row.name);
    }
    catch (const DefinitionError& error)
    {
        // identifierForName sees the name alone, so the line is added to its message here.
        throw DefinitionError::atLine (element.line, error.what());
    }

    // Must come before fillValues, which chooses its branch by the kind.
    row.kind = kindOf (element);
    row.defaultText = attributeOf (element, "value");
    fillValues (element, row);
    return row;
}

// The maps point into rows, which therefore must not change during the call. Running in table
// order, it blames the later of two clashing rows and names the earlier.
void refuseRepeats (const std::vector<DefinitionRow>& rows)
{
    std::map<int, const DefinitionRow*> byIndex;
    std::map<std::string, const DefinitionRow*> byName, byIdentifier;

    for (const auto& row : rows)
    {
        // emplace does not replace an existing entry: it returns that entry and false, so found is
        // the earlier row.
        if (const auto [found, added] = byIndex.emplace (row.index, &row); ! added)
            throw DefinitionError::atLine (row.line, "index " + std::to_string (row.index) + " of \"" + row.name
                                                         + "\" is taken by \"" + found->second->name + "\" (line "
                                                         + std::to_string (found->second->line) + ")");

        if (const auto [found, added] = byName.emplace (row.name, &row); ! added)
            throw DefinitionError::atLine (row.line, "the name \"" + row.name + "\" is taken by index "
                                                         + std::to_string (found->second->index) + " (line "
                                                         + std::to_string (found->second->line) + ")");

        // Different names can lead to one identifier. Equal names have been refused just above, so
        // this message is left for names that really differ.
        if (const auto [found, added] = byIdentifier.emplace (row.identifier, &row); ! added)
            throw DefinitionError::atLine (row.line, "\"" + row.name + "\" and \"" + found->second->name + "\" (line "
                                                         + std::to_string (found->second->line)
                                                         + ") would both be named " + row.identifier
                                                         + ": rename one of them");
    }
}
} // namespace

// Looks two levels deep: parameters directly under the root, with an empty group name, and those
// directly inside a group. Other tags are passed over, and so is a group within a group.
std::vector<DefinitionRow> readDefinitionRows (const PlainXmlElement& root)
{
    if (root.tag != "PluginParameters")
        throw DefinitionError::atLine (root.line, "the root element must be <PluginParameters>");

    std::vector<DefinitionRow> rows;

    for (const auto& child : root.children)
    {
        if (child.tag == "param")
            rows.push_back (readRow (child, {}));
        else if (child.tag == "group")
            for (const auto& member : child.children)
                if (member.tag == "param")
                    rows.push_back (readRow (member, attributeOf (child, "name")));
    }

    // Comes before the sort so that clashes are found in table order. It also leaves all indexes
    // different, so the sort has one possible result.
    refuseRepeats (rows);
    std::sort (rows.begin(), rows.end(), [] (const auto& a, const auto& b) { return a.index < b.index; });
    return rows;
}

// Expects the rows as readDefinitionRows returns them; unsorted rows would give wrong first and
// last indexes. The groups come back ordered by their first index.
std::vector<DefinitionGroup> groupsOf (const std::vector<DefinitionRow>& rows, const PlainXmlElement& root)
{
    std::vector<DefinitionGroup> groups;
    std::map<std::string, int> lineOfName;
    std::map<std::string, const DefinitionGroup*> byIdentifier;

    for (const auto& child : root.children)
    {
        if (child.tag != "group")
            continue;

        DefinitionGroup group;
        group.name = attributeOf (child, "name");
        group.line = child.line;

        // Rows outside a group carry an empty group name, so a nameless group would claim them
        // all.
        if (group.name.empty())
            throw DefinitionError::atLine (child.line, "a group needs a name");

        // Two groups of one name would hold each other's rows.
        if (const auto [found, added] = lineOfName.emplace (group.name, group.line); ! added)
            throw DefinitionError::atLine (group.line, "the group name \"" + group.name + "\" is taken (line "
                                                           + std::to_string (found->second) + ")");

        try
        {
            group.identifier = identifierForName (group.name);
        }
        catch (const DefinitionError& error)
        {
            throw DefinitionError::atLine (child.line, error.what());
        }

        std::vector<const DefinitionRow*> members;
        for (const auto& row : rows)
            if (row.group == group.name)
                members.push_back (&row);

        // front and back below need at least one member. A group whose children are all of other
        // tags ends here too.
        if (members.empty())
            throw DefinitionError::atLine (child.line, "the group \"" + group.name + "\" holds no parameter");

        // The rows are sorted by index, so the members are too.
        group.first = members.front()->index;
        // Both ends are inclusive, and gaps are allowed: members 4, 5 and 9 give first 4 and last
        // 9.
        group.last = members.back()->index;

        // In that example a row with index 7 from elsewhere is refused, while an unused 7 is fine.
        // This keeps the ranges of two groups from overlapping. The ends need no test, as they
        // belong to members and no index occurs twice.
        for (const auto& row : rows)
            if (row.index > group.first && row.index < group.last && row.group != group.name)
                throw DefinitionError::atLine (row.line, "\"" + row.name
                                                             + "\" lies among the parameters of the group \""
                                                             + group.name + "\" but is not one of them");

        groups.push_back (group);
    }

    // Done in a loop of its own because the map points into groups: adding another group could
    // move the elements and leave the pointers dangling. It also has to finish before the sort,
    // which rearranges them.
    for (const auto& group : groups)
    {
        if (const auto [found, added] = byIdentifier.emplace (group.identifier, &group); ! added)
            throw DefinitionError::atLine (group.line, "the groups \"" + group.name + "\" and \"" + found->second->name
                                                           + "\" would both be named " + group.identifier);
    }

    std::sort (groups.begin(), groups.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
    return groups;
}
