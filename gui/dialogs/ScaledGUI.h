#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The process-wide GUI scale: the current skin's width over the width the
    skin was designed for. The editor sets it each time a skin is applied;
    windows and popups drawn outside the skin's tree apply it through these
    helpers. Created on first use, deleted at shutdown. Message thread (or
    the skin-loading thread under the message-thread lock). */
class ScaledGUI : public juce::DeletedAtShutdown
{
public:
    ScaledGUI() = default;
    ~ScaledGUI() override;

    static ScaledGUI& getInstance();

    /** The component's transform := a uniform scale by the GUI scale. */
    void applyTransform (juce::Component& component) const;
    /** Bounds := the smallest integer rectangle holding area / scale, then
        the scale as transform: the component covers the area of its parent
        while drawing its content at the GUI scale. */
    void setScaledBounds (juce::Component& component, juce::Rectangle<int> area) const;
    int scaleCeil (const juce::Component& component) const;

    float scale = 1.0f;

    /** The anchor through which a juce::PopupMenu takes the GUI scale: it
        covers its anchor inside the nearest ancestor that is a
        ModalComponent::Desktop (the editor), at the GUI scale, and lets
        every click through. Without one it stays without parent. */
    class PopupMenuTargetComponent : public juce::Component
    {
    public:
        explicit PopupMenuTargetComponent (juce::Component* anchor);
    };

    JUCE_DECLARE_NON_COPYABLE (ScaledGUI)
};
