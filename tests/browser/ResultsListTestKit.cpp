/*
 * Writes numbered presets to a scratch folder, scans them as a user source and hands the found
 * items to a results list of a chosen height. Tests then act on tiles by name and read back the
 * current item and the count of selection changes.
 */
#include "ResultsListTestKit.h"

namespace ResultsListTestKit
{
Fixture::Fixture (int itemCount, int containerHeight)
{
    const auto folder = started.folders.root.getChildFile ("Items");

    for (int number = 1; number <= itemCount; ++number)
        ContentTestKit::writePreset (folder, { "Item " + juce::String (number), (float) number }, started.manager());

    user = std::make_unique<Directory> (*started.plugin, "Mine", ContentTypes::mainType, folder,
                                        ContentTestKit::extension);
    user->refresh (true);
    host.temporaryFolder = started.plugin->getFolders().getTemporaryFolder();
    list = std::make_unique<ResultsList> (host, pane);
    // Set before the first fill, so a selection change reported by that fill is counted as well.
    list->onSelectionChanged = [this] { ++selectionChanges; };
    setContainerHeight (containerHeight);
    refresh();
}

Fixture::~Fixture()
{
    // The list was given pointers to the source's items, so it goes before the source.
    list.reset();
    user.reset();
}

void Fixture::setContainerHeight (int height)
{
    // The argument is the height wanted for the container, so the list gets 4 pixels and the
    // scroll bar on top: 100 gives 104 plus the bar's thickness.
    list->setSize (700, height + 4 + list->getViewport().getScrollBarThickness());
}

juce::StringArray Fixture::itemNames() const
{
    return user->getItemNames();
}

void Fixture::refresh()
{
    list->setItems (user->findItems ({}, {}, false, false));
}

ResultsList::Item& Fixture::tile (const juce::String& name)
{
    auto* found = list->findTile (name);

    if (found == nullptr)
        throw std::runtime_error ("no tile " + name.toStdString());

    return *found;
}

juce::String Fixture::current() const
{
    auto* item = list->getCurrentItem();
    return item != nullptr ? item->name : juce::String ("(none)");
}
} // namespace ResultsListTestKit
