#pragma once

#include "framework/parameters/ParameterController.h"
#include "gui/lookandfeel/DefaultSliderLAF.h"
#include "gui/widgets/ContainedComponent.h"
#include "gui/widgets/ImageStripComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Skin;

/** A multi-position control bound to an integer parameter and drawn from an
    image strip (skin element "ImgSwitch"): a rotary-drag knob stepping
    through a chosen frame range ("imgFrames", 1-based, either order), or a
    vertical or horizontal slider whose frame follows the value, optionally
    with a last frame for the disabled state ("imgHasExtraFrame") and with
    track insets at both ends ("border" start;end, start at the minimum
    end). Insets that leave no track are ignored. A parameter with a single
    value shows the first frame of the range. Presses with Shift or the
    right button are left to the editor; "noDrag" makes linear styles ignore
    drags (a click still sets the value). Message thread only. */
class ImgSwitch : public juce::Slider,
                  public ImageStripComponent,
                  public ParameterController,
                  public ContainedComponent,
                  public WidgetIcon
{
public:
    enum Style
    {
        rotary = 0,
        vertical = 1,
        horizontal = 2
    };

    /** Insets the track by half the thumb size. */
    class LF : public DefaultSliderLAF
    {
    public:
        explicit LF (ImgSwitch& owner) : imageSwitch (owner) {}
        int getSliderThumbRadius (juce::Slider&) override { return imageSwitch.thumb / 2; }

        ImgSwitch& imageSwitch;
    };

    ImgSwitch (const juce::ValueTree& element, Skin& skin);

    // The animation and slider listener lists, told apart by type.
    using AnimatedComponent::addListener;
    using AnimatedComponent::removeListener;
    using juce::Slider::addListener;
    using juce::Slider::removeListener;

    ~ImgSwitch() override;

    int getStyle() const noexcept { return style; }
    double getOffset() const noexcept { return offset; }
    double getScale() const noexcept { return scale; }
    juce::Range<int> getFrameRangeInUse() const noexcept { return { lowFrame, highFrame }; }

    void updateMapping();
    void updateFrameRange();
    void updateFrame();

    double proportionOfLengthToValue (double proportion) override;
    double valueToProportionOfLength (double value) override;

    int getPreviousFrame() override;
    int getNextFrame() override;
    int getPreviousPageFrame() override;
    int getNextPageFrame() override;
    void imageStripChanged() override;
    void frameChanged() override;

    bool acceptsParameter (Parameter* parameter) override;
    void parameterAttached (Parameter& parameter) override;
    void parameterValueChanged (Parameter& parameter) override;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void enablementChanged() override;
    void startedDragging() override;
    void stoppedDragging() override;
    void valueChanged() override;

private:
    bool isRotaryRange() const noexcept { return style == rotary && lowFrame != highFrame; }
    int frameOfValue (double value) const;
    double valueOfFrame (int frame) const;

    int style = rotary;
    int borderStart = 0, borderEnd = 0;
    int thumb = 0;
    double scale = 1.0, offset = 0.0;
    bool noDrag = false;
    bool imgHasExtraFrame = false;
    juce::Range<int> writtenFrames;
    int lowFrame = 0, highFrame = 0;
    LF lf { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgSwitch)
};
