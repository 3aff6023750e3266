/*
 * Draws linear sliders as a flat grey groove with small rounded thumbs in the look-and-feel's
 * text-button colour. The thumb method turns the slider positions into rectangles and hands them
 * to drawFlatThumb, which derives every shade from that one colour. Styles other than the two
 * horizontal ones fall through to JUCE's own thumb. The methods keep no state between calls, so a
 * changed button colour shows at the next paint.
 */
#include "gui/lookandfeel/DefaultSliderLAF.h"

DefaultSliderLAF::DefaultSliderLAF()
{
    setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff000000));
    setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xff808080));
}

void DefaultSliderLAF::drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height, float, float,
                                                   float, const juce::Slider::SliderStyle, juce::Slider&)
{
    // The groove is 6 pixels high around the middle: with y 0 and height 20 it covers rows 7 to
    // 12. It ignores the positions, so no part of it looks filled.
    g.setColour (juce::Colour (0xff808080));
    g.fillRect (x, y + height / 2 - 3, width, 6);
}

int DefaultSliderLAF::getSliderThumbRadius (juce::Slider&)
{
    return thumbRadius;
}

void DefaultSliderLAF::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                              float minSliderPos, float maxSliderPos,
                                              const juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // The radius of 10 is capped here, so thumbs are drawn 8 wide; at sliderPos 50 a single thumb
    // covers x 46 to 53.
    const auto thumbWidth = juce::jmin (getSliderThumbRadius (slider), 8);

    if (style == juce::Slider::LinearHorizontal)
    {
        drawFlatThumb (g, juce::Rectangle<int> ((int) sliderPos - thumbWidth / 2, y, thumbWidth, height).toFloat());
        return;
    }

    if (style == juce::Slider::TwoValueHorizontal)
    {
        // The lower thumb ends at its position and the upper one starts at
        // its position, so the two never cover the range between them.
        drawFlatThumb (g, juce::Rectangle<int> ((int) minSliderPos - thumbWidth + 1, y, thumbWidth, height).toFloat());
        drawFlatThumb (g, juce::Rectangle<int> ((int) maxSliderPos, y, thumbWidth, height).toFloat());
        return;
    }

    juce::LookAndFeel_V2::drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style,
                                                 slider);
}

void DefaultSliderLAF::drawFlatThumb (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    juce::Path path;
    // The half-pixel inset puts the one-pixel outline on whole pixels and inside the area.
    path.addRoundedRectangle (x + 0.5f, y + 0.5f, w - 1.0f, h - 1.0f, 2.0f);

    const auto base = findColour (juce::TextButton::buttonColourId);
    g.setGradientFill (juce::ColourGradient (base.brighter (0.2f), 0.0f, 0.0f, base.darker (0.25f), 0.0f, h, false));
    g.fillPath (path);

    const auto a = base.getFloatAlpha() * 0.4f;
    const auto b = base.getBrightness();

    if (h > 0.0f)
    {
        // Brightness counts twice, so dark colours get hardly any highlight: an opaque base of
        // brightness 0.5 gives 0.4 * 0.25 = 0.1 alpha.
        g.setColour (juce::Colours::white.withAlpha (b * a * b));
        g.strokePath (path, juce::PathStrokeType (1.0f),
                      juce::AffineTransform::translation (0.0f, 1.0f).scaled (1.0f, (h - 1.6f) / h));
    }

    // The dark outline goes on last, over the highlight where the two overlap.
    g.setColour (juce::Colours::black.withAlpha (a));
    g.strokePath (path, juce::PathStrokeType (1.0f));
}

juce::Label* DefaultSliderLAF::createSliderTextBox (juce::Slider& slider)
{
    auto* label = juce::LookAndFeel_V2::createSliderTextBox (slider);

    if (slider.getSliderStyle() == juce::Slider::LinearBar
        || slider.getSliderStyle() == juce::Slider::LinearBarVertical)
        label->setFont (label->getFont().boldened());

    return label;
}
