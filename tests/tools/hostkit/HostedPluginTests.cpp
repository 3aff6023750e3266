// These tests load a built VST3 bundle, named by the environment variable
// VELMORA_TEST_BUNDLE or else by the compile definition of the same name;
// without either they are skipped.

#include "tools/hostkit/HostedPlugin.h"
#include "tools/hostkit/ProcessingQualityState.h"
#include "tools/hostkit/RenderSession.h"
#include "tools/hostkit/RenderedAudio.h"
#include "tools/hostkit/StateParameters.h"
#include "tools/hostkit/Vst3State.h"

#include <gtest/gtest.h>

namespace HostedPluginTests
{

namespace
{
// The environment variable wins over the compile definition, so another bundle can be tested
// without a rebuild. With neither, the result is an empty File, which SetUp takes as the sign to
// skip.
juce::File findTestBundle()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("VELMORA_TEST_BUNDLE", {});

    if (fromEnvironment.isNotEmpty())
        return juce::File (fromEnvironment);

#ifdef VELMORA_TEST_BUNDLE
    return juce::File (VELMORA_TEST_BUNDLE);
#else
    return {};
#endif
}

// Loads the bundle afresh for each test, so parameters and state changed by one test do not reach
// the next. A skip or a failed assertion in SetUp keeps the test body from running, which is why
// the bodies use the plugin pointer without checking it.
class HostedPluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto bundle = findTestBundle();

        if (bundle == juce::File())
            GTEST_SKIP() << "no bundle: set VELMORA_TEST_BUNDLE";

        juce::String error;
        plugin = HostedPlugin::load (bundle, 48000.0, 256, error);
        ASSERT_NE (plugin, nullptr) << error;
    }

    std::unique_ptr<HostedPlugin> plugin;
};

// Needs no built bundle, so it stands outside the fixture and runs even where the other tests are
// skipped.
TEST (HostedPluginLoad, SaysWhyABundleCannotBeLoaded)
{
    // createTempFile only picks an unused name. Creating the bundle directory below it creates
    // this folder as well.
    const auto folder = juce::File::createTempFile ("hostkit-bundles");
    const auto emptyBundle = folder.getChildFile ("Empty.vst3");
    ASSERT_TRUE (emptyBundle.createDirectory());

    // Three ways to fail: a path that does not exist, a bundle directory with nothing in it, and a
    // directory that is no bundle. Each must give both a null result and a message.
    for (const auto& path : { folder.getChildFile ("Missing.vst3"), emptyBundle, folder })
    {
        juce::String error;
        EXPECT_EQ (HostedPlugin::load (path, 48000.0, 256, error), nullptr) << path.getFullPathName();
        EXPECT_TRUE (error.isNotEmpty()) << path.getFullPathName();
    }

    folder.deleteRecursively();
}

TEST_F (HostedPluginTest, RendersExactlyTheRequestedLengthInAnyBlockPattern)
{
    plugin->prepare (48000.0, 256, false);
    ASSERT_GT (plugin->getNumOutputChannels(), 0);

    RenderSession session (*plugin);
    // One round is 274 samples, so 17 rounds make 4658 and a block of 143 completes the 4801. That
    // covers a full, an empty, a one-sample and a shortened block.
    session.setBlockSizes (*BlockSizePattern::parse ("256,0,1,17"));
    session.getPlayHead().setPlaying (true);

    RenderOutput output;
    ASSERT_TRUE (session.render (4801, output).wasOk());

    EXPECT_EQ (output.audio.getNumSamples(), 4801);
    EXPECT_EQ (output.audio.getNumChannels(), plugin->getNumOutputChannels());
    EXPECT_EQ (output.numBlocks, (int) BlockSizePattern::parse ("256,0,1,17")->blocksFor (4801).size());
    EXPECT_EQ (measureSignalLevels (output.audio).nonFiniteSamples, 0);
    // The play head must be playing for this to hold, since a stopped one does not move with the
    // blocks.
    EXPECT_EQ (session.getPlayHead().getPositionSamples(), 4801);
}

TEST_F (HostedPluginTest, RefusesBlocksLargerThanPrepared)
{
    plugin->prepare (48000.0, 64, false);
    RenderSession session (*plugin);
    // One sample over the prepared 64, the smallest size that has to be refused.
    session.setBlockSizes (BlockSizePattern::fixed (65));

    RenderOutput output;
    EXPECT_TRUE (session.render (1000, output).failed());
}

TEST_F (HostedPluginTest, RestoresAParameterFromSavedState)
{
    const auto parameters = plugin->listParameters();
    // The iterator points into the parameters list, which has to stay alive as long as it is used.
    const auto automatable = std::find_if (parameters.begin(), parameters.end(),
                                           [] (const HostedParameterInfo& info) { return info.isAutomatable; });
    ASSERT_NE (automatable, parameters.end());

    const auto saved = plugin->getState();
    const auto original = automatable->currentValue;
    // Picks the far side of the range, so the change is at least 0.4 and cannot be mistaken for
    // the original value within the tolerances below.
    const auto changed = original < 0.5f ? 0.9f : 0.1f;

    ASSERT_TRUE (plugin->setParameterNormalised (automatable->name, changed).wasOk());
    EXPECT_NEAR (plugin->findParameter (automatable->name)->getValue(), changed, 0.02f);

    // The state was taken before the change, so setting it must bring the original value back,
    // with a much tighter tolerance than the change itself.
    ASSERT_TRUE (plugin->setState (saved).wasOk());
    EXPECT_NEAR (plugin->findParameter (automatable->name)->getValue(), original, 1.0e-6f);
}

TEST_F (HostedPluginTest, SetsTheProcessingQualityThroughItsState)
{
    ASSERT_TRUE (setProcessingQuality (*plugin, "Ultra").wasOk());

    // Unwraps the state layer by layer: the component part of the VST3 state, then the plug-in's
    // own data without the JUCE trailer, then the XML in that data. Reading the stored text shows
    // what was written, not just that the call succeeded.
    const auto parts = Vst3State::split (plugin->getState());
    ASSERT_TRUE (parts.has_value());
    const auto component = Vst3State::splitJuceTrailer (parts->component);
    ASSERT_TRUE (component.has_value());
    const auto xml =
        juce::AudioProcessor::getXmlFromBinary (component->pluginData.getData(), (int) component->pluginData.getSize());
    ASSERT_NE (xml, nullptr);
    const auto* values = xml->getChildByName ("ProcessingQuality");
    // A missing level leaves the pointer null through the remaining steps, so one assertion covers
    // the whole path.
    values = values != nullptr ? values->getChildByName ("Preset") : nullptr;
    values = values != nullptr ? values->getChildByName ("Parameters") : nullptr;
    ASSERT_NE (values, nullptr);

    juce::StringArray qualities;
    for (const auto* parameter : values->getChildIterator())
        qualities.add (parameter->getStringAttribute ("name") + "=" + parameter->getStringAttribute ("value"));
    // Both qualities, real-time and offline, must take the one name that was given.
    EXPECT_EQ (qualities.joinIntoString (", "), "Real-time Processing Quality=Ultra, Offline Processing Quality=Ultra");
}

TEST_F (HostedPluginTest, AQualityThePluginDoesNotKnowIsRefusedAndChangesNothing)
{
    ASSERT_TRUE (setProcessingQuality (*plugin, "High").wasOk());
    const auto before = plugin->getState();

    // "Ultra Fine" begins with a known name, so a match on the beginning alone would wrongly
    // accept it.
    for (const auto* unknown : { "Bogus", "", "Ultra Fine" })
    {
        EXPECT_TRUE (setProcessingQuality (*plugin, unknown).failed()) << unknown;
        // Compares the whole state, so a refused name may not leave a partial change behind.
        EXPECT_EQ (plugin->getState(), before) << unknown;
    }
}

TEST_F (HostedPluginTest, APresetLaidOverTheStateChangesItsValuesAndNothingElse)
{
    const auto* cutoff = plugin->findParameter ("Cutoff");
    const auto* resonance = plugin->findParameter ("Resonance");
    ASSERT_NE (cutoff, nullptr);
    ASSERT_NE (resonance, nullptr);
    const auto resonanceBefore = resonance->getValue();

    // Both layouts of a preset's values: inside "Parameters", or directly.
    for (const auto* text : { "<Preset><Parameters><param name=\"Cutoff\" value=\"63\"/></Parameters></Preset>",
                              "<Preset><param name=\"Cutoff\" value=\"63\"/></Preset>" })
    {
        // Moves the value away from 63 before each layout; otherwise the second would pass on what
        // the first had set.
        ASSERT_TRUE (plugin->setParameterText ("Cutoff", "5").wasOk());
        const auto preset = juce::parseXML (text);
        ASSERT_TRUE (applyPresetInState (*plugin, *preset).wasOk()) << text;
        // Compares just the beginning of the text, which leaves room for decimals or a unit after
        // the number.
        EXPECT_TRUE (cutoff->getCurrentValueAsText().startsWith ("63"))
            << cutoff->getCurrentValueAsText() << ", " << text;
        EXPECT_EQ (resonance->getValue(), resonanceBefore) << text;
    }

    const auto stateBefore = plugin->getState();
    // A root element other than Preset is refused, even though it holds a valid parameter.
    EXPECT_TRUE (
        applyPresetInState (*plugin, *juce::parseXML ("<Scene><param name=\"Cutoff\" value=\"1\"/></Scene>")).failed());
    EXPECT_EQ (plugin->getState(), stateBefore);
}

TEST_F (HostedPluginTest, RefusesUnknownNamesAndForeignState)
{
    EXPECT_TRUE (plugin->setParameterNormalised ("No Such Parameter", 0.5f).failed());
    EXPECT_TRUE (plugin->setParameterText ("No Such Parameter", "1").failed());

    // Takes the 11 characters of the text without its terminating zero.
    juce::MemoryBlock garbage ("not a state", 11);
    EXPECT_TRUE (plugin->setState (garbage).failed());
    // createTempFile does not create the file, so the path names nothing to read.
    EXPECT_TRUE (plugin->loadStateFromFile (juce::File::createTempFile (".missing")).failed());
}
} // namespace

} // namespace HostedPluginTests
