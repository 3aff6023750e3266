/*
 * Keeps three things in step: the button's toggle state, the bound parameter and a tick drawing
 * laid over the painted box. A click reaches the parameter through buttonStateChanged, and a
 * parameter change comes back through parameterValueChanged; both end in updateTick. The box and
 * text are painted, while the tick is a child component.
 */
#include "gui/widgets/CheckBox.h"

#include "gui/drawing/DrawingHelpers.h"
#include "gui/drawing/EmbeddedDrawings.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"

CheckBox::CheckBox (const juce::String& name) : juce::TextButton (name)
{
    tick = EmbeddedDrawings::create (EmbeddedDrawings::Drawing::checkMark);

    if (tick != nullptr)
    {
        // The tick lies on top of the button, so clicks must pass through it to toggle the box.
        tick->setInterceptsMouseClicks (false, false);
        tick->setMouseClickGrabsKeyboardFocus (false);
        addChildComponent (tick.get());
    }

    setClickingTogglesState (true);
    setWantsKeyboardFocus (false);
    updateTick();
}

CheckBox::~CheckBox()
{
    if (tick != nullptr)
        removeChildComponent (tick.get());
}

void CheckBox::updateTick()
{
    if (tick == nullptr)
        return;

    tick->setAlpha (isEnabled() ? 1.0f : 0.5f);
    tick->setVisible (getToggleState());
}

void CheckBox::resized()
{
    // At height 20 the tick gets 14 pixels from 3 to 17, one inside the painted box that spans 2
    // to 18. Below 7 the side is 0, never negative.
    const auto side = getHeight() < 7 ? 0 : getHeight() - 6;

    if (tick != nullptr)
        tick->setTransformToFit (juce::Rectangle<int> (3, 3, side, side).toFloat(), juce::RectanglePlacement::centred);
}

void CheckBox::enablementChanged()
{
    juce::TextButton::enablementChanged();
    updateTick();
}

void CheckBox::parameterValueChanged (Parameter& parameter)
{
    setToggleState (parameter.getBoolValue(), juce::dontSendNotification);
    updateTick();
}

void CheckBox::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    auto& look = getLookAndFeel();
    const auto side = juce::jmax (getHeight() - 4, 0);

    const juce::Rectangle<int> box (2, 2, side, side);

    if (auto* programLook = dynamic_cast<DefaultLookAndFeel*> (&look))
        programLook->drawButtonBackgroundIn (g, box, *this, findColour (boxColourId), highlighted, down);
    else
        DrawingHelpers::fillRoundedRectangle (g, box, findColour (boxColourId), 4.0f);

    if (getButtonText().isEmpty())
        return;

    const auto textColour = findColour (juce::Label::textColourId);
    g.setColour (textColour.withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));
    // The text-button font for the button's own height: asked for height 0
    // it would be no font at all.
    g.setFont (look.getTextButtonFont (*this, getHeight()));
    // At height 20 the text starts at 24, six pixels right of the box.
    const auto indent = (int) ((float) getHeight() * 1.2f);
    g.drawText (getButtonText(), indent, 0, juce::jmax (getWidth() - indent, 0), getHeight(),
                juce::Justification::centredLeft, false);
}

void CheckBox::buttonStateChanged()
{
    setParameterBoolValue (getToggleState());
    updateTick();
}
