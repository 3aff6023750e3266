#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Makes a look-and-feel JUCE's default one for as long as it lives, and
    restores the previous default after. JUCE resolves every font by name
    through its default look-and-feel, so with a DefaultLookAndFeel here a
    font named "Tahoma" or JUCE's default sans-serif anywhere in the plug-in
    (text editors and labels with their own fonts included) is the embedded
    DejaVu Sans, never a font of the machine. Each plug-in library has JUCE's
    statics of its own, so this reaches no other plug-in. Message thread. */
class ScopedDefaultLookAndFeel
{
public:
    explicit ScopedDefaultLookAndFeel (juce::LookAndFeel& lookAndFeel);
    ~ScopedDefaultLookAndFeel();

private:
    juce::LookAndFeel* previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedDefaultLookAndFeel)
};
