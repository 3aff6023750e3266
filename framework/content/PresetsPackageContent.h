#pragma once

#include "framework/content/PackageContent.h"
#include "framework/plugin/BasePlugin.h"

// The factory presets of one content type as the entries of a signed
// package: T (Preset, or a preset class that carries more, such as scenes)
// read with its metadata for the list and with its values to be applied
// through the plug-in's loadPreset. The package is listed at once. An entry
// that does not read as a preset is neither listed nor applied.
//
// T needs a default constructor and Preset's loadFromZipEntry. Message
// thread only.
template<class T>
class PresetsPackageContent : public PackageContent
{
public:
    PresetsPackageContent (BasePlugin& owner, const juce::String& sourceName, const juce::File& packageFile,
                           ContentTypeId type, const juce::String& itemExtension, bool withTagging,
                           bool withUserAttributes, const PackageKey& signatureKey = PackageKey::builtIn())
        : PackageContent (owner, sourceName, packageFile, type, itemExtension, withTagging, withUserAttributes,
                          signatureKey)
    {
        scan (false);
    }

protected:
    std::optional<ContentItem> readItemEntry (juce::InputStream& entry, const juce::String& itemName) override
    {
        T preset;

        if (! preset.loadFromZipEntry (entry, plugin.getParameterManager(), true, itemName))
            return std::nullopt;

        return ContentItem (this, itemName, preset.getDetails());
    }

    bool loadEntry (juce::InputStream& entry, const juce::String& itemName) override
    {
        T preset;

        if (! preset.loadFromZipEntry (entry, plugin.getParameterManager(), false, itemName))
            return false;

        plugin.getContentTypes().loadPreset (&preset, getContentType(), true);
        return true;
    }
};
