#pragma once

#include "framework/content/PresetsDirectoryContent.h"
#include "framework/content/PresetsPackageContent.h"
#include "framework/packages/PackageTestKit.h"
#include "framework/xml/SafeXml.h"
#include "support/TestPlugin.h"

#include <vector>

/** Content sources over real files: a small product with generic presets of
    two parameters (Cutoff, Resonance) and the extension ".tstpreset", started
    in scratch folders, and the files and packages its sources read. */
namespace ContentTestKit
{
inline const juce::String extension = ".tstpreset";

class PresetPlugin : public TestPlugin
{
public:
    PresetPlugin();
};

/** A started plug-in whose user folder and settings folder exist. */
struct Started
{
    /** Runs before the plug-in starts (to put a factory package in place). */
    explicit Started (std::function<void (const ScratchFolders&)> beforeStart = {});
    ~Started();

    /** Shuts the plug-in down and deletes it, with its sources; the folders stay. */
    void stop();

    DirectoryContent& user();
    juce::File userFolder() const { return plugin->getContentTypes().getUserFolder (ContentTypes::mainType); }
    juce::File settingsFolder() const { return plugin->getContentTypes().getSettingsFolder (ContentTypes::mainType); }
    ParameterManager& manager() const { return plugin->getParameterManager(); }

    void setCutoff (float value);
    float cutoff() const;
    juce::String currentName() const { return plugin->getContentTypes().getCurrentItemName (ContentTypes::mainType); }

    ScratchFolders folders;
    std::unique_ptr<PresetPlugin> plugin;
};

struct PresetSpec
{
    juce::String name;
    float cutoff = 50.0f;
    juce::StringArray tags;
    juce::String author;
};

/** The document text of a preset file of the spec. */
juce::String presetText (const PresetSpec& spec, const ParameterManager& manager);
/** Writes the preset file <name><extension> into the folder. */
juce::File writePreset (const juce::File& folder, const PresetSpec& spec, const ParameterManager& manager);

using PackageTestKit::fileNamesIn;
using PackageTestKit::writePackage;

/** Runs the message loop until pending updates arrived. */
void settle();
} // namespace ContentTestKit

namespace juce
{
// Readable failures for lists of names.
inline void PrintTo (const StringArray& names, std::ostream* stream)
{
    *stream << "[" << names.joinIntoString (", ").toStdString() << "]";
}
} // namespace juce
