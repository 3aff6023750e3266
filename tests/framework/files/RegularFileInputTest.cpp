/*
 * Checks how files from outside are opened and read: what is refused, which status and text a
 * refusal carries, and that the caller's bytes survive it. The tests create real files, links and
 * special files in a temporary folder and hand them to the opener, to the bounded whole-file read
 * and to the higher readers for XML, favourites, filters and packages. Calls that might block run
 * under a time limit, so a wait shows as a failed check.
 */
#include "framework/content/UserChoiceFile.h"
#include "framework/content/UserFilterFile.h"
#include "framework/files/RegularFileInput.h"
#include "framework/packages/PackageFile.h"
#include "framework/packages/PackageTestKit.h"
#include "framework/xml/SafeXml.h"
#include "support/HostileFiles.h"

#include <gtest/gtest.h>

namespace RegularFileInputTest
{

// Every reader of outside files reads regular files only: a FIFO or a link
// to a device under an expected name is refused at once, without waiting for
// a writer or reading without end.

namespace
{
// Longest time, in seconds, that a refusal may take before a test counts it as waiting.
constexpr double patienceSeconds = 10.0;
using PackageTestKit::TemporaryFolder;
} // namespace

// The block, the result and the status all start with values that a refusal must either leave or
// change, so both a missing refusal and a half-done read show up.
TEST (RegularFileInput, AFileThatIsNoRegularFileIsRefusedAtOnceAndLeavesTheBytesAlone)
{
    TemporaryFolder scratch;
    const auto file = scratch.getFolder().getChildFile ("Velmora 2.ini");

    for (const auto kind : HostileFiles::allKinds)
    {
        SCOPED_TRACE (HostileFiles::describe (kind));
        // The same path serves each kind in turn, so making a file has to succeed where the one
        // before may still lie.
        ASSERT_TRUE (HostileFiles::make (file, kind));
        juce::MemoryBlock bytes ("kept", 4);
        auto result = juce::Result::ok();
        auto status = RegularFileInput::Status::ok;

        // This has to be an assertion: the result and the status mean nothing unless the read came
        // to its end.
        ASSERT_TRUE (HostileFiles::finishesWithin (patienceSeconds, scratch.getFolder(), [&]
                                                   { result = RegularFileInput::readAll (file, 1024, bytes, &status); }));
        EXPECT_TRUE (result.failed());
        // Something does lie under the name, so a caller that creates defaults for a missing file
        // must not be told that it is missing.
        EXPECT_NE (status, RegularFileInput::Status::missing);
        EXPECT_EQ (bytes, juce::MemoryBlock ("kept", 4));
        EXPECT_EQ (RegularFileInput::open (file), nullptr);
    }
}

// The status, not the text, tells a file that is not there from one that
// is there but unusable; a refusal by the system says why in its words.
TEST (RegularFileInput, TheStatusTellsAMissingFileFromAnUnusableOne)
{
    using Status = RegularFileInput::Status;
    TemporaryFolder scratch;
    const auto folder = scratch.getFolder();
    const auto plain = scratch.write ("plain.vl", juce::MemoryBlock ("0123", 4));
    const auto dangling = folder.getChildFile ("dangling.vl");
    // The target is never created, so the link exists while what it names does not.
    ASSERT_EQ (::symlink (folder.getChildFile ("gone").getFullPathName().toRawUTF8(),
                          dangling.getFullPathName().toRawUTF8()),
               0);
    // A link to itself makes the system give up resolving the path, an error other than a missing
    // file.
    const auto loop = folder.getChildFile ("loop.vl");
    ASSERT_EQ (::symlink (loop.getFullPathName().toRawUTF8(), loop.getFullPathName().toRawUTF8()), 0);
    // A path that goes through a plain file as if it were a folder fails with "Not a directory",
    // which counts as unusable and not as missing.
    const auto underAFile = plain.getChildFile ("child.vl");

    // A dangling link and an empty path both count as missing. The words after "cannot be opened:
    // " are the system's own error texts, so they depend on the platform and its language setting.
    const struct
    {
        juce::File file;
        Status status;
        const char* text;
    } cases[] = {
        { plain, Status::ok, "" },
        { folder.getChildFile ("missing"), Status::missing, "no such file" },
        { dangling, Status::missing, "no such file" },
        { juce::File(), Status::missing, "no file named" },
        { folder, Status::notRegularFile, "not a regular file" },
        { underAFile, Status::cannotOpen, "cannot be opened: Not a directory" },
        { loop, Status::cannotOpen, "cannot be opened: Too many levels of symbolic links" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFullPathName());
        // Both outputs start with values that no row expects. The row that succeeds therefore also
        // proves that opening overwrites them, with ok and an empty message.
        auto refusal = juce::Result::fail ("untouched");
        auto status = Status::cutShort;
        const auto input = RegularFileInput::open (c.file, &refusal, &status);
        EXPECT_EQ (input != nullptr, c.status == Status::ok);
        EXPECT_EQ (status, c.status);
        EXPECT_EQ (refusal.getErrorMessage(), c.text);
    }

    // The bound is inclusive: four bytes are too many for a bound of 3 and fit a bound of 4. The
    // second read also has to replace the status that the first one left.
    juce::MemoryBlock bytes;
    auto status = Status::ok;
    EXPECT_TRUE (RegularFileInput::readAll (plain, 3, bytes, &status).failed());
    EXPECT_EQ (status, Status::tooLarge);
    EXPECT_TRUE (RegularFileInput::readAll (plain, 4, bytes, &status).wasOk());
    EXPECT_EQ (status, Status::ok);
}

TEST (RegularFileInput, ARegularFileOrALinkToOneIsReadWholeWithinTheBound)
{
    TemporaryFolder scratch;
    const auto file = scratch.write ("bank.vl", juce::MemoryBlock ("0123456789", 10));
    const auto link = scratch.getFolder().getChildFile ("link.vl");
    ASSERT_EQ (::symlink (file.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    const auto empty = scratch.getFolder().getChildFile ("empty.vl");
    ASSERT_TRUE (empty.create().wasOk());

    // A link to a regular file counts as the file itself, so both paths must give the same results
    // on both sides of the bound.
    for (const auto& read : { file, link })
    {
        juce::MemoryBlock bytes;
        EXPECT_TRUE (RegularFileInput::readAll (read, 10, bytes).wasOk());
        EXPECT_EQ (bytes, juce::MemoryBlock ("0123456789", 10));

        // Ten bytes against a bound of 9: the caller's block keeps its old content and gets no
        // truncated part of the file.
        juce::MemoryBlock kept ("kept", 4);
        const auto refusal = RegularFileInput::readAll (read, 9, kept);
        EXPECT_TRUE (refusal.failed()) << "one byte over the bound";
        EXPECT_EQ (kept, juce::MemoryBlock ("kept", 4));
    }

    // An empty file is a success and not a refusal, so the old content must go: the block ends up
    // empty instead of keeping "kept".
    juce::MemoryBlock bytes ("kept", 4);
    EXPECT_TRUE (RegularFileInput::readAll (empty, 10, bytes).wasOk());
    EXPECT_TRUE (bytes.isEmpty());
}

TEST (RegularFileInput, TheStreamEndsWhereTheFileEndedWhenItWasOpened)
{
    TemporaryFolder scratch;
    const auto file = scratch.write ("growing.xml", juce::MemoryBlock ("abcdef", 6));
    const auto input = RegularFileInput::open (file);
    ASSERT_NE (input, nullptr);

    // Whatever the file gains later is not read: a bound checked at opening holds.
    file.appendText ("ghijkl");
    // The file now holds twelve bytes, but the stream keeps the length of six it had at opening.
    // From position 2 a request for sixteen bytes gives the four left, "cdef", and the next read
    // gives 0.
    EXPECT_EQ (input->getTotalLength(), 6);
    EXPECT_TRUE (input->setPosition (2));

    char buffer[16] {};
    EXPECT_EQ (input->read (buffer, (int) sizeof (buffer)), 4);
    EXPECT_EQ (juce::String (buffer, 4), "cdef");
    EXPECT_TRUE (input->isExhausted());
    EXPECT_EQ (input->read (buffer, (int) sizeof (buffer)), 0);
}

TEST (RegularFileInput, EveryReaderOfOutsideFilesRefusesAFifoOrADeviceWithoutWaiting)
{
    // One reader under test: its name for failure messages, the file name it is given, and a call
    // that tells whether it took the file.
    struct Reader
    {
        const char* what;
        const char* fileName;
        std::function<bool (const juce::File&)> accepts;
    };

    // The readers report a refusal in different ways, by a null pointer, an outcome, a failed
    // result or a package that is not open. Each lambda turns its own way into one bool, so a new
    // reader of outside files needs just one more row here.
    const Reader readers[] = {
        { "the safe XML reader", "Velmora 2.ini", [] (const juce::File& f) { return SafeXml::parseFile (f) != nullptr; } },
        { "a favourites file", "User.favorites",
          [] (const juce::File& f)
          { return UserChoiceFile::read (f, "Favorites").outcome != UserChoiceFile::Outcome::refused; } },
        { "the user's filter groups", "User.filter", [] (const juce::File& f) { return UserFilterFile::check (f).wasOk(); } },
        { "a signed package", "Scene Presets.nvkpkg",
          [] (const juce::File& f) { return PackageFile (f, PackageTestKit::ownKeys().publicKey).isOpen(); } },
    };

    TemporaryFolder scratch;

    for (const auto& reader : readers)
        for (const auto kind : HostileFiles::allKinds)
        {
            SCOPED_TRACE (juce::String (reader.what) + ", " + HostileFiles::describe (kind));
            const auto file = scratch.getFolder().getChildFile (reader.fileName);
            ASSERT_TRUE (HostileFiles::make (file, kind));
            // Starts as true, so that a call that never stores its answer fails the check below
            // instead of passing for a refusal.
            auto accepted = true;

            EXPECT_TRUE (HostileFiles::finishesWithin (patienceSeconds, scratch.getFolder(),
                                                       [&] { accepted = reader.accepts (file); }));
            EXPECT_FALSE (accepted);
        }
}
} // namespace RegularFileInputTest
