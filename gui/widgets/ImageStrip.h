#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Skin;

/** One image holding frames of equal size stacked from top to bottom: frame
    i is the rectangle (0, i x frame height, frame width, frame height). The
    frame height is the image height divided by the count, truncated, so
    rows left over at the bottom are never shown. Frames share the image's
    pixels. An empty strip has a null image and zero sizes. */
class ImageStrip
{
public:
    ImageStrip() = default;
    ImageStrip (const juce::Image& image, int frameCount);
    /** The image entry named by the element's attribute, with the frame
        count its name carries. */
    ImageStrip (Skin& skin, const juce::ValueTree& element, const juce::Identifier& attribute);
    virtual ~ImageStrip() = default;

    /** False when it is the same image object with the same count. A null
        image or a count below 1 clears the strip. */
    bool setImage (const juce::Image& newImage, int frameCount);
    bool setImage (const ImageStrip& other) { return setImage (other.image, other.frameCount); }
    void clear();

    /** A view of frame index (not clamped). */
    juce::Image getFrame (int index) const;

    /** clamp(index, 0, count - 1) / (count - 1); 0 without an image and for
        a strip of one frame. */
    float getProportionOfFrame (int index) const;

    /** The count a name carries: the number after the last "_" of the name
        without folder and extension, when that name ends in a digit (values
        below 1 read as 1); otherwise 1. "knob_64.png" has 64 frames. */
    static int getFrameCountFromName (const juce::String& entryName);

    const juce::Image& getImage() const noexcept { return image; }
    bool hasImage() const noexcept { return image.isValid(); }
    int getFrameWidth() const noexcept { return frameWidth; }
    int getFrameHeight() const noexcept { return frameHeight; }
    int getFrameCount() const noexcept { return frameCount; }

private:
    juce::Image image;
    int frameWidth = 0;
    int frameHeight = 0;
    int frameCount = 0;
};

/** Widgets that take several strips, each named by an attribute. */
class ImageStrippable
{
public:
    virtual ~ImageStrippable() = default;
    virtual bool setNamedImageStrip (const juce::Identifier& attribute, const ImageStrip& strip) = 0;

    /** Passes the strip the attribute names; nothing when it is missing. */
    void loadNamedImageStrip (Skin& skin, const juce::ValueTree& element, const juce::Identifier& attribute);
};
