#pragma once

#include "gui/lookandfeel/DefaultLookAndFeel.h"
#include "gui/widgets/ContainedComponent.h"

/** The caption container: a label beside a widget, on the side a
    justification names (centredTop, centredBottom, centredLeft or
    centredRight), 16 pixels per line and at least 120 pixels wide; the
    container widens symmetrically to 120 pixels under a narrower widget.

    Built from the "Container" element: "justification" (default
    centredBottom), "offset" (extra distance, negative pulls the caption over
    the widget, never by more than the widget's size), "label" (";"
    separates lines) and "txtCol". */
class LabelContainer : public ContainedComponent::Container
{
public:
    /** The caption's look: the regular embedded face made bold, height 16,
        horizontal scale 0.935, kerning -0.06, whatever the label's height. */
    class LF : public DefaultLookAndFeel
    {
    public:
        LF();
        juce::Font getLabelFont (juce::Label& label) override;

    private:
        juce::Font captionFont;
    };

    LabelContainer (const juce::ValueTree& containerElement, juce::Component& widget);
    ~LabelContainer() override;

    static constexpr int captionWidth = 120;
    static constexpr int lineHeight = 16;

    /** Stores the side; the caption text hugs the widget (the opposite side). */
    void setJustification (int justificationFlags);
    virtual int getLabelGap() { return 4; }

    juce::BorderSize<int> getContentOffset() override { return border; }
    void updateLayout() override;
    void updateDecorationVisibility() override;

    juce::Label& getLabel() noexcept { return label; }
    int getLineCount() const noexcept { return lineCount; }

private:
    bool hasLabelText() const { return label.getText().isNotEmpty(); }
    void positionLabel();

    LF lf;
    juce::Label label;
    int justification = juce::Justification::centredBottom;
    int offset = 0;
    juce::BorderSize<int> border { 0 };
    int lineCount = 1;
};
