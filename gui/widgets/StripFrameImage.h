#pragma once

#include "gui/widgets/ImageStripComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A component that shows one frame of its strip and takes the size of one
    frame when it gets a strip: the column images of the mixer and the
    digits of the pattern number display. No input, no parameter. */
class StripFrameImage : public juce::Component, public ImageStripComponent
{
public:
    explicit StripFrameImage (const juce::String& name = {}) : juce::Component (name) {}

    void imageStripChanged() override
    {
        if (getImageStrip().hasImage())
            setSize (getImageStrip().getFrameWidth(), getImageStrip().getFrameHeight());

        repaint();
    }

    void frameChanged() override { repaint(); }
    void blinkStateChanged() override { repaint(); }
    void paint (juce::Graphics& g) override { paintFrame (g); }
};
