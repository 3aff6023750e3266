// Xlib's declarations come with JUCE's only when asked; they define macros
// (None, Status, ...) that clash with other headers, so this file holds them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "support/XErrorHandler.h"

#include <juce_gui_basics/juce_gui_basics.h>

void installXErrorHandler()
{
    juce::XWindowSystem::getInstance();
    juce::X11Symbols::getInstance()->xSetErrorHandler ([] (::Display*, XErrorEvent*) { return 0; });
}
