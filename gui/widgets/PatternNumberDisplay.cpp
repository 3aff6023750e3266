/*
 * Turns an integer note into four frame numbers and shows each as a frame of an image strip, or as
 * text when the digit has no strip. Reading the element, a changed value and a change of
 * enablement all lead to updateDigits, where the frames are derived. The digits are created by the
 * first element read that has a "gfx" child; until then a value is stored and clamped but nothing
 * is drawn.
 */
#include "gui/widgets/PatternNumberDisplay.h"

#include "framework/parameters/NoteNames.h"
#include "gui/fonts/EmbeddedFonts.h"
#include "gui/skin/GuiElementTypes.h"
#include "gui/skin/Skin.h"

namespace
{
// Frames 1 to 10 stand for the digits 0 to 9, so frame 4 gives "3"; frame 0 and all others give an
// empty text.
juce::String digitText (int frame)
{
    return frame >= 1 && frame <= 10 ? juce::String (frame - 1) : juce::String();
}
} // namespace

void PatternNumberDisplay::PatternNumberDisplayDigit::setDigitFrame (int frame)
{
    if (frame == digitFrame)
        return;

    digitFrame = frame;
    setFrameIndex (frame);
    repaint();
}

juce::String PatternNumberDisplay::PatternNumberDisplayDigit::getTextForFrame (int frame) const
{
    return digitText (frame);
}

void PatternNumberDisplay::PatternNumberDisplayDigit::paint (juce::Graphics& g)
{
    if (getImageStrip().hasImage())
    {
        paintFrame (g);
        return;
    }

    g.fillAll (juce::Colour::greyLevel (0.9f));
    g.setColour (juce::Colours::black);
    g.drawRect (getLocalBounds());
    g.setFont (EmbeddedFonts::defaultFont().withHeight (juce::jmax (1.0f, 0.8f * (float) getHeight())));
    g.drawText (getTextForFrame (digitFrame), getLocalBounds(), juce::Justification::centred, false);
}

juce::String PatternNumberDisplay::PatternNumberDisplayFirstDigit::getTextForFrame (int frame) const
{
    return frame == 11 ? juce::String ("P.") : digitText (frame);
}

juce::String PatternNumberDisplay::PatternNumberDisplaySecondDigit::getTextForFrame (int frame) const
{
    // The letters follow the ten digits on the strip, hence the offset of 11: frame 13 picks index
    // 2, "E".
    static const char* const letters[] = { "C", "D", "E", "F", "G", "A", "B", "-" };
    return frame >= 11 && frame <= 18 ? juce::String (letters[frame - 11]) : digitText (frame);
}

juce::String PatternNumberDisplay::PatternNumberDisplayThirdDigit::getTextForFrame (int frame) const
{
    if (frame == 11)
        return "#";

    return frame == 12 ? juce::String ("-") : digitText (frame);
}

juce::String PatternNumberDisplay::PatternNumberDisplayFourthDigit::getTextForFrame (int frame) const
{
    // There is no upper limit here, unlike digitText: note 120 has frame 120 / 12 + 1 = 11 and
    // reads "10".
    return frame > 0 ? juce::String (frame - 1) : juce::String();
}

PatternNumberDisplay::PatternNumberDisplay (const juce::String& name) : juce::Component (name)
{
}

PatternNumberDisplay::~PatternNumberDisplay() = default;

void PatternNumberDisplay::readFromXml (const juce::XmlElement& element, Skin& skin)
{
    GUIController::readFromXml (element, skin);

    if (element.getTagName() != GuiElementTypes::patternNumberDisplay.toString())
        return;

    notePatternMin = element.getIntAttribute ("notePatternMin", 0);
    notePatternMax = element.getIntAttribute ("notePatternMax", 127);
    // The upper limit is raised to the lower one when the two are reversed, since jlimit needs
    // them in order: 60 and 40 clamp everything to 60.
    value = juce::jlimit (notePatternMin, juce::jmax (notePatternMin, notePatternMax), value);

    const auto width = element.getIntAttribute ("width");
    const auto height = element.getIntAttribute ("height");

    // Digits are made once. A later read updates the range and bounds but keeps the existing
    // digits with their images and places.
    if (const auto* graphics = element.getChildByName ("gfx"); graphics != nullptr && digits.isEmpty())
    {
        digits.add (new PatternNumberDisplayFirstDigit());
        digits.add (new PatternNumberDisplaySecondDigit());
        digits.add (new PatternNumberDisplayThirdDigit());
        digits.add (new PatternNumberDisplayFourthDigit());
        const char* const attributes[] = { "firstDigit", "secondDigit", "thirdDigit", "fourthDigit" };
        auto x = 0;

        for (int index = 0; index < digits.size(); ++index)
        {
            auto* digit = digits.getUnchecked (index);
            const auto image = skin.getImage (graphics->getStringAttribute (attributes[index]));

            // Digits without an image share the width equally in whole pixels: a width of 50 gives
            // 12 each and leaves 2 unused. The size must be settled before x advances by it.
            if (image.isValid())
                digit->setImage (image, digit->getFrameCount());
            else
                digit->setSize (width / 4, height);

            digit->setTopLeftPosition (x, 0);
            x += digit->getWidth();
            addAndMakeVisible (digit);
        }
    }

    setBounds (element.getIntAttribute ("left"), element.getIntAttribute ("top"), width, height);
    // New digits start on frame 0, which is blank, so they need this call even when the value did
    // not change.
    updateDigits();
}

void PatternNumberDisplay::parameterValueChanged (Parameter& changed)
{
    setValue (changed.getIntValue());
}

void PatternNumberDisplay::enablementChanged()
{
    updateDigits();
}

void PatternNumberDisplay::setValue (int newValue)
{
    // The comparison uses the clamped value, so moving further beyond a limit that is already
    // shown redraws nothing.
    const auto clamped = juce::jlimit (notePatternMin, juce::jmax (notePatternMin, notePatternMax), newValue);

    if (clamped == value)
        return;

    value = clamped;
    updateDigits();
}

void PatternNumberDisplay::updateDigits()
{
    const auto enabled = isEnabled();
    // Frame 11 of the first digit is "P."; the third takes 11 for "#" and 12 for "-". Note 61
    // gives the fourth 61 / 12 + 1 = 6, drawn as "5".
    const int frames[] = { enabled ? 11 : 0, enabled ? 11 + naturalNoteIndex (value) : 0,
                           enabled ? (isSharpNote (value) ? 11 : 12) : 0, enabled ? value / 12 + 1 : 0 };

    for (int index = 0; index < digits.size(); ++index)
        digits.getUnchecked (index)->setDigitFrame (frames[index]);
}
