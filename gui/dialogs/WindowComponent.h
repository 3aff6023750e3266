#pragma once

#include "gui/lookandfeel/LookAndFeelInterfaces.h"
#include "gui/theme/GlobalGuiTheme.h"
#include "gui/widgets/Icon.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The framed window that the program's dialogs, browsers and settings
    windows derive from: a background, a title bar with a title label and a
    close button, a frame, margins and a content area whose size the
    subclass reports (getContentSize). Colours come from the window colour
    ids 0x0f001000 (background) and 0x0f001001 (title bar and frame), looked
    up on the window first, so they follow the theme. Message thread. */
class WindowComponent : public juce::Component, public juce::Button::Listener
{
public:
    using LookAndFeelMethods = WindowComponentLookAndFeelMethods;

    static constexpr int defaultMargin = 10;
    static constexpr int defaultFrameThickness = 3;
    static constexpr int defaultTitleBarHeight = 34;
    static constexpr int minimumWidth = 250;
    static constexpr int minimumHeight = 80;

    WindowComponent();
    ~WindowComponent() override;

    void setTitleVisible (bool shouldShow);
    bool isTitleVisible() const noexcept { return titleShown; }
    void setCloseButtonVisible (bool shouldShow);
    void setBorders (int top, int left, int bottom, int right);
    juce::BorderSize<int> getBorders() const noexcept { return margins; }

    /** Size := content size + frame + title bar + margins, at least
        250 x 80. */
    void fitToContent();

    /** The content size; 0 x 0 here. */
    virtual void getContentSize (int& width, int& height);

    /** The close button hides the window through its own (virtual)
        setVisible, so a derived window decides what closing means. */
    void buttonClicked (juce::Button* button) override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    juce::DrawableButton& getCloseButton() noexcept { return closeButton; }
    Icon& getTitleIcon() noexcept { return titleIcon; }
    juce::Rectangle<int> getContentArea() const noexcept { return contentArea; }
    int getFrameThickness() const noexcept { return frameThickness; }
    int getTitleBarHeight() const noexcept { return titleBarHeight; }

protected:
    /** The height above the content: the title bar, or the frame when the
        title is hidden. */
    int getTopEdge() const noexcept { return titleShown ? titleBarHeight : frameThickness; }

private:
    void updateCloseButtonVisibility();

    bool titleShown = true;
    bool closeButtonWanted = true;
    Icon titleIcon;
    juce::Label titleLabel;
    juce::DrawableButton closeButton { "CloseButton", juce::DrawableButton::ImageFitted };
    juce::BorderSize<int> margins { defaultMargin };
    int frameThickness = defaultFrameThickness;
    int titleBarHeight = defaultTitleBarHeight;
    juce::Rectangle<int> contentArea;
    SharedGuiTheme theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowComponent)
};
