#pragma once

#include "framework/content/DirectoryContent.h"
#include "framework/plugin/BasePlugin.h"

// The user's presets of one content type as files in a folder: T (Preset, or
// a preset class that carries more, such as scenes) read with its metadata
// for the list and with its values to be applied, copied or rewritten.
// Applying goes through the plug-in's loadPreset, which suspends the core for
// the type. A file that does not read as a preset is neither listed nor
// applied. Retagging an item rewrites its file with all its values; the
// plug-in's current details follow only when that item is the current one.
//
// T needs a default constructor and the Preset operations loadFromFile,
// loadFromText and saveToFile. Message thread only.
template<class T>
class PresetsDirectoryContent : public DirectoryContent
{
public:
    using DirectoryContent::DirectoryContent;

protected:
    std::optional<ContentItem> readItemFile (const juce::File& file) override
    {
        T preset;

        if (! preset.loadFromFile (file, manager(), true))
            return std::nullopt;

        return ContentItem (this, file.getFileNameWithoutExtension(), preset.getDetails());
    }

    juce::String getStateText() override
    {
        T preset;
        plugin.getContentTypes().storeStateToPreset (&preset, getContentType());
        return Preset::toText (preset, manager());
    }

    bool saveStateToFile (const juce::File& file) override
    {
        T preset;
        plugin.getContentTypes().storeStateToPreset (&preset, getContentType());
        return preset.saveToFile (file, manager());
    }

    std::unique_ptr<ContentItem> copyItemFile (const juce::File& sourceFile, const juce::File& targetFile) override
    {
        T preset;

        if (! preset.loadFromFile (sourceFile, manager(), false))
            return nullptr;

        if (const auto version = plugin.getContentTypes().getInfo (getContentType()).version; version.isNotEmpty())
            preset.setVersion (version);

        if (! preset.saveToFile (targetFile, manager()))
            return nullptr;

        return std::make_unique<ContentItem> (this, targetFile.getFileNameWithoutExtension(), preset.getDetails());
    }

    bool loadFile (const juce::File& file) override
    {
        T preset;

        if (! preset.loadFromFile (file, manager(), false))
            return false;

        plugin.getContentTypes().loadPreset (&preset, getContentType(), true);
        return true;
    }

    bool loadText (const juce::String& text) override
    {
        T preset;

        if (! preset.loadFromText (text, manager(), false, {}))
            return false;

        plugin.getContentTypes().loadPreset (&preset, getContentType(), true);
        return true;
    }

    bool setFileTags (const juce::File& file, const juce::StringArray& tags) override
    {
        return rewriteDetails (file, [&tags] (ContentItemDetails& details) { details.tags = tags; });
    }

    bool setFileAuthor (const juce::File& file, const juce::String& author) override
    {
        return rewriteDetails (file, [&author] (ContentItemDetails& details) { details.author = author; });
    }

    bool setFileDescription (const juce::File& file, const juce::String& description) override
    {
        return rewriteDetails (file,
                               [&description] (ContentItemDetails& details) { details.description = description; });
    }

private:
    ParameterManager& manager() const { return plugin.getParameterManager(); }

    // Reads the whole preset, changes its details and writes it back. The
    // current item's details follow only once the file holds the change, and
    // only when it is the current item's file.
    template<class Change>
    bool rewriteDetails (const juce::File& file, Change&& change)
    {
        T preset;

        if (! preset.loadFromFile (file, manager(), false))
            return false;

        auto details = preset.getDetails();
        change (details);
        preset.setDetails (details);

        if (! preset.saveToFile (file, manager()))
            return false;

        plugin.getContentTypes().itemDetailsChanged (file.getFileNameWithoutExtension(), details, getContentType());
        return true;
    }
};
