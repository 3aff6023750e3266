#include "framework/plugin/ContentChangeNotificator.h"

void ContentChangeNotificator::raise (int type)
{
    if (type < 0 || type >= numTypes)
        return;

    flags[(size_t) type].store (1);
    triggerAsyncUpdate();
}

bool ContentChangeNotificator::isRaised (int type) const
{
    return type >= 0 && type < numTypes && flags[(size_t) type].load() != 0;
}

void ContentChangeNotificator::handleAsyncUpdate()
{
    for (int type = 0; type < numTypes; ++type)
        if (flags[(size_t) type].exchange (0) == 1 && callback)
            callback (type);
}
