#pragma once

#include "browser/ContentBrowserHost.h"
#include "browser/ResultsList.h"
#include "browser/SelectionPane.h"
#include "framework/content/ContentTestKit.h"

#include <memory>

/** A results list over real sources in scratch folders: a user folder of
    presets "Item 1".."Item n" (a writable source with pins and favourites),
    a host that records what the list asks of the window, and a pane that
    keeps copies of what it shows, as the item information pane does. */
namespace ResultsListTestKit
{
using Directory = PresetsDirectoryContent<Preset>;
using Package = PresetsPackageContent<Preset>;

struct RecordingHost : ContentBrowserHost
{
    bool isItemDragAllowed() const override { return dragAllowed; }
    bool isFileExportAllowed() const override { return exportAllowed; }
    bool isInterestedInFiles (const juce::StringArray& paths) override
    {
        asked = paths;
        return interested;
    }
    bool importFiles (const juce::StringArray& paths, int x, int y) override
    {
        imported = paths;
        dropPosition = { x, y };
        return true;
    }
    juce::File getTemporaryFolder() const override { return temporaryFolder; }
    bool isDeveloperMode() const override { return developerMode; }
    std::unique_ptr<juce::Component> createItemExtraInfo (const ContentItem&) override { return nullptr; }

    bool dragAllowed = true, exportAllowed = true, interested = true, developerMode = false;
    juce::File temporaryFolder;
    juce::StringArray asked, imported;
    juce::Point<int> dropPosition;
};

struct CopyingPane : SelectionPane
{
    void setItems (const ContentItem* current, const juce::Array<ContentItem*>& selection) override
    {
        shownCurrent = current != nullptr ? current->name : juce::String();
        shown.clear();

        for (auto* item : selection)
            shown.add (*item);
    }
    const juce::Array<ContentItem>& getShownItems() const override { return shown; }
    void renameItem (const ContentSource*, const juce::String& oldName, const juce::String& newName) override
    {
        for (auto& copy : shown)
            if (copy.name == oldName)
                copy.name = newName;
    }
    void setDeleteAction (std::function<void()> action) override { deleteAction = std::move (action); }

    juce::StringArray shownNames() const
    {
        juce::StringArray names;

        for (const auto& copy : shown)
            names.add (copy.name);

        return names;
    }

    juce::Array<ContentItem> shown;
    juce::String shownCurrent;
    std::function<void()> deleteAction;
};

/** n presets in a user folder, listed at a container height. */
struct Fixture
{
    explicit Fixture (int itemCount = 12, int containerHeight = 100);
    ~Fixture();

    juce::StringArray itemNames() const;
    /** Lists every item of the user source as it is now. */
    void refresh();
    void setContainerHeight (int height);
    ContentItem* item (const juce::String& name) { return user->findItem (name); }
    ResultsList::Item& tile (const juce::String& name);
    juce::StringArray selected() const { return list->getSelectedNames(); }
    juce::String current() const;

    ContentTestKit::Started started;
    std::unique_ptr<Directory> user;
    RecordingHost host;
    CopyingPane pane;
    std::unique_ptr<ResultsList> list;
    int selectionChanges = 0;
};
} // namespace ResultsListTestKit
