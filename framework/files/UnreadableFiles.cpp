/*
 * Moves go through copyOf for the name, so "a.xml" becomes "a.xml.unreadable"; an older copy that
 * cannot be deleted stops the move.
 */
#include "framework/files/UnreadableFiles.h"

namespace UnreadableFiles
{
juce::File copyOf (const juce::File& file)
{
    return file.getSiblingFile (file.getFileName() + ".unreadable");
}

bool moveAside (const juce::File& file)
{
    const auto copy = copyOf (file);
    return (! copy.exists() || copy.deleteFile()) && file.moveFileTo (copy);
}
} // namespace UnreadableFiles
