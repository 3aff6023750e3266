#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Cursors that the program draws itself instead of asking JUCE for them.

    On Linux, JUCE 7.0.5 makes its dragging-hand and copying cursors by
    decoding GIF images through its own GIF reader, as soon as such a cursor
    is made, when a display is open; that reader read out of bounds on
    every decode until the build mended it (cmake/patches/juce_GIFLoader.patch).
    The program still never makes those two standard cursors: where it
    means a dragging hand, it shows this one, which decodes nothing.

    Message thread, or a thread that holds the message-thread lock (a skin
    builds its widgets so). Each call makes a new cursor, and with a display a new X
    cursor: a component makes the one it shows once and keeps it, so that
    showing it again finds the cursor already in place. */
namespace Cursors
{
/** An open hand, white with a black outline on a transparent ground,
    draggingHandSide pixels a side. */
juce::Image createDraggingHandImage();

/** The open hand with its hot spot in the palm: over what the mouse grabs
    and drags. */
juce::MouseCursor createDraggingHand();

constexpr int draggingHandSide = 16;
constexpr juce::Point<int> draggingHandHotSpot { 8, 7 };
} // namespace Cursors
