#pragma once

#include <juce_graphics/juce_graphics.h>

/** Input and captures through the X server as a user's session makes them:
    the pointer is moved and its button pressed with the XTest extension, so
    the events reach whichever process owns the window under the pointer (a
    plug-in's own message thread too), and windows are read back with
    XGetImage. Windows are X window ids; positions are in pixels of the
    screen or of the given window. Each input has reached the X server when
    its call returns; the receiving client may still hold it in its queue
    (XServerTest's waits nudge it, see XClientWaker). It keeps its own
    connection to $DISPLAY and puts the pointer back where it found it; one
    test thread. */
class XTestInput
{
public:
    XTestInput();
    ~XTestInput();

    /** False without a display or without the XTest extension. */
    bool isAvailable() const noexcept { return display != nullptr; }

    /** The deepest viewable window of the given width in the tree under
        window, at least levelsBelow levels below it (0: itself included); 0
        for none. A host embeds a plug-in's window in windows of its own of
        the same width: this finds the plug-in's once it is there. */
    unsigned long findWindowOfWidth (unsigned long window, int widthPx, int levelsBelow = 0) const;
    /** The window's size; empty for an unknown window. */
    juce::Rectangle<int> getWindowArea (unsigned long window) const;
    /** A point of the window on the screen. */
    juce::Point<int> toScreen (unsigned long window, juce::Point<int> position) const;

    void moveTo (juce::Point<int> screenPosition);
    void pressLeftButton();
    void releaseLeftButton();
    void pressRightButton();
    void releaseRightButton();

    /** A key by its X key symbol's name ("Shift_L", "Down", "Return"),
        wherever the X server sends key events: to the focused window, or to
        the one under the pointer. */
    void pressKey (const char* keySymbolName);
    void releaseKey (const char* keySymbolName);
    void typeKey (const char* keySymbolName);

    /** The window's pixels, opaque; invalid when the window cannot be read. */
    juce::Image capture (unsigned long window) const;
    /** The whole screen, menus and other windows of their own included. */
    juce::Image captureScreen() const;

private:
    void* display = nullptr;
    juce::Point<int> pointerAtStart;

    JUCE_DECLARE_NON_COPYABLE (XTestInput)
};
