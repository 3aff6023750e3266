#pragma once

#include "gui/widgets/GUIController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** A note number 0..127 shown as three cells, letter, sharp sign and octave,
    each from its own image strip (skin element "NoteDisplay": child "size"
    with "width" and "height", child "gfx" with "notes", "tones" and
    "octaves" naming the strips by "resource", "x", "y", "w", "h"), and
    changed by dragging: every 20 pixels upwards raise the note by one.
    Frame 0 of each strip is unlit (disabled, or the dark blink phase);
    cells without a strip draw their text. Message thread only. */
class NoteDisplay : public GUIController, public juce::Component
{
public:
    enum Cell
    {
        letterCell = 0,
        signCell = 1,
        octaveCell = 2
    };

    explicit NoteDisplay (const juce::String& name);
    ~NoteDisplay() override;

    void readFromXml (const juce::XmlElement& element, Skin& skin) override;
    void parameterValueChanged (Parameter& parameter) override;

    /** Clamped to 0..127; with notify, also written to the connected
        parameter (listeners hear of it). */
    void setNote (int newNote, bool notify);
    int getNote() const noexcept { return note; }
    juce::Rectangle<int> getCellBounds (int cell) const { return cells[(size_t) cell]; }
    /** The strip frame a cell shows now. */
    int getCellFrame (int cell) const;

    void blinkStateChanged() override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

private:
    bool isLit() const;

    std::array<juce::Image, 3> strips;
    std::array<juce::Rectangle<int>, 3> cells { { { 0, 0, 10, 16 }, { 0, 0, 10, 16 }, { 0, 0, 10, 16 } } };
    juce::Point<int> cellSize { 10, 16 };
    bool dragging = false;
    double dragStartNote = 0.0;
    double dragStep = 1.0;
    int pixelsPerStep = 20;
    int note = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoteDisplay)
};
