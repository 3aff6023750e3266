/*
 * Runs a call on another thread and limits how long the caller waits for it. A missed deadline is
 * either reported as false or, through expectWithin(), ends the whole process, because the stuck
 * call cannot be cancelled.
 */
#include "plugin/barehost/Deadline.h"

#include "plugin/barehost/HostThread.h"
#include "plugin/barehost/Latch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <thread>

namespace BareHost
{

bool callWithin (std::chrono::milliseconds timeout, std::function<void()> call, HostThread* thread)
{
    // Shared, so that a call that never returns does not leave a dangling latch.
    auto done = std::make_shared<Latch>();
    // The call may outlive a timed-out wait, so whatever it refers to must live on as well.
    auto task = [done, call = std::move (call)]
    {
        call();
        done->open();
    };

    if (thread != nullptr)
        thread->post (std::move (task));
    else
        std::thread (std::move (task)).detach();

    return done->waitFor (stretched (timeout));
}

void expectWithin (std::chrono::milliseconds timeout, const std::string& what, std::function<void()> call,
                   HostThread* thread)
{
    if (! callWithin (timeout, std::move (call), thread))
    {
        const auto message = what + " did not finish within " + std::to_string (stretched (timeout).count())
                             + " ms: the plug-in is waiting for a thread that waits for the host";
        // Reported first, because leaveProcess() does not return.
        ADD_FAILURE() << message;
        leaveProcess (message);
    }
}

void leaveProcess (const std::string& reason)
{
    std::cerr << "Leaving the test process: " << reason << std::endl;
    // _Exit skips destructors and exit handlers, so output is flushed by hand.
    std::fflush (stdout);
    std::fflush (stderr);
    std::_Exit (1);
}

} // namespace BareHost
