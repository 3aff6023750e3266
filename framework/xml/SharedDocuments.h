#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The constant XML documents every plug-in instance reads (the parameter
    definitions, the embedded default state), parsed once per process: the
    parse costs millions of instructions each time, and the documents never
    change.

    A document is found again by its bytes, not their address, so equal text
    anywhere gives the same element and different text never does. Text that
    SafeXml refuses gives null and is not kept. The last few documents are
    kept (with a copy of their bytes) for the process's life; past that, the
    oldest goes. Any thread. */
namespace SharedDocuments
{
constexpr size_t maximumDocuments = 8;

/** SafeXml::parse of the text (the whole document), shared and immutable. */
std::shared_ptr<const juce::XmlElement> parse (const char* utf8, size_t numBytes);
} // namespace SharedDocuments
