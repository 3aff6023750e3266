#include "gui/widgets/FrameComponent.h"

#include "gui/drawing/ColourContrast.h"
#include "gui/fonts/EmbeddedFonts.h"
#include "gui/skin/GuiDescriptionText.h"

#include <cmath>

namespace
{
constexpr int left = juce::Justification::left;
constexpr int right = juce::Justification::right;
constexpr int top = juce::Justification::top;
constexpr int bottom = juce::Justification::bottom;
} // namespace

FrameComponent::FrameComponent() = default;

FrameComponent::FrameComponent (const juce::ValueTree& element)
{
    using namespace GuiDescriptionText;
    setName (element["name"].toString());

    if (element.hasProperty ("header"))
        headerText = element["header"].toString();

    if (element.hasProperty ("hdrPos"))
        headerPosition = parseJustification (element["hdrPos"].toString());

    if (element.hasProperty ("hdrJust"))
        headerJustification = parseJustification (element["hdrJust"].toString());

    if (element.hasProperty ("border"))
        configuredBorders = parseBorder (element["border"].toString());

    const std::pair<const char*, int> colours[] = { { "bkgCol", backgroundColourId },
                                                    { "borderCol", borderColourId },
                                                    { "textCol", textColourId } };

    for (const auto& [property, id] : colours)
        if (element.hasProperty (property))
            setColour (id, parseColour (element[property].toString()));

    headerTextFollowsBorder = element.hasProperty ("borderCol") && ! element.hasProperty ("textCol");
    updateLayout();
}

void FrameComponent::lookAndFeelChanged()
{
    if (! headerTextFollowsBorder)
        return;

    auto& lookAndFeel = getLookAndFeel();
    const auto headerText =
        lookAndFeel.isColourSpecified (textColourId) ? lookAndFeel.findColour (textColourId) : juce::Colours::white;
    setColour (textColourId, ColourContrast::readableOn (findColour (borderColourId), headerText));
}

void FrameComponent::setHeaderText (const juce::String& text)
{
    if (text == headerText)
        return;

    headerText = text;
    updateLayout();
}

void FrameComponent::setHeaderPosition (int justificationFlags)
{
    if (justificationFlags == headerPosition)
        return;

    headerPosition = justificationFlags;
    updateLayout();
}

void FrameComponent::setHeaderJustification (int justificationFlags)
{
    headerJustification = justificationFlags;
}

void FrameComponent::setBorders (juce::BorderSize<int> borders)
{
    if (borders == configuredBorders)
        return;

    configuredBorders = borders;
    updateLayout();
}

void FrameComponent::setFillBackground (bool shouldFill)
{
    if (shouldFill == fillBackground)
        return;

    fillBackground = shouldFill;
    repaint();
}

void FrameComponent::updateLayout()
{
    effectiveBorders = configuredBorders;

    if (! hasHeader())
        return;

    const auto size = getHeaderSize();

    switch (headerPosition)
    {
        case left: effectiveBorders.setLeft (juce::jmax (size, effectiveBorders.getLeft())); break;
        case right: effectiveBorders.setRight (juce::jmax (size, effectiveBorders.getRight())); break;
        case top: effectiveBorders.setTop (juce::jmax (size, effectiveBorders.getTop())); break;
        case bottom: effectiveBorders.setBottom (juce::jmax (size, effectiveBorders.getBottom())); break;
        default: break;
    }
}

void FrameComponent::paint (juce::Graphics& g)
{
    const auto width = getWidth(), height = getHeight();
    const auto b = effectiveBorders;
    const auto background = findColour (backgroundColourId);

    if (fillBackground && ! background.isTransparent())
        g.fillAll (background);

    if (b.getTop() + b.getLeft() + b.getBottom() + b.getRight() > 0)
    {
        g.setColour (findColour (borderColourId));
        g.fillRect (0, 0, width, b.getTop());
        g.fillRect (0, 0, b.getLeft(), height);
        g.fillRect (0, height - b.getBottom(), width, b.getBottom());
        g.fillRect (width - b.getRight(), 0, b.getRight(), height);
    }

    if (headerText.isEmpty())
        return;

    const auto indent = getHeaderIndent();
    const auto barThickness = headerPosition == left     ? b.getLeft()
                              : headerPosition == right  ? b.getRight()
                              : headerPosition == bottom ? b.getBottom()
                                                         : b.getTop();
    const auto h = 0.8f * (float) barThickness;
    const auto lift = (int) (0.125f * h);
    const auto textHeight = (int) std::ceil (h);
    const auto justification = juce::Justification (headerJustification);

    g.setColour (findColour (textColourId));
    g.setFont (EmbeddedFonts::defaultFont().withHeight (h));

    const auto horizontalWidth = width - juce::jmax (2 * indent, b.getLeftAndRight());
    const auto verticalLength = height - juce::jmax (indent, b.getTop()) - juce::jmax (indent, b.getBottom());
    const auto turn = 4.712389f;

    switch (headerPosition)
    {
        case top:
            if (width > b.getLeftAndRight())
                g.drawText (headerText, juce::jmax (indent, b.getLeft()), lift, horizontalWidth, textHeight,
                            justification, true);
            break;
        case bottom:
            if (width > b.getLeftAndRight())
                g.drawText (headerText, juce::jmax (indent, b.getLeft()), lift + height - b.getBottom(),
                            horizontalWidth, textHeight, justification, true);
            break;
        case left:
            if (height > b.getTopAndBottom())
            {
                juce::Graphics::ScopedSaveState state (g);
                g.addTransform (juce::AffineTransform::rotation (turn, 0.0f, (float) height));
                g.drawText (headerText, juce::jmax (indent, b.getBottom()), height + lift, verticalLength, textHeight,
                            justification, true);
            }
            break;
        case right:
            if (height > b.getTopAndBottom())
            {
                juce::Graphics::ScopedSaveState state (g);
                g.addTransform (juce::AffineTransform::rotation (turn, (float) width, 0.0f));
                g.drawText (headerText, juce::jmax (indent, b.getBottom()) + width - height, lift - b.getRight(),
                            verticalLength, textHeight, justification, true);
            }
            break;
        default: break;
    }
}
