/*
 * Draws four border bars with a header text lying in one of them. The constructor and setters
 * store the configured borders and the header, updateLayout() derives the effective borders from
 * them, and the header font, the header room and paint() read just those. A subclass whose
 * hasHeader() or getHeaderSize() changes its answer has to call updateLayout() itself. A header
 * colour that follows the border is worked out again whenever the look-and-feel or a parent
 * changes.
 */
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

    // The look-and-feel is normally found through the parents, so the colour itself is worked out
    // later, in lookAndFeelChanged().
    headerTextFollowsBorder = element.hasProperty ("borderCol") && ! element.hasProperty ("textCol");
    // During construction the virtual calls in here reach this class's own versions, not a
    // subclass's overrides.
    updateLayout();
}

int FrameComponent::getHeaderBarThickness() const
{
    const auto b = effectiveBorders;
    return headerPosition == left     ? b.getLeft()
           : headerPosition == right  ? b.getRight()
           : headerPosition == bottom ? b.getBottom()
                                      : b.getTop();
}

int FrameComponent::getHeaderRoom() const
{
    const auto b = effectiveBorders;
    const auto indent = getHeaderIndent();

    // Along a side bar each end gives up the larger of the indent and the crossing border: height
    // 100, indent 4, top 20 and bottom 2 leave 100 - 20 - 4 = 76.
    if (headerPosition == left || headerPosition == right)
        return getHeight() - juce::jmax (indent, b.getTop()) - juce::jmax (indent, b.getBottom());

    return getWidth() - juce::jmax (2 * indent, b.getLeftAndRight());
}

juce::Font FrameComponent::getHeaderFont() const
{
    const auto full = 0.8f * (float) getHeaderBarThickness();
    const auto font = EmbeddedFonts::defaultFont().withHeight (full);
    const auto needed = font.getStringWidthFloat (headerText);
    const auto room = (float) getHeaderRoom();

    // A header longer than its bar (a vertical one on a short frame) is
    // written smaller rather than cut; only below half size does it end in
    // an ellipsis.
    if (needed <= room || needed <= 0.0f || room <= 0.0f)
        return font;

    // A bar of 20 gives a full height of 16. A text 200 wide in a room of 150 gets 16 x 0.75 = 12,
    // while one 400 wide stops at 8.
    return font.withHeight (full * juce::jmax (0.5f, room / needed));
}

void FrameComponent::lookAndFeelChanged()
{
    if (! headerTextFollowsBorder)
        return;

    auto& look = getLookAndFeel();
    // Asks the look-and-feel, not this component, whose own text colour already holds the result
    // of an earlier run.
    const auto lookText = look.isColourSpecified (textColourId) ? look.findColour (textColourId) : juce::Colours::white;
    setColour (textColourId, ColourContrast::readableOn (findColour (borderColourId), lookText));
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
    // Compared with the configured borders, since the effective ones may include the header's
    // widening.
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
    // Starts from the configured borders each time, so the widening of an earlier header position
    // does not stay behind: after a move from top to left, the top bar has its own thickness
    // again.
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

    // Tests the text rather than hasHeader(), which a subclass can override to reserve a bar
    // without any text.
    if (headerText.isEmpty())
        return;

    const auto indent = getHeaderIndent();
    // For a bar of 20 this is 16 and the lift is 2, an eighth of it, which centres the text in the
    // bar. A font shrunk to 8 gets a lift of 2 + 4 = 6.
    const auto h = 0.8f * (float) getHeaderBarThickness();
    const auto font = getHeaderFont();
    // A smaller font stays centred on the line a full-size one would take.
    const auto lift = (int) (0.125f * h + 0.5f * (h - font.getHeight()));
    const auto textHeight = (int) std::ceil (h);
    const auto justification = juce::Justification (headerJustification);

    g.setColour (findColour (textColourId));
    g.setFont (font);

    const auto room = getHeaderRoom();
    // Three quarters of a clockwise turn in radians, which makes the text read upwards.
    const auto turn = 4.712389f;

    switch (headerPosition)
    {
        case top:
            if (width > b.getLeftAndRight())
                g.drawText (headerText, juce::jmax (indent, b.getLeft()), lift, room, textHeight, justification, true);
            break;
        case bottom:
            if (width > b.getLeftAndRight())
                g.drawText (headerText, juce::jmax (indent, b.getLeft()), lift + height - b.getBottom(), room,
                            textHeight, justification, true);
            break;
        case left:
            if (height > b.getTopAndBottom())
            {
                juce::Graphics::ScopedSaveState state (g);
                // Turning about the bottom left corner makes text x run up from the bottom edge
                // and text y run in from the left edge, so y = height + lift lands lift pixels
                // inside the frame.
                g.addTransform (juce::AffineTransform::rotation (turn, 0.0f, (float) height));
                g.drawText (headerText, juce::jmax (indent, b.getBottom()), height + lift, room, textHeight,
                            justification, true);
            }
            break;
        case right:
            if (height > b.getTopAndBottom())
            {
                juce::Graphics::ScopedSaveState state (g);
                // The pivot is the top right corner here, hence the offsets below: in a 200 x 100
                // frame with a right bar of 20, start 4 and lift 2, the text is drawn at (104,
                // -18) and lands at (182, 96).
                g.addTransform (juce::AffineTransform::rotation (turn, (float) width, 0.0f));
                g.drawText (headerText, juce::jmax (indent, b.getBottom()) + width - height, lift - b.getRight(), room,
                            textHeight, justification, true);
            }
            break;
        default: break;
    }
}
