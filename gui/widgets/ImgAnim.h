#pragma once

#include "framework/parameters/ParameterController.h"
#include "gui/widgets/ContainedComponent.h"
#include "gui/widgets/ImageStripComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Skin;

/** An image strip whose frame follows the normalised value of any bound
    parameter: frame round(clamp(v, 0, 1) x (frames - 1)). It takes the size
    of one frame; without a usable strip it shows the animation placeholder
    (60 x 60 when it has no size). Skin attributes: "name", "x", "y", "img"
    (frame count from the entry name), "param", "Container". Message
    thread. */
class ImgAnim : public juce::Component,
                public ImageStripComponent,
                public ParameterController,
                public ContainedComponent,
                public WidgetIcon
{
public:
    static constexpr int placeholderSide = 60;

    ImgAnim (const juce::ValueTree& element, Skin& skin);
    ~ImgAnim() override;

    void parameterValueChanged (Parameter& parameter) override;
    void imageStripChanged() override;
    void frameChanged() override { repaint(); }
    void blinkStateChanged() override { repaint(); }
    void paint (juce::Graphics& g) override;
};
