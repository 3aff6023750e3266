#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <functional>

/** Replaces a file's content so that it is either all old or all new: the new
    bytes go to a hidden temporary file in the same folder, which is flushed to
    the disk and then renamed over the target in one step. A crash, a full
    disk or a write error at any point leaves the old file as it was, and the
    temporary file is removed on every failure.

    Every writer of user data goes through here (presets, tagging and
    favourites, state files, exports). juce::File::replaceWithText and
    replaceWithData are not enough: they move a temporary file into place
    even when writing it failed half-way, delete the target for empty data,
    and name the temporary file with the target's extension, so that a
    crash leaves a stray file that a folder scan would take for an item.

    The temporary file is named "." + the target's name (its first 64
    characters) + "." + random hex digits + ".tmp", so that no folder scan for
    an item extension takes it for an item. The target's folder must
    exist; nothing creates it here. A target that is a folder is refused.

    Any thread that may touch files (not the audio thread). Allocates. */
namespace AtomicFileWrite
{
/** Fills the stream with the new content; false to give up (the target is
    then left as it was). The stream's own write errors are caught as well. */
using Writer = std::function<bool (juce::OutputStream&)>;

/** Writes through the writer into the temporary file and renames it over the
    target. Ok, or why the target was left unchanged. */
juce::Result write (const juce::File& target, const Writer& writer);

/** The bytes, as they are; an empty block writes an empty file. */
juce::Result replaceWithData (const juce::File& target, const void* data, size_t numBytes);

/** The text as UTF-8 without a byte-order mark. With a line end ("\r\n" or
    "\n"), every line end of the text is converted to it first; with null the
    text is written as it is. */
juce::Result replaceWithText (const juce::File& target, const juce::String& text, const char* lineEnd = nullptr);

/** Everything the stream still holds, from its current position. Refused,
    leaving the target unchanged, when the stream holds more than maximumBytes
    or reports a length it does not deliver. */
juce::Result replaceWithStream (const juce::File& target, juce::InputStream& source, juce::int64 maximumBytes);

/** A temporary file for a write of the target, named as above (the digits
    are random on every call). */
juce::File makeTemporaryFileFor (const juce::File& target);

/** Whether the file is named as this writer names its temporary files. */
bool isTemporaryFile (const juce::File& file);

/** Removes the temporary files that writes killed half-way left directly
    inside the folder (nothing else ever would): those named as this writer
    names them and last modified at least minimumAge ago, since a younger
    one may belong to a write still running in another instance. The number
    removed. */
int removeStaleTemporaryFiles (const juce::File& folder, juce::RelativeTime minimumAge);
} // namespace AtomicFileWrite
