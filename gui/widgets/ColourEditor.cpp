/*
 * Keeps one colour in step with a text field and any open selectors. Typed text passes the filter
 * and is applied on Return or when focus is lost; a selector's change message takes its current
 * colour. Both routes end in setColour, which rewrites the text in its full form and then tells
 * the listeners. Escape only restores the text of the stored colour.
 */
#include "gui/widgets/ColourEditor.h"

namespace
{
constexpr int digitCount = 8;
const juce::Colour placeholderGrey (0xFF808080);
} // namespace

ColourEditor::ValueFilter::ValueFilter() : LengthAndCharacterRestriction (digitCount, "0123456789abcdefABCDEF")
{
}

juce::String ColourEditor::ValueFilter::filterNewText (juce::TextEditor& textEditor, const juce::String& newInput)
{
    return LengthAndCharacterRestriction::filterNewText (textEditor, newInput).toUpperCase();
}

ColourEditor::ColourEditor (const juce::String& name) : juce::Component (name)
{
    editor.addListener (this);
    editor.setSelectAllWhenFocused (true);
    // The editor takes ownership of the filter.
    editor.setInputFilter (new ValueFilter(), true);
    editor.setTextToShowWhenEmpty ("AARRBBGG", theme->getColour (ThemeColour::placeholderText));

    addAndMakeVisible (editor);
    addAndMakeVisible (pickButton);
    pickButton.addListener (this);
    setSize (defaultWidth, defaultHeight);
}

ColourEditor::~ColourEditor()
{
    // The call-out owns the selector and outlives a field deleted while it
    // shows; its change messages must stop reaching this object.
    for (auto& open : selectors)
        if (open != nullptr)
            open->removeChangeListener (this);
}

juce::String ColourEditor::colourText (juce::Colour colourToShow)
{
    if (colourToShow == juce::Colour())
        return {};

    // Leading zeros are missing from the hex string, so 0x0012AB34 comes out as "12ab34" and is
    // padded back to "0012AB34".
    return juce::String::toHexString ((int) colourToShow.getARGB()).paddedLeft ('0', digitCount).toUpperCase();
}

juce::Colour ColourEditor::parseColourText (const juce::String& text)
{
    // Short input fills from the alpha end: "FF8" becomes FF800000. A cleared field becomes all
    // zeros, which is the "no colour" value.
    return juce::Colour ((juce::uint32) text.paddedRight ('0', digitCount).getHexValue32());
}

void ColourEditor::setColour (juce::Colour newColour)
{
    const auto changed = newColour != colour;
    colour = newColour;
    // The text is shown before the listeners hear: one of them may delete
    // this field, and nothing here is touched after that.
    showColourText();

    if (! changed)
        return;

    const juce::Component::SafePointer<ColourEditor> alive (this);

    // A listener may remove itself or others during the call. Walking backwards with the size
    // checked again keeps the index in range.
    for (int index = listeners.size(); --index >= 0;)
    {
        if (index < listeners.size())
            listeners.getUnchecked (index)->colourEditorChanged (*this);

        // The list is a member too, so the loop must end at once when a listener has deleted this
        // field.
        if (alive == nullptr)
            return;
    }
}

void ColourEditor::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void ColourEditor::removeListener (Listener* listener)
{
    listeners.removeFirstMatchingValue (listener);
}

void ColourEditor::showColourText()
{
    editor.setText (colourText (colour), juce::dontSendNotification);
}

void ColourEditor::applyText()
{
    // Return followed by a focus loss applies the same text twice; the second time finds no change
    // and stays silent.
    setColour (parseColourText (editor.getText()));
}

void ColourEditor::lookAndFeelChanged()
{
    // The palette changed: the hint takes the new one's colour.
    editor.setTextToShowWhenEmpty (editor.getTextToShowWhenEmpty(), theme->getColour (ThemeColour::placeholderText));
}

void ColourEditor::resized()
{
    const auto area = getLocalBounds();
    const auto buttonWidth = juce::jmin (area.getWidth(), 20);
    pickButton.setBounds (area.getRight() - buttonWidth, area.getY(), buttonWidth, area.getHeight());
    // At width 100 the button takes 20 and the editor 79, leaving a one pixel gap. At 20 or less
    // the button takes everything.
    const auto editorWidth = area.getWidth() - buttonWidth > 0 ? area.getWidth() - buttonWidth - 1 : 0;
    editor.setBounds (area.getX(), area.getY(), editorWidth, area.getHeight());
}

void ColourEditor::buttonClicked (juce::Button* button)
{
    if (button != &pickButton)
        return;

    auto picker = std::make_unique<juce::ColourSelector> (
        juce::ColourSelector::showAlphaChannel | juce::ColourSelector::showColourAtTop
            | juce::ColourSelector::showSliders | juce::ColourSelector::showColourspace,
        4, 7);
    picker->setName ("background");
    picker->setCurrentColour (colour == juce::Colour() ? placeholderGrey : colour, juce::dontSendNotification);
    picker->setColour (juce::ColourSelector::backgroundColourId, juce::Colour());
    picker->setSize (300, 400);
    picker->addChangeListener (this);
    selectors.removeIf ([] (const auto& open) { return open == nullptr; });
    // Recorded before the move below gives the selector away; the safe pointer turns null when the
    // call-out deletes it.
    selectors.add (picker.get());

    // Without a parent component the call-out goes on the desktop, so the area is in screen
    // coordinates.
    juce::CallOutBox::launchAsynchronously (std::move (picker), getScreenBounds(), nullptr);
}

void ColourEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (auto* changed = dynamic_cast<juce::ColourSelector*> (source))
        setColour (changed->getCurrentColour());
}

void ColourEditor::textEditorReturnKeyPressed (juce::TextEditor&)
{
    applyText();
}

void ColourEditor::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    showColourText();
}

void ColourEditor::textEditorFocusLost (juce::TextEditor&)
{
    applyText();
}
