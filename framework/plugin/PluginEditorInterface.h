#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** What the plug-in framework needs of an editor: the plug-in creates it
    once at start-up (BasePlugin::createEditor) and owns it for its whole
    life; host windows come and go and only show it. The editor itself (its
    skin, menus and state) lives above the framework, which links none of
    it. Message thread, except restoreStateData (see there). */
class PluginEditorInterface : public juce::Component
{
public:
    ~PluginEditorInterface() override = default;

    /** Second construction step, run once by the plug-in right after it gave
        the editor its host-refresh callback. */
    virtual void initialise() = 0;

    /** Called by every host window before it adopts the component; only
        the first call does anything. */
    virtual void applyPendingSkin() = 0;

    /** The display scale, 1..4; applied as a component transform when
        isScaledByTransform, so a host window divides the size by it. */
    virtual float getDisplayScale() const = 0;
    virtual bool isScaledByTransform() const { return true; }

    virtual void setHostRefreshCallback (std::function<void()> callback) = 0;

    virtual void startRefreshTimer (int intervalMs) = 0;
    virtual void stopRefreshTimer() = 0;
    virtual bool isRefreshTimerRunning() const = 0;

    static juce::String getStateTagName() { return "Editor"; }
    static bool isStateElement (const juce::XmlElement* element)
    {
        return element != nullptr && element->getTagName().equalsIgnoreCase (getStateTagName());
    }

    /** A new "Editor" element. */
    virtual std::unique_ptr<juce::XmlElement> createStateXml (bool asUserDefault) const = 0;

    /** Applies an "Editor" element, its data and then its view; false (and
        nothing changed) for anything else. Message thread. */
    bool restoreStateXml (const juce::XmlElement* element)
    {
        if (! isStateElement (element))
            return false;

        restoreStateData (*element);
        restoreStateView (*element);
        return true;
    }

    /** What of an "Editor" element is the plug-in's rather than the
        window's (the editor section's parameters). Message thread. */
    virtual void restoreStateData (const juce::XmlElement& element) = 0;
    /** What of it is the window's (scale, skin, browsers). Message thread. */
    virtual void restoreStateView (const juce::XmlElement& element) = 0;
};
