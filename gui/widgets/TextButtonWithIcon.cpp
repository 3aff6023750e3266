/*
 * Draws a button whose icon is a child drawable, picked from six pre-coloured copies by toggle,
 * mouse and enabled state. State changes go through showCopy (pickCopy()), while resized() works
 * out iconBounds and fits the shown copy to them. appliedColours remembers the colour each copy
 * has now, because a recolouring has to name the colour it replaces. shownCopy only points into
 * copies, which owns the drawables.
 */
#include "gui/widgets/TextButtonWithIcon.h"

#include "gui/drawing/DrawingHelpers.h"

#include <cmath>

namespace
{
const juce::Colour opaqueBlack { 0xff000000 };
}

TextButtonWithIcon::TextButtonWithIcon (const juce::String& name) : juce::TextButton (name)
{
    appliedColours.fill (opaqueBlack);
    setWantsKeyboardFocus (false);
}

TextButtonWithIcon::TextButtonWithIcon (const juce::String& name, const juce::Drawable* icon)
    : TextButtonWithIcon (name)
{
    setIcon (icon);
}

TextButtonWithIcon::~TextButtonWithIcon()
{
    if (shownCopy != nullptr)
        removeChildComponent (shownCopy);
}

void TextButtonWithIcon::setIcon (const juce::Drawable* icon)
{
    // Detached and cleared before the loop frees the old copies, so showCopy() never compares
    // against or removes a deleted drawable.
    if (shownCopy != nullptr)
        removeChildComponent (shownCopy);

    shownCopy = nullptr;

    for (auto& copy : copies)
    {
        copy = icon != nullptr ? icon->createCopy() : nullptr;

        // Clicks and hovering over the icon must reach the button itself.
        if (copy != nullptr)
            copy->setInterceptsMouseClicks (false, false);
    }

    // New copies start in black again, so the record is reset before updateIconColours() searches
    // for the old colour.
    appliedColours.fill (opaqueBlack);
    showCopy (pickCopy());
    updateIconColours();
}

void TextButtonWithIcon::updateIconColours()
{
    const auto offColour = findColour (juce::TextButton::textColourOffId);
    const auto onColour = findColour (juce::TextButton::textColourOnId);

    for (int index = 0; index < numCopies; ++index)
    {
        const auto copyIsOn = index == on || index == onOver || index == onDisabled;
        const auto enabled = index != offDisabled && index != onDisabled;
        const auto colour = DrawingHelpers::pickStateColour (copyIsOn, enabled, onColour, offColour);

        if (copies[(size_t) index] != nullptr)
            copies[(size_t) index]->replaceColour (appliedColours[(size_t) index], colour);

        // Recorded even when there is no copy; setIcon() resets the record before it colours new
        // ones.
        appliedColours[(size_t) index] = colour;
    }
}

void TextButtonWithIcon::changeWidthToFitText (int height)
{
    const auto h = height < 0 ? getHeight() : height;
    const auto font = getLookAndFeel().getTextButtonFont (*this, h);
    // At height 20 the icon takes 15, the gaps 13 and 10, and the margin 6, so the button is 44
    // wider than its text, rounded down to whole pixels.
    const auto width = font.getStringWidthFloat (getButtonText()) + (float) (int) (iconWidthFactor * (float) h)
                       + std::ceil (gapFactor * (float) h) + std::ceil (gapFactor * (float) h * 0.75f) + 6.0f;
    setSize ((int) width, h);
}

void TextButtonWithIcon::setIconWidthFactor (float factor)
{
    if (factor == iconWidthFactor)
        return;

    iconWidthFactor = factor;
    resized();
}

void TextButtonWithIcon::setIconSide (IconSide side)
{
    if (side == iconSide)
        return;

    iconSide = side;
    resized();
    repaint();
}

void TextButtonWithIcon::lookAndFeelChanged()
{
    juce::TextButton::lookAndFeelChanged();
    updateIconColours();
}

void TextButtonWithIcon::enablementChanged()
{
    juce::TextButton::enablementChanged();
    showCopy (pickCopy());
}

void TextButtonWithIcon::resized()
{
    const auto height = getHeight();
    // At height 20 and factor 0.75 the icon is 15 wide with top 2; on the left it starts at x 8,
    // on the right of a 100 wide button at 79.
    const auto iconSize = (int) ((float) height * iconWidthFactor);
    const auto top = (height - iconSize) / 2;
    iconBounds = iconSide == IconSide::left ? juce::Rectangle<int> (top + 6, top, iconSize, iconSize)
                                            : juce::Rectangle<int> (getWidth() - iconSize - 6, top, iconSize, iconSize);
    fitShownCopy();
}

void TextButtonWithIcon::parameterValueChanged (Parameter& parameter)
{
    setToggleState (parameter.getBoolValue(), juce::dontSendNotification);
    // A silent toggle sends no state message, so the copy is picked here.
    showCopy (pickCopy());
}

void TextButtonWithIcon::paintButton (juce::Graphics& g, bool over, bool down)
{
    auto& buttonLookAndFeel = getLookAndFeel();
    const auto background = findColour (getToggleState() ? buttonOnColourId : buttonColourId);
    buttonLookAndFeel.drawButtonBackground (g, *this, background, over, down);

    const auto height = getHeight();
    // At height 20 this is 15 + 10 + 6 = 31, which the caption gives up on the icon's side; in a
    // narrower button the text width is held at 0.
    const auto inset =
        (int) ((float) height * iconWidthFactor) + (int) std::ceil ((float) height * gapFactor * 0.75f) + 6;
    auto textArea = getLocalBounds();
    textArea.setWidth (juce::jmax (0, textArea.getWidth() - inset));

    if (iconSide == IconSide::left)
        textArea.setX (textArea.getX() + inset);

    DrawingHelpers::drawButtonCaption (g, *this, textArea, buttonLookAndFeel.getTextButtonFont (*this, height),
                                       iconSide == IconSide::left ? juce::Justification::centredLeft
                                                                  : juce::Justification::centredRight);
}

// Runs for hover and press changes too, so the toggle state may be written unchanged.
void TextButtonWithIcon::buttonStateChanged()
{
    juce::TextButton::buttonStateChanged();
    showCopy (pickCopy());
    setParameterBoolValue (getToggleState());
}

// Disabled wins over the mouse state, and a pressed button shares the copies for hovering.
TextButtonWithIcon::Copy TextButtonWithIcon::pickCopy() const
{
    const auto toggled = getToggleState();

    if (! isEnabled())
        return toggled ? onDisabled : offDisabled;

    if (getState() != buttonNormal)
        return toggled ? onOver : offOver;

    return toggled ? on : off;
}

void TextButtonWithIcon::showCopy (Copy copy)
{
    auto* wanted = copies[(size_t) copy].get();

    if (wanted != shownCopy)
    {
        if (shownCopy != nullptr)
            removeChildComponent (shownCopy);

        shownCopy = wanted;

        if (shownCopy != nullptr)
            addAndMakeVisible (shownCopy);
    }

    // Needed for a newly swapped copy, since resized() fits just the one shown at that time.
    fitShownCopy();
}

void TextButtonWithIcon::fitShownCopy()
{
    if (shownCopy != nullptr)
        shownCopy->setTransformToFit (iconBounds.toFloat(), juce::RectanglePlacement::centred);
}
