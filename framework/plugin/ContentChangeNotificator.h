#pragma once

#include "framework/plugin/ContentTypeId.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <functional>

/** Tells the product, on the message thread, which content types had an item
    loaded: raise() sets the type's flag and asks for an update; the update
    calls the callback once for each raised type, in ascending order, however
    often it was raised in between.

    raise() on the message thread (it posts a message); the callback runs
    there. Destroying the object drops an update still pending. */
class ContentChangeNotificator : private juce::AsyncUpdater
{
public:
    static constexpr int numTypes = 16;

    ~ContentChangeNotificator() override { cancelPendingUpdate(); }

    /** Called with each raised type; may be empty. */
    std::function<void (ContentTypeId type)> callback;

    /** Nothing for a type outside 0..15. */
    void raise (ContentTypeId type);
    bool isRaised (ContentTypeId type) const;

private:
    void handleAsyncUpdate() override;

    std::array<std::atomic<int>, numTypes> flags {};
};
