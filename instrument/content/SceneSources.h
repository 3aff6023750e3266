#pragma once

#include "framework/content/PresetsDirectoryContent.h"
#include "framework/content/PresetsPackageContent.h"
#include "instrument/scenes/ScenePreset.h"

/** What the scene browser reads of a scene source: the whole scene of an
    item, values, banks and randomizer settings included. */
class SceneContent
{
public:
    virtual ~SceneContent() = default;

    /** The scene stored under the item name; a default scene when there is
        none or it does not read. Never null. */
    virtual std::unique_ptr<ScenePreset> getScenePreset (const juce::String& itemName) = 0;
};

/** The user's scenes: scene preset files in the user folder of the scene
    content type. Saving and loading go through the plug-in's
    storeStateToPreset and loadPreset, which the product extends with both
    pattern banks and the randomizer settings. Message thread. */
class SceneDirectoryContent : public SceneContent, public PresetsDirectoryContent<ScenePreset>
{
public:
    SceneDirectoryContent (BasePlugin& owner, const juce::String& sourceName);

    std::unique_ptr<ScenePreset> getScenePreset (const juce::String& itemName) override;
};

/** The factory scenes: the entries of the scene package, listed at once.
    Message thread. */
class ScenePackageContent : public SceneContent, public PresetsPackageContent<ScenePreset>
{
public:
    ScenePackageContent (BasePlugin& owner, const juce::String& sourceName, const juce::File& packageFile,
                         const PackageKey& signatureKey = PackageKey::builtIn());

    std::unique_ptr<ScenePreset> getScenePreset (const juce::String& itemName) override;
};
