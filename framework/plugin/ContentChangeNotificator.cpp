/*
 * Flags raised content types and passes them to the callback in one asynchronous update.
 */
#include "framework/plugin/ContentChangeNotificator.h"

void ContentChangeNotificator::raise (ContentTypeId type)
{
    if (type.number() < 0 || type.number() >= numTypes)
        return;

    flags[(size_t) type.number()].store (1);
    triggerAsyncUpdate();
}

bool ContentChangeNotificator::isRaised (ContentTypeId type) const
{
    return type.number() >= 0 && type.number() < numTypes && flags[(size_t) type.number()].load() != 0;
}

void ContentChangeNotificator::handleAsyncUpdate()
{
    // The flag is cleared before the callback runs, so a type raised again from inside it is not
    // lost.
    for (int type = 0; type < numTypes; ++type)
        if (flags[(size_t) type].exchange (0) == 1 && callback)
            callback (ContentTypeId (type));
}
