#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** A horizontal bipolar amount slider from -1 to +1 with a printed scale,
    a small pointer as thumb, and a red bar showing the amount multiplied by
    a live value (the current level of whatever the amount scales).

    The amount is the slider's ordinary value. The scale geometry and the
    label widths are measured in resized, so painting only draws. The scale
    is black: the slider lies on the modulation matrix's light rows in both
    themes.

    Message thread only. */
class ModulationSlider : public juce::Slider
{
public:
    /** Draws the slider it is set on from that slider's measured geometry;
        it is set on its owning slider only. */
    class OwnLookAndFeel : public juce::LookAndFeel_V2
    {
    public:
        void drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                         float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                         juce::Slider& slider) override;
        void drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                    float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                    juce::Slider& slider) override;
        int getSliderThumbRadius (juce::Slider& slider) override;
    };

    ModulationSlider();
    ~ModulationSlider() override;

    /** Clamped to -1..1; repaints only when the stored value changes. */
    void setLiveValue (float value);
    float getLiveValue() const noexcept { return liveValue; }
    /** The colour of the scale's lines and numbers. */
    static juce::Colour getScaleColour() { return juce::Colours::black; }

    void resized() override;

    static constexpr float thumbWidth = 16.0f;
    static constexpr juce::uint32 barColour = 0xffa90000;

private:
    enum Label
    {
        minusOne,
        minusHalf,
        minusZero,
        zero,
        plusZero,
        plusHalf,
        plusOne,
        labelCount
    };

    float liveValue = 0.0f;
    OwnLookAndFeel lookAndFeel;
    juce::Font font;
    std::array<int, labelCount> labelWidths {};
    float trackY = 0.0f;
    float trackLength = 0.0f;
    float trackStart = 0.0f;
    float scaleFactor = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulationSlider)
};
