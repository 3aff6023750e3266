// Xlib's declarations come with JUCE's only when asked; they define macros
// (None, Status, ...) that clash with other headers, so this file holds them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "support/XErrorHandler.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>

namespace
{
// JUCE opens the X libraries itself and closes them when it shuts down. What
// they allocated for the display connection is then held only by unmapped
// globals, and the leak checker of an instrumented run reports it as lost.
// Opened once more, never to be unloaded, they keep it reachable.
void keepXLibrariesLoaded()
{
    for (const auto* name :
         { "libX11.so.6", "libXext.so.6", "libXcursor.so.1", "libXinerama.so.1", "libXrender.so.1", "libXrandr.so.2" })
        dlopen (name, RTLD_LAZY | RTLD_NODELETE);
}
} // namespace

void installXErrorHandler()
{
    static const bool librariesKept = (keepXLibrariesLoaded(), true);
    juce::ignoreUnused (librariesKept);
    juce::XWindowSystem::getInstance();
    juce::X11Symbols::getInstance()->xSetErrorHandler ([] (::Display*, XErrorEvent*) { return 0; });
}
