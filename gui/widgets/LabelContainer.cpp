/*
 * Places a caption beside a widget by reserving room around the widget and putting a label into
 * that room. updateLayout turns the widget's size, the gap and the offset into border, which
 * getContentOffset hands out, and then calls positionLabel, which reads border and so has to come
 * second. Label bounds are in the container's coordinates, where the widget starts at the border's
 * left and top.
 */
#include "gui/widgets/LabelContainer.h"

#include "gui/fonts/EmbeddedFonts.h"
#include "gui/skin/GuiDescriptionText.h"

namespace
{
constexpr int centredTop = juce::Justification::centredTop;
constexpr int centredBottom = juce::Justification::centredBottom;
constexpr int centredLeft = juce::Justification::centredLeft;
constexpr int centredRight = juce::Justification::centredRight;
} // namespace

LabelContainer::LF::LF()
    : captionFont (juce::Font (EmbeddedFonts::getDefaultTypeface())
                       .boldened()
                       .withHeight (16.0f)
                       .withHorizontalScale (0.935f)
                       .withExtraKerningFactor (-0.06f))
{
}

juce::Font LabelContainer::LF::getLabelFont (juce::Label&)
{
    return captionFont;
}

LabelContainer::LabelContainer (const juce::ValueTree& containerElement, juce::Component& widget)
    : Container (widget), label ({}, {})
{
    label.setLookAndFeel (&lf);

    setJustification (containerElement.hasProperty ("justification")
                          ? GuiDescriptionText::parseJustification (containerElement["justification"].toString())
                          : centredBottom);
    offset = (int) containerElement["offset"];
    lineCount = GuiDescriptionText::setCaptionText (label, containerElement["label"].toString());

    if (containerElement.hasProperty ("txtCol"))
        label.setColour (juce::Label::textColourId,
                         GuiDescriptionText::parseColour (containerElement["txtCol"].toString()));

    addAndMakeVisible (label);
    // addAndMakeVisible shows the label whatever its text, so the real state is settled
    // afterwards.
    updateDecorationVisibility();
}

LabelContainer::~LabelContainer()
{
    label.setLookAndFeel (nullptr);
}

void LabelContainer::setJustification (int justificationFlags)
{
    justification = justificationFlags;

    switch (justificationFlags)
    {
        case centredTop: label.setJustificationType (juce::Justification::centredBottom); break;
        case centredBottom: label.setJustificationType (juce::Justification::centredTop); break;
        case centredLeft: label.setJustificationType (juce::Justification::centredRight); break;
        case centredRight: label.setJustificationType (juce::Justification::centredLeft); break;
        default: break;
    }
}

void LabelContainer::updateLayout()
{
    if (! hasLabelText())
    {
        // Without a caption no room is reserved, and the container is as large as the widget.
        border = juce::BorderSize<int> (0);
        positionLabel();
        return;
    }

    const auto w = getContentComponent().getWidth();
    const auto h = getContentComponent().getHeight();
    const auto captionHeight = lineHeight * lineCount;
    const auto gap = getLabelGap();
    // A widget 80 wide gets (120 - 80) / 2 = 20 pixels on both sides; one of 120 or more gets
    // none.
    const auto sidePad = w < captionWidth ? (captionWidth - w) / 2 : 0;
    const auto endPad = h < captionHeight ? (captionHeight - h) / 2 : 0;

    // With offset 0, the default gap of 4 and one line, the caption side gets 4 + 16 = 20 pixels.
    // An offset of -30 on a widget 24 high is first limited to -24, and -24 + 4 + 16 = -4 then
    // becomes 0, so the border is not negative and the caption lies over the widget.
    switch (justification)
    {
        case centredTop:
            border = { juce::jmax (juce::jmax (-h, offset) + gap + captionHeight, 0), sidePad, 0, sidePad };
            break;
        case centredBottom:
            border = { 0, sidePad, juce::jmax (juce::jmax (-h, offset) + gap + captionHeight, 0), sidePad };
            break;
        case centredLeft:
            border = { endPad, juce::jmax (juce::jmax (-w, offset) + gap + captionWidth, 0), endPad, 0 };
            break;
        case centredRight:
            border = { endPad, 0, endPad, juce::jmax (juce::jmax (-w, offset) + gap + captionWidth, 0) };
            break;
        default: break;
    }

    positionLabel();
}

void LabelContainer::positionLabel()
{
    if (! hasLabelText())
        return;

    const auto w = getContentComponent().getWidth();
    const auto h = getContentComponent().getHeight();
    const auto width = border.getLeftAndRight() + w;
    const auto height = border.getTopAndBottom() + h;
    const auto captionHeight = lineHeight * lineCount;

    switch (justification)
    {
        case centredTop: label.setBounds (0, 0, juce::jmax (width, captionWidth), captionHeight); break;
        case centredBottom:
            // Measured up from the container's bottom edge: a widget 40 high with a bottom border
            // of 20 puts a one-line caption at 60 - 16 = 44, which leaves the gap of 4 below the
            // widget. With a border of 0 the same sum places it over the widget's lower part.
            label.setBounds (0, height - border.getTop() - captionHeight, juce::jmax (width, captionWidth),
                             captionHeight);
            break;
        case centredLeft: label.setBounds (0, 0, captionWidth, juce::jmax (captionHeight, height)); break;
        case centredRight:
            label.setBounds (width - border.getLeft() - captionWidth, 0, captionWidth,
                             juce::jmax (captionHeight, height));
            break;
        default: break;
    }
}

void LabelContainer::updateDecorationVisibility()
{
    // Both conditions count: switching decorations on must not bring up an empty label.
    label.setVisible (hasLabelText() && isDecorationVisible());
}
