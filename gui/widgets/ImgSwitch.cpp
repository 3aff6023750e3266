/*
 * Keeps three things in step: the slider's value, the strip frame that shows it and the mouse
 * position along the track. The value leads: updateFrame derives the frame from it after a drag, a
 * parameter change or a change of the enabled state. updateFrameRange works out lowFrame and
 * highFrame, which bound the rotary frames, and updateMapping works out offset and scale, which
 * the two proportion methods use. Both depend on the strip, so imageStripChanged runs them again.
 */
#include "gui/widgets/ImgSwitch.h"

#include "gui/skin/GuiDescriptionText.h"
#include "gui/skin/PlaceholderIcons.h"
#include "gui/skin/Skin.h"
#include "gui/widgets/WidgetMouse.h"

#include <cmath>

ImgSwitch::ImgSwitch (const juce::ValueTree& element, Skin& skin) : juce::Slider (element["name"].toString())
{
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setRange (0.0, 1.0);
    setValue (0.0, juce::dontSendNotification);
    setLookAndFeel (&lf);
    setTopLeftPosition ((int) element["x"], (int) element["y"]);

    if (! loadImageStrip (element, skin))
        setIcon (this, WidgetIcon::createIcon (PlaceholderIcons::imageSwitch), 60, 60);

    if (element.hasProperty ("style"))
    {
        const auto text = element["style"].toString();
        style = text == "Vertical" ? vertical : (text == "Horizontal" ? horizontal : rotary);
        setSliderStyle (style == vertical     ? juce::Slider::LinearVertical
                        : style == horizontal ? juce::Slider::LinearHorizontal
                                              : juce::Slider::RotaryVerticalDrag);
    }

    if (element.hasProperty ("noDrag"))
        noDrag = (bool) element["noDrag"];

    if (element.hasProperty ("imgHasExtraFrame"))
        imgHasExtraFrame = (bool) element["imgHasExtraFrame"];

    if (element.hasProperty ("thumb") && (int) element["thumb"] != thumb)
    {
        thumb = (int) element["thumb"];
        updateMapping();
    }

    if (element.hasProperty ("imgFrames"))
    {
        if (const auto range = GuiDescriptionText::parseRange (element["imgFrames"].toString()); range != writtenFrames)
        {
            writtenFrames = range;
            updateFrameRange();
        }
    }

    if (element.hasProperty ("border"))
    {
        // A part left out reads as 0, so "12" insets the start by 12 and the end by nothing.
        const auto parts = juce::StringArray::fromTokens (element["border"].toString(), ";", {});
        const auto start = parts[0].getIntValue(), end = parts[1].getIntValue();

        if (start != borderStart || end != borderEnd)
        {
            borderStart = start;
            borderEnd = end;
            updateMapping();
        }
    }

    // Needed even when no thumb or border was given: the style read above decides whether the
    // frame's width or its height is the track length.
    updateMapping();

    if (skin.getParameterManager() != nullptr)
        attachFromSkinAttribute (element, *skin.getParameterManager());

    readContainer (element, *this);
}

ImgSwitch::~ImgSwitch()
{
    setLookAndFeel (nullptr);
}

void ImgSwitch::updateMapping()
{
    const auto& shownStrip = getImageStrip();

    if (! shownStrip.hasImage())
        return;

    // With a frame 100 long and insets of 10 and 30 the track is 60, so offset is 0.1 and scale
    // 100 / 60. Proportion 0.1 then gives the minimum and 0.7 the maximum.
    const auto length = (double) (style == horizontal ? shownStrip.getFrameWidth() : shownStrip.getFrameHeight());
    const auto track = length - borderStart - borderEnd;

    // Insets that leave no track would divide by zero or turn the track
    // round; the switch then maps its whole length.
    if (track > 0.0)
    {
        offset = borderStart / length;
        scale = length / track;
    }
    else
    {
        offset = 0.0;
        scale = 1.0;
    }

    // Makes the slider lay itself out again, which also brings a new thumb size into effect.
    sendLookAndFeelChange();
}

void ImgSwitch::updateFrameRange()
{
    const auto frames = getNumFrames();
    const auto last = juce::jmax (0, frames - 1);

    // A range with equal ends, such as the default one, stands for the whole strip.
    if (writtenFrames.getStart() == writtenFrames.getEnd())
    {
        lowFrame = 0;
        highFrame = last;
    }
    else
    {
        // Turns 1-based numbers into indices inside the strip: 3 to 20 on a strip of 10 frames
        // becomes 2 to 9. highFrame is kept from falling below lowFrame.
        lowFrame = writtenFrames.getStart() <= 0 ? 0 : juce::jlimit (0, last, writtenFrames.getStart() - 1);
        highFrame = juce::jmax (lowFrame, juce::jlimit (0, last, writtenFrames.getEnd() - 1));
    }

    updateFrame();
}

int ImgSwitch::frameOfValue (double value) const
{
    const auto proportion =
        WidgetMouse::proportionInRange (juce::jlimit (getMinimum(), getMaximum(), value), getMinimum(), getMaximum());
    return (int) std::round (proportion * (highFrame - lowFrame) + lowFrame);
}

// Rounds to a whole value, as the parameter is an integer. With frames 2 to 10 and values 0 to 4,
// frame 4 lies at 2 / 8 of the span and gives 1; frame 5 gives 1.5, rounded to 2.
double ImgSwitch::valueOfFrame (int frame) const
{
    const auto span = highFrame - lowFrame;
    const auto proportion = span != 0 ? (double) (frame - lowFrame) / span : 0.0;
    return std::round (getMinimum() + proportion * (getMaximum() - getMinimum()));
}

void ImgSwitch::updateFrame()
{
    const auto frames = getNumFrames();
    int frame;

    // The chosen frame range counts for the rotary style alone; the linear styles use the whole
    // strip. With 5 frames, the last of them extra, the enabled switch multiplies by 3 and so ends
    // at index 3, while index 4 is kept for the disabled state.
    if (style == rotary)
        frame = frameOfValue (getValue());
    else if (imgHasExtraFrame && ! isEnabled())
        frame = frames - 1;
    else
        frame = (int) std::round (WidgetMouse::proportionInRange (getValue(), getMinimum(), getMaximum())
                                  * (frames - (imgHasExtraFrame ? 2 : 1)));

    setFrameIndex (frame);
}

double ImgSwitch::proportionOfLengthToValue (double proportion)
{
    // Positions inside the insets fall outside the range before the clamp, so a click there gives
    // the nearer end value.
    const auto value = getMinimum() + (proportion - offset) * scale * (getMaximum() - getMinimum());
    return juce::jlimit (getMinimum(), getMaximum(), value);
}

double ImgSwitch::valueToProportionOfLength (double value)
{
    return WidgetMouse::proportionInRange (value, getMinimum(), getMaximum()) / scale + offset;
}

int ImgSwitch::getPreviousFrame()
{
    if (! isRotaryRange())
        return ImageStripComponent::getPreviousFrame();

    const auto current = getCurrentFrame();
    // Stops at the low end instead of wrapping, and brings a frame above the range straight back
    // to highFrame.
    return current <= lowFrame ? lowFrame : juce::jmin (current - 1, highFrame);
}

int ImgSwitch::getNextFrame()
{
    if (! isRotaryRange())
        return ImageStripComponent::getNextFrame();

    const auto current = getCurrentFrame();

    if (current + 1 < lowFrame)
        return lowFrame;

    return current < highFrame ? current + 1 : highFrame;
}

int ImgSwitch::getPreviousPageFrame()
{
    if (! isRotaryRange())
        return getPreviousFrame();

    // A page is one step of the value, not of the frame, so it can jump several frames when the
    // strip has more frames than there are values. frameOfValue clamps, so paging stops at the
    // ends.
    return frameOfValue (valueOfFrame (getCurrentFrame()) - 1.0);
}

int ImgSwitch::getNextPageFrame()
{
    if (! isRotaryRange())
        return getNextFrame();

    return frameOfValue (valueOfFrame (getCurrentFrame()) + 1.0);
}

void ImgSwitch::imageStripChanged()
{
    if (getImageStrip().hasImage())
        setSize (getImageStrip().getFrameWidth(), getImageStrip().getFrameHeight());

    updateMapping();
    updateFrameRange();
    repaint();
}

void ImgSwitch::frameChanged()
{
    repaint();
}

bool ImgSwitch::acceptsParameter (Parameter* parameter)
{
    return dynamic_cast<IntParameter*> (parameter) != nullptr;
}

void ImgSwitch::parameterAttached (Parameter& parameter)
{
    // The reference cast throws for another type, so this relies on acceptsParameter letting
    // through IntParameter alone.
    const auto& integer = dynamic_cast<IntParameter&> (parameter);
    WidgetMouse::setIntegerRange (*this, integer.getMinimum(), integer.getMaximum());
}

void ImgSwitch::parameterValueChanged (Parameter& parameter)
{
    setValue ((double) parameter.getIntValue(), juce::dontSendNotification);
    // The silent setValue above does not reach valueChanged, so the frame has to be brought up to
    // date here.
    updateFrame();
}

void ImgSwitch::paint (juce::Graphics& g)
{
    paintFrame (g);
}

void ImgSwitch::mouseDown (const juce::MouseEvent& event)
{
    if (! WidgetMouse::isEditorGesture (event))
        juce::Slider::mouseDown (event);
}

void ImgSwitch::mouseDrag (const juce::MouseEvent& event)
{
    if (WidgetMouse::isEditorGesture (event) || (noDrag && style != rotary))
        return;

    juce::Slider::mouseDrag (event);
}

void ImgSwitch::mouseUp (const juce::MouseEvent& event)
{
    if (! WidgetMouse::isEditorGesture (event))
        juce::Slider::mouseUp (event);
}

void ImgSwitch::enablementChanged()
{
    juce::Slider::enablementChanged();

    if (imgHasExtraFrame)
    {
        updateFrame();
        repaint();
    }
}

void ImgSwitch::startedDragging()
{
    beginParameterGesture();
}

void ImgSwitch::stoppedDragging()
{
    endParameterGesture();
}

void ImgSwitch::valueChanged()
{
    // Comes before the parameter check so that the picture follows the value even when nothing is
    // attached.
    updateFrame();
    const auto value = getValue();

    if (getNumAttachedParameters() == 0 || ! std::isfinite (value))
        return;

    setParameterIntValue ((int) value);
    notifyControllerChanged();
}
