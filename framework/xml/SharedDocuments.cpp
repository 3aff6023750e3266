#include "framework/xml/SharedDocuments.h"

#include "framework/xml/SafeXml.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace
{
struct Document
{
    juce::MemoryBlock bytes;
    std::shared_ptr<const juce::XmlElement> element;
};

std::mutex& documentsMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<Document>& documents()
{
    // JUCE's leak counters of the kept types are made first, so that they
    // outlive the kept documents at the process's end and count them gone.
    static std::vector<Document> kept = []
    {
        juce::XmlElement probe ("probe");
        probe.setAttribute ("probe", 1);
        probe.createNewChildElement ("probe");
        const juce::MemoryBlock bytes (1);
        return std::vector<Document>();
    }();
    return kept;
}

// The kept element parsed from exactly these bytes, or null; the caller
// holds documentsMutex().
std::shared_ptr<const juce::XmlElement> findKept (const char* utf8, size_t numBytes)
{
    for (const auto& document : documents())
        if (document.bytes.getSize() == numBytes && std::memcmp (document.bytes.getData(), utf8, numBytes) == 0)
            return document.element;
    return {};
}
} // namespace

namespace SharedDocuments
{
std::shared_ptr<const juce::XmlElement> parse (const char* utf8, size_t numBytes)
{
    if (utf8 == nullptr)
        return {};

    {
        const std::lock_guard<std::mutex> lock (documentsMutex());
        if (auto kept = findKept (utf8, numBytes))
            return kept;
    }

    // Parsed outside the lock; two threads that both miss keep the first.
    std::shared_ptr<const juce::XmlElement> element (SafeXml::parse (utf8, numBytes));

    if (element == nullptr)
        return {};

    const std::lock_guard<std::mutex> lock (documentsMutex());
    if (auto kept = findKept (utf8, numBytes))
        return kept;

    // Full, the oldest goes: a process reads its own few documents early.
    if (documents().size() >= maximumDocuments)
        documents().erase (documents().begin());

    documents().push_back ({ juce::MemoryBlock (utf8, numBytes), element });

    return element;
}
} // namespace SharedDocuments
