#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The program's slider drawing, also used alone by the slider widgets:
    a flat groove and flat thumbs (thumb radius 10, drawn at most 8 wide). */
class DefaultSliderLAF : public juce::LookAndFeel_V3
{
public:
    DefaultSliderLAF();

    void drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                     float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle style,
                                     juce::Slider& slider) override;
    void drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle style,
                                juce::Slider& slider) override;
    int getSliderThumbRadius (juce::Slider& slider) override;
    juce::Label* createSliderTextBox (juce::Slider& slider) override;

    /** The flat thumb at that rectangle, in the look-and-feel's text-button
        colour. */
    void drawFlatThumb (juce::Graphics& g, juce::Rectangle<float> area);

    static constexpr int thumbRadius = 10;
};
