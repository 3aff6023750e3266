#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The program's text editor: the default font, a small border, colours
    from the look-and-feel's text-editor ids (text 0x0f00a002 at half alpha
    when disabled; background 0x0f00a004 when editable, 0x0f00a005 when
    read-only or disabled) and a read-only look. */
class TextEditorEx : public juce::TextEditor
{
public:
    TextEditorEx();

    /** The current font at that height, for all text and what comes next. */
    void setFontHeight (float height);
    /** Read-only on or off: no caret and no keyboard focus while read-only. */
    void setReadOnlyLook (bool shouldBeReadOnly);
    void updateBackgroundColour();

    void enablementChanged() override;
    void lookAndFeelChanged() override;
};
