/*
 * Takes the default button font and the embedded label font and replaces only their height with
 * the class's textHeight.
 */
#include "gui/dialogs/DialogLookAndFeels.h"

#include "gui/fonts/EmbeddedFonts.h"

juce::Font DialogButtonLF::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    return DefaultLookAndFeel::getTextButtonFont (button, buttonHeight).withHeight (textHeight);
}

juce::Font DialogLabelLF::getLabelFont (juce::Label&)
{
    return EmbeddedFonts::labelFont().withHeight (textHeight);
}
