/*
 * Runs AtomicFileWrite against a real POSIX file system and checks both the content of the target
 * and what else is left in its folder. Each test works in a ScratchFolder, whose entries() reveals
 * leftover temporary files. Failures are provoked with a writer that gives up, process limits,
 * folder rights and paths that cannot be written. The limits belong to scope objects, which have
 * to be gone before a test reads files again. The last test covers the sweep that removes old
 * temporary files by name and age.
 */
#include "framework/files/AtomicFileWrite.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFileWriteTest
{

namespace
{
struct ScratchFolder
{
    // createTempFile returns an unused path in the system's temporary folder without creating
    // anything there, so the folder is made in the body.
    ScratchFolder() : folder (juce::File::createTempFile ("velmora-atomic")) { folder.createDirectory(); }

    ~ScratchFolder()
    {
        // A test that stops early may leave the folder without write permission, and its entries
        // could then not be deleted. The second argument applies the change to everything inside
        // as well.
        folder.setReadOnly (false, true);
        folder.deleteRecursively();
    }

    // Every entry of the folder, hidden ones included.
    juce::StringArray entries() const
    {
        juce::StringArray names;

        for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (child.getFileName());

        // Folder listings come in no fixed order. Sorting, here with letter case respected, lets
        // two lists be compared with ==.
        names.sort (false);
        return names;
    }

    juce::File folder;
};

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

// Leaves the process no free file handle, so that the temporary file cannot be
// opened; restored on destruction.
struct FileHandleLimit
{
    FileHandleLimit()
    {
        getrlimit (RLIMIT_NOFILE, &previous);
        rlimit lowered = previous;
        // The limit applies to newly opened descriptors; those already open go on working. Only
        // the soft limit is lowered, so the destructor may raise it again without special rights.
        lowered.rlim_cur = 0;
        applied = setrlimit (RLIMIT_NOFILE, &lowered) == 0;
    }

    ~FileHandleLimit() { setrlimit (RLIMIT_NOFILE, &previous); }

    rlimit previous {};
    bool applied = false;
};

// Lowers the largest file this process may write, so that writing past it
// fails with EFBIG as on a full disk; restored on destruction.
struct FileSizeLimit
{
    explicit FileSizeLimit (rlim_t bytes)
    {
        getrlimit (RLIMIT_FSIZE, &previous);
        // Writing past the limit also raises SIGXFSZ, which ends the process by default. With the
        // signal ignored, the write returns an error that the code under test can report. This has
        // to happen before the limit is lowered.
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit lowered = previous;
        lowered.rlim_cur = bytes;
        applied = setrlimit (RLIMIT_FSIZE, &lowered) == 0;
    }

    ~FileSizeLimit()
    {
        // The reverse of the constructor's order: the limit goes first, so that the signal is
        // still ignored for as long as the lower limit holds.
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

    rlimit previous {};
    void (*previousHandler) (int) = nullptr;
    bool applied = false;
};

TEST (AtomicFileWrite, WritesReplacesAndLeavesNothingElseInTheFolder)
{
    ScratchFolder scratch;
    const auto target = scratch.folder.getChildFile ("Bass.vl2snt");

    ASSERT_TRUE (AtomicFileWrite::replaceWithData (target, "first", 5).wasOk());
    EXPECT_EQ (target.loadFileAsString(), "first");

    ASSERT_TRUE (AtomicFileWrite::replaceWithData (target, "second version", 14).wasOk());
    EXPECT_EQ (target.loadFileAsString(), "second version");

    // JUCE's replaceWithData would delete the file for empty data.
    ASSERT_TRUE (AtomicFileWrite::replaceWithData (target, nullptr, 0).wasOk());
    EXPECT_TRUE (target.existsAsFile());
    EXPECT_EQ (target.getSize(), 0);

    EXPECT_EQ (scratch.entries(), juce::StringArray ({ "Bass.vl2snt" }));
}

TEST (AtomicFileWrite, TextIsUtf8WithTheAskedLineEnds)
{
    ScratchFolder scratch;
    const auto target = scratch.folder.getChildFile ("text.xml");
    // Mixes a bare "\n", a "\r\n" and a two-byte character. With "\r\n" asked for, the bare ones
    // are widened and the existing pair stays one line end, not "\r\r\n".
    const auto text = juce::String::fromUTF8 ("a\nb\r\nc \xc3\xa9\n");

    ASSERT_TRUE (AtomicFileWrite::replaceWithText (target, text, "\r\n").wasOk());
    const auto crlf = bytesOf (target);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) crlf.getData(), (int) crlf.getSize()),
               juce::String::fromUTF8 ("a\r\nb\r\nc \xc3\xa9\r\n"));
    EXPECT_NE (((const unsigned char*) crlf.getData())[0], 0xef) << "no byte-order mark";

    ASSERT_TRUE (AtomicFileWrite::replaceWithText (target, text).wasOk());
    EXPECT_EQ (target.loadFileAsString(), text) << "without a line end the text is written as it is";
}

TEST (AtomicFileWrite, AReplacedFileKeepsItsAccessRights)
{
    ScratchFolder scratch;
    const auto target = scratch.folder.getChildFile ("private.favorites");
    ASSERT_TRUE (target.replaceWithText ("old"));
    // The content goes through a new file, which would by default get 0666 less the umask, for
    // example 0644 with a mask of 022. The old file's 0600 therefore has to be carried over, or a
    // private file would become readable to others.
    ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0600), 0);

    ASSERT_TRUE (AtomicFileWrite::replaceWithText (target, "new").wasOk());
    struct stat status;
    ASSERT_EQ (::stat (target.getFullPathName().toRawUTF8(), &status), 0);
    EXPECT_EQ (status.st_mode & 07777, 0600u);
}

TEST (AtomicFileWrite, SavingOverALinkTakesTheFoldersDefaultRightsNotThoseOfItsTarget)
{
    // umask() can only be read by setting it, so the process gets its own value back straight
    // away.
    const auto mask = ::umask (022);
    ::umask (mask);
    const auto folderDefault = 0666u & ~(unsigned) mask;

    ScratchFolder scratch;
    const auto shared = scratch.folder.getChildFile ("shared.txt");
    ASSERT_TRUE (shared.replaceWithText ("someone else's"));
    // With a umask of 022 the default is 0644, so rights of 0666 copied from the link's target
    // would show up in the comparison below.
    ASSERT_EQ (::chmod (shared.getFullPathName().toRawUTF8(), 0666), 0);

    struct Case
    {
        const char* what;
        juce::File linkTarget;
    };

    const Case cases[] = {
        { "a link to a file anyone may write", shared },
        { "a link to a device", juce::File ("/dev/zero") },
    };

    for (const auto& c : cases)
    {
        const auto target = scratch.folder.getChildFile ("User.favorites");
        // On the second pass the file written by the first is still there, and symlink() fails
        // when the name is taken.
        target.deleteFile();
        ASSERT_EQ (::symlink (c.linkTarget.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()), 0);
        struct stat before;
        ASSERT_EQ (::stat (c.linkTarget.getFullPathName().toRawUTF8(), &before), 0);

        ASSERT_TRUE (AtomicFileWrite::replaceWithText (target, "new").wasOk()) << c.what;

        struct stat status;
        // lstat() describes the entry itself. stat() would follow a link that was still there and
        // report a regular file for the first case.
        ASSERT_EQ (::lstat (target.getFullPathName().toRawUTF8(), &status), 0);
        EXPECT_TRUE (S_ISREG (status.st_mode)) << c.what << ": the link is replaced, not followed";
        EXPECT_EQ (status.st_mode & 07777, folderDefault) << c.what;
        EXPECT_EQ (target.loadFileAsString(), "new") << c.what;

        struct stat after;
        ASSERT_EQ (::stat (c.linkTarget.getFullPathName().toRawUTF8(), &after), 0);
        EXPECT_EQ (after.st_mode, before.st_mode) << c.what;
    }

    EXPECT_EQ (shared.loadFileAsString(), "someone else's");
}

// Each case tries to replace an existing file (or create one) and fails; the
// old file must be whole and the folder must hold nothing new.
TEST (AtomicFileWrite, AFailedWriteLeavesTheOldFileWholeAndNoTemporaryFile)
{
    const juce::String oldContent ("<Preset name=\"old\"/>");

    struct Case
    {
        const char* description;
        juce::String fileName;
        std::function<juce::Result (const juce::File&)> write;
    };

    // 65536 zero bytes, more than both the 4096-byte file size limit and the 1024-byte stream
    // limit used below.
    const juce::MemoryBlock large (64 * 1024, true);

    const Case cases[] = {
        { "the writer gives up half-way", "item.xml",
          [] (const juce::File& target)
          {
              return AtomicFileWrite::write (target,
                                             [] (juce::OutputStream& stream)
                                             {
                                                 stream.writeText ("<Preset", false, false, nullptr);
                                                 return false;
                                             });
          } },
        { "the disk takes no more (file size limit)", "item.xml",
          [&large] (const juce::File& target)
          {
              // Lives until the lambda returns, so it covers the whole write, and the checks on
              // the folder afterwards run under the normal limit.
              FileSizeLimit limit (4096);
              EXPECT_TRUE (limit.applied) << "cannot lower the file size limit";
              return AtomicFileWrite::replaceWithData (target, large.getData(), large.getSize());
          } },
        { "no file handle is left for the temporary file", "item.xml",
          [] (const juce::File& target)
          {
              FileHandleLimit limit;
              EXPECT_TRUE (limit.applied) << "cannot lower the file handle limit";
              return AtomicFileWrite::replaceWithText (target, "new");
          } },
        { "a stream longer than allowed", "item.xml",
          [&large] (const juce::File& target)
          {
              // The limit is a refusal, not a cut: 65536 bytes against 1024 must fail and not
              // leave the first 1024 in the target.
              juce::MemoryInputStream stream (large, false);
              return AtomicFileWrite::replaceWithStream (target, stream, 1024);
          } },
        { "no writer", "item.xml", [] (const juce::File& target) { return AtomicFileWrite::write (target, {}); } },
    };

    for (const auto& c : cases)
    {
        // A new folder for each case, so a leftover of one failure cannot appear in the listing
        // taken before the next.
        ScratchFolder scratch;
        const auto target = scratch.folder.getChildFile (c.fileName);
        ASSERT_TRUE (target.replaceWithText (oldContent)) << c.description;
        const auto before = scratch.entries();

        const auto result = c.write (target);
        EXPECT_TRUE (result.failed()) << c.description;
        EXPECT_EQ (target.loadFileAsString(), oldContent) << c.description;
        EXPECT_EQ (scratch.entries(), before) << c.description;
    }
}

TEST (AtomicFileWrite, ANameThatFillsTheFolderEntryStillFits)
{
    ScratchFolder scratch;
    // 251 characters and ".xml" make 255, the usual longest name of a folder entry. A temporary
    // name that added anything to the full target name would not fit, so it has to shorten it.
    const auto target = scratch.folder.getChildFile (juce::String::repeatedString ("n", 251) + ".xml");
    // Written in place: JUCE's own replacing cannot make its temporary name here.
    ASSERT_TRUE (target.appendText ("old"));

    ASSERT_TRUE (AtomicFileWrite::replaceWithText (target, "new").wasOk());
    EXPECT_EQ (target.loadFileAsString(), "new");
    EXPECT_EQ (scratch.entries().size(), 1);
}

TEST (AtomicFileWrite, MissingFolderOrAFolderInTheWayIsRefused)
{
    ScratchFolder scratch;
    const auto inMissingFolder = scratch.folder.getChildFile ("missing").getChildFile ("item.xml");
    EXPECT_TRUE (AtomicFileWrite::replaceWithText (inMissingFolder, "x").failed());
    EXPECT_FALSE (inMissingFolder.getParentDirectory().exists()) << "no folder is made";

    const auto folderInTheWay = scratch.folder.getChildFile ("Bass.vl2snt");
    ASSERT_TRUE (folderInTheWay.createDirectory());
    // Gives the folder content, so that the check below would notice if the write emptied or
    // replaced it.
    ASSERT_TRUE (folderInTheWay.getChildFile ("inside").replaceWithText ("kept"));
    EXPECT_TRUE (AtomicFileWrite::replaceWithText (folderInTheWay, "x").failed());
    EXPECT_EQ (folderInTheWay.getChildFile ("inside").loadFileAsString(), "kept");

    EXPECT_TRUE (AtomicFileWrite::replaceWithText (juce::File(), "x").failed());
    EXPECT_EQ (scratch.entries(), juce::StringArray ({ "Bass.vl2snt" }));
}

TEST (AtomicFileWrite, AReadOnlyFolderKeepsItsFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "folder rights do not stop the super-user; the other failure cases cover the path";

    ScratchFolder scratch;
    const auto target = scratch.folder.getChildFile ("User.favorites");
    ASSERT_TRUE (target.replaceWithText ("old"));
    // Replacing a file means creating and renaming entries, which needs write permission on the
    // folder. The file's own rights are not touched, so the refusal comes from the folder alone.
    ASSERT_EQ (::chmod (scratch.folder.getFullPathName().toRawUTF8(), 0555), 0);

    EXPECT_TRUE (AtomicFileWrite::replaceWithText (target, "new").failed());
    EXPECT_EQ (target.loadFileAsString(), "old");
    ::chmod (scratch.folder.getFullPathName().toRawUTF8(), 0755);
}

TEST (AtomicFileWrite, AStreamIsCopiedWholeFromItsPosition)
{
    ScratchFolder scratch;
    const auto target = scratch.folder.getChildFile ("export.vl2snt");
    // Of the 12 bytes, 5 are skipped and 7 remain. The limit passed below is also 7, so a stream
    // of exactly the allowed length is accepted.
    juce::MemoryInputStream stream ("skip:content", 12, false);
    stream.setPosition (5);

    ASSERT_TRUE (AtomicFileWrite::replaceWithStream (target, stream, 7).wasOk());
    EXPECT_EQ (target.loadFileAsString(), "content");
}
} // namespace

// A write killed half-way (a crash, a host killed) leaves its hidden
// temporary file; nothing but this sweep removes it. It takes only files of
// this writer's naming, and only old ones: a young one may be another
// instance's write in progress.
TEST (AtomicFileWrite, StaleTemporaryFilesOfItsOwnNamingAreRemoved)
{
    ScratchFolder scratch;
    const auto longName = juce::String::repeatedString ("n", 64);

    for (const auto* target : { "Bass.vl2snt", "User.favorites", "Velmora 2.ini", "a", "x.y.z" })
        for (int i = 0; i < 20; ++i)
            EXPECT_TRUE (AtomicFileWrite::isTemporaryFile (
                AtomicFileWrite::makeTemporaryFileFor (scratch.folder.getChildFile (target))))
                << target;
    // The target name has 77 characters, 64 of longName and 13 more. Its temporary file must still
    // be recognised, although the table below rejects a name part of 65, so the maker has to
    // shorten it.
    EXPECT_TRUE (AtomicFileWrite::isTemporaryFile (
        AtomicFileWrite::makeTemporaryFileFor (scratch.folder.getChildFile (longName + "longer.vl2snt"))));

    struct Case
    {
        juce::String name;
        bool old, removed;
    };
    // The accepted form is a dot, a name of 1 to 64 characters, a dot, 1 to 16 lowercase
    // hexadecimal digits and ".tmp". The old files that stay each miss it in one way: no leading
    // dot, no digits part, an empty name, "tmp" or capitals in place of the digits, 17 digits, a
    // name of 65, or something after ".tmp". The fresh one has the right form and stays for its
    // age.
    const Case cases[] = {
        { ".Bass.vl2snt.1a2b3c4d5e6f7081.tmp", true, true },
        { ".User.favorites.f.tmp", true, true },
        { "." + longName + ".0.tmp", true, true },
        { ".Fresh.vl2snt.1a2b.tmp", false, false },
        { "Bass.vl2snt.1a2b.tmp", true, false },
        { ".notes.tmp", true, false },
        { "..1a2b.tmp", true, false },
        { ".Bass.vl2snt.tmp.tmp", true, false },
        { ".Bass.vl2snt.1A2B.tmp", true, false },
        { ".Bass.vl2snt.1a2b3c4d5e6f70819.tmp", true, false },
        { "." + longName + "n.0.tmp", true, false },
        { ".Bass.vl2snt.1a2b.tmp.keep", true, false },
    };

    // One hour beyond the age passed to the sweep, so the time the test itself takes cannot change
    // the outcome.
    const auto twoHoursAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (2.0);
    for (const auto& c : cases)
    {
        const auto file = scratch.folder.getChildFile (c.name);
        ASSERT_TRUE (file.replaceWithText ("half")) << c.name;
        if (c.old)
            ASSERT_TRUE (file.setLastModificationTime (twoHoursAgo)) << c.name;
    }
    // A folder of that naming is no file of a write.
    const auto folderInTheWay = scratch.folder.getChildFile (".Folder.abc.tmp");
    ASSERT_TRUE (folderInTheWay.createDirectory());

    EXPECT_EQ (AtomicFileWrite::removeStaleTemporaryFiles (scratch.folder, juce::RelativeTime::hours (1.0)), 3);

    for (const auto& c : cases)
        EXPECT_EQ (scratch.folder.getChildFile (c.name).existsAsFile(), ! c.removed) << c.name;
    EXPECT_TRUE (folderInTheWay.isDirectory());
    // A folder that does not exist is no error for the sweep; it reports that nothing was removed.
    EXPECT_EQ (AtomicFileWrite::removeStaleTemporaryFiles (scratch.folder.getChildFile ("missing"),
                                                           juce::RelativeTime::hours (1.0)),
               0);
}

} // namespace AtomicFileWriteTest
