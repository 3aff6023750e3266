#include "tools/readerfuzz/ReaderChecks.h"

#include <gtest/gtest.h>

namespace ReaderCorpusTest
{

// The inputs that fuzzing the readers found interesting, kept in
// fixtures/pattern-readers/<reader>/ and replayed through the same checks,
// so that every build tests them without a fuzzer.
TEST (ReaderCorpus, EveryInputPassesItsReadersChecks)
{
    const juce::File corpus (VELMORA_READER_CORPUS);
    ASSERT_TRUE (corpus.isDirectory()) << corpus.getFullPathName();

    for (const auto& reader : ReaderChecks::allReaders())
    {
        const auto inputs = corpus.getChildFile (reader.name).findChildFiles (juce::File::findFiles, false);
        EXPECT_GE (inputs.size(), 5) << reader.name << " has too small a corpus";

        for (const auto& input : inputs)
        {
            juce::MemoryBlock bytes;
            ASSERT_TRUE (input.loadFileAsData (bytes));
            EXPECT_EQ (reader.check (static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize()),
                       juce::String())
                << reader.name << "/" << input.getFileName();
        }
    }
}

} // namespace ReaderCorpusTest
