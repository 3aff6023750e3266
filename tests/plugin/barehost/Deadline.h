#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace BareHost
{

class HostThread;

/** A test's deadline as this build keeps it. A deadline is there to catch a
    hang, not a slow machine: the sanitizers' builds run several times
    slower, and stretch it by their factor (VELMORA_TEST_DEADLINE_SCALE). */
constexpr std::chrono::milliseconds stretched (std::chrono::milliseconds deadline)
{
    return deadline * VELMORA_TEST_DEADLINE_SCALE;
}

/** Runs a host's call into the plug-in on another thread, a fresh one or the
    given host thread, and reports whether it finished within the timeout.
    When it did not, the call is still inside the plug-in (deadlocked, most
    likely) and goes on referring to whatever the task captured: the caller
    must not tear anything down; call leaveProcess() (or use expectWithin).
    Any thread. */
bool callWithin (std::chrono::milliseconds timeout, std::function<void()> call, HostThread* thread = nullptr);

/** callWithin, and when the call did not finish: fails the running test
    with a message that names it, and leaves the process (leaveProcess).
    Returns only when the call finished. */
void expectWithin (std::chrono::milliseconds timeout, const std::string& what, std::function<void()> call,
                   HostThread* thread = nullptr);

/** Leaves the process at once with exit code 1, after flushing what the
    tests printed. A plug-in that deadlocked cannot be torn down (its
    threads never return, its library cannot be closed, and the test
    program's own exit would wait for them), so a test that found one
    reports it and ends the run this way; ctest counts the exit code as the
    test's failure. GoogleTest's summary and XML report of the run are lost
    with it, which is why the failure is printed first. */
[[noreturn]] void leaveProcess (const std::string& reason);

} // namespace BareHost
