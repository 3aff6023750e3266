#pragma once

#include "framework/parameters/ParameterController.h"
#include "gui/lookandfeel/DefaultSliderLAF.h"
#include "gui/widgets/AnimatedComponent.h"
#include "gui/widgets/ContainedComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Skin;

/** A linear slider whose thumb is one image moved along an undrawn track
    (skin element "ImgSlider": "name", "dragOnly", "thumb", "style"
    "Vertical" or "Horizontal", "x", "y", "w" or "h" for the track, "param",
    container). A FloatParameter is followed by its normalised value; an
    IntParameter or BoolParameter by its whole value, in steps of 1. As an
    animated component its frames are the steps (whole-number mode) or the
    track's pixels. Presses with Shift or the right button are left to the
    editor.

    Message thread only. */
class ImgSlider : public juce::Slider,
                  public ParameterController,
                  public ContainedComponent,
                  public WidgetIcon,
                  public AnimatedComponent
{
public:
    enum Orientation
    {
        vertical = 0,
        horizontal = 1
    };

    /** Draws only the thumb image. */
    class LF : public DefaultSliderLAF
    {
    public:
        explicit LF (ImgSlider& owner) : slider (owner) {}

        void drawLinearSliderBackground (juce::Graphics&, int, int, int, int, float, float, float,
                                         const juce::Slider::SliderStyle, juce::Slider&) override
        {
        }
        void drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                    float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle style,
                                    juce::Slider& owner) override;
        int getSliderThumbRadius (juce::Slider& owner) override;

        ImgSlider& slider;
    };

    ImgSlider (const juce::ValueTree& element, Skin& skin);

    // The animation and slider listener lists, told apart by type.
    using AnimatedComponent::addListener;
    using AnimatedComponent::removeListener;
    using juce::Slider::addListener;
    using juce::Slider::removeListener;

    ~ImgSlider() override;

    /** "Horizontal" gives horizontal; anything else vertical. */
    static int parseStyle (const juce::String& text);
    void setOrientation (int newOrientation);
    void setThumbImage (const juce::Image& image);
    const juce::Image& getThumbImage() const noexcept { return thumbImage; }
    bool isIntegerMode() const noexcept { return integerMode; }

    int getNumFrames() override;
    int getCurrentFrame() override;
    bool setCurrentFrame (int frame) override;

    bool acceptsParameter (Parameter* parameter) override;
    void parameterAttached (Parameter& parameter) override;
    void parameterValueChanged (Parameter& parameter) override;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void startedDragging() override;
    void stoppedDragging() override;
    void valueChanged() override;

private:
    juce::Image thumbImage;
    int orientation = vertical;
    bool integerMode = false;
    LF lf { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgSlider)
};
