/*
 * Shows a parameter's value as a picture: a value change picks a frame, and the frame change
 * triggers the repaint that draws it. The constructor loads the strip, attaches the parameter and
 * then reads the container.
 */
#include "gui/widgets/ImgAnim.h"

#include "framework/parameters/Parameter.h"
#include "gui/skin/PlaceholderIcons.h"
#include "gui/skin/Skin.h"

ImgAnim::ImgAnim (const juce::ValueTree& element, Skin& skin) : juce::Component (element["name"].toString())
{
    setTopLeftPosition ((int) element["x"], (int) element["y"]);

    if (! loadImageStrip (element, skin))
        setIcon (this, createIcon (PlaceholderIcons::animation), placeholderSide, placeholderSide);

    // Attached after the strip is loaded, because without an image every proportion ends as frame
    // 0.
    if (auto* manager = skin.getParameterManager())
        attachFromSkinAttribute (element, *manager);

    readContainer (element, *this);
}

ImgAnim::~ImgAnim() = default;

void ImgAnim::parameterValueChanged (Parameter& parameter)
{
    setFrameFromProportion (parameter.getNormalisedValue());
}

void ImgAnim::imageStripChanged()
{
    const auto& frames = getImageStrip();

    if (frames.hasImage())
        setSize (frames.getFrameWidth(), frames.getFrameHeight());

    repaint();
}

void ImgAnim::paint (juce::Graphics& g)
{
    paintFrame (g);
}
