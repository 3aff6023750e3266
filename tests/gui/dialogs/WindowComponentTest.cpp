/*
 * Checks two GUI components by calling them directly and reading back their bounds and visibility.
 * The window tests use a small derived class that supplies a fixed content size, let
 * fitToContent() lay the window out, and compare the outer size, the content area and the parts of
 * the title bar. In the size test setTitleVisible() comes before fitToContent(), because the title
 * counts towards the height. The credits test moves its text by hand, one step() at a time, so
 * that each position is exact.
 */
#include "gui/dialogs/WindowComponent.h"
#include "gui/widgets/CreditsText.h"

#include <gtest/gtest.h>

namespace WindowComponentTest
{

namespace
{
struct SizedWindow : WindowComponent
{
    SizedWindow (int w, int h) : contentWidth (w), contentHeight (h) {}

    void getContentSize (int& width, int& height) override
    {
        width = contentWidth;
        height = contentHeight;
    }

    void setVisible (bool shouldShow) override
    {
        // Counted before forwarding to the base class, which does the real showing and hiding, so
        // a test can see both that the override was reached and that the state changed.
        ++setVisibleCalls;
        WindowComponent::setVisible (shouldShow);
    }

    int contentWidth, contentHeight;
    int setVisibleCalls = 0;
};
} // namespace

TEST (WindowComponent, FitsContentPlusFrameTitleAndMarginsAtLeastTheMinimum)
{
    struct Case
    {
        int contentWidth, contentHeight;
        bool titleShown;
        int width, height;
    };

    const Case cases[] = {
        { 100, 20, true, 250, 80 }, // 126 x 77, both raised to the minimum
        { 400, 300, true, 426, 357 }, // 400 + 6 + 20, 300 + 34 + 3 + 20
        { 400, 300, false, 426, 326 } // the frame replaces the title bar
    };

    for (const auto& c : cases)
    {
        SizedWindow window (c.contentWidth, c.contentHeight);
        window.setTitleVisible (c.titleShown);
        window.fitToContent();
        EXPECT_EQ (window.getWidth(), c.width) << c.contentWidth << " x " << c.contentHeight;
        EXPECT_EQ (window.getHeight(), c.height) << c.contentWidth << " x " << c.contentHeight;
        // Above the content lie the title bar of 34 or the frame of 3, then a margin of 10; below
        // it lie 10 + 3. That makes top + 23 in all: 357 - 34 - 23 gives back the content's 300.
        const auto top = c.titleShown ? 34 : 3;
        EXPECT_EQ (window.getContentArea(), juce::Rectangle<int> (13, top + 10, c.width - 26, c.height - top - 23));
    }
}

TEST (WindowComponent, CloseButtonShowsOnlyWithTheTitleAndClosesThroughTheVirtualSetVisible)
{
    SizedWindow window (400, 300);
    window.fitToContent();
    auto& close = window.getCloseButton();
    EXPECT_TRUE (close.isVisible());
    EXPECT_EQ (close.getBounds(), juce::Rectangle<int> (window.getWidth() - 34, 0, 34, 34));
    EXPECT_EQ (window.getTitleLabel().getBounds(), juce::Rectangle<int> (10, 7, window.getWidth() - 68, 20));

    window.setTitleVisible (false);
    EXPECT_FALSE (close.isVisible());
    // Set while the title is hidden, this choice must still hold once the title comes back.
    window.setCloseButtonVisible (false);
    window.setTitleVisible (true);
    EXPECT_FALSE (close.isVisible());
    window.setCloseButtonVisible (true);
    EXPECT_TRUE (close.isVisible());

    window.setVisible (true);
    // The call above went through the counting override too, so the count restarts to show the
    // click's call alone.
    window.setVisibleCalls = 0;
    window.buttonClicked (&close);
    EXPECT_EQ (window.setVisibleCalls, 1);
    EXPECT_FALSE (window.isVisible());
}

TEST (CreditsText, ScrollsUpOnePixelPerStepAndComesBackFromBelow)
{
    CreditsText credits ("one\ntwo");
    credits.setSize (100, 50);
    credits.start();
    // After start() the text stands 5 pixels below the component's height of 50; stopping at once
    // leaves the moving to the step() calls below.
    credits.stop();
    const auto& label = credits.getLabel();
    EXPECT_EQ (label.getY(), 55);
    EXPECT_EQ (label.getHeight(), 26);

    credits.step();
    EXPECT_EQ (label.getY(), 54);

    // The text leaves at the top once its bottom edge is above 0: from 54 to
    // -26 it is still partly visible, at -27 it starts again from below.
    for (int y = 53; y >= -26; --y)
        credits.step();

    EXPECT_EQ (label.getY(), -26);
    credits.step();
    EXPECT_EQ (label.getY(), 55);
}

} // namespace WindowComponentTest
