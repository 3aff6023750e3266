/*
 * Wraps a widget in a container that draws around it while outside code goes on placing the widget
 * itself. Container listens to its widget: on a new parent it slips in between the two, on a
 * resize it adapts its own size, and on a move it notes the position, puts the widget back inside
 * its border and moves itself later from handleAsyncUpdate. readContainer picks the container
 * class from the skin element. WidgetIcon is separate and holds a drawing shown inside a widget.
 */
#include "gui/widgets/ContainedComponent.h"

#include "gui/skin/GuiElementTypes.h"
#include "gui/skin/PlaceholderIcons.h"
#include "gui/widgets/CircularScaleContainer.h"
#include "gui/widgets/FrameContainer.h"
#include "gui/widgets/LabelContainer.h"
#include "gui/widgets/LinearScaleContainer.h"

ContainedComponent::Container::Container (juce::Component& widget) : contentComponent (widget)
{
    // The container takes no clicks itself but its children do, so a press on the decoration falls
    // through to what lies behind.
    setInterceptsMouseClicks (false, true);
    contentComponent.addComponentListener (this);
}

ContainedComponent::Container::~Container()
{
    cancelPendingUpdate();
    // The widget must still exist here, as the listener is taken off it through the reference.
    contentComponent.removeComponentListener (this);
}

juce::BorderSize<int> ContainedComponent::Container::getContentOffset()
{
    return {};
}

void ContainedComponent::Container::componentParentHierarchyChanged (juce::Component& component)
{
    if (&component != &contentComponent)
        return;

    auto* parent = contentComponent.getParentComponent();

    // Adding the widget to the container below changes its parent again and leads back here; the
    // second test ends that round.
    if (parent == nullptr || parent == this)
        return;

    parent->addAndMakeVisible (this);
    addAndMakeVisible (contentComponent);

    // Moves and resizes made before the widget was inside were ignored, so the first time its
    // present size and position are replayed.
    if (! placed)
    {
        placed = true;
        componentMovedOrResized (contentComponent, true, true);
    }
}

void ContainedComponent::Container::componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized)
{
    if (&component != &contentComponent || contentComponent.getParentComponent() != this)
        return;

    if (wasResized)
    {
        // The layout comes first because it may change the border.
        updateLayout();
        const auto border = getContentOffset();
        setSize (border.getLeftAndRight() + contentComponent.getWidth(),
                 border.getTopAndBottom() + contentComponent.getHeight());
    }

    if (wasMoved && ! restoringContentPosition)
    {
        // Every move is a wanted position and the latest wins: a second move
        // while the first is pending replaces it. Putting the widget back
        // inside reports a move too, which is not one.
        pendingPosition = contentComponent.getPosition();
        triggerAsyncUpdate();

        // With a border of 10 left and 20 top, a widget put at (200, 80) returns to (10, 20) and
        // the container later goes to (190, 60), which shows the widget at (200, 80).
        const auto border = getContentOffset();
        const juce::ScopedValueSetter<bool> restoring (restoringContentPosition, true);
        contentComponent.setTopLeftPosition (border.getLeft(), border.getTop());
    }
}

void ContainedComponent::Container::componentVisibilityChanged (juce::Component& component)
{
    if (&component != &contentComponent || contentComponent.getParentComponent() != this)
        return;

    setVisible (contentComponent.isVisible());
}

void ContainedComponent::Container::handleAsyncUpdate()
{
    setPositionFromContent (pendingPosition);
}

void ContainedComponent::Container::paint (juce::Graphics& g)
{
    if (decorationVisible)
        paintDecoration (g);
}

void ContainedComponent::Container::setPositionFromContent (juce::Point<int> position)
{
    // Recorded here as well, so an update still pending repeats this position instead of going
    // back to an older one.
    pendingPosition = position;
    const auto border = getContentOffset();
    setTopLeftPosition (position.x - border.getLeft(), position.y - border.getTop());
}

//==============================================================================
ContainedComponent::~ContainedComponent() = default;

void ContainedComponent::readContainer (const juce::ValueTree& element, juce::Component& widget)
{
    const auto child = element.getChildWithName (GuiElementTypes::container);

    if (! child.isValid() || ! child.hasProperty ("type"))
        return;

    // A juce::Identifier must not be empty, so an empty type becomes a dash.
    const juce::Identifier type (child["type"].toString().isEmpty() ? juce::String ("-") : child["type"].toString());
    std::unique_ptr<Container> created;

    if (type == GuiElementTypes::label)
        created = std::make_unique<LabelContainer> (child, widget);
    else if (type == GuiElementTypes::frameContainer)
        created = std::make_unique<FrameContainer> (child, widget);
    else if (type == GuiElementTypes::linearScaleContainer)
        created = std::make_unique<LinearScaleContainer> (child, widget);
    else if (type == GuiElementTypes::circularScaleContainer)
        created = std::make_unique<CircularScaleContainer> (child, widget);

    if (created != nullptr)
        container = std::move (created);
}

//==============================================================================
std::unique_ptr<juce::Drawable> WidgetIcon::createIcon (juce::uint32 identifier)
{
    return getPlaceholderIcon (identifier);
}

void WidgetIcon::setIcon (juce::Component* widget, std::unique_ptr<juce::Drawable> drawable, int defaultWidth,
                          int defaultHeight)
{
    if (widget == nullptr)
        return;

    icon = std::move (drawable);

    if (widget->getWidth() < 1)
        widget->setSize (defaultWidth, widget->getHeight());

    if (widget->getHeight() < 1)
        widget->setSize (widget->getWidth(), defaultHeight);

    if (icon == nullptr)
        return;

    // The fit uses the widget's bounds, so the default sizes have to be set before.
    icon->setTransformToFit (widget->getLocalBounds().toFloat(),
                             juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yTop);
    widget->addAndMakeVisible (icon.get());
}
