/*
 * Lays out and paints a ring of ticks with texts around a widget. The constructor reads the
 * element once; updateLayout then computes the boxes from the widget's size, first with the
 * widget's top-left corner as origin, and finally moves them into the container's own coordinates.
 * paintDecoration draws from those stored results, so a layout has to come before painting. The
 * caption is the exception: it is a child label that paints itself.
 */
#include "gui/widgets/CircularScaleContainer.h"

#include "gui/fonts/EmbeddedFonts.h"
#include "gui/skin/GuiDescriptionText.h"

namespace
{
constexpr float textBoxWidth = 60.0f;
constexpr float minimumCaptionWidth = 120.0f;
// The ring points of -150 and +150 degrees, as single-precision factors.
constexpr float sideFactor = 0.4999998f;
constexpr float downFactor = 0.8660255f;
} // namespace

CircularScaleContainer::CircularScaleContainer (const juce::ValueTree& containerElement, juce::Component& widget)
    : Container (widget), caption ({}, {}), textFont (EmbeddedFonts::defaultFont())
{
    minimumText = containerElement["min"].toString();
    middleText = containerElement["mid"].toString();
    maximumText = containerElement["max"].toString();

    if (containerElement.hasProperty ("txtCol"))
        textColour = GuiDescriptionText::parseColour (containerElement["txtCol"].toString());

    ticks = ScaleTicks::parse (containerElement.getProperty ("scale", "-....-....-").toString());

    // Text that is no number reads as 0, which puts all the ticks at twelve o'clock.
    if (containerElement.hasProperty ("angle"))
        startAngle = juce::jlimit (-180.0f, 0.0f, containerElement["angle"].toString().getFloatValue());

    caption.setLookAndFeel (&captionLookAndFeel);
    captionLines = GuiDescriptionText::setCaptionText (caption, containerElement["label"].toString());
    caption.setColour (juce::Label::textColourId, textColour);
    caption.setJustificationType (juce::Justification::centred);
    addChildComponent (caption);
    updateDecorationVisibility();
}

CircularScaleContainer::~CircularScaleContainer()
{
    // The label lets go of the look and feel, a member of this object, before the members are
    // destroyed.
    caption.setLookAndFeel (nullptr);
}

void CircularScaleContainer::updateLayout()
{
    const auto w = getContentComponent().getWidth();
    const auto h = getContentComponent().getHeight();
    const auto fh = textFont.getHeight();

    diameter = (float) juce::jmin (w, h);
    centre = { diameter / 2.0f, diameter / 2.0f };

    const auto span = diameter + 2.0f * ringMargin;
    const auto ringSize = juce::jmax (span, 0.0f);
    const juce::Rectangle<float> ring (-ringMargin, -ringMargin, ringSize, ringSize);

    middleBox = {};

    if (middleText.isNotEmpty())
    {
        // Centred over the ring and at least 60 wide: for a 40 pixel widget the ring is 56 wide,
        // so the box runs from -10 to 50.
        const auto width = juce::jmax (textBoxWidth, ringSize);
        middleBox = { -ringMargin + ringSize / 2.0f - width / 2.0f, -ringMargin - (fh + 2.0f), width, fh + 2.0f };
    }

    minimumBox = {};
    maximumBox = {};

    // Both boxes are placed when either text is set, so the container keeps
    // its ring centred between them.
    if (minimumText.isNotEmpty() || maximumText.isNotEmpty())
    {
        // The texts stay at the -150 and +150 degree points whatever the start angle is. With
        // diameter 40 the radius is 28 and across is 14, so the minimum box ends at x 4, two
        // pixels left of its ring point at 6, and the maximum box starts at 36.
        const auto radius = span / 2.0f;
        const auto across = radius * sideFactor;
        const auto down = radius * downFactor;
        minimumBox = { centre.x - across - textBoxWidth - 2.0f, centre.y + down - 5.0f, textBoxWidth, fh };
        maximumBox = { centre.x + across + 2.0f, centre.y + down - 5.0f, textBoxWidth, fh };
    }

    // getUnion ignores empty rectangles, so texts that are not set do not stretch the area.
    const auto decorated = ring.getUnion (middleBox).getUnion (minimumBox).getUnion (maximumBox);
    captionBox = {};

    if (caption.getText().isNotEmpty())
    {
        captionBox = { decorated.getX(), decorated.getBottom() + 2.0f, decorated.getWidth(),
                       juce::jmax (0.0f, (float) (LabelContainer::lineHeight * captionLines)) };

        // Widening keeps the centre: a ring alone, 56 wide from -8, gives a caption from -40 to
        // 80.
        if (captionBox.getWidth() < minimumCaptionWidth)
            captionBox = captionBox.withSizeKeepingCentre (minimumCaptionWidth, captionBox.getHeight())
                             .withY (captionBox.getY());
    }

    const auto extent = decorated.getUnion (captionBox);
    // The border is how far the decoration reaches past each side of the widget. A 40 by 40 widget
    // with only its ring gets 8 on every side, and the shift below then moves the centre from 20
    // to 28.
    border = juce::BorderSize<int> ((int) -extent.getY(), (int) -extent.getX(), (int) (extent.getBottom() - (float) h),
                                    (int) (extent.getRight() - (float) w));

    const auto shift = -extent.getPosition();
    middleBox.translate (shift.x, shift.y);
    minimumBox.translate (shift.x, shift.y);
    maximumBox.translate (shift.x, shift.y);
    captionBox.translate (shift.x, shift.y);
    centre += shift;

    caption.setBounds (juce::roundToInt (captionBox.getX()), juce::roundToInt (captionBox.getY()),
                       juce::roundToInt (captionBox.getWidth()), juce::roundToInt (captionBox.getHeight()));
}

void CircularScaleContainer::paintDecoration (juce::Graphics& g)
{
    g.setColour (textColour);

    if (ticks.count > 0)
    {
        const auto radius = (diameter + 2.0f * ringMargin) / 2.0f;
        // The sweep runs from the start angle to its mirror image, with one step fewer than ticks:
        // eleven ticks from -150 are 30 degrees apart. A single tick stays at the start angle and
        // avoids a division by zero.
        const auto increment = ticks.count > 1 ? std::abs (2.0f * startAngle) / (float) (ticks.count - 1) : 0.0f;
        auto angle = startAngle;

        // The lines start at the centre; the widget, painted after the
        // container, covers them wherever it is opaque.
        for (int index = 0; index < ticks.count; ++index, angle += increment)
        {
            // Angle 0 points up and grows clockwise, hence sine for x and a subtracted cosine for
            // y.
            const auto radians = angle * 3.1415927f / 180.0f;
            g.drawLine (centre.x, centre.y, centre.x + std::sin (radians) * radius,
                        centre.y - std::cos (radians) * radius,
                        ticks.isMajor (index) ? majorThickness : minorThickness);
        }
    }

    g.setFont (textFont);

    if (middleText.isNotEmpty())
        g.drawText (middleText, middleBox, juce::Justification::centred, false);

    if (minimumText.isNotEmpty())
        g.drawText (minimumText, minimumBox, juce::Justification::centredRight, false);

    if (maximumText.isNotEmpty())
        g.drawText (maximumText, maximumBox, juce::Justification::centredLeft, false);
}

void CircularScaleContainer::updateDecorationVisibility()
{
    caption.setVisible (caption.getText().isNotEmpty() && isDecorationVisible());
}
