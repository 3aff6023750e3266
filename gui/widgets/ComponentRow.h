#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Lines its children up in a row (left to right) or a column (top to
    bottom) with a gap between them, aligned across the axis, and sizes
    itself to them. Relayouts whenever a child comes, goes or changes size.

    Direction and alignment are types of their own, and the gap is a
    Gap, so that no two of the arguments can be swapped unnoticed. */
class ComponentRow : public juce::Component
{
public:
    enum class Direction
    {
        horizontal,
        vertical
    };

    enum class Alignment
    {
        start,
        centre,
        end
    };

    /** Pixels between two neighbours. */
    struct Gap
    {
        explicit Gap (int pixels) noexcept : value (pixels) {}
        int value;
    };

    ComponentRow (Direction direction, Alignment alignment);
    ComponentRow (Direction direction, Alignment alignment, Gap gap);

    void setDirection (Direction newDirection);
    void setAlignment (Alignment newAlignment);
    void setGap (Gap newGap);

    Direction getDirection() const noexcept { return direction; }
    Alignment getAlignment() const noexcept { return alignment; }
    int getGap() const noexcept { return gap; }

    /** Sizes the row to its children, then places them. */
    void updateLayout();

    void childrenChanged() override;
    void childBoundsChanged (juce::Component* child) override;

private:
    void fitToChildren();

    Direction direction;
    Alignment alignment;
    int gap = 0;
    bool laying = false;
};
