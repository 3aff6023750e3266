#pragma once

#include "framework/content/ContentItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// What the browser window's panes ask of the window that holds them: the
// results list its drag options, file drops and the instance's temporary
// folder, the sources list the developer-mode switch, the item pane an extra
// component for a single item. The panes take this interface rather than the
// window itself, so they are built and tested before and without it.
// Message thread only.
class ContentBrowserHost
{
public:
    virtual ~ContentBrowserHost() = default;

    // Whether items may be dragged at all; without it nothing moves.
    virtual bool isItemDragAllowed() const = 0;
    // Whether a drag offers the items as files to other applications.
    virtual bool isFileExportAllowed() const = 0;

    // Files dropped on the results list: whether the window would import
    // them, and the import itself (at the drop position, list coordinates).
    virtual bool isInterestedInFiles (const juce::StringArray& paths) = 0;
    virtual bool importFiles (const juce::StringArray& paths, int x, int y) = 0;

    // The plug-in instance's private temporary folder: the only place drag
    // exports are written to.
    virtual juce::File getTemporaryFolder() const = 0;
    virtual bool isDeveloperMode() const = 0;

    // Shown under the details of a single item; null for none.
    virtual std::unique_ptr<juce::Component> createItemExtraInfo (const ContentItem& item) = 0;
};
