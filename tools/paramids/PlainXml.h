#pragma once

#include <string>
#include <utility>
#include <vector>

/** One element of a small XML document: its tag, its attributes in document
    order (entities decoded) and its child elements. Text, comments and
    processing instructions are dropped. */
struct PlainXmlElement
{
    std::string tag;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<PlainXmlElement> children;
    int line = 0;

    /** The attribute's value; nullptr when the element has none of that name. */
    const std::string* findAttribute (const std::string& name) const;
};

/** Reads the definition table's XML without a framework, so that the
    generator builds in seconds and before anything else. It reads what the
    table needs: a declaration, comments, elements with quoted attributes,
    the five named entities and numeric character references. Anything it
    does not read (a document type, a repeated attribute, an unclosed or
    mismatched tag) throws DefinitionError with the line, rather than being
    guessed at. */
PlainXmlElement parsePlainXml (const std::string& text);
