#pragma once

#include "framework/packages/PackageTestKit.h"
#include "framework/plugin/BasePlugin.h"
#include "instrument/VelmoraParameterManager.h"
#include "instrument/content/InstrumentContentTarget.h"
#include "instrument/scenes/ScenePreset.h"

#include <VelmoraResources.h>
#include <juce_events/juce_events.h>

#include <array>
#include <vector>

/** The instrument's content sources without the instrument: a plug-in base
    with the product's parameter manager, per-type user folders in a scratch
    folder and the product's extensions, standing in for the instrument's
    selected patterns, randomizer settings and scene banks. */
namespace ContentSourcesTestKit
{
/** The selected pattern of each kind and the randomizer's preset, with a
    record of what the sources applied. */
class FakeInstrument : public InstrumentContentTarget
{
public:
    Pattern getSelectedPattern (ContentKind patternKind) override { return selected (patternKind); }

    void applyPattern (const Pattern& pattern, ContentKind patternKind) override
    {
        selected (patternKind) = pattern;
        ++patternsApplied;
    }

    void setPatternInfo (const ContentItemDetails& details, ContentKind patternKind) override
    {
        selected (patternKind).setDetails (details);
    }

    RandomizerPreset getRandomizerPreset() override { return preset; }

    void applyRandomizerPreset (const RandomizerPreset& newPreset) override
    {
        preset = newPreset;
        ++presetsApplied;
    }

    void setRandomizerPresetInfo (const ContentItemDetails& details) override { preset.details = details; }

    Pattern& selected (ContentKind patternKind)
    {
        return patterns[patternKind == ContentKind::arpeggiatorPatterns ? 1 : 0];
    }

    std::array<Pattern, 2> patterns;
    RandomizerPreset preset;
    int patternsApplied = 0;
    int presetsApplied = 0;
};

/** The plug-in base over the product's definition table, in scratch
    folders. Scenes save and load both live banks and the randomizer
    settings, as the product does. */
class ContentPlugin : public BasePlugin
{
public:
    ContentPlugin();
    ~ContentPlugin() override;

    juce::String getProductName() const override { return "Velmora 2"; }
    juce::String getMakerName() const override { return "Norvik"; }
    juce::String getCategory() const override { return "Test"; }
    juce::String getVersion() const override { return "2.1.0"; }
    juce::String getWebAddress() const override { return {}; }
    juce::String getReleaseYear() const override { return "2022"; }
    juce::String getBuildDate() const override { return "2023-02-20"; }
    juce::String getCommitId() const override { return {}; }
    juce::String getBranch() const override { return "master"; }
    juce::String getVersionString() const override { return "2.1.0"; }
    juce::String getProductId() const override { return "Velmora2"; }
    BasePluginCore* getCore() override { return nullptr; }

    /** Per-kind user folders under the scratch root and the product's
        extensions; scenes carry the banks and the randomizer settings. */
    class Content : public ContentTypes
    {
    public:
        explicit Content (ContentPlugin& owner) : ContentTypes (owner), plugin (owner) {}

        juce::File getUserFolder (ContentTypeId type) const override;
        juce::String getExtension (ContentTypeId type) const override;
        void storeStateToPreset (Preset* preset, ContentTypeId type) override;
        void applyPreset (const Preset* preset, ContentTypeId type, bool notify) override;

    private:
        ContentPlugin& plugin;
    };

    juce::File root;
    FakeInstrument instrument;
    PatternBank sequencerBank { "Sequencer" };
    PatternBank arpeggiatorBank { "Arpeggiator" };
    int scenesApplied = 0;
};

/** A pattern unlike the default in every field. */
Pattern makePattern (const juce::String& name, int seed);

using PackageTestKit::fileNamesIn;
using PackageTestKit::writePackage;

inline void settle()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
}
} // namespace ContentSourcesTestKit
