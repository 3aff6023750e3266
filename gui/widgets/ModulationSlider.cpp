/*
 * Paints a bipolar slider whose printed scale and pointer share one horizontal geometry. resized
 * derives the track from the width, inset by half a thumb at both ends, and the look and feel
 * casts the slider it is handed back to its owner to read those numbers. A new size must therefore
 * pass through resized before the next paint. The live value and the slider's own value meet in
 * the bar, as a product.
 */
#include "gui/widgets/ModulationSlider.h"

#include "gui/fonts/EmbeddedFonts.h"

namespace
{
// Indexed by the Label enum, so both must keep the same order. "-0" and "+0" are not drawn; their
// widths place the two half labels.
const char* const labelTexts[] = { "-1.0", "-0.5", "-0", "0.0", "+0", "+0.5", "+1.0" };
} // namespace

ModulationSlider::ModulationSlider() : font (EmbeddedFonts::defaultFont().withHeight (13.0f))
{
    setRange (-1.0, 1.0, 0.0001);
    setValue (0.0, juce::dontSendNotification);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setSliderStyle (juce::Slider::LinearHorizontal);
    setLookAndFeel (&lookAndFeel);
}

ModulationSlider::~ModulationSlider()
{
    // The look and feel is a member and dies before the Slider base, so it has to be detached
    // first.
    setLookAndFeel (nullptr);
}

void ModulationSlider::setLiveValue (float value)
{
    const auto clamped = juce::jlimit (-1.0f, 1.0f, value);

    if (clamped != liveValue)
    {
        liveValue = clamped;
        repaint();
    }
}

void ModulationSlider::resized()
{
    juce::Slider::resized();

    for (int label = 0; label < labelCount; ++label)
        labelWidths[(size_t) label] = font.getStringWidth (labelTexts[label]);

    const auto width = (float) getWidth();
    trackY = (float) getHeight() * 0.5f;
    trackLength = width - thumbWidth;
    trackStart = thumbWidth * 0.5f;
    // Width 216 gives a track of 200 starting at 8 and a factor of 200 / 216; the guard avoids
    // dividing by a zero width.
    scaleFactor = width > 0.0f ? (width - thumbWidth) / width : 0.0f;
}

//==============================================================================
void ModulationSlider::OwnLookAndFeel::drawLinearSliderBackground (juce::Graphics& g, int, int, int, int, float, float,
                                                                   float, juce::Slider::SliderStyle,
                                                                   juce::Slider& slider)
{
    auto* owner = dynamic_cast<ModulationSlider*> (&slider);

    if (owner == nullptr)
        return;

    const auto& s = *owner;
    const auto width = s.getWidth();
    const auto w = (float) width;
    const auto y = s.trackY;
    const auto start = s.trackStart;
    const auto length = s.trackLength;

    g.setFont (s.font);

    // With amount 0.5, live value 0.5 and a track of 200, the bar runs 0.25 * 100 = 25 pixels
    // right of the centre; a negative product runs left.
    const auto effective = s.liveValue * (float) s.getValue();
    g.setColour (juce::Colour (barColour));
    g.drawLine (w * 0.5f, y + 10.0f, w * 0.5f + effective * length * 0.5f, y + 10.0f, 4.0f);

    g.setColour (s.getScaleColour());
    g.fillRect ((int) std::floor (start) - 2, (int) y + 12, (int) std::ceil (w - start - 3.0f), 3);

    // Multiplying by w undoes the division in resized, so a track of 200 spaces the ticks 10
    // pixels apart. Multiples of five are left to the taller marks below.
    for (int tick = 1; tick < 20; ++tick)
        if (tick % 5 != 0)
            g.drawVerticalLine ((int) start + (int) (w * ((float) tick * s.scaleFactor) / 20.0f), y + 7.0f, y + 14.0f);

    const auto majorTop = (int) y - 1;
    g.fillRect ((int) start - 2, majorTop, 3, 15);
    g.fillRect (width / 2 - 1, majorTop, 3, 15);
    g.fillRect ((int) (length + start), majorTop, 3, 15);
    g.fillRect ((int) (length * 0.25f + start), majorTop, 2, 15);
    g.fillRect ((int) (length * 0.75f + start) - 1, majorTop, 2, 15);

    const auto labelTop = (int) y - 15;
    const auto halfThumb = (int) (thumbWidth * 0.5f);
    const auto& widths = s.labelWidths;
    const auto draw = [&] (Label label, int x, juce::Justification justification)
    { g.drawText (labelTexts[label], x, labelTop, widths[(size_t) label], 13, justification, true); };

    draw (minusOne, halfThumb, juce::Justification::right);
    // Shifting left by the width of "-0" puts the decimal point, not the middle of the text, at
    // the quarter mark.
    draw (minusHalf, (int) (length * 0.25f + start - (float) widths[minusZero]), juce::Justification::left);
    draw (zero, (int) (length * 0.5f + start - (float) (widths[zero] / 2)), juce::Justification::centred);
    draw (plusHalf, (int) (length * 0.75f + start - (float) widths[plusZero]) - 1, juce::Justification::left);
    draw (plusOne, width - (halfThumb + widths[plusOne]), juce::Justification::left);
}

void ModulationSlider::OwnLookAndFeel::drawLinearSliderThumb (juce::Graphics& g, int, int y, int, int height,
                                                              float sliderPos, float, float, juce::Slider::SliderStyle,
                                                              juce::Slider&)
{
    juce::Path pointer;
    pointer.addTriangle (1.0f, 0.5f, thumbWidth - 1.0f, 0.5f, thumbWidth / 2.0f, 13.0f);
    // The triangle's tip is at its x 8, so this puts the tip half a pixel right of sliderPos.
    pointer.applyTransform (
        juce::AffineTransform::translation (sliderPos + 0.5f - thumbWidth / 2.0f, (float) y + (float) height / 2.0f));
    g.setColour (juce::Colours::white);
    g.fillPath (pointer);
    g.setColour (juce::Colours::black);
    g.strokePath (pointer, juce::PathStrokeType (1.0f));
}

int ModulationSlider::OwnLookAndFeel::getSliderThumbRadius (juce::Slider&)
{
    // Equals trackStart, so the pointer's travel ends where the scale ends.
    return (int) (thumbWidth * 0.5f);
}
