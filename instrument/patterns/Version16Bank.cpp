/*
 * Turns the text of an XML bank into a tree whose children all have distinct names, so that a
 * pattern can be looked up by name alone. Size, root and child count are checked before the tree
 * is built, and each refusal returns an invalid tree.
 */
#include "instrument/patterns/Version16Bank.h"

#include "framework/xml/SafeXml.h"
#include "instrument/patterns/PatternText.h"

namespace
{
bool isTaken (const juce::StringArray& names, const juce::String& name)
{
    return names.contains (name, true);
}

juce::String freeName (const juce::StringArray& taken, const juce::String& name)
{
    if (! isTaken (taken, name))
        return name;

    // At most one more try than there are names, so this ends.
    for (int n = 1;; ++n)
        if (const auto numbered = name + " (" + juce::String (n) + ")"; ! isTaken (taken, numbered))
            return numbered;
}
} // namespace

namespace Version16Bank
{
juce::ValueTree readBank (std::string_view text)
{
    // Checked here too, because text may arrive without passing through readBankFile.
    if ((juce::int64) text.size() > maximumFileBytes)
        return {};

    const auto document = SafeXml::parse (text.data(), text.size());

    if (document == nullptr || ! document->getTagName().equalsIgnoreCase ("PatternBank"))
        return {};

    if (document->getNumChildElements() > maximumPatterns)
        return {};

    auto bank = juce::ValueTree::fromXml (*document);
    juce::StringArray taken;

    for (int i = 0; i < bank.getNumChildren(); ++i)
    {
        // A ValueTree is a reference to shared data, so setting the name on child changes the bank
        // itself.
        auto child = bank.getChild (i);
        auto name = child["name"].toString();

        if (name.isEmpty())
            name = "Pattern " + juce::String (i);

        // Generated names go through this as well. "Bass", "bass", "Bass (1)" become "Bass", "bass
        // (1)", "Bass (1) (1)": the earlier child keeps its name.
        name = freeName (taken, name);
        child.setProperty ("name", name, nullptr);
        taken.add (name);
    }

    return bank;
}

juce::ValueTree readBankFile (const juce::File& file)
{
    juce::MemoryBlock bytes;

    if (! PatternText::readFileBounded (file, maximumFileBytes, bytes))
        return {};

    return readBank ({ static_cast<const char*> (bytes.getData()), bytes.getSize() });
}

juce::ValueTree findPattern (const juce::ValueTree& bank, const juce::String& name)
{
    for (const auto& child : bank)
        if (child["name"].toString() == name)
            return child;

    return {};
}
} // namespace Version16Bank
