/*
 * Derives a C++ identifier in camel case from a parameter's name. identifierForName splits the
 * name into ASCII words, adjusts the case of each, joins them and refuses a result that is a
 * keyword. The outcome depends on the name alone, so two names such as "Mix Level" and "Mix/Level"
 * both give mixLevel; telling them apart is left to the caller.
 */
#include "tools/paramids/ParameterNaming.h"

#include "tools/paramids/DefinitionError.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace
{
// Compares ranges directly instead of using the C library's character tests, so the locale has no
// influence on the identifiers.
bool isAsciiLetter (char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAsciiDigit (char c)
{
    return c >= '0' && c <= '9';
}

bool isUpper (char c)
{
    return c >= 'A' && c <= 'Z';
}

char toLower (char c)
{
    return isUpper (c) ? (char) (c - 'A' + 'a') : c;
}

char toUpper (char c)
{
    return (c >= 'a' && c <= 'z') ? (char) (c - 'a' + 'A') : c;
}

// True for "EQ" and "TM3", false for "L" (one character), "10" (no letter) and "Eq" (a small
// letter).
bool isAbbreviation (const std::string& word)
{
    if (word.size() < 2 || std::none_of (word.begin(), word.end(), isAsciiLetter))
        return false;

    return std::all_of (word.begin(), word.end(), [] (char c) { return isAsciiDigit (c) || isUpper (c); });
}

std::vector<std::string> splitIntoWords (const std::string& name)
{
    std::vector<std::string> words;
    std::string word;

    for (const auto c : name)
    {
        // The cast matters where char is signed: bytes above 0x7f would be negative and pass the
        // test.
        if ((unsigned char) c >= 0x80)
            throw DefinitionError ("\"" + name + "\" holds a character outside ASCII, which no identifier can carry");

        if (isAsciiLetter (c) || isAsciiDigit (c))
        {
            word += c;
        }
        else if (! word.empty())
        {
            words.push_back (word);
            word.clear();
        }
    }

    // The last word has no separator behind it to store it.
    if (! word.empty())
        words.push_back (word);

    return words;
}

bool isKeyword (const std::string& identifier)
{
    // The operator words are reserved too: "And" would become and, and is refused.
    static const char* const keywords[] = {
        "alignas",   "alignof",  "and",      "and_eq",    "asm",          "auto",          "bitand",
        "bitor",     "bool",     "break",    "case",      "catch",        "char",          "char16_t",
        "char32_t",  "class",    "compl",    "const",     "constexpr",    "const_cast",    "continue",
        "decltype",  "default",  "delete",   "do",        "double",       "dynamic_cast",  "else",
        "enum",      "explicit", "export",   "extern",    "false",        "float",         "for",
        "friend",    "goto",     "if",       "inline",    "int",          "long",          "mutable",
        "namespace", "new",      "noexcept", "not",       "not_eq",       "nullptr",       "operator",
        "or",        "or_eq",    "private",  "protected", "public",       "register",      "reinterpret_cast",
        "return",    "short",    "signed",   "sizeof",    "static",       "static_assert", "static_cast",
        "struct",    "switch",   "template", "this",      "thread_local", "throw",         "true",
        "try",       "typedef",  "typeid",   "typename",  "union",        "unsigned",      "using",
        "virtual",   "void",     "volatile", "wchar_t",   "while",        "xor",           "xor_eq",
    };

    return std::find (std::begin (keywords), std::end (keywords), identifier) != std::end (keywords);
}
} // namespace

std::string identifierForName (const std::string& name)
{
    const auto words = splitIntoWords (name);

    if (words.empty())
        throw DefinitionError ("\"" + name + "\" has no letters or digits to name it by");

    // Looks at the first word, not the raw name, so "/1 Mix" is refused as well. Words are never
    // empty, so front() has a character.
    if (isAsciiDigit (words.front().front()))
        throw DefinitionError ("\"" + name + "\" starts with a digit, which no identifier may");

    std::string identifier;

    for (std::size_t i = 0; i < words.size(); ++i)
    {
        auto word = words[i];

        // Lowering the tail comes first, then the first letter is set by position: "TM3" becomes
        // "Tm3", then tm3 as the first word or Tm3 later. A leading digit stays as it is.
        if (isAbbreviation (word))
            std::transform (word.begin() + 1, word.end(), word.begin() + 1, toLower);

        word.front() = i == 0 ? toLower (word.front()) : toUpper (word.front());
        identifier += word;
    }

    if (isKeyword (identifier))
        throw DefinitionError ("\"" + name + "\" would be named " + identifier + ", a C++ keyword");

    return identifier;
}
