#pragma once

#include "gui/support/GuiTestSupport.h"
#include "support/XClientWaker.h"
#include "support/XErrorHandler.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

/** The turn of the X display ($DISPLAY) for a test that puts a window on
    it, held from construction to destruction: ctest runs tests side by side
    on one X server, where a window of one test could open over another's or
    catch its pointer and keys. */
class XDisplayLock
{
public:
    XDisplayLock()
        : lock ("velmora-x-display-"
                + juce::String::toHexString (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).hashCode64()))
    {
        lock.enter();
    }

private:
    juce::InterProcessLock lock;
};

/** The fixture of tests that open real windows. Without an X server
    ($DISPLAY unset; ctest runs these tests under xvfb-run) a test is
    skipped; with one, X errors are ignored, as a host ignores them.

    These tests take turns, holding the display's lock from set-up to
    tear-down. */
class XServerTest : public ::testing::Test
{
public:
    /** Runs the message loop until the condition holds, at most ten seconds:
        windows answer through the X server, a loaded bundle on its own
        message thread. */
    static bool waitFor (const std::function<bool()>& condition) { return pumpUntil (condition, 10000); }

    /** Runs the message loop until the condition holds or the time is up.
        Each turn nudges every X client on the display first: input that the
        X server delivered may wait in a client's queue until it hears from
        the server again (see XClientWaker). */
    static bool pumpUntil (const std::function<bool()>& condition, int maximumMilliseconds)
    {
        static XClientWaker waker;

        return GuiTestSupport::pumpMessagesUntil (
            [&]
            {
                waker.wake();
                return condition();
            },
            maximumMilliseconds);
    }

protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs an X server (xvfb-run)";

        installXErrorHandler();
        displayLock = std::make_unique<XDisplayLock>();
    }

    void TearDown() override { displayLock.reset(); }

private:
    std::unique_ptr<XDisplayLock> displayLock;
};
