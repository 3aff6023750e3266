#pragma once

#include "gui/theme/GlobalGuiTheme.h"

#include <juce_gui_extra/juce_gui_extra.h>

/** A field for one ARGB colour: eight hexadecimal digits typed into a text
    editor, or picked in a colour selector that a "#" button opens in a
    call-out beside the field. Transparent black stands for "no colour" and
    shows as an empty field with the palette's placeholder colour.

    The call-out owns the selector and may outlive the editor; the editor
    unhooks itself from a selector that is still showing when it goes, so a
    late change message never reaches a deleted editor.

    Message thread only. */
class ColourEditor : public juce::Component,
                     public juce::Button::Listener,
                     public juce::ChangeListener,
                     public juce::TextEditor::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void colourEditorChanged (ColourEditor& editor) = 0;
    };

    /** Accepts up to eight hexadecimal digits and upper-cases them. */
    class ValueFilter : public juce::TextEditor::LengthAndCharacterRestriction
    {
    public:
        ValueFilter();
        juce::String filterNewText (juce::TextEditor& editor, const juce::String& newInput) override;
    };

    static constexpr int defaultWidth = 100;
    static constexpr int defaultHeight = 20;

    explicit ColourEditor (const juce::String& name);
    ~ColourEditor() override;

    /** Listeners hear of a real change, last added first; the text is shown
        again in every case. */
    void setColour (juce::Colour newColour);
    juce::Colour getColour() const noexcept { return colour; }

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** The colour as the field shows it: "FF871D1D", empty for transparent
        black. */
    static juce::String colourText (juce::Colour colour);
    /** The text padded on the right with zeros to eight digits, as ARGB. */
    static juce::Colour parseColourText (const juce::String& text);

    juce::TextEditor& getTextEditor() noexcept { return editor; }
    juce::TextButton& getPickButton() noexcept { return pickButton; }
    /** The selector of the last call-out opened, null once it has closed. */
    juce::ColourSelector* getOpenSelector() const noexcept
    {
        return selectors.isEmpty() ? nullptr : selectors.getLast().getComponent();
    }

    void resized() override;
    void lookAndFeelChanged() override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void textEditorTextChanged (juce::TextEditor&) override {}
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;

private:
    void showColourText();
    void applyText();

    SharedGuiTheme theme;
    juce::TextEditor editor;
    juce::TextButton pickButton { "#" };
    juce::Colour colour;
    juce::Array<Listener*> listeners;
    // Every selector still showing that this field listens to.
    juce::Array<juce::Component::SafePointer<juce::ColourSelector>> selectors;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColourEditor)
};
