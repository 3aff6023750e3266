#include "browser/ContentBrowser.h"
#include "browser/ResultsList.h"
#include "editor/BasePluginEditor.h"
#include "framework/content/ContentSource.h"
#include "framework/content/Preset.h"
#include "framework/plugin/BasePlugin.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"

// The editor base's content browsers: the generic browser of plug-ins with
// generic presets with the commands of the "PresetName" display, and the
// browsers' states inside the editor's state.

ContentBrowser* BasePluginEditor::getContentBrowser (ContentTypeId) const
{
    return genericBrowser.get();
}

void BasePluginEditor::createGenericPresetBrowser()
{
    if (genericBrowser != nullptr)
        removeChildComponent (genericBrowser.get());

    genericBrowser = std::make_unique<ContentBrowser> (plugin, ContentTypes::mainType,
                                                       ContentBrowser::Resources { "main", "preset", "presets" });
    genericBrowser->setLookAndFeel (browserLookAndFeel.get());
    addChildComponent (*genericBrowser);
    genericBrowser->setSize (juce::roundToInt (getWidth() * 0.9), juce::roundToInt (getHeight() * 0.9));

    genericBrowser->onShow = [this] (ContentBrowser& shown) { takeStateSnapshot (shown.getContentType()); };
    genericBrowser->onClose = [this] (ContentBrowser& closed, bool accepted)
    {
        if (! accepted)
            restoreStateSnapshot (closed.getContentType());
    };
    genericBrowser->onStateChanged = [this] (ContentBrowser&) { plugin.notifyHostOfChanges(); };
}

void BasePluginEditor::presetNameDisplayCommand (PresetNameDisplay* display, int command)
{
    if (display != presetNameDisplay)
        return;

    auto* browser = genericBrowser.get();

    switch (command)
    {
        case PresetNameDisplay::commandPrevious:
        case PresetNameDisplay::commandNext:
            // From the item loaded now, which the host or a program change
            // may have loaded since the list last selected one.
            if (browser != nullptr)
                browser->stepFromLoadedItem (command == PresetNameDisplay::commandNext ? 1 : -1);
            break;

        case PresetNameDisplay::commandBrowse:
            if (browser != nullptr)
            {
                if (browser->isOpen())
                    browser->close (true);
                else
                    browser->show (true, this);
            }
            break;

        case PresetNameDisplay::commandSave:
            if (browser != nullptr)
                browser->saveCurrentAs (plugin.getContentTypes().getCurrentItemName (ContentTypes::mainType));
            break;

        case PresetNameDisplay::commandInit: loadDefaultItem (ContentTypes::mainType); break;

        case PresetNameDisplay::commandReload: plugin.getContentTypes().revert (ContentTypes::mainType); break;
        default: break;
    }
}

void BasePluginEditor::loadDefaultItem (ContentTypeId type)
{
    auto* factory = plugin.getContentTypes().getFactorySource (type);

    if (factory == nullptr || ! factory->loadItemByName (plugin.getContentTypes().getDefaultItemName (type)))
        return;

    // The results keep no selection: the default item is a starting point,
    // not an item picked from the list. A browser never built has nothing
    // selected, and asking for its list would build it for nothing.
    if (auto* browser = getContentBrowser (type); browser != nullptr && browser->arePanesBuilt())
        browser->getResultsList().deselectAll();
}

void BasePluginEditor::takeStateSnapshot (ContentTypeId type)
{
    stateSnapshot = createStateSnapshot (type);
    stateSnapshotType = type;
    plugin.getContentTypes().storeStateToPreset (stateSnapshot.get(), type);
}

void BasePluginEditor::restoreStateSnapshot (ContentTypeId type)
{
    // The whole state of the type comes back, not only the item's name:
    // edits made after the item loaded are undone too.
    if (stateSnapshot != nullptr && stateSnapshotType == type)
        plugin.getContentTypes().loadPreset (stateSnapshot.get(), type, true);
}

std::unique_ptr<Preset> BasePluginEditor::createStateSnapshot (ContentTypeId)
{
    return std::make_unique<Preset>();
}

void BasePluginEditor::writeBrowserStates (juce::XmlElement& browsers) const
{
    for (const auto type : plugin.getContentTypes().getProductTypes())
        if (auto* browser = getContentBrowser (type))
            if (auto xml = browser->saveState().createXml())
                browsers.addChildElement (xml.release());
}

void BasePluginEditor::restoreBrowserStates (const juce::XmlElement& browsers)
{
    // A project's state is outside input: an element of a type the plug-in
    // does not have is skipped, and each browser checks its own element.
    for (auto* element : browsers.getChildWithTagNameIterator ("ContentBrowser"))
    {
        const auto type = plugin.getContentTypes().getTypeFromName (element->getStringAttribute ("name"));

        if (! type.isNone())
            if (auto* browser = getContentBrowser (type))
                browser->loadState (juce::ValueTree::fromXml (*element));
    }
}
