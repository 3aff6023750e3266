#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** A text that scrolls upwards in a loop, one pixel per 50 ms, between start
    and stop (the about box's credits). Message thread. */
class CreditsText : public juce::Component, private juce::Timer
{
public:
    static constexpr int stepIntervalMs = 50;
    /** The gap below the visible area where the text starts again. */
    static constexpr int restartGap = 5;

    explicit CreditsText (const juce::String& text);
    ~CreditsText() override;

    void start();
    void stop();

    /** Click listeners hear mouse-downs, last added first. */
    void addClickListener (std::function<void (const juce::MouseEvent&)> listener);

    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;

    const juce::Label& getLabel() const noexcept { return label; }
    /** One step of the scroll, as the timer does it. */
    void step();

private:
    void timerCallback() override { step(); }

    juce::Label label;
    int numberOfLines = 0;
    std::vector<std::function<void (const juce::MouseEvent&)>> clickListeners;
};
