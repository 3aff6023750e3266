#pragma once

#include "framework/content/ContentItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** What the browser's panes ask of the browser window that holds them. The
    window implements it; the panes keep a reference for their lifetime.

    Message thread only. */
class ContentBrowserHost
{
public:
    virtual ~ContentBrowserHost() = default;

    /** A component showing more about the item (for a scene, its pattern
        allocation), titled by its name; none when the kind has nothing more
        to show. The caller owns it. */
    virtual std::unique_ptr<juce::Component> createItemExtraInfo (const ContentItem& item) = 0;
};
