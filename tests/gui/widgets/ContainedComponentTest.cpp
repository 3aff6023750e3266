/*
 * Checks how a widget gets wrapped in the container its element describes, where caption and
 * container then land, and how an icon sizes a bare widget. The placement tests go through Placed,
 * which sizes the widget, reads its container, adds it to a panel, moves it and turns the message
 * loop. The expected rectangles hold only after that last step, because a move reaches the
 * container late. The other tests call readContainer or setIcon on a Widget that has no panel, so
 * they see the effect of those calls alone.
 */
#include "gui/widgets/ContainedComponent.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/widgets/LabelContainer.h"

#include <gtest/gtest.h>

namespace ContainedComponentTest
{

namespace
{
// One object is both the component and the holder of its container and icon, which is why the
// tests pass the widget to its own methods, as in readContainer (element, widget).
struct Widget : juce::Component, ContainedComponent, WidgetIcon
{
};

// An empty list still yields the Container child, just without a type; one test relies on that.
juce::ValueTree widgetElement (std::initializer_list<std::pair<const char*, juce::var>> containerProperties)
{
    juce::ValueTree element ("ImgKnob");
    juce::ValueTree container ("Container");

    for (const auto& [name, value] : containerProperties)
        container.setProperty (name, value, nullptr);

    element.appendChild (container, nullptr);
    return element;
}

// A widget of the given size, wrapped as the element says, put into a panel
// at a position, with the message loop turned once.
struct Placed
{
    Placed (const juce::ValueTree& element, juce::Rectangle<int> bounds)
    {
        panel.setSize (600, 400);
        widget.setSize (bounds.getWidth(), bounds.getHeight());
        widget.readContainer (element, widget);
        panel.addAndMakeVisible (widget);
        // The position is meant in panel coordinates, although the finished layout has the
        // container, not the panel, as the widget's parent.
        widget.setTopLeftPosition (bounds.getPosition());
        GuiTestSupport::pumpMessages (20);
    }

    // The widget's area in panel coordinates, through its container.
    juce::Rectangle<int> widgetInPanel() const { return panel.getLocalArea (&widget, widget.getLocalBounds()); }

    // Declared before the widget so that it is destroyed after it: the widget leaves a panel that
    // still exists.
    juce::Component panel;
    Widget widget;
};
} // namespace

TEST (LabelContainer, CaptionSidesBordersAndOffsets)
{
    struct Case
    {
        const char* what;
        // The list refers to its elements without owning them. They live as long as the
        // brace-initialised cases array, so a Case must not be copied out to outlive it.
        std::initializer_list<std::pair<const char*, juce::var>> container;
        // In panel coordinates, as is expectedContainer, while expectedCaption is relative to the
        // container.
        juce::Rectangle<int> widget;
        juce::Rectangle<int> expectedContainer;
        // Left empty where no caption is laid out; the loop then asks for a zero content offset
        // instead.
        juce::Rectangle<int> expectedCaption;
    };

    // A caption is 120 wide and 16 high per line, 4 away from the widget. Below a 60 x 60 widget
    // at x 100, the container starts at 100 - (120 - 60) / 2 = 70 and is 60 + 4 + 16 = 80 high. An
    // offset of -10 lifts the caption from 64 to 54; -500 stops at 60 - 16 = 44. Beside a 20 high
    // widget, three lines need 48, so the container starts at 50 - (48 - 20) / 2 = 36.
    const Case cases[] = {
        { "bottom, one line",
          { { "type", "Label" }, { "label", "Cutoff" } },
          { 100, 50, 60, 60 },
          { 70, 50, 120, 80 },
          { 0, 64, 120, 16 } },
        { "bottom, two lines",
          { { "type", "Label" }, { "label", "Env;Mod" } },
          { 100, 50, 60, 60 },
          { 70, 50, 120, 96 },
          { 0, 64, 120, 32 } },
        { "bottom, offset -10",
          { { "type", "Label" }, { "label", "A" }, { "offset", -10 } },
          { 100, 50, 60, 60 },
          { 70, 50, 120, 70 },
          { 0, 54, 120, 16 } },
        { "bottom, offset clamped to the height",
          { { "type", "Label" }, { "label", "A" }, { "offset", -500 } },
          { 100, 50, 60, 60 },
          { 70, 50, 120, 60 },
          { 0, 44, 120, 16 } },
        { "top",
          { { "type", "Label" }, { "label", "A" }, { "justification", "centredTop" } },
          { 100, 50, 60, 60 },
          { 70, 30, 120, 80 },
          { 0, 0, 120, 16 } },
        { "left of a wide widget",
          { { "type", "Label" }, { "label", "A" }, { "justification", "centredLeft" } },
          { 200, 50, 200, 40 },
          { 76, 50, 324, 40 },
          { 0, 0, 120, 40 } },
        { "right of a short widget",
          { { "type", "Label" }, { "label", "A;B;C" }, { "justification", "centredRight" } },
          { 100, 50, 40, 20 },
          { 100, 36, 164, 48 },
          { 44, 0, 120, 48 } },
        { "no caption text", { { "type", "Label" } }, { 100, 50, 60, 60 }, { 100, 50, 60, 60 }, {} },
        { "a side that lays nothing out",
          { { "type", "Label" }, { "label", "A" }, { "justification", "topLeft" } },
          { 100, 50, 60, 60 },
          { 100, 50, 60, 60 },
          {} },
    };

    for (const auto& entry : cases)
    {
        Placed placed (widgetElement (entry.container), entry.widget);
        // The cast gives null for a missing container and for one of another type, so the next
        // check covers both.
        auto* container = dynamic_cast<LabelContainer*> (placed.widget.getContainer());
        ASSERT_NE (container, nullptr) << entry.what;
        EXPECT_EQ (placed.widget.getParentComponent(), container) << entry.what;
        EXPECT_EQ (placed.widgetInPanel(), entry.widget) << entry.what;
        EXPECT_EQ (container->getBounds(), entry.expectedContainer) << entry.what;

        if (! entry.expectedCaption.isEmpty())
        {
            EXPECT_EQ (container->getLabel().getBounds(), entry.expectedCaption) << entry.what;
            EXPECT_TRUE (container->getLabel().isVisible()) << entry.what;
        }
        else
        {
            EXPECT_EQ (container->getContentOffset(), juce::BorderSize<int> (0)) << entry.what;
        }
    }
}

TEST (LabelContainer, CaptionTextColourAndFont)
{
    // The semicolon separates caption lines and must arrive in the label as a line break.
    Placed placed (widgetElement ({ { "type", "Label" }, { "label", "Env;Mod" }, { "txtCol", "FF00FF00" } }),
                   { 10, 10, 60, 60 });
    auto* container = dynamic_cast<LabelContainer*> (placed.widget.getContainer());
    ASSERT_NE (container, nullptr);
    auto& label = container->getLabel();
    EXPECT_EQ (label.getText(), "Env\nMod");
    EXPECT_EQ (label.findColour (juce::Label::textColourId).getARGB(), 0xff00ff00u);
    EXPECT_EQ (label.getJustificationType().getFlags(), juce::Justification::centredTop);

    // JUCE draws a label with the font its look-and-feel returns, which need not be the one set on
    // the label, so the test asks there.
    const auto font = label.getLookAndFeel().getLabelFont (label);
    EXPECT_FLOAT_EQ (font.getHeight(), 16.0f);
    EXPECT_TRUE (font.isBold());
    EXPECT_FLOAT_EQ (font.getHorizontalScale(), 0.935f);
    EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), -0.06f);
}

TEST (ContainedComponent, ContainerFollowsMovesSizesAndVisibility)
{
    Placed placed (widgetElement ({ { "type", "Label" }, { "label", "A" } }), { 100, 50, 60, 60 });
    auto* container = placed.widget.getContainer();
    ASSERT_NE (container, nullptr);

    // A resize lands at once; a move one message-loop turn later.
    placed.widget.setSize (80, 40);
    // The 120 wide caption still outspans the 80 wide widget, so the width stays; the height
    // becomes 40 + 4 + 16 = 60.
    EXPECT_EQ (container->getBounds(), juce::Rectangle<int> (70, 50, 120, 60));
    placed.widget.setTopLeftPosition (200, 100);
    // The move is still pending here, so the container has to be at its old place.
    EXPECT_EQ (container->getPosition(), juce::Point<int> (70, 50));
    GuiTestSupport::pumpMessages (20);
    EXPECT_EQ (placed.widgetInPanel(), juce::Rectangle<int> (200, 100, 80, 40));

    placed.widget.setVisible (false);
    EXPECT_FALSE (container->isVisible());
    placed.widget.setVisible (true);
    EXPECT_TRUE (container->isVisible());
}

TEST (ContainedComponent, AWidgetMovedTwiceWhileAMoveIsPendingEndsAtItsLatestPosition)
{
    Placed placed (widgetElement ({ { "type", "Label" }, { "label", "A" } }), { 100, 50, 60, 60 });

    // No loop turn comes between the two moves, so the second one meets a move that has not landed
    // yet.
    placed.widget.setTopLeftPosition (150, 60);
    placed.widget.setTopLeftPosition (300, 200);
    GuiTestSupport::pumpMessages (20);

    EXPECT_EQ (placed.widgetInPanel(), juce::Rectangle<int> (300, 200, 60, 60));
}

TEST (ContainedComponent, OnlyKnownTypesWrapAndANewContainerReplacesTheOld)
{
    // Type names are matched by exact case: "label" wraps nothing, while "Label" does.
    for (const auto* type : { "label", "Unknown", "circularScale", "linearscale", "" })
    {
        Widget widget;
        widget.readContainer (widgetElement ({ { "type", type } }), widget);
        EXPECT_EQ (widget.getContainer(), nullptr) << type;
    }

    Widget widget;
    // First a Container without a type, then an element without a Container child; neither may
    // wrap the widget.
    widget.readContainer (widgetElement ({}), widget);
    EXPECT_EQ (widget.getContainer(), nullptr);
    widget.readContainer (juce::ValueTree ("ImgKnob"), widget);
    EXPECT_EQ (widget.getContainer(), nullptr);

    widget.readContainer (widgetElement ({ { "type", "Label" }, { "label", "first" } }), widget);
    auto* first = widget.getContainer();
    ASSERT_NE (first, nullptr);
    // An unknown type leaves the existing container in place, as the same object.
    widget.readContainer (widgetElement ({ { "type", "Other" } }), widget);
    EXPECT_EQ (widget.getContainer(), first);
    // The text is compared rather than the pointer, because a new container could reuse the old
    // address. From here on, first may dangle.
    widget.readContainer (widgetElement ({ { "type", "Label" }, { "label", "second" } }), widget);
    ASSERT_NE (widget.getContainer(), nullptr);
    EXPECT_EQ (dynamic_cast<LabelContainer*> (widget.getContainer())->getLabel().getText(), "second");
}

TEST (WidgetIcon, PlaceholderTakesTheDefaultSizeOnlyWhereTheWidgetHasNone)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> expected;
    };

    // Each side is decided separately: 30 x 0 becomes 30 x 60, since only the missing height takes
    // the default.
    const Case cases[] = { { 0, 0, { 0, 0, 60, 60 } },
                           { 30, 0, { 0, 0, 30, 60 } },
                           { 0, 20, { 0, 0, 60, 20 } },
                           { 40, 40, { 0, 0, 40, 40 } } };

    for (const auto& entry : cases)
    {
        Widget widget;
        widget.setSize (entry.width, entry.height);
        juce::Path square;
        // A square shape keeps its proportions when fitted, so its side equals the widget's
        // shorter one: in 60 x 20 it shows as 20 x 20.
        square.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
        auto drawable = std::make_unique<juce::DrawablePath>();
        drawable->setPath (square);
        widget.setIcon (&widget, std::move (drawable), 60, 60);
        EXPECT_EQ (widget.getBounds(), entry.expected);
        ASSERT_NE (widget.getIcon(), nullptr);
        EXPECT_EQ (widget.getIcon()->getParentComponent(), &widget);
        // Fitted into the widget, anchored top-left.
        const auto shown = widget.getIcon()->getBoundsInParent();
        EXPECT_EQ (shown.getPosition(), juce::Point<int> (0, 0));
        EXPECT_EQ (juce::jmax (shown.getWidth(), shown.getHeight()),
                   juce::jmin (entry.expected.getWidth(), entry.expected.getHeight()));
    }

    // With no component to show the icon in, setIcon must keep nothing, even though it was handed
    // a drawable.
    WidgetIcon withoutWidget;
    withoutWidget.setIcon (nullptr, std::make_unique<juce::DrawablePath>(), 60, 60);
    EXPECT_EQ (withoutWidget.getIcon(), nullptr);
}

} // namespace ContainedComponentTest
