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
constexpr double patienceSeconds = 10.0;
using PackageTestKit::TemporaryFolder;
} // namespace

TEST (RegularFileInput, AFileThatIsNoRegularFileIsRefusedAtOnceAndLeavesTheBytesAlone)
{
    TemporaryFolder scratch;
    const auto file = scratch.getFolder().getChildFile ("Velmora 2.ini");

    for (const auto kind : HostileFiles::allKinds)
    {
        SCOPED_TRACE (HostileFiles::describe (kind));
        ASSERT_TRUE (HostileFiles::make (file, kind));
        juce::MemoryBlock bytes ("kept", 4);
        auto result = juce::Result::ok();

        ASSERT_TRUE (HostileFiles::finishesWithin (patienceSeconds, scratch.getFolder(),
                                                   [&] { result = RegularFileInput::readAll (file, 1024, bytes); }));
        EXPECT_TRUE (result.failed());
        EXPECT_FALSE (RegularFileInput::isMissing (result));
        EXPECT_EQ (bytes, juce::MemoryBlock ("kept", 4));
        EXPECT_EQ (RegularFileInput::open (file), nullptr);
    }

    auto refusal = juce::Result::ok();
    EXPECT_EQ (RegularFileInput::open (scratch.getFolder(), &refusal), nullptr) << "a folder";
    EXPECT_FALSE (RegularFileInput::isMissing (refusal));
    EXPECT_EQ (RegularFileInput::open (scratch.getFolder().getChildFile ("missing"), &refusal), nullptr);
    EXPECT_TRUE (RegularFileInput::isMissing (refusal));
    EXPECT_EQ (RegularFileInput::open (juce::File(), &refusal), nullptr);
    EXPECT_TRUE (RegularFileInput::isMissing (refusal));
}

TEST (RegularFileInput, ARegularFileOrALinkToOneIsReadWholeWithinTheBound)
{
    TemporaryFolder scratch;
    const auto file = scratch.write ("bank.vl", juce::MemoryBlock ("0123456789", 10));
    const auto link = scratch.getFolder().getChildFile ("link.vl");
    ASSERT_EQ (::symlink (file.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    const auto empty = scratch.getFolder().getChildFile ("empty.vl");
    ASSERT_TRUE (empty.create().wasOk());

    for (const auto& read : { file, link })
    {
        juce::MemoryBlock bytes;
        EXPECT_TRUE (RegularFileInput::readAll (read, 10, bytes).wasOk());
        EXPECT_EQ (bytes, juce::MemoryBlock ("0123456789", 10));

        juce::MemoryBlock kept ("kept", 4);
        const auto refusal = RegularFileInput::readAll (read, 9, kept);
        EXPECT_TRUE (refusal.failed()) << "one byte over the bound";
        EXPECT_FALSE (RegularFileInput::isMissing (refusal));
        EXPECT_EQ (kept, juce::MemoryBlock ("kept", 4));
    }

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
    struct Reader
    {
        const char* what;
        const char* fileName;
        std::function<bool (const juce::File&)> accepts;
    };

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
            auto accepted = true;

            EXPECT_TRUE (HostileFiles::finishesWithin (patienceSeconds, scratch.getFolder(),
                                                       [&] { accepted = reader.accepts (file); }));
            EXPECT_FALSE (accepted);
        }
}
} // namespace RegularFileInputTest
