/*
 * Shows an embedded icon as a button, recoloured to the current text colour, and passes the toggle
 * state to and from a boolean parameter.
 */
#include "gui/widgets/ToolbarDrawableButton.h"

#include "gui/drawing/EmbeddedDrawings.h"

ToolbarDrawableButton::ToolbarDrawableButton (const juce::String& name, int iconType)
    : juce::DrawableButton (name, juce::DrawableButton::ImageFitted)
{
    setWantsKeyboardFocus (false);
    setEdgeIndent (1);

    // setImages() copies the drawable, so the local one can go.
    if (const auto icon = EmbeddedDrawings::createIconDrawable (iconType))
        setImages (icon.get());

    // Called directly to give the icon its colour from the start.
    lookAndFeelChanged();
}

ToolbarDrawableButton::~ToolbarDrawableButton() = default;

void ToolbarDrawableButton::lookAndFeelChanged()
{
    juce::DrawableButton::lookAndFeelChanged();
    const auto colour = findColour (juce::DrawableButton::textColourId);

    // replaceColour() finds just the colour the image has now, so iconColour changes only together
    // with the image.
    if (auto* image = getCurrentImage(); image != nullptr && colour != iconColour)
    {
        image->replaceColour (iconColour, colour);
        iconColour = colour;
    }
}

void ToolbarDrawableButton::parameterValueChanged (Parameter& parameter)
{
    setToggleState (parameter.getBoolValue(), juce::dontSendNotification);
}

void ToolbarDrawableButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // A button that doesn't toggle on clicks shows its background just while hovered or pressed; a
    // toggling one always does.
    if (! (getClickingTogglesState() || highlighted || down))
        return;

    const auto colour =
        findColour (getToggleState() ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId);
    getLookAndFeel().drawButtonBackground (g, *this, colour, highlighted, down);
}

void ToolbarDrawableButton::buttonStateChanged()
{
    juce::DrawableButton::buttonStateChanged();
    setParameterBoolValue (getToggleState());
}
