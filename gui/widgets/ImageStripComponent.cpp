/*
 * Keeps one strip and one frame index together and turns requests into a limited index. Changes by
 * index or by proportion both end in setFrameIndex, which calls frameChanged only on a real
 * change; taking a different strip calls imageStripChanged. Painting goes through paintFrame to
 * drawFrame.
 */
#include "gui/widgets/ImageStripComponent.h"

#include <cmath>

ImageStripComponent::~ImageStripComponent()
{
    stopTimer();
}

bool ImageStripComponent::setImageStrip (const ImageStrip& newStrip)
{
    if (! strip.setImage (newStrip))
        return false;

    imageStripChanged();
    return true;
}

bool ImageStripComponent::setImage (const juce::Image& image, int frameCount)
{
    return setImageStrip (ImageStrip (image, frameCount));
}

bool ImageStripComponent::loadImageStrip (const juce::ValueTree& element, Skin& skin)
{
    static const juce::Identifier imageAttribute ("img");

    if (! element.hasProperty (imageAttribute))
        return false;

    // setImageStrip runs first, so imageStripChanged may already have been called when this
    // returns false for a strip without an image.
    return setImageStrip (ImageStrip (skin, element, imageAttribute)) && strip.hasImage();
}

bool ImageStripComponent::setFrameIndex (int index)
{
    const auto frames = strip.getFrameCount();
    const auto clamped = frames > 0 ? juce::jlimit (0, frames - 1, index) : 0;

    if (clamped == currentFrame)
        return false;

    currentFrame = clamped;
    frameChanged();
    return true;
}

bool ImageStripComponent::setFrameFromProportion (float proportion)
{
    const auto frames = strip.getFrameCount();

    if (! strip.hasImage())
        return setFrameIndex (0);

    // Adding 0.5 before floor rounds to the nearest frame: with 64 frames, 0.5 gives floor(31.5 +
    // 0.5) = 32.
    const auto frame = (int) std::floor (juce::jlimit (0.0f, 1.0f, proportion) * (float) (frames - 1) + 0.5f);
    return setFrameIndex (frame);
}

void ImageStripComponent::paintFrame (juce::Graphics& g)
{
    drawFrame (g, getMode() == blink && getBlinkFlag() ? getBlinkFrame() : currentFrame);
}

void ImageStripComponent::drawFrame (juce::Graphics& g, int index)
{
    if (! strip.hasImage())
        return;

    // A new strip leaves currentFrame as it was, so an index past the end of a shorter strip is
    // limited here.
    const auto frame = juce::jlimit (0, strip.getFrameCount() - 1, index);
    g.drawImage (strip.getImage(), 0, 0, strip.getFrameWidth(), strip.getFrameHeight(), 0,
                 frame * strip.getFrameHeight(), strip.getFrameWidth(), strip.getFrameHeight());
}
