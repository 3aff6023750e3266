#pragma once

#include "gui/widgets/AnimatedComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Skin;

/** Shows one of a list of whole pictures from the skin (skin element
    "ImgPictureDisplay": "x", "y", "w", "h", child "pictures" whose children
    name images by "file"). The pictures are its frames, so animations and
    the symbolic positions work over them. Missing images are left out; with
    none it shows a grey box. Message thread only. */
class ImgPictureDisplay : public juce::Component, public AnimatedComponent
{
public:
    ImgPictureDisplay (const juce::ValueTree& element, Skin& skin);
    ~ImgPictureDisplay() override;

    int getNumFrames() override { return pictures.size(); }
    int getCurrentFrame() override { return currentIndex; }
    /** Clamped to the pictures; false when there are none. */
    bool setCurrentFrame (int frame) override;

    void paint (juce::Graphics& g) override;

private:
    juce::Array<juce::Image> pictures;
    int currentIndex = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgPictureDisplay)
};
