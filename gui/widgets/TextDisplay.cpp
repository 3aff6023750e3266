/*
 * Paints one line of text in up to three layers: rounded background, shadow text, then the text or
 * its placeholder. The skin constructor builds on the plain one, overriding its defaults with the
 * attributes the element has, then attaches the parameter and hands the element to
 * readContainer(). Later changes arrive through the setters, with parameter changes passing
 * through setText(), and lead to a repaint where they show.
 */
#include "gui/widgets/TextDisplay.h"

#include "gui/drawing/DrawingHelpers.h"
#include "gui/fonts/EmbeddedFonts.h"
#include "gui/skin/GuiDescriptionText.h"
#include "gui/skin/Skin.h"

namespace
{
constexpr float defaultFontHeight = 13.0f;
}

TextDisplay::TextDisplay (const juce::String& name, const juce::String& initialText)
    : juce::Component (name), text (initialText), font (EmbeddedFonts::defaultFont().withHeight (defaultFontHeight))
{
    setColour (backgroundColourId, juce::Colours::transparentBlack);
    setColour (textColourId, juce::Colours::black);
    setColour (shadowColourId, juce::Colours::transparentBlack);
}

TextDisplay::TextDisplay (const juce::ValueTree& element, Skin& skin)
    : TextDisplay (element["name"].toString(), juce::String())
{
    setTopLeftPosition ((int) element["x"], (int) element["y"]);
    setSize ((int) element["w"], (int) element["h"]);

    // If either side is missing or below 1, both are replaced: 200 by 0 becomes 150 by 30.
    if (getWidth() < 1 || getHeight() < 1)
        setSize (150, 30);

    setPlaceholder (element["placeholder"].toString());
    // An empty attribute that is present gives an empty shadow; the default row is for a missing
    // one.
    shadowText = element.hasProperty ("shadow") ? element["shadow"].toString() : defaultShadowText();

    if (element.hasProperty ("justification"))
        setJustification (GuiDescriptionText::parseJustification (element["justification"].toString()));

    // Missing font attributes fall back to Tahoma at height 13; without a font element the
    // embedded default stays.
    if (const auto fontElement = element.getChildWithName ("font"); fontElement.isValid())
    {
        auto skinFont = skin.getTypeface (fontElement.getProperty ("name", "Tahoma").toString());
        skinFont.setHeight ((float) (double) fontElement.getProperty ("height", defaultFontHeight));

        if (fontElement.hasProperty ("kerning"))
            skinFont.setExtraKerningFactor ((float) (double) fontElement["kerning"]);

        setFont (skinFont);
    }

    const std::pair<const char*, int> colours[] = { { "txtCol", textColourId },
                                                    { "bkgCol", backgroundColourId },
                                                    { "shdCol", shadowColourId } };

    // Colours without an attribute keep the defaults of the other constructor: black text, with
    // background and shadow transparent and so not painted.
    for (const auto& [attribute, id] : colours)
        if (element.hasProperty (attribute))
            setColour (id, GuiDescriptionText::parseColour (element[attribute].toString()));

    if (skin.getParameterManager() != nullptr)
        attachFromSkinAttribute (element, *skin.getParameterManager());

    readContainer (element, *this);
}

TextDisplay::~TextDisplay() = default;

juce::String TextDisplay::defaultShadowText()
{
    // Built from the code point, so the result doesn't depend on the encoding of the source file.
    return juce::String::repeatedString (juce::String::charToString ((juce::juce_wchar) 0xa5), 200);
}

void TextDisplay::setText (const juce::String& newText)
{
    if (newText == text)
        return;

    text = newText;
    repaint();
}

void TextDisplay::setPlaceholder (const juce::String& newPlaceholder)
{
    if (newPlaceholder == placeholder)
        return;

    placeholder = newPlaceholder;

    if (text.isEmpty())
        repaint();
}

void TextDisplay::setFont (const juce::Font& newFont)
{
    if (newFont == font)
        return;

    font = newFont;
    repaint();
}

void TextDisplay::setJustification (int newJustification)
{
    if (newJustification == justification)
        return;

    justification = newJustification;
    repaint();
}

void TextDisplay::parameterValueChanged (Parameter& parameter)
{
    setText (parameter.getDisplayText());
}

juce::Rectangle<float> TextDisplay::getTextArea()
{
    return getLocalBounds().toFloat();
}

void TextDisplay::paint (juce::Graphics& g)
{
    const auto background = findColour (backgroundColourId);

    if (! background.isTransparent())
    {
        g.setColour (background);
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 3.5f);
    }

    // The inset applies left and right only, and inside getTextArea(), so an override that narrows
    // the area keeps it.
    const auto area =
        background.isTransparent() ? getTextArea() : getTextArea().reduced ((float) DrawingHelpers::boxTextInset, 0.0f);
    g.setFont (font);

    // Drawn first with the same font, area and justification as the text, which then lands on top
    // of it. With the ellipsis flag off, a row too long for the area is just cut off.
    if (const auto shadow = findColour (shadowColourId); ! shadow.isTransparent())
    {
        g.setColour (shadow);
        g.drawText (shadowText, area, juce::Justification (justification), false);
    }

    g.setColour (findColour (textColourId));
    g.drawText (text.isEmpty() ? placeholder : text, area, juce::Justification (justification), false);
}

void TextDisplay::colourChanged()
{
    repaint();
}
