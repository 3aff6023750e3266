/*
 * Links a juce::Slider to a parameter, either as a normalised 0 to 1 number or as a whole number.
 * parameterAttached records which in integerMode, and the value and frame conversions branch on
 * it. A user's change runs through valueChanged to the parameter, while a change of the parameter
 * comes back through parameterValueChanged and is set silently, so the two do not feed each other.
 * LF reads the thumb image and orientation from the slider, so a change of either alters both
 * layout and drawing.
 */
#include "gui/widgets/ImgSlider.h"

#include "gui/skin/PlaceholderIcons.h"
#include "gui/skin/Skin.h"
#include "gui/widgets/WidgetMouse.h"

#include <cmath>

void ImgSlider::LF::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int, int, float sliderPos, float, float,
                                           const juce::Slider::SliderStyle style, juce::Slider& owner)
{
    // sliderPos is the centre of the thumb, so half its length is taken off to find the edge to
    // draw from: a thumb 20 long at position 50 starts at 40.
    const auto radius = (float) getSliderThumbRadius (owner);

    if (style == juce::Slider::LinearHorizontal)
        g.drawImageAt (slider.thumbImage, (int) (sliderPos - radius), y);
    else if (style == juce::Slider::LinearVertical)
        g.drawImageAt (slider.thumbImage, x, (int) (sliderPos - radius));
}

int ImgSlider::LF::getSliderThumbRadius (juce::Slider&)
{
    return (slider.orientation == horizontal ? slider.thumbImage.getWidth() : slider.thumbImage.getHeight()) / 2;
}

ImgSlider::ImgSlider (const juce::ValueTree& element, Skin& skin) : juce::Slider (element["name"].toString())
{
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setSliderStyle (juce::Slider::LinearVertical);
    setRange (0.0, 1.0);
    setValue (0.0, juce::dontSendNotification);

    setSliderSnapsToMousePosition (! (bool) element["dragOnly"]);
    setThumbImage (skin.getImage (element["thumb"].toString()));

    if (element.hasProperty ("style"))
        setOrientation (parseStyle (element["style"].toString()));

    setTopLeftPosition ((int) element["x"], (int) element["y"]);

    // The skin gives just the track's length; the thickness is the thumb's, which is why image and
    // orientation are set first.
    if (orientation == horizontal)
        setSize ((int) element["w"], thumbImage.getHeight());
    else
        setSize (thumbImage.getWidth(), (int) element["h"]);

    // A missing thumb image has no width or height, which leaves the slider without area; the
    // placeholder icon covers that case.
    if (getWidth() < 1 || getHeight() < 1)
        setIcon (this, WidgetIcon::createIcon (PlaceholderIcons::slider), 60, 60);

    if (skin.getParameterManager() != nullptr)
        attachFromSkinAttribute (element, *skin.getParameterManager());

    setLookAndFeel (&lf);
    readContainer (element, *this);
}

ImgSlider::~ImgSlider()
{
    // lf is a member and is destroyed before the juce::Slider base, which must not be left
    // pointing to it.
    setLookAndFeel (nullptr);
}

int ImgSlider::parseStyle (const juce::String& text)
{
    return text == "Horizontal" ? horizontal : vertical;
}

void ImgSlider::setOrientation (int newOrientation)
{
    orientation = newOrientation == horizontal ? horizontal : vertical;
    setSliderStyle (orientation == horizontal ? juce::Slider::LinearHorizontal : juce::Slider::LinearVertical);
    repaint();
}

void ImgSlider::setThumbImage (const juce::Image& image)
{
    if (image == thumbImage)
        return;

    thumbImage = image;
    // The thumb radius comes from the image, so the slider has to lay out its track again.
    sendLookAndFeelChange();
    repaint();
}

int ImgSlider::getNumFrames()
{
    if (integerMode)
        return (int) (getMaximum() - getMinimum()) + 1;

    return juce::jmax (1, orientation == horizontal ? getWidth() : getHeight());
}

int ImgSlider::getCurrentFrame()
{
    if (integerMode)
        return (int) getValue();

    return juce::roundToInt ((getNumFrames() - 1)
                             * WidgetMouse::proportionInRange (getValue(), getMinimum(), getMaximum()));
}

bool ImgSlider::setCurrentFrame (int frame)
{
    if (integerMode)
    {
        setValue ((double) frame, juce::sendNotificationAsync);
        return true;
    }

    // A track of one pixel has a single frame at proportion 0.
    const auto lastIndex = getNumFrames() - 1;
    // On a track of 101 pixels frame 25 gives 25 / 100 = 0.25, which over a range of 0 to 1 is the
    // value 0.25.
    const auto proportion = lastIndex > 0 ? (double) frame / lastIndex : 0.0;
    setValue (getMinimum() + proportion * (getMaximum() - getMinimum()), juce::sendNotificationAsync);
    return true;
}

bool ImgSlider::acceptsParameter (Parameter* parameter)
{
    return dynamic_cast<FloatParameter*> (parameter) != nullptr || dynamic_cast<IntParameter*> (parameter) != nullptr
           || dynamic_cast<BoolParameter*> (parameter) != nullptr;
}

void ImgSlider::parameterAttached (Parameter& parameter)
{
    if (dynamic_cast<FloatParameter*> (&parameter) != nullptr)
    {
        // The range is left alone here: the constructor's 0 to 1 already suits a normalised value.
        integerMode = false;
    }
    else if (auto* integer = dynamic_cast<IntParameter*> (&parameter))
    {
        WidgetMouse::setIntegerRange (*this, integer->getMinimum(), integer->getMaximum());
        integerMode = true;
    }
    else if (dynamic_cast<BoolParameter*> (&parameter) != nullptr)
    {
        setRange (0.0, 1.0, 1.0);
        integerMode = true;
    }
}

void ImgSlider::parameterValueChanged (Parameter& parameter)
{
    setValue (integerMode ? (double) parameter.getIntValue() : (double) parameter.getNormalisedValue(),
              juce::dontSendNotification);
}

void ImgSlider::paint (juce::Graphics& g)
{
    if (thumbImage.isValid())
        juce::Slider::paint (g);
}

void ImgSlider::mouseDown (const juce::MouseEvent& event)
{
    if (! WidgetMouse::isEditorGesture (event))
        juce::Slider::mouseDown (event);
}

void ImgSlider::mouseDrag (const juce::MouseEvent& event)
{
    if (! WidgetMouse::isEditorGesture (event))
        juce::Slider::mouseDrag (event);
}

void ImgSlider::mouseUp (const juce::MouseEvent& event)
{
    if (! WidgetMouse::isEditorGesture (event))
        juce::Slider::mouseUp (event);
}

void ImgSlider::startedDragging()
{
    beginParameterGesture();
}

void ImgSlider::stoppedDragging()
{
    endParameterGesture();
}

void ImgSlider::valueChanged()
{
    const auto value = getValue();

    // Without a parameter there is nothing to write to, and converting an infinite or NaN value to
    // int below would be undefined.
    if (getNumAttachedParameters() == 0 || ! std::isfinite (value))
        return;

    if (integerMode)
        setParameterIntValue ((int) value);
    else
        getParameter (0)->setNormalisedValue ((float) value, true);

    notifyControllerChanged();
}
