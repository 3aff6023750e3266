#pragma once

#include "tools/paramids/PlainXml.h"

#include <string>
#include <vector>

/** The kinds of parameter the table's "type" attribute names. */
enum class DefinitionKind
{
    floating, // "float"
    integer, // "int"
    enumeration, // "enum"
    state, // "state": a switch read as On/Off
    boolean, // "bool": a switch read as true/false, on/off, yes/no, 1/0
    string // "string": free text
};

/** One parameter of the table as the parameter manager builds it. */
struct DefinitionRow
{
    int index = 0;
    std::string name;
    std::string identifier; // see ParameterNaming.h
    DefinitionKind kind = DefinitionKind::floating;
    double minimum = 0.0; // ordered: minimum <= maximum
    double maximum = 0.0;
    double defaultValue = 0.0; // within the range; a choice's position; 0 or 1 for a switch
    int choiceCount = 0; // enumerations only
    bool descending = false; // the table writes min above max
    bool randomDefault = false; // an int started from the clock
    std::string defaultText; // the "value" attribute as written
    std::string group; // the name of the group that holds it; empty directly below the root
    int line = 0;
};

/** A group of the table as the run of its parameters: every row of the
    table whose index lies between first and last (inclusive) belongs to it. */
struct DefinitionGroup
{
    std::string name;
    std::string identifier; // named by the rule of ParameterNaming.h
    int first = 0;
    int last = 0;
    int line = 0;
};

/** Every parameter of the table's root ("PluginParameters"), directly below
    it or in one of its groups, sorted by index, with the values the
    parameter manager gives it: a float's range as written (ordered) and its
    start value limited to it; an int's range (the whole int range where
    none is written) and start value, limited likewise; an enumeration's
    positions 0..count-1 and the position of its start choice; 0..1 and 0 or
    1 for the switches; 0..0 for text.

    Throws DefinitionError, naming the line, for an index used twice, a name
    used twice, two names that give the same identifier or a name that gives
    none, and for any value the manager would not read as the table means it
    (a missing or malformed index or number, a start value that is no
    choice, a switch word the kind does not know, an unknown type). */
std::vector<DefinitionRow> readDefinitionRows (const PlainXmlElement& root);

/** The groups of the rows (readDefinitionRows's result), in index order.
    Throws DefinitionError for a group without a name or a parameter, two
    groups that give the same identifier, and a group whose parameters do
    not follow one another in the table (a row of another group, or of
    none, lies between its first and its last), since code takes a group
    for the run from its first parameter to its last. */
std::vector<DefinitionGroup> groupsOf (const std::vector<DefinitionRow>& rows, const PlainXmlElement& root);
