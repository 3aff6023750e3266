#pragma once

#include "framework/parameters/ParameterController.h"
#include "gui/widgets/FrameComponent.h"
#include "gui/widgets/GUIController.h"

class Skin;

/** The container of a skin: a frame that may draw a background image and
    that builds, owns and shows the widgets of its "controls" child. The
    root of every GUI description is a panel, and panels nest.

    Attributes besides the frame's: "x", "y"; "background" (an image entry:
    the panel takes its size and drops its background fill); "w", "h" (read
    only without a background; a panel left without a positive size is
    200 x 200). Message thread (or the skin-loading thread under the
    message-thread lock). */
class Panel : public FrameComponent
{
public:
    Panel (const juce::ValueTree& element, Skin& skin);
    ~Panel() override;

    /** A different image is stored; a valid one sets the panel's size and
        turns the fill off, a null one turns it on. True when one is set. */
    bool setBackground (const juce::Image& image);
    /** Ignores null; one already held is only shown again; any other is
        owned from now on and shown. */
    void addControl (juce::Component* component);

    /** The listener joins every GUIController of this panel and of the
        panels inside it, and, when it also hears parameter controllers,
        every ParameterController (or the one a container wraps). Only
        panels are descended into: a skin must put bound controls directly
        in panels, since an Include's panel is not reached. */
    void addListenersRecursively (GUIController::Listener* listener);

    int getNumControls() const noexcept { return controls.size(); }
    juce::Component* getControl (int index) const noexcept { return controls[index]; }

    void paint (juce::Graphics& g) override;

    static constexpr int defaultSide = 200;

private:
    void addControllerListeners (GUIController::Listener* listener);
    void addParameterControllerListeners (ParameterController::Listener* listener);

    juce::Image background;
    juce::OwnedArray<juce::Component> controls;
};
