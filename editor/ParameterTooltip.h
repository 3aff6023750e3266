#pragma once

#include "framework/parameters/ParameterController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class BasePluginEditor;

/** The value of a parameter as text beside the widget being dragged: shown
    in the editor's front stack (transient) from the second value change on,
    at the editor's placement for the parameter, and taken off the stack when
    the gesture ends, when onFinished (called once, as the tooltip's last
    act) lets the owner delete it. Message thread only. */
class ParameterTooltip : public juce::Component, public ParameterController
{
public:
    static constexpr float fontNominalSize = 20.0f;
    static constexpr int height = 20;
    static constexpr int extraWidth = 10;

    ParameterTooltip (BasePluginEditor& editor, Parameter* parameter, juce::Component& target);
    ~ParameterTooltip() override;

    /** Left and right swapped, top and bottom swapped, centring kept. */
    static int mirror (int justificationFlags) noexcept;

    std::function<void()> onFinished;

    const juce::Label& getLabel() const noexcept { return label; }
    int getPlacement() const noexcept { return placement; }
    int getOwnAnchor() const noexcept { return ownAnchor; }

    void parameterValueChanged (Parameter& parameter) override;
    void parameterGestureEnd (Parameter* parameter) override;
    void resized() override { label.setBounds (getLocalBounds()); }

private:
    juce::Label label;
    BasePluginEditor& editor;
    juce::Component::SafePointer<juce::Component> target;
    bool firstUpdate = true;
    int placement = juce::Justification::centred;
    int ownAnchor = juce::Justification::centred;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterTooltip)
};
