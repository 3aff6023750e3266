#pragma once

#include "gui/widgets/GUIController.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A line of text drawn cell by cell from a glyph strip of the skin (skin
    element "Display"): the strip is one glyph wide; its upper half holds the
    glyphs of the characters first..last stacked top to bottom, its lower
    half the same glyphs inverted, drawn at the caret. It shows the connected
    parameter's value text and can be edited with the keyboard after a
    click: Return or losing the focus ends the edit (listeners hear of a
    changed text), Escape restores the text the edit started from.
    Characters outside the strip show the nearest glyph.

    The edit state (caret, blinking) is kept by the display itself between
    a direct focus gain and the end of the edit, so it needs no window to
    be tested. Message thread only. */
class GFXDisplay : public GUIController, public juce::Component, public juce::Timer
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void displayTextEdited (GFXDisplay& display) = 0;
    };

    explicit GFXDisplay (const juce::String& name);
    ~GFXDisplay() override;

    void readFromXml (const juce::XmlElement& element, Skin& skin) override;
    void parameterValueChanged (Parameter& parameter) override;

    void setText (const juce::String& text);
    const juce::String& getValueText() const noexcept { return valueText; }
    const juce::String& getShownText() const noexcept { return shownText; }
    void setFontImage (const juce::Image& image);
    void updateFontMetrics();

    /** Whole glyph cells that fit the width; 0 without glyphs. */
    int getCellCount() const;
    int getFirstCharacter() const noexcept { return firstCharacter; }
    int getLastCharacter() const noexcept { return lastCharacter; }
    int getCaretIndex() const noexcept { return caretIndex; }
    int getScroll() const noexcept { return scroll; }
    bool isEditing() const noexcept { return editing; }
    /** The cell drawn with the inverted glyph, -1 for none. */
    int getCaretCell() const;

    void addDisplayListener (Listener* listener);
    void removeDisplayListener (Listener* listener);

    void blinkStateChanged() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void paint (juce::Graphics& g) override;
    void enablementChanged() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void focusGained (juce::Component::FocusChangeType cause) override;
    void focusLost (juce::Component::FocusChangeType cause) override;
    void timerCallback() override;

private:
    void ensureCaretVisible();
    void endEdit();
    void restartCaret();

    juce::Image glyphStrip;
    int glyphWidth = 8;
    int glyphHeight = 0;
    int firstCharacter = 32;
    int lastCharacter = 160;
    int glyphCount = 0;
    bool caretShown = false;
    int caretIndex = 0;
    int scroll = 0;
    bool editing = false;
    juce::Array<Listener*> editListeners;
    juce::String shownText, textAtEditStart, valueText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GFXDisplay)
};

/** A GFXDisplay showing a float parameter's plain value with six
    significant digits; a value whose decimal point would fall in the last
    cell gets a leading blank, so the cells never end on a bare point. */
class GFXDisplayFloat : public GFXDisplay
{
public:
    explicit GFXDisplayFloat (const juce::String& name) : GFXDisplay (name) {}

    void parameterValueChanged (Parameter& parameter) override;
};
