#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Where a widget shows a popup in front of everything else, hidden again
    by a click elsewhere. The editor's modal layer implements it; a widget
    finds the host among its parents. Without a host, widgets place the
    popup on their top-level component themselves.

    Message thread only. */
class PopupHost
{
public:
    /** Told when the host hides a popup because of a click elsewhere; the
        callback may delete the popup. */
    class Callback
    {
    public:
        virtual ~Callback() = default;
        virtual void popupHidden (juce::Component& popup) = 0;
    };

    virtual ~PopupHost() = default;

    /** Shows the popup (owned by the caller) centred on the anchor. */
    virtual void showPopupCentredOn (juce::Component& popup, juce::Component& anchor, Callback& callback) = 0;
    /** The caller is about to delete a popup it showed. */
    virtual void forgetPopup (juce::Component& popup) = 0;
};
