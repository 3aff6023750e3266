#pragma once

/** Resizes an X window through JUCE's own connection to the display, as a
    plug-in resizes the window it shows inside a host's, and has JUCE read
    and handle what the X server answered now, outside the message loop: a
    message that handling posts is left for the loop's next turn, so that a
    test can delete a window in between. Message thread. */
void resizeWindowAndHandleXEventsNow (unsigned long window, int widthPx, int heightPx);
