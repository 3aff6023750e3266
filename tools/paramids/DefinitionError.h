#pragma once

#include <stdexcept>
#include <string>

/** Why the definition table cannot be turned into named identities. The
    message names the line of the table and says what to mend. */
class DefinitionError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;

    static DefinitionError atLine (int line, const std::string& message)
    {
        return DefinitionError ("line " + std::to_string (line) + ": " + message);
    }
};
