#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
/** A scratch temporary folder for the whole test process, named in TMPDIR
    for as long as the process runs and removed with everything in it when
    it ends. What the tests, the bundles they load and the tools they start
    put in the temporary folder (the instances' folders under
    Norvik-<user>/"Velmora 2" among it) then leaves no trace in the
    machine's own, and a test that counts there sees only its own process. */
class ScratchTemporaryFolder
{
public:
    ScratchTemporaryFolder()
    {
        // JUCE's temporary folder: TMPDIR, else /tmp.
        const char* current = std::getenv ("TMPDIR");
        const std::string pattern =
            std::string (current != nullptr && *current != 0 ? current : "/tmp") + "/velmora-tests-XXXXXX";
        std::vector<char> path (pattern.begin(), pattern.end());
        path.push_back (0);

        // mkdtemp makes a new folder that only the user can open.
        if (::mkdtemp (path.data()) != nullptr && ::setenv ("TMPDIR", path.data(), 1) == 0)
            folder = path.data();
    }

    ~ScratchTemporaryFolder()
    {
        std::error_code ignored;
        if (! folder.empty())
            std::filesystem::remove_all (folder, ignored);
    }

private:
    std::string folder;
};
} // namespace

// Every test executable runs with JUCE initialised, the calling thread being
// the message thread, so that asynchronous updates can be pumped with
// MessageManager::runDispatchLoopUntil.
int main (int argc, char** argv)
{
    // A message posted while JUCE tears its queue down writes into a socket
    // whose other end is closed; as in a host, that write should fail, not
    // end the test process with SIGPIPE.
    std::signal (SIGPIPE, SIG_IGN);
    // Made before JUCE starts and removed after it has shut down.
    const ScratchTemporaryFolder temporaryFolder;
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
