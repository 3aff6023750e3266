/*
 * Draws a window with an optional title bar, close button and frame, and works out the area left
 * for content. The setters store a new state and then refresh what depends on it, with resized as
 * the one place that computes the layout. fitToContent goes the other way and derives the window's
 * size from the content size that a derived class reports.
 */
#include "gui/dialogs/WindowComponent.h"

#include "gui/drawing/EmbeddedDrawings.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"

namespace
{
constexpr int closeIconSide = 14;
constexpr int titleTextHeight = 20;
// The info icon stands for the window in derived windows that show one.
constexpr int titleIconIndex = 28;

std::unique_ptr<juce::Drawable> makeCloseImage (juce::Colour colour)
{
    auto drawable = EmbeddedDrawings::createIconDrawable (0);

    // The icon may be missing, in which case null is passed on.
    if (drawable != nullptr)
        drawable->replaceColour (juce::Colours::black, colour);

    return drawable;
}
} // namespace

WindowComponent::WindowComponent()
    : titleIcon (EmbeddedDrawings::createIconDrawable (titleIconIndex), juce::Colours::black)
{
    titleLabel.setBorderSize ({});
    titleLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible (titleLabel);

    const auto normal = makeCloseImage (juce::Colour::greyLevel (0.9f));
    const auto over = makeCloseImage (juce::Colour (0xffff6c00));
    // DrawableButton makes its own copies of the images, so the local ones may go at the end of
    // the constructor.
    closeButton.setImages (normal.get(), over.get());
    closeButton.setWantsKeyboardFocus (false);
    closeButton.setSize (defaultTitleBarHeight, defaultTitleBarHeight);
    // Half of the height left over by the icon goes on each side, which centres it.
    closeButton.setEdgeIndent ((defaultTitleBarHeight - closeIconSide) / 2);
    closeButton.addListener (this);
    closeButton.setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    closeButton.setColour (DefaultLookAndFeel::buttonFrameOffColourId, juce::Colours::transparentBlack);
    addChildComponent (closeButton);

    // Opaque obliges paint to cover the whole component, which its fillAll does.
    setOpaque (true);
    updateCloseButtonVisibility();
    titleLabel.setVisible (titleShown);
    resized();
}

WindowComponent::~WindowComponent()
{
    closeButton.removeListener (this);
}

void WindowComponent::setTitleVisible (bool shouldShow)
{
    if (shouldShow == titleShown)
        return;

    // Stored first, since updateCloseButtonVisibility reads it. The layout follows because the top
    // edge can move with the title bar.
    titleShown = shouldShow;
    updateCloseButtonVisibility();
    titleLabel.setVisible (titleShown);
    resized();
}

void WindowComponent::setCloseButtonVisible (bool shouldShow)
{
    if (shouldShow == closeButtonWanted)
        return;

    closeButtonWanted = shouldShow;
    updateCloseButtonVisibility();
    repaint();
}

void WindowComponent::updateCloseButtonVisibility()
{
    closeButton.setVisible (titleShown && closeButtonWanted);
}

void WindowComponent::setBorders (int top, int left, int bottom, int right)
{
    const juce::BorderSize<int> wanted (top, left, bottom, right);

    if (wanted == margins)
        return;

    margins = wanted;
    resized();
}

void WindowComponent::getContentSize (int& width, int& height)
{
    // A class that does not override this gets the minimum size from fitToContent, or more if
    // edges and margins need it.
    width = 0;
    height = 0;
}

void WindowComponent::fitToContent()
{
    int width = 0, height = 0;
    getContentSize (width, height);
    height += getTopEdge();

    if (frameThickness > 0)
    {
        width += 2 * frameThickness;
        // Added once, for the bottom: the upper edge is already counted through getTopEdge.
        height += frameThickness;
    }

    width += margins.getLeftAndRight();
    height += margins.getTopAndBottom();
    setSize (juce::jmax (width, minimumWidth), juce::jmax (height, minimumHeight));
}

void WindowComponent::buttonClicked (juce::Button* button)
{
    if (button == &closeButton)
        setVisible (false);
}

void WindowComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (DefaultLookAndFeel::windowBackgroundColourId));
    g.setColour (findColour (DefaultLookAndFeel::windowFrameColourId));

    if (titleShown)
        g.fillRect (0, 0, getWidth(), titleBarHeight);

    if (frameThickness > 0)
    {
        // With a title the bar already covers the upper edge.
        if (! titleShown)
            g.fillRect (0, 0, getWidth(), frameThickness);

        g.fillRect (0, getHeight() - frameThickness, getWidth(), frameThickness);
        g.fillRect (0, 0, frameThickness, getHeight());
        g.fillRect (getWidth() - frameThickness, 0, frameThickness, getHeight());
    }
}

void WindowComponent::resized()
{
    // Without a size there is nothing to lay out, and contentArea keeps its previous value.
    if (getWidth() == 0 || getHeight() == 0)
        return;

    const auto top = getTopEdge();
    const auto frame = frameThickness;
    contentArea = { frame + margins.getLeft(), top + margins.getTop(),
                    getWidth() - 2 * frame - margins.getLeftAndRight(),
                    getHeight() - top - margins.getTop() - frame - margins.getBottom() };
    closeButton.setTopRightPosition (getWidth(), 0);
    // Leaves one bar height free at each end, so the centred strip does not run under the close
    // button.
    titleLabel.setBounds ((titleBarHeight - closeIconSide) / 2, (titleBarHeight - titleTextHeight) / 2,
                          getWidth() - 2 * titleBarHeight, titleTextHeight);
}
