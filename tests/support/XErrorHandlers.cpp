/*
 * Swaps Xlib's process-wide protocol error handler for one that does nothing.
 */
#include "support/XErrorHandlers.h"

#include <X11/Xlib.h>

namespace
{
int ignoreError (Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

void installQuietXErrorHandlers()
{
    XSetErrorHandler (ignoreError);
}
