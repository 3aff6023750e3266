#include "plugin/BundleWindowKit.h"
#include "support/HostileFiles.h"

namespace BundleHostileFilesTest
{

// Files in the user's folders that are not what their names promise, met as
// a host meets them: the instance starts, plays and saves its state. A FIFO
// as the settings file or as a legacy bank used to hang the host while it
// created the instance, and a link to /dev/zero as the settings file ended
// it after it had grown to 4 GB.

namespace
{
using BundleWindowKit::ScratchHome;

/** The bundle's user data folder in the scratch home. */
juce::File userData()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Norvik/Velmora 2");
}

/** The folder of the user's items of the content type, found where the
    instance made it. */
juce::File userContentFolder (const ScratchHome& home, const juce::String& typeName)
{
    for (const auto& entry :
         juce::RangedDirectoryIterator (home.folder, true, typeName, juce::File::findDirectories))
        return entry.getFile();

    return {};
}
} // namespace

TEST (BundleHostileFiles, AFifoOrADeviceAsTheSettingsFileOrALegacyBankNeitherHangsNorEndsTheHost)
{
    for (const auto kind : HostileFiles::allKinds)
    {
        SCOPED_TRACE (HostileFiles::describe (kind));
        ScratchHome home;
        juce::File legacy;
        {
            auto first = loadBuiltBundle();
            ASSERT_NE (first, nullptr);
            legacy = userContentFolder (home, "Sequencer Patterns").getChildFile ("Legacy");
        }

        ASSERT_TRUE (legacy.createDirectory()) << legacy.getFullPathName();
        ASSERT_TRUE (HostileFiles::make (userData().getChildFile ("Velmora 2.ini"), kind));
        ASSERT_TRUE (HostileFiles::make (legacy.getChildFile ("Old.vl"), kind));
        ASSERT_TRUE (HostileFiles::make (legacy.getChildFile ("Newer.vlptrb"), kind));
        std::unique_ptr<HostedPlugin> plugin;

        ASSERT_TRUE (HostileFiles::finishesWithin (30.0, home.folder, [&] { plugin = loadBuiltBundle(); }));
        ASSERT_NE (plugin, nullptr);

        // The instance works as one started without those files.
        juce::AudioBuffer<float> audio (plugin->getNumOutputChannels(), 512);
        audio.clear();
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0);
        plugin->processBlock (audio, midi);
        EXPECT_TRUE (std::isfinite (peakOrInfinity (audio)));
        const auto state = plugin->getState();
        EXPECT_TRUE (plugin->setState (state).wasOk());
        EXPECT_EQ (plugin->getState(), state);
    }
}
} // namespace BundleHostileFilesTest
