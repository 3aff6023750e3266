/*
 * Stacks child components along one axis and resizes itself to wrap them. The setters and the two
 * child callbacks lead to updateLayout, which first sizes the row through fitToChildren and then
 * places the children in child order. The laying flag is up during that pass, so the callbacks it
 * causes return at once.
 */
#include "gui/widgets/ComponentRow.h"

ComponentRow::ComponentRow (Direction rowDirection, Alignment rowAlignment)
    : direction (rowDirection), alignment (rowAlignment)
{
}

ComponentRow::ComponentRow (Direction rowDirection, Alignment rowAlignment, Gap rowGap)
    : direction (rowDirection), alignment (rowAlignment), gap (rowGap.value)
{
}

void ComponentRow::setDirection (Direction newDirection)
{
    if (newDirection == direction)
        return;

    direction = newDirection;
    updateLayout();
}

void ComponentRow::setAlignment (Alignment newAlignment)
{
    if (newAlignment == alignment)
        return;

    alignment = newAlignment;
    updateLayout();
}

void ComponentRow::setGap (Gap newGap)
{
    if (newGap.value == gap)
        return;

    gap = newGap.value;
    updateLayout();
}

void ComponentRow::fitToChildren()
{
    const auto vertical = direction == Direction::vertical;
    int along = 0, across = 0;

    for (auto* child : getChildren())
    {
        along += vertical ? child->getHeight() : child->getWidth();
        across = juce::jmax (across, vertical ? child->getWidth() : child->getHeight());
    }

    // Gaps lie between neighbours: widths 20, 30 and 40 with a gap of 5 give 100. Without children
    // the maximum keeps this at 0 instead of minus one gap.
    along += juce::jmax (0, getNumChildComponents() - 1) * gap;
    setSize (vertical ? across : along, vertical ? along : across);
}

void ComponentRow::updateLayout()
{
    // Placing a child reports its bounds back here; one pass is enough.
    if (laying)
        return;

    const juce::ScopedValueSetter<bool> guard (laying, true);
    fitToChildren();

    const auto vertical = direction == Direction::vertical;
    // Read after fitToChildren, since the cross size is that of the largest child. In a row 30
    // high a centred child of 20 sits at 5 and an end-aligned one at 10.
    const auto rowAcross = vertical ? getWidth() : getHeight();
    int position = 0;

    for (auto* child : getChildren())
    {
        const auto childAcross = vertical ? child->getWidth() : child->getHeight();
        const auto cross = alignment == Alignment::centre ? (rowAcross - childAcross) / 2
                           : alignment == Alignment::end  ? rowAcross - childAcross
                                                          : 0;

        if (vertical)
            child->setTopLeftPosition (cross, position);
        else
            child->setTopLeftPosition (position, cross);

        position += (vertical ? child->getHeight() : child->getWidth()) + gap;
    }
}

void ComponentRow::childrenChanged()
{
    updateLayout();
}

void ComponentRow::childBoundsChanged (juce::Component*)
{
    // Moves arrive here too, so a child moved by hand goes back to its slot.
    updateLayout();
}
