#pragma once

#include "gui/widgets/AnimatedComponent.h"
#include "gui/widgets/ImageStrip.h"

class Skin;

/** An animated component that owns one image strip and the index of the
    frame shown. Frame operations clamp to the strip; a strip-less component
    has no frames and shows frame 0. It paints nothing by itself: widgets
    call paintFrame from their paint. Message thread. */
class ImageStripComponent : public AnimatedComponent
{
public:
    ImageStripComponent() = default;
    ~ImageStripComponent() override;

    int getCurrentFrame() override { return currentFrame; }
    bool setCurrentFrame (int frame) override { return setFrameIndex (frame); }
    void setCurrentFrameFromProportion (float proportion) override { setFrameFromProportion (proportion); }
    int getNumFrames() override { return strip.getFrameCount(); }

    /** Called after a different strip was taken; empty by default. */
    virtual void imageStripChanged() {}
    /** Called after the shown frame changed; empty by default. */
    virtual void frameChanged() {}

    bool setImageStrip (const ImageStrip& newStrip);
    bool setImage (const juce::Image& image, int frameCount);
    /** Takes the strip named by the element's "img"; true only when the
        strip changed and has an image. */
    bool loadImageStrip (const juce::ValueTree& element, Skin& skin);

    /** Clamped to the strip (0 without frames); true when it changed. */
    bool setFrameIndex (int index);
    /** frame = floor(clamp(x, 0, 1) x (frames - 1) + 0.5). */
    bool setFrameFromProportion (float proportion);
    float getProportionOfFrame (int frame) const { return strip.getProportionOfFrame (frame); }

    /** The current frame at the origin, or the blink frame while blinking
        in its dark phase. */
    void paintFrame (juce::Graphics& g);
    /** Frame clamp(index) at (0, 0), unscaled; nothing without an image. */
    void drawFrame (juce::Graphics& g, int index);

    const ImageStrip& getImageStrip() const noexcept { return strip; }

private:
    ImageStrip strip;
    int currentFrame = 0;
};
