/*
 * Opens its own Xlib connection once and interns the message type on it, so that each wake() only
 * has to send one event to the root window.
 */
#include "support/XClientWaker.h"

#include <X11/Xlib.h>

namespace
{
Display* asDisplay (void* display)
{
    return static_cast<Display*> (display);
}
} // namespace

XClientWaker::XClientWaker() : display (XOpenDisplay (nullptr))
{
    if (display != nullptr)
        messageType = XInternAtom (asDisplay (display), "VELMORA_TEST_WAKE", False);
}

XClientWaker::~XClientWaker()
{
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
}

void XClientWaker::wake()
{
    if (display == nullptr)
        return;

    const auto root = DefaultRootWindow (asDisplay (display));
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = root;
    event.xclient.message_type = messageType;
    event.xclient.format = 32;
    XSendEvent (asDisplay (display), root, False, SubstructureNotifyMask, &event);
    // XSendEvent only puts the request in Xlib's output buffer; unflushed, it could wait there.
    XFlush (asDisplay (display));
}
