#pragma once

#include "framework/content/ContentItem.h"

#include <functional>

// What the results list asks of the item information pane beside it. The
// pane keeps copies of the items it shows (source and name survive any
// change of the sources' lists), and the list finds its selection again
// from those copies after every refresh. Message thread only.
class SelectionPane
{
public:
    virtual ~SelectionPane() = default;

    // Shows copies of the items; current may be null. The pointers are read
    // during the call only.
    virtual void setItems (const ContentItem* current, const juce::Array<ContentItem*>& selection) = 0;
    // The copies the pane shows, in its order.
    virtual const juce::Array<ContentItem>& getShownItems() const = 0;
    // A shown item was renamed in its source.
    virtual void renameItem (const ContentSource* source, const juce::String& oldName, const juce::String& newName) = 0;
    // The action of the pane's delete button.
    virtual void setDeleteAction (std::function<void()> action) = 0;
};
