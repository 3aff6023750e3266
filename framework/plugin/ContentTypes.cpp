/*
 * Moves a content type's state between the live parameters and Preset objects, and finds its items
 * in the user and factory sources. A load runs from loadPreset through beginContentLoad,
 * applyPreset and endContentLoad: the core is suspended, values, name and details are written, and
 * with notify the result is committed as the new reference. The records in types say which
 * parameters belong to a type and which one holds its name; the details live beside them in
 * currentDetails. Sources, references and detectors come from virtual hooks that may answer null,
 * so the operations here check before using them.
 */
#include "framework/plugin/ContentTypes.h"

#include "framework/content/ContentSource.h"
#include "framework/content/ItemNames.h"
#include "framework/content/PresetChangeDetector.h"
#include "framework/plugin/BasePlugin.h"
#include "framework/threads/ThreadRole.h"

ContentTypes::ContentTypes (BasePlugin& owner) : plugin (owner)
{
}

ContentTypes::~ContentTypes() = default;

ParameterManager& ContentTypes::getParameterManager() const
{
    return plugin.getParameterManager();
}

void ContentTypes::define (const juce::SparseSet<int>& ranges, int nameParameterIndex, ContentTypeId type,
                           const juce::String& version)
{
    ThreadRole::assertMessageThread();

    if (! isValid (type))
        return;

    // isValid has to come first: the no-type is -1, and the cast to size_t would turn it into a
    // huge index.
    auto& info = types[(size_t) type.number()];
    info.ranges = ranges;
    info.nameParameterIndex = nameParameterIndex;
    info.version = version;
}

const ContentTypeInfo& ContentTypes::getInfo (ContentTypeId type) const
{
    // A shared empty record lets callers go on without a check of their own: its name index of -1
    // and its empty ranges leave them nothing to read or write.
    static const ContentTypeInfo none;
    return isValid (type) ? types[(size_t) type.number()] : none;
}

//==============================================================================
juce::Array<ContentTypeId> ContentTypes::getProductTypes() const
{
    juce::Array<ContentTypeId> productTypes;
    for (int type = 0; type < getNumTypes(); ++type)
        productTypes.add (ContentTypeId (type));

    return productTypes;
}

ContentTypeId ContentTypes::getTypeFromName (const juce::String& name) const
{
    // Names are compared exactly, letter case included, and the lowest number wins if two types
    // share a name. With getNumTypes at 0 the loop does not run and the answer is the no-type.
    for (const auto type : getProductTypes())
        if (name == getTypeName (type))
            return type;

    return {};
}

juce::File ContentTypes::getSettingsFolder (ContentTypeId type) const
{
    const auto folder = getUserFolder (type);
    // An empty File has to stay empty, so that callers can tell "no folder" from a real path.
    return folder == juce::File() ? juce::File() : folder.getChildFile ("settings");
}

ContentTypeId ContentTypes::getTypeOfParameter (int) const
{
    return {};
}

//==============================================================================
ContentSource* ContentTypes::getSourceForItem (const juce::String& name, ContentTypeId type)
{
    // A user item hides a factory item of the same name. The factory source is returned without
    // asking whether it has the item, so a non-null answer does not prove that the item exists;
    // findItem and loadItem find that out from the source itself.
    if (auto* user = getUserSource (type); user != nullptr && user->findItem (name) != nullptr)
        return user;

    return getFactorySource (type);
}

ContentItem* ContentTypes::findItem (const juce::String& name, ContentTypeId type)
{
    auto* source = getSourceForItem (name, type);
    return source != nullptr ? source->findItem (name) : nullptr;
}

bool ContentTypes::loadItem (const juce::String& name, ContentTypeId type)
{
    auto* source = getSourceForItem (name, type);

    if (source == nullptr || ! source->loadItemByName (name))
        return false;

    // Reached only after a successful load, so listeners hear nothing of a missing source or a
    // failed one.
    itemLoaded (type);
    return true;
}

void ContentTypes::itemLoaded (ContentTypeId type)
{
    changeNotificator.raise (type);
}

//==============================================================================
void ContentTypes::storeStateToPreset (Preset* preset, ContentTypeId type)
{
    ThreadRole::assertMessageThread();

    if (preset == nullptr)
        return;

    const auto& info = getInfo (type);
    // The ranges limit the collection to this type's section, so one parameter set can be saved as
    // separate presets by type.
    plugin.getParameterManager().collectPresetValues (*preset, makeParameterIndexRanges (info.ranges));
    preset->setName (getCurrentItemName (type));

    // A type without a version leaves whatever version the preset already carries.
    if (info.version.isNotEmpty())
        preset->setVersion (info.version);

    preset->setDetails (getCurrentItemDetails (type));
}

void ContentTypes::applyPreset (const Preset* preset, ContentTypeId type, bool notify)
{
    ThreadRole::assertMessageThread();

    if (preset == nullptr)
        return;

    // Writing the values would otherwise look like edits by the user and mark the freshly loaded
    // item as changed. The suspension lasts until the reset at the end, which therefore has to run
    // with or without notify.
    auto* detector = getChangeDetector (type);

    if (detector != nullptr)
        detector->suspend();

    plugin.getParameterManager().applyPresetValues (preset->getValues(),
                                                    makeParameterIndexRanges (getInfo (type).ranges));
    // The name goes in before the commit for the same reason as the details: storeStateToPreset
    // reads it back through getCurrentItemName.
    setCurrentItemName (preset->getName(), type);

    // Before the commit: the reference it stores must carry this item's
    // details, or reverting would bring back the previous item's.
    setCurrentItemDetails (preset->getDetails(), type);

    // Without notify the reference keeps the earlier item, and a later revert returns to that one.
    if (notify)
        commit (type);

    if (detector != nullptr)
        detector->reset();
}

void ContentTypes::commit (ContentTypeId type)
{
    // A type without a reference passes null here, which storeStateToPreset ignores.
    storeStateToPreset (getReference (type), type);
}

void ContentTypes::revert (ContentTypeId type)
{
    // The preset being loaded is the reference itself, and notify makes commit rewrite that same
    // object. This works because applyPreset has finished reading values, name and details from it
    // before it commits; keep that order.
    loadPreset (getReference (type), type, true);
}

void ContentTypes::loadPreset (const Preset* preset, ContentTypeId type, bool notify)
{
    ThreadRole::assertMessageThread();

    // Checked before beginContentLoad, so that an early return never leaves the core suspended
    // without its matching resume.
    if (preset == nullptr)
        return;

    // The core is suspended while the values change; the lock is only held
    // for the two core calls so that parameter listeners may take it.
    beginContentLoad (type);
    applyPreset (preset, type, notify);
    endContentLoad (type);
}

void ContentTypes::loadPresetXml (const juce::XmlElement* element, ContentTypeId type)
{
    ThreadRole::assertMessageThread();

    if (element == nullptr)
        return;

    // A local preset is enough, since loadPreset finishes with it before returning and a commit
    // collects the state into the reference afresh.
    Preset preset;
    preset.readXml (element, plugin.getParameterManager(), false);
    loadPreset (&preset, type, true);
}

std::unique_ptr<juce::XmlElement> ContentTypes::getSectionPresetXml (ContentTypeId type)
{
    ThreadRole::assertMessageThread();

    Preset preset;
    storeStateToPreset (&preset, type);
    return preset.createXml (plugin.getParameterManager(), true);
}

void ContentTypes::beginContentLoad (ContentTypeId type)
{
    ThreadRole::assertMessageThread();

    // The core pointer is fetched under the lock as well, and a plug-in without a core skips the
    // call.
    const juce::ScopedLock lock (plugin.getCoreLock());
    if (auto* core = plugin.getCore())
        core->suspend (type);
}

void ContentTypes::endContentLoad (ContentTypeId type)
{
    ThreadRole::assertMessageThread();

    const juce::ScopedLock lock (plugin.getCoreLock());
    if (auto* core = plugin.getCore())
        core->resume (type);
}

void ContentTypes::setCurrentItemName (const juce::String& name, ContentTypeId type)
{
    ThreadRole::assertMessageThread();

    // An index of -1 means that the type has no name parameter, as with the two framework types,
    // which are defined with -1. The name is then dropped here, and getCurrentItemName answers
    // with an empty string.
    const auto index = getInfo (type).nameParameterIndex;
    if (index >= 0)
        plugin.getParameterManager().setValueFromText (index, name);
}

juce::String ContentTypes::getCurrentItemName (ContentTypeId type) const
{
    const auto index = getInfo (type).nameParameterIndex;
    return index >= 0 ? plugin.getParameterManager().getValueText (index) : juce::String();
}

const ContentItemDetails& ContentTypes::getCurrentItemDetails (ContentTypeId type) const
{
    static const ContentItemDetails none;
    return isValid (type) ? currentDetails[(size_t) type.number()] : none;
}

void ContentTypes::setCurrentItemDetails (const ContentItemDetails& details, ContentTypeId type)
{
    if (isValid (type))
        currentDetails[(size_t) type.number()] = details;
}

bool ContentTypes::isCurrentItem (const juce::String& itemName, ContentTypeId type) const
{
    return ItemNames::isCurrentItem (getCurrentItemName (type), itemName);
}

bool ContentTypes::itemDetailsChanged (const juce::String& itemName, const ContentItemDetails& details,
                                       ContentTypeId type)
{
    // The range check is needed although setCurrentItemDetails has one too: that one drops the
    // details silently, and true must mean that they were stored.
    if (! isValid (type) || ! isCurrentItem (itemName, type))
        return false;

    setCurrentItemDetails (details, type);
    return true;
}

void ContentTypes::revertParameter (int index)
{
    ThreadRole::assertMessageThread();

    auto& parameters = plugin.getParameterManager();
    if (parameters.isExcludedFromPreset (index))
        return;

    const auto type = getTypeOfParameter (index);
    if (type.isNone())
        return;

    // Searches the reference's values in order and stops at the first entry for this index. Only
    // that value is written: no name, details or reference, and the core is not suspended as it is
    // in revert.
    if (auto* reference = getReference (type))
        for (auto* value : reference->getValues())
            if (value->index == index)
            {
                parameters.setValueFromText (index, value->text);
                return;
            }
}

//==============================================================================
void ContentTypes::markChanged (ContentTypeId type)
{
    if (auto* detector = getChangeDetector (type))
        detector->markChanged();
}

void ContentTypes::resetChanged (ContentTypeId type)
{
    if (auto* detector = getChangeDetector (type))
        detector->reset();
}

void ContentTypes::suspendChangeDetection (ContentTypeId type)
{
    if (auto* detector = getChangeDetector (type))
        detector->suspend();
}

void ContentTypes::dispatchPendingChanges()
{
    // Runs over all sixteen numbers instead of getNumTypes, so a detector given to one of the
    // framework's own types is served too.
    for (int type = 0; type < numTypes; ++type)
        if (auto* detector = getChangeDetector (ContentTypeId (type)))
            detector->dispatchPendingRename();
}
