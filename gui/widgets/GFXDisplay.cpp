/*
 * Shows a text in cells cut from a glyph image, or in the default font without one, and lets the
 * user edit it in place. A mouse press takes the keyboard focus, gaining it directly starts the
 * edit, keyPressed() changes the text, and return, escape or losing the focus end it in endEdit(),
 * which tells the listeners if the text differs. The value text is kept apart from the shown text,
 * which blinking blanks. Caret index and scroll belong together: after moving the caret,
 * ensureCaretVisible() has to run.
 */
#include "gui/widgets/GFXDisplay.h"

#include "gui/fonts/EmbeddedFonts.h"
#include "gui/skin/GuiDescriptionText.h"
#include "gui/skin/Skin.h"

namespace
{
constexpr int idleIntervalMs = 250;
constexpr int editingIntervalMs = 500;
} // namespace

GFXDisplay::GFXDisplay (const juce::String& name) : juce::Component (name)
{
    setOpaque (true);
    setWantsKeyboardFocus (false);
    startTimer (idleIntervalMs);
}

GFXDisplay::~GFXDisplay()
{
    stopTimer();
}

void GFXDisplay::readFromXml (const juce::XmlElement& element, Skin& skin)
{
    GUIController::readFromXml (element, skin);
    setText (element.getStringAttribute ("name"));
    setColour (juce::CaretComponent::caretColourId,
               GuiDescriptionText::parseColour (element.getStringAttribute ("caretColour", "0")));
    setColour (juce::TextEditor::backgroundColourId,
               GuiDescriptionText::parseColour (element.getStringAttribute ("backgroundColour", "0")));

    // JUCE gives no keyboard focus to a disabled child component, so a press on it starts no edit.
    if (element.getStringAttribute ("readonly", "no") == "yes")
        setEnabled (false);

    setBounds (element.getIntAttribute ("x"), element.getIntAttribute ("y"), element.getIntAttribute ("w"),
               element.getIntAttribute ("h"));

    for (const auto* graphics : element.getChildWithTagNameIterator ("gfx"))
    {
        if (const auto image = skin.getImage (graphics->getStringAttribute ("resource")); image.isValid())
            setFontImage (image);

        glyphHeight = graphics->getIntAttribute ("fontHeight");
        const auto first = graphics->getStringAttribute ("firstASCII", " ");
        firstCharacter = first.isEmpty() ? 0 : (int) first[0];
    }

    // Needs the strip, the glyph height and the first character together, so it runs after the
    // loop.
    updateFontMetrics();
}

void GFXDisplay::parameterValueChanged (Parameter& changed)
{
    setText (changed.getValueText());
}

void GFXDisplay::setText (const juce::String& text)
{
    // Setting both texts brings back one that the blink had blanked. The caret index is left
    // alone; keyPressed() moves it and restartCaret() clamps it.
    valueText = text;
    shownText = text;
    repaint();
}

void GFXDisplay::setFontImage (const juce::Image& image)
{
    glyphStrip = image;
}

void GFXDisplay::updateFontMetrics()
{
    if (! glyphStrip.isValid())
        return;

    glyphWidth = glyphStrip.getWidth();

    // The strip holds its glyphs twice, plain ones above those for the caret cell: 1536 pixels at
    // glyph height 8 make 1536 / 16 = 96 glyphs, so from 32 the last is 127.
    if (glyphHeight <= 0)
        lastCharacter = firstCharacter;
    else
        lastCharacter = firstCharacter + glyphStrip.getHeight() / (glyphHeight * 2) - 1;

    glyphCount = lastCharacter - firstCharacter + 1;
    repaint();
}

int GFXDisplay::getCellCount() const
{
    return glyphWidth > 0 ? getWidth() / glyphWidth : 0;
}

int GFXDisplay::getCaretCell() const
{
    // The caret sits in the cell of its character on screen: its index in
    // the text less the characters scrolled out on the left.
    return editing && caretShown ? caretIndex - scroll : -1;
}

void GFXDisplay::addDisplayListener (Listener* listener)
{
    if (listener != nullptr)
        editListeners.addIfNotAlreadyThere (listener);
}

void GFXDisplay::removeDisplayListener (Listener* listener)
{
    editListeners.removeFirstMatchingValue (listener);
}

void GFXDisplay::blinkStateChanged()
{
    shownText = isBlinking() && isBlinkPhaseDark() ? juce::String() : valueText;
    repaint();
}

void GFXDisplay::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::TextEditor::backgroundColourId));

    if (! glyphStrip.isValid())
    {
        g.setColour (juce::Colours::black);
        g.setFont (EmbeddedFonts::defaultFont());
        g.drawText (shownText, getLocalBounds(), juce::Justification::centredLeft, true);
        return;
    }

    if (glyphWidth <= 0 || glyphHeight <= 0)
        return;

    const auto cells = getCellCount();
    const auto leftover = getWidth() % glyphWidth;
    const auto caretCell = getCaretCell();
    const auto y = (getHeight() - glyphHeight) / 2;

    for (int cell = 0; cell < cells; ++cell)
    {
        const auto index = scroll + cell;
        // Cells past the end of the text are drawn as spaces, which also gives a caret behind the
        // last character a cell.
        const auto character = index < shownText.length() ? (int) shownText[index] : (int) ' ';
        const auto code = juce::jlimit (firstCharacter, lastCharacter, character);
        // With 96 glyphs of height 8 starting at 32, character 65 is read from (65 - 32) x 8 =
        // 264, and in the caret cell from 768 further down.
        auto sourceY = (code - firstCharacter) * glyphHeight;

        if (cell == caretCell)
            sourceY += glyphCount * glyphHeight;

        g.drawImage (glyphStrip, leftover / 2 + cell * glyphWidth, y, glyphWidth, glyphHeight, 0, sourceY, glyphWidth,
                     glyphHeight);
    }
}

void GFXDisplay::enablementChanged()
{
    repaint();
}

void GFXDisplay::mouseDown (const juce::MouseEvent&)
{
    // Focus is wanted only from a press until endEdit(), so that tabbing passes the display by.
    setWantsKeyboardFocus (true);
    grabKeyboardFocus();
}

void GFXDisplay::focusGained (juce::Component::FocusChangeType cause)
{
    if (cause == juce::Component::focusChangedDirectly)
    {
        scroll = 0;
        caretIndex = valueText.length();
        caretShown = true;
        editing = true;
        ensureCaretVisible();
        startTimer (editingIntervalMs);
        textAtEditStart = valueText;
        grabKeyboardFocus();
    }
    else
    {
        moveKeyboardFocusToSibling (true);
    }

    repaint();
}

void GFXDisplay::focusLost (juce::Component::FocusChangeType)
{
    endEdit();
}

void GFXDisplay::endEdit()
{
    const auto wasEditing = editing;
    // Cleared before the focus is given away, because that calls focusLost() and so enters here
    // again; the inner call must find the edit over, or the listeners would be told twice.
    editing = false;
    caretIndex = 0;
    scroll = 0;
    ensureCaretVisible();
    stopTimer();
    setWantsKeyboardFocus (false);

    if (hasKeyboardFocus (true))
        giveAwayKeyboardFocus();

    if (wasEditing && valueText != textAtEditStart)
    {
        for (int index = editListeners.size(); --index >= 0;)
        {
            // A listener may remove itself or others while being told, so the index is pulled back
            // into the list: if two of three go during the first call, the next index 1 becomes 0.
            index = juce::jmin (index, editListeners.size() - 1);

            if (index < 0)
                break;

            editListeners.getUnchecked (index)->displayTextEdited (*this);
        }
    }

    repaint();
}

void GFXDisplay::restartCaret()
{
    // Lets keyPressed() move the caret without checking the ends: left at 0 gives -1, which
    // becomes 0 again.
    caretIndex = juce::jlimit (0, shownText.length(), caretIndex);
    ensureCaretVisible();
    // Restarting the timer keeps the caret lit for a full interval after each key.
    startTimer (editingIntervalMs);
    caretShown = true;
    repaint();
}

bool GFXDisplay::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::returnKey)
    {
        endEdit();
        return true;
    }

    if (key == juce::KeyPress::escapeKey)
    {
        // Restored before endEdit() compares the texts, so a cancelled edit is not reported.
        setText (textAtEditStart);
        endEdit();
        return true;
    }

    const auto text = shownText;
    const auto code = key.getKeyCode();

    if (key == juce::KeyPress::backspaceKey)
    {
        if (caretIndex > 0)
        {
            setText (text.substring (0, caretIndex - 1) + text.substring (caretIndex));
            --caretIndex;
        }
    }
    else if (key == juce::KeyPress::deleteKey)
        setText (text.substring (0, caretIndex) + text.substring (caretIndex + 1));
    else if (key == juce::KeyPress::homeKey)
        caretIndex = 0;
    else if (key == juce::KeyPress::endKey)
        caretIndex = text.length();
    else if (key == juce::KeyPress::leftKey)
        --caretIndex;
    else if (key == juce::KeyPress::rightKey)
        ++caretIndex;
    else if (code >= firstCharacter && code <= lastCharacter && key.getTextCharacter() != 0)
    {
        setText (text.substring (0, caretIndex) + juce::String::charToString (key.getTextCharacter())
                 + text.substring (caretIndex));
        ++caretIndex;
    }

    restartCaret();
    return true;
}

void GFXDisplay::ensureCaretVisible()
{
    const auto cells = getCellCount();

    // Scrolls once the caret reaches the last cell. With 10 cells, a caret at 12 behind the last
    // character gives scroll 3 and sits in cell 9; inside a longer text it gives 4 and cell 8,
    // keeping the next character in view.
    if (caretIndex >= cells + scroll - 1)
        scroll = caretIndex + (caretIndex < shownText.length() ? 1 : 0) - cells + 1;

    // Going left, one character before the caret stays visible: caret 5 with scroll 5 gives scroll
    // 4.
    if (scroll >= caretIndex)
        scroll = caretIndex > 0 ? caretIndex - 1 : 0;

    scroll = juce::jmax (0, scroll);
}

void GFXDisplay::timerCallback()
{
    if (! editing)
        return;

    caretShown = ! caretShown;
    repaint();
}

void GFXDisplayFloat::parameterValueChanged (Parameter& changed)
{
    auto text = juce::String::formatted ("%g", (double) changed.getValue());
    const auto cells = getCellCount();

    // Keeps a bare decimal point out of the last visible cell: in 4 cells, 123.45 would read
    // "123.", but with the space in front it reads " 123".
    if (cells > 0 && text.length() >= cells && text[cells - 1] == '.')
        text = " " + text;

    setText (text);
}
