#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class BasePlugin;

/** The editor's root component.

    Created by the plug-in at start-up and owned by it for its whole life, not
    by the host's view: host editor windows come and go and only show it. This
    base holds what the plug-in framework needs of an editor (the refresh timer,
    the host-refresh callback, the display scale and the "Editor" state
    element); the product's editor derives from it and fills it with the skin.

    Message thread only. */
class BasePluginEditor : public juce::Component, private juce::Timer
{
public:
    explicit BasePluginEditor (BasePlugin& plugin);
    ~BasePluginEditor() override;

    /** Second construction step, run once by the plug-in right after it gave
        the editor its host-refresh callback. */
    virtual void initialise();

    /** Called by every host editor window before it adopts the component;
        only the first call does anything. */
    virtual void applyPendingSkin();

    /** True: the display scale is applied as a component transform, so a host
        window divides the component's size by it. */
    bool isScaledByTransform() const noexcept { return true; }

    float getDisplayScale() const noexcept { return displayScale; }
    void setDisplayScale (float newScale);

    void setHostRefreshCallback (std::function<void()> callback) { hostRefresh = std::move (callback); }
    /** Asks the host to re-read parameter information and the program. */
    void requestHostRefresh() const;

    void startRefreshTimer (int intervalMs) { startTimer (intervalMs); }
    void stopRefreshTimer() { stopTimer(); }
    bool isRefreshTimerRunning() const noexcept { return isTimerRunning(); }

    static juce::String getStateTagName() { return "Editor"; }
    static bool isStateElement (const juce::XmlElement* element);

    /** A new "Editor" element holding the display scale, the skin, the editor's
        own parameters and the browsers' states. */
    virtual std::unique_ptr<juce::XmlElement> createStateXml (bool asUserDefault) const;
    /** Applies an "Editor" element; anything else is ignored. */
    virtual void restoreStateXml (const juce::XmlElement* element);

    void paint (juce::Graphics&) override;

    static constexpr int defaultWidth = 1180;
    static constexpr int defaultHeight = 640;

protected:
    /** Refreshes the editor's displays; runs on the 25 ms timer. */
    virtual void refreshDisplays() {}
    virtual void stateRestored() {}

    BasePlugin& plugin;

private:
    void timerCallback() override { refreshDisplays(); }

    std::function<void()> hostRefresh;
    float displayScale = 1.0f;
    bool pendingSkinApplied = false;
    juce::String skinTheme, skinName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BasePluginEditor)
};
