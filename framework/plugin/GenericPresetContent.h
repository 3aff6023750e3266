#pragma once

#include "framework/plugin/ContentTypes.h"

#include <memory>

class PresetChangeDetector;
template<class T>
class PresetsDirectoryContent;
template<class T>
class PresetsPackageContent;

/** The content of a product without content kinds of its own that still has
    presets: one type, 0, whose presets hold the first numPresetParameters
    parameters and are named by the framework's preset name parameter. Its
    user items are files in UserStore/<folderName>, its factory items the
    package "<folderName>.nvkpkg" (or any "*Factory*.nvkpkg") in the bundle's
    "Presets" folder; its reference item is kept here, its change detector
    watches the type. The plug-in installs it in the product's constructor.
    Message thread. */
class GenericPresetContent : public ContentTypes
{
public:
    struct Settings
    {
        juce::String folderName { "Presets" };
        int numPresetParameters = 0;
        juce::String version; // written into the presets
        juce::String extension; // of the preset files, with its dot
        juce::String defaultItemName; // the item "Init" loads; none by default
    };

    GenericPresetContent (BasePlugin& plugin, Settings settings);
    ~GenericPresetContent() override;

    /** Defines type 0, takes the start-up values as its reference, registers
        the "UserPresets" folder and opens the sources. */
    void initialise() override;

    int getNumTypes() const override { return 1; }
    juce::String getTypeName (ContentTypeId) const override { return settings.folderName; }
    ContentTypeId getTypeFromName (const juce::String& name) const override;
    juce::String getExtension (ContentTypeId) const override { return settings.extension; }
    juce::String getDefaultItemName (ContentTypeId type) const override
    {
        return isGeneric (type) ? settings.defaultItemName : juce::String();
    }
    juce::File getUserFolder (ContentTypeId type) const override;
    ContentTypeId getTypeOfParameter (int parameterIndex) const override;
    ContentSource* getFactorySource (ContentTypeId type) override;
    ContentSource* getUserSource (ContentTypeId type) override;
    Preset* getReference (ContentTypeId type) override;
    PresetChangeDetector* getChangeDetector (ContentTypeId type) override;

private:
    static bool isGeneric (ContentTypeId type) noexcept { return type == mainType; }
    void openSources();

    const Settings settings;
    Preset reference;
    // Listens to the parameters, which outlive it.
    std::unique_ptr<PresetChangeDetector> changeDetector;
    std::unique_ptr<PresetsDirectoryContent<Preset>> userSource;
    std::unique_ptr<PresetsPackageContent<Preset>> factorySource;
};
