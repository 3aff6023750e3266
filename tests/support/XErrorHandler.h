#pragma once

/** Xlib's default error handler ends the process on any X error; a host
    keeps running instead, and only a standalone JUCE application installs
    JUCE's own handler. Tests that show windows call this once first: it
    connects JUCE to the display and installs a handler that ignores errors. */
void installXErrorHandler();
