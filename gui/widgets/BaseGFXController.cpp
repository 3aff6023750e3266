/*
 * Fills a controller from its element. The XML path sets the strip first, because whether a strip
 * is held decides if "w" and "h" are read at all. Size and position are compared with the stored
 * values, so the hooks run only on a difference. The tree path bypasses both and sets the
 * component's bounds itself.
 */
#include "gui/widgets/BaseGFXController.h"

#include "gui/skin/Skin.h"

void BaseGFXController::readFromXml (const juce::XmlElement& element, Skin& skin)
{
    GUIController::readFromXml (element, skin);
    numFrames = 1;

    if (const auto* graphics = element.getChildByName ("gfx"))
    {
        numFrames = graphics->getIntAttribute ("framesNum", 1);
        const auto image = skin.getImage (graphics->getStringAttribute ("resource"));

        if (image.isValid())
            setImage (image, numFrames);
    }

    if (! getImageStrip().hasImage())
        readSizeAndPosition (element);
    else
        readPosition (element);
}

void BaseGFXController::readSizeAndPosition (const juce::XmlElement& element)
{
    const juce::Point<int> size (element.getIntAttribute ("w"), element.getIntAttribute ("h"));

    if (size != skinSize)
    {
        // Stored before the hook runs, so getSkinSize already gives the new size inside it. The
        // first value is 0 by 0, so an element of that size calls no hook.
        skinSize = size;
        sizeChanged();
    }

    readPosition (element);
}

void BaseGFXController::readPosition (const juce::XmlElement& element)
{
    const juce::Point<int> position (element.getIntAttribute ("x"), element.getIntAttribute ("y"));

    if (position != skinPosition)
    {
        skinPosition = position;
        positionChanged();
    }
}

void BaseGFXController::readFromTree (const juce::ValueTree& element, Skin& skin)
{
    auto* component = dynamic_cast<juce::Component*> (this);

    if (! element.isValid() || component == nullptr)
        return;

    component->setTopLeftPosition ((int) element["x"], (int) element["y"]);
    component->setSize ((int) element["w"], (int) element["h"]);

    const auto graphics = element.getChildWithName ("gfx");
    // A missing property would convert to 0, so one frame is given instead.
    const auto frames = graphics.hasProperty ("framesNum") ? (int) graphics["framesNum"] : 1;
    setImage (skin.getImage (graphics["resource"].toString()), frames);
}

void BaseGFXController::imageStripChanged()
{
    const auto& shownStrip = getImageStrip();
    // The count is taken even from an empty strip, while the last size then stays.
    numFrames = shownStrip.getFrameCount();

    if (! shownStrip.hasImage())
        return;

    const juce::Point<int> frameSize (shownStrip.getFrameWidth(), shownStrip.getFrameHeight());

    if (frameSize != skinSize)
    {
        skinSize = frameSize;
        sizeChanged();
    }
}
