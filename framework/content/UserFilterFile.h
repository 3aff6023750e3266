#pragma once

#include "framework/content/FilterDesign.h"

#include <juce_core/juce_core.h>

/** The user's own filter groups of one content type, kept in "User.filter":
    the XML text of a FilterDesign in JUCE's default format, 8-bit text
    without byte-order mark, "\r\n" line ends.

    A file that holds no design (not XML, another root, beyond the reading
    bounds) is the user's data all the same: before the next write it is
    renamed to "User.filter.unreadable" (replacing an older one), so that the
    write never destroys it. An empty file holds nothing to keep.

    Message thread; touches files. */
namespace UserFilterFile
{
/** The design in the file; empty for a missing or unreadable file. */
FilterDesign read (const juce::File& file);

/** Why the file holds no design; ok for a readable file, and for a missing or
    empty one. */
juce::Result check (const juce::File& file);

/** Where write() keeps an unreadable file: its name + ".unreadable". */
juce::File getUnreadableCopy (const juce::File& file);

/** Moves an unreadable file aside, then replaces the file atomically with the
    design's text. Ok, or why the file was left as it was. */
juce::Result write (const juce::File& file, const FilterDesign& design);
} // namespace UserFilterFile
