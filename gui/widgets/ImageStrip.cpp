/*
 * Cuts one tall image into equal frames stacked top to bottom. The image, frame count and frame
 * size are set together by setImage or cleared together, and the frame getters rely on them
 * agreeing. When loaded from a skin, the frame count comes from the entry's name.
 */
#include "gui/widgets/ImageStrip.h"

#include "gui/skin/Skin.h"

ImageStrip::ImageStrip (const juce::Image& newImage, int count)
{
    setImage (newImage, count);
}

ImageStrip::ImageStrip (Skin& skin, const juce::ValueTree& element, const juce::Identifier& attribute)
{
    const auto name = element[attribute].toString();
    setImage (skin.getImage (name), getFrameCountFromName (name));
}

// Returns whether anything was replaced. An invalid image or a count below 1 empties the strip and
// also returns true.
bool ImageStrip::setImage (const juce::Image& newImage, int count)
{
    if (newImage == image && count == frameCount)
        return false;

    if (! newImage.isValid() || count < 1)
    {
        clear();
        return true;
    }

    image = newImage;
    frameCount = count;
    frameWidth = newImage.getWidth();
    // Integer division drops the remainder: 100 pixels in 3 frames gives 33 each, and the bottom
    // row goes unused.
    frameHeight = newImage.getHeight() / count;
    return true;
}

void ImageStrip::clear()
{
    image = {};
    frameWidth = frameHeight = frameCount = 0;
}

juce::Image ImageStrip::getFrame (int index) const
{
    return image.getClippedImage ({ 0, index * frameHeight, frameWidth, frameHeight });
}

float ImageStrip::getProportionOfFrame (int index) const
{
    // A single frame is both ends of its range: its proportion is 0, not 0 / 0.
    if (! image.isValid() || frameCount < 2)
        return 0.0f;

    // With five frames, index 2 gives 2 / 4 = 0.5, and index 9 is held at 4 and gives 1.
    return (float) juce::jlimit (0, frameCount - 1, index) / (float) (frameCount - 1);
}

int ImageStrip::getFrameCountFromName (const juce::String& entryName)
{
    // Entry names are used verbatim, so both separators end the folder part.
    const auto fileName = entryName.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
    const auto stem = fileName.containsChar ('.') ? fileName.upToLastOccurrenceOf (".", false, false) : fileName;

    if (stem.isEmpty() || ! juce::CharacterFunctions::isDigit (stem.getLastCharacter()) || ! stem.containsChar ('_'))
        return 1;

    // "knob_64.png" gives 64. In "a_b12" the part after the underscore does not start with a digit
    // and reads as 0, which is raised to 1.
    return juce::jmax (1, stem.fromLastOccurrenceOf ("_", false, false).getIntValue());
}

void ImageStrippable::loadNamedImageStrip (Skin& skin, const juce::ValueTree& element,
                                           const juce::Identifier& attribute)
{
    if (element.hasProperty (attribute))
        setNamedImageStrip (attribute, ImageStrip (skin, element, attribute));
}
