/*
 * Fetches a scene by item name from a user folder or from a package and hands the caller a preset
 * it owns. Both sources take lookup and storage from the preset content templates. A name that
 * leads to no file or entry yields a default-constructed scene, so the result alone does not tell
 * a missing scene from a default one.
 */
#include "instrument/content/SceneSources.h"

#include "instrument/content/InstrumentContentTarget.h"

namespace
{
constexpr ContentKind sceneType = ContentKind::scene;
} // namespace

// Folder and extension come from owner, because the inherited plugin member does not exist yet
// while the base arguments are evaluated.
SceneDirectoryContent::SceneDirectoryContent (BasePlugin& owner, const juce::String& sourceName)
    : PresetsDirectoryContent<ScenePreset> (owner, sourceName, sceneType,
                                            owner.getContentTypes().getUserFolder (sceneType),
                                            owner.getContentTypes().getExtension (sceneType))
{
}

std::unique_ptr<ScenePreset> SceneDirectoryContent::getScenePreset (const juce::String& itemName)
{
    // Through the listed record's spelling, never by probing the disk; a
    // name that is no legal file name reaches no file.
    const auto file = getItemFile (itemName);

    // An item can still be listed after its file has gone from the disk, hence the second test.
    if (file == juce::File() || ! file.existsAsFile())
        return std::make_unique<ScenePreset>();

    return ScenePreset::createFromFile (file, plugin.getParameterManager(), false);
}

ScenePackageContent::ScenePackageContent (BasePlugin& owner, const juce::String& sourceName,
                                          const juce::File& packageFile, const PackageKey& signatureKey)
    : PresetsPackageContent<ScenePreset> (owner, sourceName, packageFile, sceneType,
                                          owner.getContentTypes().getExtension (sceneType), true, true, signatureKey)
{
}

std::unique_ptr<ScenePreset> ScenePackageContent::getScenePreset (const juce::String& itemName)
{
    if (auto entry = openItemStream (itemName))
        return ScenePreset::createFromZipEntry (*entry, plugin.getParameterManager(), false, {});

    return std::make_unique<ScenePreset>();
}
