#pragma once

#include "support/XErrorHandler.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

/** The fixture of tests that open real windows. Without an X server
    ($DISPLAY unset; ctest runs these tests under xvfb-run) a test is
    skipped; with one, X errors are ignored, as a host ignores them.

    ctest runs tests side by side on one X server, where a window of one
    test could open over another's or catch its pointer and keys: these
    tests take turns, holding a lock of their display from set-up to
    tear-down. */
class XServerTest : public ::testing::Test
{
public:
    /** Runs the message loop until the condition holds, at most ten seconds:
        windows answer through the X server, a loaded bundle on its own
        message thread. */
    static bool waitFor (const std::function<bool()>& condition)
    {
        const auto end = juce::Time::getMillisecondCounter() + 10000;

        while (! condition() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        return condition();
    }

protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs an X server (xvfb-run)";

        installXErrorHandler();
        displayLock = std::make_unique<juce::InterProcessLock> (
            "velmora-x-display-"
            + juce::String::toHexString (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).hashCode64()));
        displayLock->enter();
    }

    void TearDown() override { displayLock.reset(); }

private:
    std::unique_ptr<juce::InterProcessLock> displayLock;
};
