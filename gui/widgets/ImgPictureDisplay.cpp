/*
 * Loads the valid pictures named under the element once, at construction, so that a frame number
 * is simply an index into that list, which paint draws unscaled at the top left.
 */
#include "gui/widgets/ImgPictureDisplay.h"

#include "gui/skin/Skin.h"

ImgPictureDisplay::ImgPictureDisplay (const juce::ValueTree& element, Skin& skin)
    : juce::Component (element["name"].toString())
{
    setTopLeftPosition ((int) element["x"], (int) element["y"]);
    setSize ((int) element["w"], (int) element["h"]);

    // A skipped picture moves the later ones down: if the second of three is missing, frame 1
    // shows the third.
    for (const auto& picture : element.getChildWithName ("pictures"))
        if (const auto image = skin.getImage (picture["file"].toString()); image.isValid())
            pictures.add (image);
}

ImgPictureDisplay::~ImgPictureDisplay()
{
    stopTimer();
}

bool ImgPictureDisplay::setCurrentFrame (int frame)
{
    if (pictures.isEmpty())
        return false;

    currentIndex = juce::jlimit (0, pictures.size() - 1, frame);
    repaint();
    return true;
}

void ImgPictureDisplay::paint (juce::Graphics& g)
{
    if (juce::isPositiveAndBelow (currentIndex, pictures.size()))
    {
        g.drawImageAt (pictures.getReference (currentIndex), 0, 0);
        return;
    }

    g.fillAll (juce::Colour (0xff808080));
    g.drawRect (getLocalBounds());
}
