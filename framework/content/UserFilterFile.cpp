/*
 * Reads, checks and replaces a file holding one FilterDesign: read() and check() share readInto(),
 * and write() uses check() to learn whether the present file must be moved aside first.
 */
#include "framework/content/UserFilterFile.h"

#include "framework/files/AtomicFileWrite.h"
#include "framework/files/RegularFileInput.h"
#include "framework/files/UnreadableFiles.h"
#include "framework/threads/ThreadRole.h"

namespace UserFilterFile
{
namespace
{
// check() passes a null design because it wants only the result.
juce::Result readInto (const juce::File& file, FilterDesign* design)
{
    juce::MemoryBlock bytes;

    // Refused unread beyond the bound: reading it whole would cost what the
    // bound exists to save.
    auto status = RegularFileInput::Status::ok;

    // A missing file counts as success with the design left untouched, so write() does not try to
    // move it.
    if (const auto read = RegularFileInput::readAll (file, FilterDesign::maximumTextBytes, bytes, &status); read.failed())
        return status == RegularFileInput::Status::missing ? juce::Result::ok() : read;

    if (bytes.isEmpty())
        return juce::Result::ok();

    return FilterDesign::read (
        juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize()), design);
}
} // namespace

FilterDesign read (const juce::File& file)
{
    ThreadRole::assertMessageThread();
    FilterDesign design;

    // A new design is returned, so nothing a failed parse may have put into this one gets out.
    if (readInto (file, &design).failed())
        return {};

    return design;
}

juce::Result check (const juce::File& file)
{
    ThreadRole::assertMessageThread();
    return readInto (file, nullptr);
}

juce::File getUnreadableCopy (const juce::File& file)
{
    return UnreadableFiles::copyOf (file);
}

juce::Result write (const juce::File& file, const FilterDesign& design)
{
    ThreadRole::assertMessageThread();

    // moveAside() runs only after a failed check; when it fails too, nothing is written.
    if (check (file).failed() && ! UnreadableFiles::moveAside (file))
        return juce::Result::fail ("The unreadable " + file.getFullPathName() + " cannot be moved aside.");

    return AtomicFileWrite::replaceWithText (file, design.toXmlText(), "\r\n");
}
} // namespace UserFilterFile
