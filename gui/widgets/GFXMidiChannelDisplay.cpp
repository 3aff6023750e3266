/*
 * Turns a slider over 0..1 into a channel picker tied to a parameter. A parameter change enters
 * through parameterValueChanged, which moves the slider silently; a user's drag goes through the
 * slider's own mouse handling to valueChanged, which writes the parameter and then tells the
 * controller listeners. The slider's value is the shared state: both the channel number and the
 * strip frame are worked out from it when painting.
 */
#include "gui/widgets/GFXMidiChannelDisplay.h"

#include "gui/fonts/EmbeddedFonts.h"
#include "gui/widgets/WidgetMouse.h"

#include <cmath>

GFXMidiChannelDisplay::GFXMidiChannelDisplay (const juce::String& name) : juce::Slider (name)
{
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setRange (0.0, 1.0);
    setValue (0.0, juce::dontSendNotification);
}

GFXMidiChannelDisplay::~GFXMidiChannelDisplay() = default;

void GFXMidiChannelDisplay::readFromXml (const juce::XmlElement& element, Skin& skin)
{
    BaseGFXController::readFromXml (element, skin);
    setBounds (getSkinPosition().x, getSkinPosition().y, getSkinSize().x, getSkinSize().y);
    repaint();
}

void GFXMidiChannelDisplay::parameterValueChanged (Parameter& changed)
{
    // Without a notification the slider does not call valueChanged, so a value that came from the
    // parameter is not written back to it.
    setValue (changed.getNormalisedValue(), juce::dontSendNotification);
    repaint();
}

int GFXMidiChannelDisplay::getChannel() const
{
    // Sixteenths map to channels: 0.0 gives 0 (all), 0.5 gives 8 and 1.0 gives 16.
    return juce::roundToInt (getValue() * 16.0);
}

// With 18 frames read, a value of 0.5 gives round(0.5 x 16) + 1 = 9, the frame of channel 8; the +
// 1 skips the disabled frame.
int GFXMidiChannelDisplay::getShownFrame()
{
    if (! isEnabled())
        return 0;

    // A strip shorter than the disabled frame, the all-channels frame and
    // sixteen channel frames shows its last frame for the channels it lacks.
    const auto frame = juce::roundToInt (getValue() * (getNumFramesRead() - 2)) + 1;
    return juce::jlimit (0, juce::jmax (0, getNumFrames() - 1), frame);
}

void GFXMidiChannelDisplay::paint (juce::Graphics& g)
{
    if (getImageStrip().hasImage())
    {
        drawFrame (g, getShownFrame());
        return;
    }

    g.setFont (EmbeddedFonts::defaultFont().withHeight (0.75f * (float) getHeight()));
    // Without its strip it draws on the panel in the palette's text colour.
    g.setColour (isEnabled() ? theme->getColour (ThemeColour::text) : juce::Colour::greyLevel (0.7f));
    g.drawRect (getLocalBounds());
    const auto channel = getChannel();
    g.drawText (channel == 0 ? juce::String ("ALL") : juce::String (channel),
                juce::Rectangle<int> (3, 0, getWidth() - 6, getHeight()), juce::Justification::centred, true);
}

void GFXMidiChannelDisplay::mouseDown (const juce::MouseEvent& event)
{
    // Editor gestures are kept from the slider, so they start no drag and change no value.
    if (! WidgetMouse::isEditorGesture (event))
        juce::Slider::mouseDown (event);
}

void GFXMidiChannelDisplay::mouseDrag (const juce::MouseEvent& event)
{
    if (! WidgetMouse::isEditorGesture (event))
        juce::Slider::mouseDrag (event);
}

void GFXMidiChannelDisplay::mouseUp (const juce::MouseEvent& event)
{
    if (! WidgetMouse::isEditorGesture (event))
        juce::Slider::mouseUp (event);
}

void GFXMidiChannelDisplay::valueChanged()
{
    repaint();
    auto* connected = getParameter();
    const auto value = (float) getValue();

    // A value that is not finite stops here, before it can reach the parameter or the listeners.
    if (connected == nullptr || ! std::isfinite (value))
        return;

    connected->setNormalisedValue (value, true);
    notifyValueChanged();
}

void GFXMidiChannelDisplay::startedDragging()
{
    if (auto* connected = getParameter())
    {
        // The parameter's gesture is opened before the listeners hear of it; stoppedDragging
        // likewise closes it before telling them.
        connected->beginGesture();
        notifyGestureStarted();
    }
}

void GFXMidiChannelDisplay::stoppedDragging()
{
    if (auto* connected = getParameter())
    {
        connected->endGesture();
        notifyGestureEnded();
    }
}
