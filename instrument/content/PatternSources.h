#pragma once

#include "framework/content/DirectoryContent.h"
#include "framework/content/PackageContent.h"
#include "instrument/content/PatternContent.h"

/** The user's patterns of one kind (sequencer or arpeggiator patterns):
    compact pattern files in the kind's user folder, one pattern per item.
    The sequencer kind also imports the older single-pattern files
    (".vlptr") and the other instrument's ".pat" text, which become ordinary
    compact files. Loading an item puts its pattern into the selected slot;
    saving takes the pattern of the selected slot, without its name (the
    file name is the item's name).

    A file that does not read as a pattern is not listed (DirectoryContent's
    rule for every item format). Message thread. */
class UserPatterns : public DirectoryContent, public PatternContent
{
public:
    /** Over the plug-in's user folder of the kind, with the kind's extension. */
    UserPatterns (BasePlugin& owner, InstrumentContentTarget& patternTarget, const juce::String& sourceName,
                  ContentKind patternKind);

    /** The import filter: the kind's extension, and for sequencer patterns
        also ".vlptr" and ".pat", joined by ";". */
    juce::String getFileExtension() const override;

protected:
    std::optional<ContentItem> readItemFile (const juce::File& file) override;
    juce::String getStateText() override;
    bool saveStateToFile (const juce::File& file) override;
    std::unique_ptr<ContentItem> copyItemFile (const juce::File& sourceFile, const juce::File& targetFile) override;
    bool loadFile (const juce::File& file) override;
    bool loadText (const juce::String& text) override;
    bool setFileTags (const juce::File& file, const juce::StringArray& tags) override;
    bool setFileAuthor (const juce::File& file, const juce::String& author) override;
    bool setFileDescription (const juce::File& file, const juce::String& description) override;

private:
    template<class Change>
    bool rewriteDetails (const juce::File& file, Change&& change);
};

/** The factory patterns of one kind: the compact entries of the kind's
    signed package, listed at once. Message thread. */
class FactoryPatterns : public PackageContent, public PatternContent
{
public:
    FactoryPatterns (BasePlugin& owner, InstrumentContentTarget& patternTarget, const juce::File& packageFile,
                     ContentKind patternKind, const PackageKey& signatureKey = PackageKey::builtIn());

protected:
    std::optional<ContentItem> readItemEntry (juce::InputStream& entry, const juce::String& itemName) override;
    bool loadEntry (juce::InputStream& entry, const juce::String& itemName) override;
};
