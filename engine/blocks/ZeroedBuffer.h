#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

// A fixed-size array of samples that starts as zeros without a pass over it.
//
// Delay and reverb lines are megabytes of zeros when they are sized. A
// std::vector writes every zero itself; calloc takes large blocks straight
// from the system, whose fresh pages are zero already, so sizing costs
// nothing per sample. One write per page then makes the system map every
// page at once, on the thread that sizes the buffer: the audio thread
// never takes a page fault on a line it reaches for the first time. The
// values read are the same either way.
//
// allocateZeroed allocates (message thread, from prepare); everything else
// is a plain read or write, allocation-free on any thread.
template<typename T>
class ZeroedBuffer
{
    static_assert (std::is_floating_point_v<T>, "all bits zero must mean the value 0");

public:
    ZeroedBuffer() = default;
    ZeroedBuffer (const ZeroedBuffer& other) { *this = other; }
    ZeroedBuffer& operator= (const ZeroedBuffer& other)
    {
        if (this != &other)
        {
            allocateZeroed (other.elements);
            if (elements != 0)
                std::memcpy (storage.get(), other.storage.get(), elements * sizeof (T));
        }
        return *this;
    }
    ZeroedBuffer (ZeroedBuffer&& other) noexcept
        : storage (std::move (other.storage)), elements (std::exchange (other.elements, 0))
    {
    }
    ZeroedBuffer& operator= (ZeroedBuffer&& other) noexcept
    {
        storage = std::move (other.storage);
        elements = std::exchange (other.elements, 0);
        return *this;
    }

    /** Replaces the contents by count zeros; throws std::bad_alloc when the
        memory is not there, leaving the buffer as it was. */
    void allocateZeroed (std::size_t count)
    {
        Storage fresh (count == 0 ? nullptr : static_cast<T*> (std::calloc (count, sizeof (T))));
        if (count != 0 && fresh == nullptr)
            throw std::bad_alloc();
        storage = std::move (fresh);
        elements = count;
        mapEveryPage();
    }

    /** Zeroes every element again, in one pass. */
    void clear() noexcept
    {
        if (elements != 0)
            std::memset (storage.get(), 0, elements * sizeof (T));
    }

    std::size_t size() const noexcept { return elements; }
    bool empty() const noexcept { return elements == 0; }
    T* data() noexcept { return storage.get(); }
    const T* data() const noexcept { return storage.get(); }
    T& operator[] (std::size_t index) noexcept { return storage.get()[index]; }
    const T& operator[] (std::size_t index) const noexcept { return storage.get()[index]; }
    T* begin() noexcept { return storage.get(); }
    T* end() noexcept { return storage.get() + elements; }
    const T* begin() const noexcept { return storage.get(); }
    const T* end() const noexcept { return storage.get() + elements; }

private:
    // At most the system's page size: smaller only means more writes.
    static constexpr std::size_t bytesPerPage = 4096;

    void mapEveryPage() noexcept
    {
        // Through a volatile pointer, since a compiler may drop stores of
        // zero into memory it knows calloc zeroed.
        auto* bytes = reinterpret_cast<volatile unsigned char*> (storage.get());
        const auto totalBytes = elements * sizeof (T);

        for (std::size_t offset = 0; offset < totalBytes; offset += bytesPerPage)
            bytes[offset] = 0;
    }

    struct Free
    {
        void operator() (T* memory) const noexcept { std::free (memory); }
    };
    using Storage = std::unique_ptr<T[], Free>;

    Storage storage;
    std::size_t elements = 0;
};
