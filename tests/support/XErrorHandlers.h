#pragma once

/** Installs X error handlers that report nothing, as a host application
    does: JUCE installs its own only in standalone applications, and
    Xlib's default handler ends the process on the first harmless error
    (an atom a window manager of Xvfb does not know). Call before the first
    window is opened. */
void installQuietXErrorHandlers();
