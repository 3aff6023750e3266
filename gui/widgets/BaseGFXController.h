#pragma once

#include "gui/widgets/GUIController.h"
#include "gui/widgets/ImageStripComponent.h"

/** The base of the controllers that the GUI description builds by name and
    then fills from their element: a GUIController with an image strip read
    from the element's "gfx" child ("resource", "framesNum"), its size from
    the strip's frame (or "w" and "h" without a strip) and its position from
    "x" and "y". Subclasses add a component of their own and size and place
    it in the two hooks. */
class BaseGFXController : public GUIController, public ImageStripComponent
{
public:
    BaseGFXController() = default;

    void readFromXml (const juce::XmlElement& element, Skin& skin) override;
    /** The same from a tree, applied to the controller's component directly
        (position, size, strip) without the hooks; nothing for an invalid
        tree or a controller that is no component. */
    virtual void readFromTree (const juce::ValueTree& element, Skin& skin);
    void imageStripChanged() override;
    virtual void sizeChanged() {}
    virtual void positionChanged() {}

    int getNumFramesRead() const noexcept { return numFrames; }
    juce::Point<int> getSkinSize() const noexcept { return skinSize; }
    juce::Point<int> getSkinPosition() const noexcept { return skinPosition; }

protected:
    /** "w" and "h" (kept unless they differ, then sizeChanged), then "x"
        and "y" (likewise positionChanged). */
    void readSizeAndPosition (const juce::XmlElement& element);

private:
    void readPosition (const juce::XmlElement& element);

    int numFrames = 0;
    juce::Point<int> skinSize;
    juce::Point<int> skinPosition;
};
