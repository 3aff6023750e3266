/*
 * Supplies the content hooks for a product with a single kind of preset, answering for type 0 and
 * giving null or empty results for other types in most lookups. initialise builds everything in a
 * fixed order: the type's record, the detector that reads it, the reference, the user folder and
 * finally the sources. After that the section operations of ContentTypes do the work through these
 * hooks.
 */
#include "framework/plugin/GenericPresetContent.h"

#include "framework/content/PresetChangeDetector.h"
#include "framework/content/PresetsDirectoryContent.h"
#include "framework/content/PresetsPackageContent.h"
#include "framework/plugin/BasePlugin.h"

GenericPresetContent::GenericPresetContent (BasePlugin& owner, Settings newSettings)
    : ContentTypes (owner), settings (std::move (newSettings))
{
}

GenericPresetContent::~GenericPresetContent()
{
    // The sources save the user's tags and favourites as they go.
    factorySource.reset();
    userSource.reset();
}

void GenericPresetContent::initialise()
{
    auto& parameters = getParameterManager();
    juce::SparseSet<int> ranges;
    // The range's end is exclusive: with 100 preset parameters it covers indices 0 to 99, the same
    // test as in getTypeOfParameter.
    if (settings.numPresetParameters > 0)
        ranges.addRange ({ 0, settings.numPresetParameters });

    // Must precede the next two steps: the detector is given this record, and storeStateToPreset
    // collects by its ranges.
    define (ranges, ParameterManager::presetNameIndex, mainType, settings.version);
    changeDetector = std::make_unique<PresetChangeDetector> (getInfo (mainType), parameters);
    storeStateToPreset (&reference, mainType);
    parameters.storeDefaultValues();

    auto& folders = getPlugin().getFolders();
    // Registered before openSources, which asks getUserFolder for "UserPresets".
    folders.registerFolder ("UserPresets", folders.getFolder ("UserStore").getChildFile (settings.folderName), true);
    openSources();
}

void GenericPresetContent::openSources()
{
    userSource = std::make_unique<PresetsDirectoryContent<Preset>> (getPlugin(), "User", mainType,
                                                                    getUserFolder (mainType), settings.extension);

    const auto packages = getPlugin().getFolders().getFolder ("AppData").getChildFile ("Presets");
    auto package = packages.getChildFile (settings.folderName + ".nvkpkg");

    // The product's own package name goes first; otherwise the first match directly in the folder
    // is taken, without searching subfolders. If that finds nothing, factorySource stays null and
    // getFactorySource answers null.
    if (! package.existsAsFile())
        package = packages.findChildFiles (juce::File::findFiles, false, "*Factory*.nvkpkg").getFirst();

    if (package.existsAsFile())
        factorySource = std::make_unique<PresetsPackageContent<Preset>> (getPlugin(), "Factory", package, mainType,
                                                                         settings.extension, true, true);
}

ContentTypeId GenericPresetContent::getTypeFromName (const juce::String& name) const
{
    return name == settings.folderName ? mainType : ContentTypeId();
}

juce::File GenericPresetContent::getUserFolder (ContentTypeId type) const
{
    return isGeneric (type) ? getPlugin().getFolders().getFolder ("UserPresets") : juce::File();
}

ContentTypeId GenericPresetContent::getTypeOfParameter (int parameterIndex) const
{
    // With 100 preset parameters, index 99 belongs to the main type and index 100 to none, so
    // revertParameter leaves the latter alone.
    return parameterIndex >= 0 && parameterIndex < settings.numPresetParameters ? mainType : ContentTypeId();
}

ContentSource* GenericPresetContent::getFactorySource (ContentTypeId type)
{
    return isGeneric (type) ? factorySource.get() : nullptr;
}

ContentSource* GenericPresetContent::getUserSource (ContentTypeId type)
{
    return isGeneric (type) ? userSource.get() : nullptr;
}

Preset* GenericPresetContent::getReference (ContentTypeId type)
{
    return isGeneric (type) ? &reference : nullptr;
}

PresetChangeDetector* GenericPresetContent::getChangeDetector (ContentTypeId type)
{
    return isGeneric (type) ? changeDetector.get() : nullptr;
}
