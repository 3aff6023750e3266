#pragma once

#include "framework/plugin/PluginEditorInterface.h"

/** The least editor a test product can bring: a display scale kept as
    given and an "Editor" element that carries it, so that the framework's
    part (creation, timer, state passage, host window size) can be tested
    without the skinned editor above it. */
class TestEditor : public PluginEditorInterface, private juce::Timer
{
public:
    TestEditor() { setSize (640, 480); }

    void initialise() override { ++initialiseCalls; }
    void applyPendingSkin() override { ++pendingSkinCalls; }
    float getDisplayScale() const override { return scale; }

    void setDisplayScale (float newScale)
    {
        scale = newScale;
        setTransform (juce::AffineTransform::scale (1.0f / scale));
    }

    void setHostRefreshCallback (std::function<void()> callback) override { hostRefresh = std::move (callback); }
    void startRefreshTimer (int intervalMs) override { startTimer (intervalMs); }
    void stopRefreshTimer() override { stopTimer(); }
    bool isRefreshTimerRunning() const override { return isTimerRunning(); }

    std::unique_ptr<juce::XmlElement> createStateXml (bool) const override
    {
        auto state = std::make_unique<juce::XmlElement> (getStateTagName());
        state->setAttribute ("systemScale", (double) scale);
        return state;
    }

    void restoreStateData (const juce::XmlElement&) override {}

    void restoreStateView (const juce::XmlElement& element) override
    {
        setDisplayScale ((float) element.getDoubleAttribute ("systemScale", 1.0));
    }

    std::function<void()> hostRefresh;
    int initialiseCalls = 0, pendingSkinCalls = 0;

private:
    void timerCallback() override {}

    float scale = 1.0f;
};
