/*
 * Scrolls a label up through the component by timer steps and passes mouse presses to the
 * registered functions. resized sizes the label and parks it below the lower edge; start parks it
 * there again, so scrolling does not resume where stop left it.
 */
#include "gui/widgets/CreditsText.h"

CreditsText::CreditsText (const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    numberOfLines = juce::StringArray::fromLines (text).size();
    label.setColour (juce::Label::backgroundColourId, juce::Colours::black);
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setFont (juce::Font ("Tahoma", 13.0f, juce::Font::plain));
    label.setJustificationType (juce::Justification::centredTop);
    label.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);
}

CreditsText::~CreditsText()
{
    stopTimer();
}

void CreditsText::start()
{
    label.setTopLeftPosition (0, getHeight() + restartGap);
    startTimer (stepIntervalMs);
}

void CreditsText::stop()
{
    stopTimer();
}

void CreditsText::step()
{
    label.setTopLeftPosition (label.getX(), label.getY() - 1);

    // In a height of 200, a text 260 high starts at 205 and wraps on the 466th step, at y -261.
    if (label.getBottom() < 0)
        label.setTopLeftPosition (label.getX(), getHeight() + restartGap);
}

void CreditsText::addClickListener (std::function<void (const juce::MouseEvent&)> listener)
{
    clickListeners.push_back (std::move (listener));
}

void CreditsText::resized()
{
    const auto textHeight = juce::jmax (0, (int) ((float) numberOfLines * label.getFont().getHeight()));
    label.setBounds (0, getHeight() + restartGap, getWidth(), textHeight);
}

void CreditsText::mouseDown (const juce::MouseEvent& event)
{
    // The test comes before the decrement, so an empty list ends the unsigned count at once.
    for (auto i = clickListeners.size(); i-- > 0;)
        if (clickListeners[i])
            clickListeners[i](event);
}
