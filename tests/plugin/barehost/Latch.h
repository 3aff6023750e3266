#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace BareHost
{

/** A one-way signal between a test's threads: once open it stays open.
    Any thread. */
class Latch
{
public:
    void open()
    {
        // Told under the lock: a waiter that returns may destroy the latch
        // at once.
        const std::lock_guard<std::mutex> lock (mutex);
        isOpen = true;
        opened.notify_all();
    }

    /** True when the latch opened within the timeout. */
    bool waitFor (std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> lock (mutex);
        return opened.wait_for (lock, timeout, [this] { return isOpen; });
    }

    void wait()
    {
        std::unique_lock<std::mutex> lock (mutex);
        opened.wait (lock, [this] { return isOpen; });
    }

    bool hasOpened()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return isOpen;
    }

private:
    std::mutex mutex;
    std::condition_variable opened;
    bool isOpen = false;
};

} // namespace BareHost
