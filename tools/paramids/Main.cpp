// velmora-paramids TABLE.xml HEADER.h
//
// Writes the named identities of the parameter-definition table into a
// header (see HeaderWriter.h). Refuses, with the line and the reason and a
// non-zero exit, a table it cannot name unambiguously, so that the build
// stops there instead of compiling code against a wrong table.

#include "tools/paramids/DefinitionError.h"
#include "tools/paramids/DefinitionRows.h"
#include "tools/paramids/HeaderWriter.h"
#include "tools/paramids/PlainXml.h"

#include <fstream>
#include <iostream>
#include <sstream>

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: velmora-paramids TABLE.xml HEADER.h\n";
        return 2;
    }

    const std::string tablePath = argv[1];
    const std::string headerPath = argv[2];

    std::ifstream table (tablePath, std::ios::binary);
    if (! table)
    {
        std::cerr << tablePath << ": cannot be read\n";
        return 1;
    }

    std::ostringstream text;
    text << table.rdbuf();

    std::string header;

    try
    {
        const auto root = parsePlainXml (text.str());
        const auto rows = readDefinitionRows (root);
        const auto slash = tablePath.find_last_of ('/');
        header = writeParameterHeader (rows, groupsOf (rows, root),
                                       slash == std::string::npos ? tablePath : tablePath.substr (slash + 1));
    }
    catch (const DefinitionError& error)
    {
        std::cerr << tablePath << ": " << error.what() << "\n";
        return 1;
    }

    std::ofstream out (headerPath, std::ios::binary | std::ios::trunc);
    out << header;
    out.close();

    if (! out)
    {
        std::cerr << headerPath << ": cannot be written\n";
        return 1;
    }

    return 0;
}
