#pragma once

/** Has every X client on the display ($DISPLAY) read what the X server sent
    it. JUCE 7.0.5 reads a connection's events when its socket turns
    readable, but any reply it waits for in between (a repaint's completion
    check, a pointer query, a window's geometry) reads every event that came
    before the reply into Xlib's queue, and the socket is then empty: input
    sent through XTest at that moment (a click, a move) is dispatched only
    when the X server next sends that process something, which in a still
    window may be never. A nudge is a client message to the root window, which
    each JUCE connection receives (it watches the root's substructure) and
    ignores; reading it, the connection dispatches what its queue held.
    Keeps its own connection; one test thread. */
class XClientWaker
{
public:
    XClientWaker();
    ~XClientWaker();

    /** Nothing without a display. */
    void wake();

private:
    void* display = nullptr;
    unsigned long messageType = 0;

    XClientWaker (const XClientWaker&) = delete;
    XClientWaker& operator= (const XClientWaker&) = delete;
};
