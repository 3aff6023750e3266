#pragma once

#include "browser/ActivityButton.h"
#include "browser/ClickableLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The header of a collapsible block of a browser pane: a caret button that
    collapses and expands the block (right-pointing while collapsed, down
    while expanded; it starts expanded), the title, and room on the right for
    a subclass's controls (extraItems with their widths in extraColumns).

    The title reacts to the mouse only when its clickable flag is set. The
    caret images are made on the first look-and-feel change, not before.

    Message thread only. */
class PaneBlockHeader : public juce::Component
{
public:
    explicit PaneBlockHeader (const juce::String& title);

    /** The new toggle state of the caret: true while expanded. */
    std::function<void (bool)> onExpandedChange;
    std::function<void()> onTitleClick;

    juce::DrawableButton& getCollapseButton() noexcept { return collapseButton; }
    ClickableLabel& getTitleLabel() noexcept { return titleLabel; }

    void lookAndFeelChanged() override;
    void resized() override;

protected:
    juce::Array<juce::GridItem> extraItems;
    juce::Array<juce::Grid::TrackInfo> extraColumns;
    juce::DrawableButton collapseButton { {}, juce::DrawableButton::ImageFitted };
    ClickableLabel titleLabel;
    SharedGuiTheme theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PaneBlockHeader)
};

/** A block header with an on/off switch on its right: its title is clickable
    exactly while the switch is on (it starts on). */
class ActivityHeader : public PaneBlockHeader
{
public:
    explicit ActivityHeader (const juce::String& title);

    /** After the switch was clicked, with this header. */
    std::function<void (ActivityHeader&)> onActivityChange;

    ActivityButton& getActivityButton() noexcept { return activityButton; }
    bool isActive() const { return activityButton.getToggleState(); }

    void resized() override;

private:
    void activityClicked();

    ActivityButton activityButton;
};
