/*
 * Lays out and draws a scale of ticks and value texts along one side of a widget, with a caption
 * underneath. The constructor reads the settings and measures the texts; updateLayout then places
 * scaleBand, valueBox and captionBox around the widget and derives the border the container needs.
 * paintDecoration works from those stored rectangles, so a layout has to come before it. Layout
 * and painting both take the text positions from getValueTextArea, so the room reserved and the
 * text drawn agree.
 */
#include "gui/widgets/LinearScaleContainer.h"

#include "gui/fonts/EmbeddedFonts.h"
#include "gui/skin/GuiDescriptionText.h"

#include <cmath>

namespace
{
constexpr float tickThickness = 2.0f;
constexpr float minorInset = 3.0f;
constexpr float valueGap = 1.0f;
constexpr float horizontalValueWidth = 60.0f;
constexpr float widestCountedCaptionLine = 120.0f;
} // namespace

LinearScaleContainer::LinearScaleContainer (const juce::ValueTree& containerElement, juce::Component& widget)
    : Container (widget), caption ({}, {}), valueFont (EmbeddedFonts::defaultFont())
{
    ticks = ScaleTicks::parse (containerElement["scale"].toString());

    if (containerElement.hasProperty ("values"))
    {
        values = juce::StringArray::fromTokens (containerElement["values"].toString(), ";", {});

        for (const auto& value : values)
            widestValue = juce::jmax (widestValue, valueFont.getStringWidthFloat (value));
    }

    if (containerElement.hasProperty ("txtCol"))
        textColour = GuiDescriptionText::parseColour (containerElement["txtCol"].toString());

    if (containerElement.hasProperty ("position"))
        position = GuiDescriptionText::parseJustification (containerElement["position"].toString());

    padding = GuiDescriptionText::parseBorder (containerElement["padding"].toString());
    backgroundInset = GuiDescriptionText::parseBorder (containerElement["bkgInset"].toString());

    if (containerElement.hasProperty ("bkgCol"))
        backgroundColour = GuiDescriptionText::parseColour (containerElement["bkgCol"].toString());

    backgroundOn = (bool) containerElement["bkgState"];

    caption.setLookAndFeel (&captionLookAndFeel);
    captionLines = GuiDescriptionText::setCaptionTextMeasured (
        caption, containerElement["label"].toString(), captionLookAndFeel.getLabelFont (caption), widestCaptionLine);
    caption.setColour (juce::Label::textColourId, textColour);
    caption.setJustificationType (juce::Justification::centred);
    // Added hidden, so that the call below decides whether it shows.
    addChildComponent (caption);
    updateDecorationVisibility();
}

LinearScaleContainer::~LinearScaleContainer()
{
    caption.setLookAndFeel (nullptr);
}

bool LinearScaleContainer::isSide() const noexcept
{
    // Just the four plain sides count. A combined flag such as centredTop matches none of them,
    // and the scale then gets no band and no texts.
    return position == juce::Justification::left || position == juce::Justification::right
           || position == juce::Justification::top || position == juce::Justification::bottom;
}

void LinearScaleContainer::updateLayout()
{
    const auto w = (float) getContentComponent().getWidth();
    const auto h = (float) getContentComponent().getHeight();
    const auto padTop = (float) padding.getTop(), padLeft = (float) padding.getLeft();
    const auto padBottom = (float) padding.getBottom(), padRight = (float) padding.getRight();
    const auto fh = valueFont.getHeight();
    const auto depth = bandDepth();
    const auto withTicks = ticks.count > 0;
    const auto withValues = ! values.isEmpty();

    // Cleared first because the branches below may not set them, and an earlier layout's
    // rectangles would otherwise remain.
    border = {};
    scaleBand = {};
    valueBox = {};

    if (withTicks || withValues)
    {
        using B = juce::Rectangle<float>;
        auto& band = scaleBand;

        // The widget's top left corner is the origin here, so bands on the left and top have
        // negative coordinates: on the left, a right padding of 2 and a depth of 10 give a band
        // from -12 to -2. The padding facing the widget sets the distance, and the two at the
        // band's ends shorten it. Values go beyond the ticks, or take the band's own place when
        // there are none.
        switch (position)
        {
            case juce::Justification::right:
                band = B (w + padLeft, padTop, depth, h - padTop - padBottom);
                valueBox = withTicks ? B (band.getX() + depth + valueGap, band.getY(), widestValue, band.getHeight())
                                     : B (band.getX(), band.getY(), juce::jmax (widestValue, 0.0f), band.getHeight());
                break;
            case juce::Justification::left:
                band = B (-padRight - depth, padTop, depth, h - padTop - padBottom);
                valueBox = withTicks
                               ? B (band.getX() - valueGap - widestValue, band.getY(), widestValue, band.getHeight())
                               : B (band.getX() + depth - widestValue - valueGap, band.getY(),
                                    juce::jmax (widestValue + valueGap, 0.0f), band.getHeight());
                break;
            case juce::Justification::top:
                band = B (padLeft, -padBottom - depth, w - padLeft - padRight, depth);
                valueBox = withTicks ? B (band.getX(), band.getY() - valueGap - fh, band.getWidth(), fh)
                                     : B (band.getX(), -padBottom - fh, band.getWidth(), juce::jmax (fh, 0.0f));
                break;
            case juce::Justification::bottom:
                band = B (padLeft, h + padTop, w - padLeft - padRight, depth);
                valueBox = withTicks ? B (band.getX(), band.getY() + depth + valueGap, band.getWidth(), fh)
                                     : B (band.getX(), band.getY(), band.getWidth(), juce::jmax (fh, 0.0f));
                break;
            default: break;
        }

        // The cases above fill valueBox for ticks alone as well.
        if (! withValues)
            valueBox = {};
    }

    // The value texts are centred on their ticks, so the outer ones reach
    // past the band's ends: the container grows for them and the caption
    // goes below them, so that none is cut or written over.
    const juce::Rectangle<float> widgetArea (0.0f, 0.0f, w, h);
    const auto united = widgetArea.getUnion (valuesOrBand());

    // The padding on the band's outer side, not used in placing the band, is added to the space
    // above the caption.
    const auto farPadding = position == juce::Justification::right    ? padRight
                            : position == juce::Justification::left   ? padLeft
                            : position == juce::Justification::top    ? padTop
                            : position == juce::Justification::bottom ? padBottom
                                                                      : 0.0f;
    // A caption widens the container to 120 pixels at most: with 60 pixels of widget and scale, a
    // line of 90 gives 90 and one of 200 gives 120.
    const auto captionWidth = juce::jmax (united.getWidth(), juce::jmin (widestCountedCaptionLine, widestCaptionLine));
    captionBox = { united.getCentreX() - captionWidth / 2.0f, united.getBottom() + 1.0f + farPadding, captionWidth,
                   (float) (LabelContainer::lineHeight * captionLines) };

    // Whole pixels outwards, so that nothing is cut by a fraction.
    const auto minX = std::floor (juce::jmin (captionBox.getX(), valuesOrBand().getX(), scaleBand.getX(), 0.0f));
    const auto minY = std::floor (juce::jmin (valuesOrBand().getY(), scaleBand.getY(), 0.0f));
    // Moves from the widget's coordinates to the container's. Both minima must be known before
    // this, since valuesOrBand follows scaleBand and valueBox as they move.
    scaleBand.translate (-minX, -minY);
    valueBox.translate (-minX, -minY);
    captionBox.translate (-minX, -minY);

    const auto extent = widgetArea.translated (-minX, -minY).getUnion (valuesOrBand()).getUnion (captionBox);
    // The widget now ends at w - minX, and whatever lies beyond is border: with w 40, minX -13 and
    // an extent reaching 70.5, that is 70.5 - 53 = 17.5, rounded up to 18.
    border = juce::BorderSize<int> ((int) -minY, (int) -minX, (int) std::ceil (extent.getBottom() - h + minY),
                                    (int) std::ceil (extent.getRight() - w + minX));

    caption.setBounds (juce::roundToInt (captionBox.getX()), juce::roundToInt (captionBox.getY()),
                       juce::roundToInt (captionBox.getWidth()), juce::roundToInt (captionBox.getHeight()));
}

juce::Rectangle<float> LinearScaleContainer::valuesOrBand() const
{
    if (values.isEmpty())
        return scaleBand;

    auto area = getValueTextArea (0);

    for (int index = 1; index < values.size(); ++index)
        area = area.getUnion (getValueTextArea (index));

    return area;
}

juce::Rectangle<float> LinearScaleContainer::getValueTextArea (int index) const
{
    // The longer list sets the spacing: with 5 ticks and 3 values on a band 100 long the step is
    // 25, and the values stand at the first three ticks, 0, 25 and 50. A single entry has step 0
    // and stands at the band's start.
    const auto n = juce::jmax (ticks.count, values.size());

    if (index < 0 || index >= values.size() || ! isSide())
        return {};

    const auto vertical = position == juce::Justification::left || position == juce::Justification::right;
    const auto step = n > 1 ? (vertical ? scaleBand.getHeight() : scaleBand.getWidth()) / (float) (n - 1) : 0.0f;
    const auto along = (vertical ? scaleBand.getY() : scaleBand.getX()) + step * (float) index;
    const auto fh = valueFont.getHeight();

    // Centred on the tick, so the first text starts half a font height above the band.
    if (vertical)
        return { valueBox.getX(), along - fh / 2.0f, widestValue, fh };

    // Centred on the tick in a box of the standard width, as wide as the
    // text's room allows.
    const auto width = juce::jmin (horizontalValueWidth, widestValue);
    return { along - width / 2.0f, valueBox.getY(), width, fh };
}

void LinearScaleContainer::paintDecoration (juce::Graphics& g)
{
    const auto widget = getContentComponent().getBounds();

    if (backgroundOn)
    {
        // A fully transparent background colour counts as not chosen and is replaced by a lighter
        // text colour.
        g.setColour (backgroundColour.getAlpha() == 0 ? textColour.brighter (0.5f) : backgroundColour);
        g.fillRect (backgroundInset.subtractedFrom (widget));
    }

    // The ticks belong to a labelled scale: without caption or values the
    // band keeps its room but stays blank.
    if (caption.getText().isEmpty() && values.isEmpty())
        return;

    g.setColour (textColour);
    g.setFont (valueFont);
    // Has to be the same count as in getValueTextArea, or ticks and texts would drift apart.
    const auto n = juce::jmax (ticks.count, values.size());

    if (n == 0 || ! isSide())
        return;

    const auto vertical = position == juce::Justification::left || position == juce::Justification::right;
    // On the left and top the band starts at its outer edge, so the minor ticks are moved in
    // towards the widget when there are major ones too. On the right and bottom it starts at the
    // widget's side, and both kinds begin there without an inset.
    const auto insetSide = vertical ? position == juce::Justification::left : position == juce::Justification::top;
    const auto step = n > 1 ? (vertical ? scaleBand.getHeight() : scaleBand.getWidth()) / (float) (n - 1) : 0.0f;
    auto along = vertical ? scaleBand.getY() : scaleBand.getX();

    for (int index = 0; index < n; ++index, along += step)
    {
        if (index < ticks.count)
        {
            const auto major = ticks.isMajor (index);
            const auto length = major ? majorDepth : minorDepth;
            const auto inset = insetSide && ticks.hasMajor && ! major ? minorInset : 0.0f;

            // Taking off 1 centres the tick, 2 pixels thick, on its position.
            if (vertical)
                g.fillRect (juce::Rectangle<float> (scaleBand.getX() + inset, along - 1.0f, length, tickThickness));
            else
                g.fillRect (juce::Rectangle<float> (along - 1.0f, scaleBand.getY() + inset, tickThickness, length));
        }

        // Texts beside a vertical band are aligned towards it: those on the right start at the
        // left of their area, those on the left end at its right.
        if (index < values.size())
            g.drawText (values[index], getValueTextArea (index),
                        position == juce::Justification::right  ? juce::Justification::centredLeft
                        : position == juce::Justification::left ? juce::Justification::centredRight
                        : position == juce::Justification::top  ? juce::Justification::centred
                                                                : juce::Justification::centredTop,
                        true);
    }
}

void LinearScaleContainer::updateDecorationVisibility()
{
    // An empty caption stays hidden even while decorations are on.
    caption.setVisible (caption.getText().isNotEmpty() && isDecorationVisible());
}
