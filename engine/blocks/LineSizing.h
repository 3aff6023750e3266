#pragma once

/** When an effect's prepare sizes its delay lines: at once, or only when its
    allocateLines() is called. The engine defers them to the host's prepare,
    so that an instance a host only constructs (to scan it, or before it
    plays) does not hold megabytes of lines it may never use. Lines that
    exist already follow every prepare to the new rate either way. */
enum class LineSizing
{
    now,
    deferred
};
