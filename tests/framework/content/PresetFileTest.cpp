/*
 * Checks how a Preset passes through files, text and package entries, using real files in a
 * temporary folder. A preset with known values is saved or turned into text, then read back and
 * compared, in full and for its metadata alone. Other tests feed damaged, missing or endless input
 * and expect false, or attempt saves that must leave existing files as they were. The fixture
 * loads the parameter definitions first, because the document names parameters and the manager has
 * to match those names.
 */
#include "framework/content/Preset.h"
#include "framework/files/AtomicFileWrite.h"
#include "framework/parameters/ParameterManager.h"
#include "framework/xml/SafeXml.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace PresetFileTest
{

namespace
{
const char* const definitions = R"(<PluginParameters application="Velmora2">
  <param name="Waveform" index="0" type="enum" value="Sawtooth" enum="Square;Sawtooth"/>
  <param name="Cutoff" index="5" type="float" min="0" max="100" value="0"/>
  <param name="Delay Active" index="49" type="state" value="Off"/>
</PluginParameters>)";

struct PresetFiles : testing::Test
{
    PresetFiles()
    {
        manager.loadDefinitions();
        // createTempFile only picks an unused path and creates nothing, so the folder must be made
        // here before a test saves into it. GoogleTest builds a new fixture for each test.
        folder.createDirectory();
    }

    ~PresetFiles() override { folder.deleteRecursively(); }

    juce::File write (const juce::String& fileName, const std::string& bytes) const
    {
        // JUCE's replaceWithData would delete the file for no bytes.
        const auto file = folder.getChildFile (fileName);
        EXPECT_TRUE (AtomicFileWrite::replaceWithData (file, bytes.data(), bytes.size()).wasOk());
        EXPECT_TRUE (file.existsAsFile());
        return file;
    }

    ParameterManager manager { definitions, (int) std::strlen (definitions) };
    const juce::File folder { juce::File::createTempFile ("velmora-presets") };
};

// Counts the hook calls, to show what metadata-only reading skips.
class HookPreset : public Preset
{
public:
    int extraStateReads = 0;
    int parametersReadCalls = 0;

protected:
    void readExtraState (const juce::XmlElement&) override { ++extraStateReads; }
    void parametersRead (const ParameterManager&) override { ++parametersReadCalls; }
};

// A stream that never ends, reporting no length, like a damaged entry that
// claims more than it holds.
class EndlessStream : public juce::InputStream
{
public:
    // In JUCE, -1 stands for an unknown length, so a reader cannot refuse this stream by its size
    // and has to count bytes as it goes.
    juce::int64 getTotalLength() override { return -1; }
    bool isExhausted() override { return false; }
    // Fills the whole request and never returns 0, so a loop waiting for the end would not finish.
    // The position adds up the bytes handed out, which shows how far a reader went.
    int read (void* destination, int maximumBytes) override
    {
        std::memset (destination, ' ', (size_t) maximumBytes);
        position += maximumBytes;
        return maximumBytes;
    }
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64) override { return false; }

private:
    juce::int64 position = 0;
};

// Values go in as 5, 0, 49, out of index order, and the last takes its text from the manager,
// where "Delay Active" starts as "Off". The line feed in the description puts the line ending
// check to work.
Preset& fill (Preset& preset, const ParameterManager& manager)
{
    preset.setName ("Not Written");
    preset.setApplication ("Velmora2");
    preset.setVersion ("2.0.0");
    preset.setAuthor ("Someone");
    preset.setDescription ("Line one\nline two");
    preset.setTags ({ "Bass", "Dark" });
    preset.setRating (5);
    preset.addValue (5, "42.5");
    preset.addValue (0, "Square");
    preset.addParameterValue (manager.getParameter (49));
    return preset;
}

TEST_F (PresetFiles, AFileIsTheDocumentWithCarriageReturnLineFeedsAndNoName)
{
    Preset preset;
    fill (preset, manager);
    const auto file = folder.getChildFile ("Warm Pad.vl2snt");
    ASSERT_TRUE (preset.saveToFile (file, manager));

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto text = bytes.toString();

    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Preset "));
    EXPECT_FALSE (text.contains ("name=\"Not Written\""));
    EXPECT_TRUE (text.contains ("tags=\"Bass|Dark\""));

    // The XML declaration takes 38 characters, so the first two line feeds sit at 39 and 41, each
    // after a carriage return. The i > 0 test keeps the look-back inside the string.
    for (int i = 0; i < text.length(); ++i)
        if (text[i] == '\n')
            ASSERT_TRUE (i > 0 && text[i - 1] == '\r') << "a bare line feed at " << i;

    EXPECT_EQ (Preset::toText (preset, manager), text) << "the text form is the file's content";
    // One entry means the save left no temporary file beside the preset.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST_F (PresetFiles, ReadingBackTakesTheNameFromTheFileAndEverythingElseFromTheDocument)
{
    Preset preset;
    fill (preset, manager);
    const auto file = folder.getChildFile ("Warm Pad.vl2snt");
    ASSERT_TRUE (preset.saveToFile (file, manager));

    Preset read (file, manager, false);
    EXPECT_EQ (read.getName(), "Warm Pad");
    EXPECT_EQ (read.getApplication(), "Velmora2");
    EXPECT_EQ (read.getVersion(), "2.0.0");
    // Equal although the names differ ("Warm Pad" against "Not Written"), since the details do not
    // include the name.
    EXPECT_EQ (read.getDetails(), preset.getDetails());
    EXPECT_EQ (read.getRating(), 5);
    ASSERT_EQ (read.getValues().size(), 3);
    EXPECT_EQ (read.findValue (5).text, "42.5");
    EXPECT_EQ (read.findValue (0).text, "Square");
    EXPECT_EQ (read.findValue (49).text, "Off");

    HookPreset listed;
    EXPECT_TRUE (listed.loadFromFile (file, manager, true));
    EXPECT_EQ (listed.getName(), "Warm Pad");
    EXPECT_EQ (listed.getTags(), juce::StringArray ({ "Bass", "Dark" }));
    EXPECT_TRUE (listed.getValues().isEmpty()) << "metadata only";
    EXPECT_EQ (listed.extraStateReads + listed.parametersReadCalls, 0);
}

TEST_F (PresetFiles, TextAndPackageEntryFormsStartFromTheEmptyPresetAndTakeTheGivenName)
{
    Preset source;
    fill (source, manager);
    const auto text = Preset::toText (source, manager);

    Preset fromText;
    // Leftovers that the load has to wipe: the text has no category attribute, so only a reset can
    // empty that field, and a value 49 left in place would break the count of three.
    fromText.setCategory ("stale");
    fromText.setRating (2);
    fromText.addValue (49, "On");
    ASSERT_TRUE (fromText.loadFromText (text, manager, false, "Given"));
    EXPECT_EQ (fromText.getName(), "Given");
    EXPECT_TRUE (fromText.getCategory().isEmpty());
    EXPECT_EQ (fromText.getRating(), 5);
    EXPECT_EQ (fromText.getValues().size(), 3);

    // The last argument tells JUCE not to copy the bytes, so text must outlive the stream.
    juce::MemoryInputStream entry (text.toRawUTF8(), text.getNumBytesAsUTF8(), false);
    Preset fromEntry;
    ASSERT_TRUE (fromEntry.loadFromZipEntry (entry, manager, true, "Entry"));
    EXPECT_EQ (fromEntry.getName(), "Entry");
    EXPECT_EQ (fromEntry.getAuthor(), "Someone");
    EXPECT_TRUE (fromEntry.getValues().isEmpty());
}

// Damaged and hostile files: every reading form answers false, keeps no
// values, and changes none of the other fields (the file form still takes
// its name from the file). Metadata-only reading refuses them too: a list
// must not show a damaged file as an item.
TEST_F (PresetFiles, BadInputIsRefusedAndChangesNothingElse)
{
    Preset good;
    fill (good, manager);
    const auto goodText = Preset::toText (good, manager).toStdString();

    // The loop runs one past the limit, giving maximumValueCount + 1 entries. They share one
    // parameter name, so the limit counts entries, not distinct parameters.
    std::string manyEntries = "<Preset><Parameters>";
    for (int i = 0; i <= Preset::maximumValueCount; ++i)
        manyEntries += "<param name=\"Cutoff\" value=\"1\"/>";
    manyEntries += "</Parameters></Preset>";

    // Opens 100,000 elements and closes none, 800,000 bytes in all. A recursive parser could run
    // out of stack here, so the depth has to be refused before parsing.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<Preset>";

    struct Case
    {
        const char* description;
        std::string bytes;
        bool refusedWithMetadataOnly;
    };

    // The cut at 60 characters falls inside the opening Preset tag, which starts at 42. The binary
    // case passes its length of 5, because a string built from the pointer alone would stop at the
    // leading zero byte and merely repeat the "empty" case.
    const Case cases[] = {
        { "empty", "", true },
        { "truncated", goodText.substr (0, goodText.size() / 2), true },
        { "cut inside the outer tag", goodText.substr (0, 60), true },
        { "not XML", "Bass patch, cutoff 42", true },
        { "binary", std::string ("\x00\x01\xff\xfe\x80", 5), true },
        { "malformed UTF-8", "<Preset author=\"\xc3\x28\"/>", true },
        { "nested deeper than the guard allows", deep, true },
        { "another element", "<Pattern name=\"x\"/>", true },
        { "more entries than any parameter set", manyEntries, false },
    };

    for (const auto& c : cases)
    {
        for (const bool metadataOnly : { false, true })
        {
            // For too many entries read as metadata only, this is ! true || false, so false: that
            // one load must succeed.
            const auto expectRefused = ! metadataOnly || c.refusedWithMetadataOnly;
            const auto where = juce::String (c.description) + (metadataOnly ? " (metadata only)" : "");

            auto expectUnchanged = [&] (const Preset& preset, const juce::String& expectedName)
            {
                EXPECT_TRUE (preset.getValues().isEmpty()) << where;
                EXPECT_TRUE (preset.getCoveredIndices().isEmpty()) << where;
                EXPECT_EQ (preset.getName(), expectedName) << where;
                EXPECT_EQ (preset.getAuthor(), "Kept") << where;
                EXPECT_EQ (preset.getRating(), 2) << where;
            };

            auto prepared = [] (Preset& preset)
            {
                preset.setName ("Before");
                preset.setAuthor ("Kept");
                preset.setRating (2);
                preset.addValue (5, "1");
                return &preset;
            };

            const auto file = write ("Damaged.vl2snt", c.bytes);
            Preset fromFile;
            EXPECT_EQ (prepared (fromFile)->loadFromFile (file, manager, metadataOnly), ! expectRefused) << where;

            if (expectRefused)
                expectUnchanged (fromFile, "Damaged");

            Preset fromText;
            const auto text = juce::String::fromUTF8 (c.bytes.data(), (int) c.bytes.size());
            // parseText keeps the fields already set, while loadFromText starts from an empty
            // preset, so of the two only this one can show that author and rating survive a
            // refusal.
            EXPECT_EQ (prepared (fromText)->parseText (text, manager, metadataOnly), ! expectRefused) << where;

            if (expectRefused)
                expectUnchanged (fromText, "Before");

            juce::MemoryInputStream entry (c.bytes.data(), c.bytes.size(), false);
            Preset fromEntry;
            EXPECT_EQ (fromEntry.loadFromZipEntry (entry, manager, metadataOnly, "Entry"), ! expectRefused) << where;
            EXPECT_TRUE (fromEntry.getValues().isEmpty()) << where;
        }
    }
}

TEST_F (PresetFiles, MissingFilesFoldersAndEndlessEntriesAreRefused)
{
    Preset preset;
    EXPECT_FALSE (preset.loadFromFile (folder.getChildFile ("Missing.vl2snt"), manager, true));
    EXPECT_EQ (preset.getName(), "Missing");
    EXPECT_FALSE (preset.loadFromFile (folder, manager, false));

    EndlessStream endless;
    EXPECT_FALSE (preset.loadFromZipEntry (endless, manager, true, "Endless"));
    // One byte past the limit is enough to tell a file that just fits from one that is too long.
    EXPECT_LE (endless.getPosition(), SafeXml::maximumFileBytes + 1) << "reading stops past the bound";
}

TEST_F (PresetFiles, AFailedSaveLeavesTheOldFileWhole)
{
    Preset preset;
    fill (preset, manager);
    const auto file = folder.getChildFile ("Bass.vl2snt");
    ASSERT_TRUE (preset.saveToFile (file, manager));
    const auto before = file.loadFileAsString();

    // The parent folder does not exist, and the save is expected to fail rather than create it.
    EXPECT_FALSE (preset.saveToFile (folder.getChildFile ("missing").getChildFile ("Bass.vl2snt"), manager));

    // A folder in the place of the file: the write is refused, nothing moves.
    const auto blocked = folder.getChildFile ("Lead.vl2snt");
    blocked.createDirectory();
    EXPECT_FALSE (preset.saveToFile (blocked, manager));
    EXPECT_TRUE (blocked.isDirectory());
    EXPECT_EQ (file.loadFileAsString(), before);
}
} // namespace

} // namespace PresetFileTest
