/*
 * Drives the pointer and keyboard through XTest and reads windows back as images, all over one
 * private Xlib connection. The constructor opens it and notes where the pointer is; the destructor
 * moves the pointer back before closing it. Button and key calls end in two shared helpers that,
 * like moveTo, wait for the server before returning. Without a connection, input calls do nothing
 * and queries return zero, empty or their argument unchanged.
 */
#include "support/XTestInput.h"

#include <algorithm>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace
{
Display* asDisplay (void* display)
{
    return static_cast<Display*> (display);
}

/** The contribution of one colour channel's bits to an 8-bit value. */
juce::uint8 channelOf (unsigned long pixel, unsigned long mask)
{
    // An empty mask has no set bit, so the shift loop below would never find one to stop at.
    if (mask == 0)
        return 0;

    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;

    // The channel's largest value, used to scale it to 0..255. With mask 0xF800 the shift is 11
    // and the maximum 31, so pixel 0x8000 gives 16 * 255 / 31 = 131.
    const auto maximum = mask >> shift;
    return (juce::uint8) (((pixel & mask) >> shift) * 255 / maximum);
}
} // namespace

XTestInput::XTestInput()
{
    auto* connection = XOpenDisplay (nullptr);

    if (connection == nullptr)
        return;

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;

    if (! XTestQueryExtension (connection, &eventBase, &errorBase, &major, &minor))
    {
        XCloseDisplay (connection);
        return;
    }

    // Stored only once the extension has answered, so a non-null display also means that XTest can
    // be used.
    display = connection;

    ::Window root = 0, child = 0;
    int x = 0, y = 0, windowX = 0, windowY = 0;
    unsigned int mask = 0;

    if (XQueryPointer (connection, DefaultRootWindow (connection), &root, &child, &x, &y, &windowX, &windowY, &mask))
        pointerAtStart = { x, y };
}

XTestInput::~XTestInput()
{
    if (display == nullptr)
        return;

    // The display may be shared with the tests that follow.
    moveTo (pointerAtStart);
    XCloseDisplay (asDisplay (display));
}

// Searches depth first, children before the window itself, and stops at the first match. Each
// level down lowers levelsBelow by one, to no less than 0: with 2, the window and its children
// cannot match, its grandchildren can.
unsigned long XTestInput::findWindowOfWidth (unsigned long window, int widthPx, int levelsBelow) const
{
    if (display == nullptr || window == 0)
        return 0;

    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    unsigned long found = 0;

    if (XQueryTree (asDisplay (display), window, &root, &parent, &children, &count) != 0)
    {
        for (unsigned int index = 0; index < count && found == 0; ++index)
            found = findWindowOfWidth (children[index], widthPx, std::max (0, levelsBelow - 1));

        // Xlib allocated the child list, so it is released here, after the recursion has finished
        // with it.
        if (children != nullptr)
            XFree (children);
    }

    // A window still above the required depth returns here without its own width being checked.
    if (found != 0 || levelsBelow > 0)
        return found;

    XWindowAttributes attributes {};

    if (XGetWindowAttributes (asDisplay (display), window, &attributes) != 0 && attributes.width == widthPx
        && attributes.map_state == IsViewable)
        return window;

    return 0;
}

juce::Rectangle<int> XTestInput::getWindowArea (unsigned long window) const
{
    XWindowAttributes attributes {};

    // An unknown id also raises an X error, so the empty result is reached only under an error
    // handler that lets the process go on.
    if (display == nullptr || XGetWindowAttributes (asDisplay (display), window, &attributes) == 0)
        return {};

    return { attributes.width, attributes.height };
}

juce::Point<int> XTestInput::toScreen (unsigned long window, juce::Point<int> position) const
{
    if (display == nullptr)
        return position;

    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates (asDisplay (display), window, DefaultRootWindow (asDisplay (display)), position.x, position.y,
                           &x, &y, &child);
    return { x, y };
}

void XTestInput::moveTo (juce::Point<int> screenPosition)
{
    if (display == nullptr)
        return;

    // Screen -1 means the screen the pointer is already on.
    XTestFakeMotionEvent (asDisplay (display), -1, screenPosition.x, screenPosition.y, CurrentTime);
    // XSync waits until the server has processed the request; False keeps events already queued on
    // this connection.
    XSync (asDisplay (display), False);
}

namespace
{
void sendButton (void* display, unsigned int button, bool press)
{
    if (display == nullptr)
        return;

    XTestFakeButtonEvent (asDisplay (display), button, press ? True : False, CurrentTime);
    XSync (asDisplay (display), False);
}

void sendKey (void* display, const char* keySymbolName, bool press)
{
    if (display == nullptr)
        return;

    // The lookup gives a physical key without its modifiers: "a" and "A" normally press the same
    // one, so Shift must be pressed separately. Unknown names and symbols missing from the
    // keyboard map give 0, and nothing is sent.
    const auto code = XKeysymToKeycode (asDisplay (display), XStringToKeysym (keySymbolName));

    if (code == 0)
        return;

    XTestFakeKeyEvent (asDisplay (display), code, press ? True : False, CurrentTime);
    XSync (asDisplay (display), False);
}
} // namespace

void XTestInput::pressLeftButton()
{
    sendButton (display, Button1, true);
}

void XTestInput::releaseLeftButton()
{
    sendButton (display, Button1, false);
}

void XTestInput::pressRightButton()
{
    sendButton (display, Button3, true);
}

void XTestInput::releaseRightButton()
{
    sendButton (display, Button3, false);
}

void XTestInput::pressKey (const char* keySymbolName)
{
    sendKey (display, keySymbolName, true);
}

void XTestInput::releaseKey (const char* keySymbolName)
{
    sendKey (display, keySymbolName, false);
}

void XTestInput::typeKey (const char* keySymbolName)
{
    pressKey (keySymbolName);
    releaseKey (keySymbolName);
}

juce::Image XTestInput::captureScreen() const
{
    return display != nullptr ? capture (DefaultRootWindow (asDisplay (display))) : juce::Image();
}

juce::Image XTestInput::capture (unsigned long window) const
{
    const auto area = getWindowArea (window);

    if (area.isEmpty())
        return {};

    // The server refuses this with an X error when the window is not viewable or reaches past the
    // screen's edge; under a handler that returns, the result is null.
    auto* image = XGetImage (asDisplay (display), window, 0, 0, (unsigned int) area.getWidth(),
                             (unsigned int) area.getHeight(), AllPlanes, ZPixmap);

    if (image == nullptr)
        return {};

    juce::Image result (juce::Image::RGB, area.getWidth(), area.getHeight(), false);

    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto pixel = XGetPixel (image, x, y);
            result.setPixelAt (x, y,
                               juce::Colour (channelOf (pixel, image->red_mask), channelOf (pixel, image->green_mask),
                                             channelOf (pixel, image->blue_mask)));
        }

    // Frees the pixel data along with the structure, so it comes after the last XGetPixel.
    XDestroyImage (image);
    return result;
}
