#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The program's own look-and-feel interfaces, implemented by
    DefaultLookAndFeel. The framed window and the panel component that own
    two of them come later in the toolkit and will name them as their nested
    LookAndFeelMethods; they are declared here, apart, so that the
    look-and-feel does not wait for those classes. */
struct WindowComponentLookAndFeelMethods
{
    virtual ~WindowComponentLookAndFeelMethods() = default;
    virtual juce::Font getWindowTitleFont() = 0;
    /** A hook the framed window may call when its look changes. */
    virtual void windowLookChanged() = 0;
};

struct PanelComponentLookAndFeelMethods
{
    virtual ~PanelComponentLookAndFeelMethods() = default;
    virtual juce::Font getPanelFont() = 0;
};

/** A label drawn without fitting: its whole text in one go, no ellipsis. Its
    look-and-feel draws it when it implements HardLabel::LookAndFeelMethods;
    any other look-and-feel draws it as a plain label. */
class HardLabel : public juce::Label
{
public:
    struct LookAndFeelMethods
    {
        virtual ~LookAndFeelMethods() = default;
        virtual void drawHardLabel (juce::Graphics& g, juce::Label& label) = 0;
    };

    using juce::Label::Label;

    void paint (juce::Graphics& g) override
    {
        if (auto* methods = dynamic_cast<LookAndFeelMethods*> (&getLookAndFeel()))
            methods->drawHardLabel (g, *this);
        else
            juce::Label::paint (g);
    }
};
