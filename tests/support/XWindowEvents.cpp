// Xlib's declarations come with JUCE's only when asked; they define macros
// (None, Status, ...) that clash with other headers, so this file holds them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "support/XWindowEvents.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <juce_events/native/juce_linux_EventLoopInternal.h>

void resizeWindowAndHandleXEventsNow (unsigned long window, int widthPx, int heightPx)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* x = juce::X11Symbols::getInstance();

    x->xResizeWindow (display, (::Window) window, (unsigned int) widthPx, (unsigned int) heightPx);
    // The reply comes after the events of the resize, which Xlib queues.
    x->xSync (display, False);
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (x->xConnectionNumber (display));
}
