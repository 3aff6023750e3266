#include "framework/plugin/ContentTypes.h"

#include "framework/content/ItemNames.h"
#include "framework/plugin/BasePlugin.h"
#include "framework/threads/ThreadRole.h"

ContentTypes::ContentTypes (BasePlugin& owner) : plugin (owner)
{
}

void ContentTypes::define (const juce::SparseSet<int>& ranges, int nameParameterIndex, int type,
                           const juce::String& version)
{
    ThreadRole::assertMessageThread();

    if (type < 0 || type >= numTypes)
        return;

    auto& info = types[(size_t) type];
    info.ranges = ranges;
    info.nameParameterIndex = nameParameterIndex;
    info.version = version;
}

const ContentTypeInfo& ContentTypes::getInfo (int type) const
{
    static const ContentTypeInfo none;
    return (type >= 0 && type < numTypes) ? types[(size_t) type] : none;
}

void ContentTypes::storeStateToPreset (Preset* preset, int type)
{
    ThreadRole::assertMessageThread();

    if (preset == nullptr)
        return;

    const auto& info = getInfo (type);
    plugin.getParameterManager().collectPresetValues (*preset, makeParameterIndexRanges (info.ranges));
    preset->setName (getCurrentItemName (type));

    if (info.version.isNotEmpty())
        preset->setVersion (info.version);

    preset->setDetails (getCurrentItemDetails (type));
}

void ContentTypes::applyPreset (const Preset* preset, int type, bool notify)
{
    ThreadRole::assertMessageThread();

    if (preset == nullptr)
        return;

    auto* detector = plugin.getPresetChangeDetector (type);

    if (detector != nullptr)
        detector->suspend();

    plugin.getParameterManager().applyPresetValues (preset->getValues(),
                                                    makeParameterIndexRanges (getInfo (type).ranges));
    setCurrentItemName (preset->getName(), type);

    // Before the commit: the reference it stores must carry this item's
    // details, or reverting would bring back the previous item's.
    setCurrentItemDetails (preset->getDetails(), type);

    if (notify)
        plugin.commitContent (type);

    if (detector != nullptr)
        detector->reset();
}

void ContentTypes::loadPreset (const Preset* preset, int type, bool notify)
{
    ThreadRole::assertMessageThread();

    if (preset == nullptr)
        return;

    // The core is suspended while the values change; the lock is only held
    // for the two core calls so that parameter listeners may take it.
    beginContentLoad (type);
    plugin.applyPreset (preset, type, notify);
    endContentLoad (type);
}

void ContentTypes::loadPresetXml (const juce::XmlElement* element, int type)
{
    ThreadRole::assertMessageThread();

    if (element == nullptr)
        return;

    Preset preset;
    preset.readXml (element, plugin.getParameterManager(), false);
    loadPreset (&preset, type, true);
}

std::unique_ptr<juce::XmlElement> ContentTypes::getSectionPresetXml (int type)
{
    ThreadRole::assertMessageThread();

    Preset preset;
    plugin.storeStateToPreset (&preset, type);
    return preset.createXml (plugin.getParameterManager(), true);
}

void ContentTypes::beginContentLoad (int type)
{
    ThreadRole::assertMessageThread();

    const juce::ScopedLock lock (plugin.getCoreLock());
    if (auto* core = plugin.getCore())
        core->suspend (type);
}

void ContentTypes::endContentLoad (int type)
{
    ThreadRole::assertMessageThread();

    const juce::ScopedLock lock (plugin.getCoreLock());
    if (auto* core = plugin.getCore())
        core->resume (type);
}

void ContentTypes::setCurrentItemName (const juce::String& name, int type)
{
    ThreadRole::assertMessageThread();

    const auto index = getInfo (type).nameParameterIndex;
    if (index >= 0)
        plugin.getParameterManager().setValueFromText (index, name);
}

juce::String ContentTypes::getCurrentItemName (int type) const
{
    const auto index = getInfo (type).nameParameterIndex;
    return index >= 0 ? plugin.getParameterManager().getValueText (index) : juce::String();
}

const ContentItemDetails& ContentTypes::getCurrentItemDetails (int type) const
{
    static const ContentItemDetails none;
    return (type >= 0 && type < numTypes) ? currentDetails[(size_t) type] : none;
}

void ContentTypes::setCurrentItemDetails (const ContentItemDetails& details, int type)
{
    if (type >= 0 && type < numTypes)
        currentDetails[(size_t) type] = details;
}

bool ContentTypes::isCurrentItem (const juce::String& itemName, int type) const
{
    return ItemNames::isCurrentItem (getCurrentItemName (type), itemName);
}

bool ContentTypes::itemDetailsChanged (const juce::String& itemName, const ContentItemDetails& details, int type)
{
    if (type < 0 || type >= numTypes || ! isCurrentItem (itemName, type))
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

    const auto type = plugin.getContentTypeOfParameter (index);
    if (type < 0)
        return;

    if (auto* reference = plugin.getPresetObject (type))
        for (auto* value : reference->getValues())
            if (value->index == index)
            {
                parameters.setValueFromText (index, value->text);
                return;
            }
}
