/*
 * Drives the built plug-in through its host-side state XML, writing values in, reading the state
 * back and comparing. The first test fills the banks of one instance with computed patterns, hands
 * its state to a second instance and compares the two states element by element. The second plants
 * a package in a temporary copy of the bundle, loads the plug-in from there and reads one
 * parameter value to tell whether the package was used. Helpers that edit state report failure
 * through a Result, while those that only read assume the elements exist.
 */
#include "framework/packages/PackageTestKit.h"
#include "plugin/BundleFixture.h"
#include "tools/hostkit/StateParameters.h"

namespace BundleContentTest
{

// The instrument's content as a host meets it: a project keeps the whole
// scene, and the factory packages in the bundle open only when the build's
// key signed them.

namespace
{
/** A step word of the compact form, unlike the empty step: a note in an
    octave, with an accent on odd steps. */
juce::String stepWord (int pattern, int step)
{
    // The octave stays within 2 to 6 and the note within 0 to 11, so each fits one hex digit and
    // the word has three. Pattern 95, step 1 gives octave 2 + 96 % 5 = 3 and note 666 % 12 = 6;
    // with the 8 and the odd step's 1 in the last digit the word is "369".
    const auto octave = 2 + (pattern + step) % 5;
    const auto note = (pattern * 7 + step) % 12;
    return juce::String::toHexString ((octave << 8) | (note << 4) | 8 | (step % 2));
}

/** Every pattern of both banks in the state gets its own steps and name. */
juce::Result fillBothBanks (juce::XmlElement& state)
{
    // Each level is checked before the next is entered, so a state without these elements ends in
    // a failed Result instead of a null dereference.
    auto* scene = state.getChildByName ("ParametersState");
    auto* extra = scene != nullptr && scene->getChildByName ("Preset") != nullptr
                      ? scene->getChildByName ("Preset")->getChildByName ("ExtraData")
                      : nullptr;
    if (extra == nullptr)
        return juce::Result::fail ("the state holds no scene banks");

    // The count runs on across both banks, so a pattern's number is also its index in the list
    // patternsOf returns.
    int filled = 0;
    for (const auto* bankName : { "Sequencer", "Arpeggiator" })
        if (auto* patterns = extra->getChildByName (bankName) != nullptr
                                 ? extra->getChildByName (bankName)->getChildByName ("Patterns")
                                 : nullptr)
            for (auto* pattern : patterns->getChildIterator())
            {
                juce::StringArray steps;
                for (int step = 0; step < 16; ++step)
                    steps.add (stepWord (filled, step));
                // The number keeps names distinct even where step words repeat, as they do for
                // patterns 0 and 60.
                pattern->setAttribute ("name", juce::String (bankName) + " " + juce::String (filled));
                pattern->setAttribute ("steps", steps.joinIntoString ("|"));
                ++filled;
            }

    // This element is optional: when it is absent, nothing is written and the result is not
    // affected.
    if (auto* randomizer = extra->getChildByName ("RandomizerPreset"))
        randomizer->setAttribute ("notes", "0|3|7");

    // A missing bank or pattern list is skipped by the loop above and shows up here as a count
    // below 96. The patterns reached by then have already been changed.
    return filled == 96 ? juce::Result::ok() : juce::Result::fail ("the state holds " + juce::String (filled));
}

/** The scene's patterns in bank order: name and steps of each. */
juce::StringArray patternsOf (const juce::XmlElement& state)
{
    juce::StringArray patterns;
    // Nothing is checked for null here, so the caller must pass a state that holds both banks. The
    // walk follows the order fillBothBanks uses.
    const auto* extra =
        state.getChildByName ("ParametersState")->getChildByName ("Preset")->getChildByName ("ExtraData");
    for (const auto* bankName : { "Sequencer", "Arpeggiator" })
        for (const auto* pattern : extra->getChildByName (bankName)->getChildByName ("Patterns")->getChildIterator())
            patterns.add (pattern->getStringAttribute ("name") + ": " + pattern->getStringAttribute ("steps"));
    return patterns;
}

/** A copy of the built bundle in a temporary folder, deleted with it. */
struct BundleCopy
{
    // The members are initialised before this body runs, so both paths are set when the copy
    // starts. A constructor cannot use ASSERT_TRUE, so a failed copy is recorded and the test goes
    // on.
    BundleCopy() { EXPECT_TRUE (builtBundle().copyDirectoryTo (bundle)); }
    ~BundleCopy() { root.deleteRecursively(); }

    juce::File presetsFolder() const { return bundle.getChildFile ("Contents/Resources/Presets"); }

    // Must stay declared before the bundle path, which is built from it.
    juce::File root { juce::File::createTempFile ("velmora-bundle") };
    juce::File bundle { root.getChildFile ("Velmora 2.vst3") };
};

juce::String fixtureText (const char* name)
{
    return juce::File (VELMORA_TEST_FIXTURES)
        .getChildFile ("packages/distortion-models")
        .getChildFile (name)
        .loadFileAsString();
}
} // namespace

TEST (BundleContent, AProjectRestoresInAnotherInstanceWithEveryValueAndPattern)
{
    auto source = loadBuiltBundle();
    ASSERT_NE (source, nullptr);
    ASSERT_TRUE (source->setParameterNormalised ("Cutoff", 0.3f).wasOk());
    ASSERT_TRUE (source->setParameterText ("Waveform", "Square").wasOk());
    ASSERT_TRUE (source->setParameterNormalised ("Delay Feedback", 0.8f).wasOk());
    ASSERT_TRUE (setParameterInState (*source, "Play Mode", "Arpeggio").wasOk());
    ASSERT_TRUE (editStateXml (*source, fillBothBanks).wasOk());
    // The editor shows the restored pattern's name and numbers in their
    // parameters within a refresh of the plug-in's message thread.
    HostedPlugin::pumpMessages (200);

    const auto saved = readStateXml (*source);
    ASSERT_NE (saved, nullptr);
    const auto patterns = patternsOf (*saved);
    ASSERT_EQ (patterns.size(), 96);
    EXPECT_EQ (
        patterns[95], "Arpeggiator 95: " +
                          []
                          {
                              // The expected words are computed afresh, beginning "258|369".
                              // Without this check, two instances that both ignored the edit would
                              // still agree with each other below.
                              juce::StringArray steps;
                              for (int step = 0; step < 16; ++step)
                                  steps.add (stepWord (95, step));
                              return steps.joinIntoString ("|");
                          }())
        << "the source took the patterns as they were written";

    auto target = loadBuiltBundle();
    ASSERT_NE (target, nullptr);
    ASSERT_TRUE (target->setState (source->getState()).wasOk());
    HostedPlugin::pumpMessages (200);
    const auto restored = readStateXml (*target);
    ASSERT_NE (restored, nullptr);

    // Byte for byte: every part that holds parameter values, and each pattern.
    for (const auto* part : { "ProcessingQuality", "ParametersState", "NotPresetableParams", "MidiControlMap" })
    {
        // Stops before a missing part is dereferenced, and so before patternsOf walks the restored
        // state's ParametersState.
        ASSERT_NE (restored->getChildByName (part), nullptr) << part;
        EXPECT_EQ (restored->getChildByName (part)->toString(), saved->getChildByName (part)->toString()) << part;
    }
    // Comparing pattern by pattern names the index that differs. StringArray gives an empty string
    // past its end, so a shorter list fails here as a mismatch.
    const auto restoredPatterns = patternsOf (*restored);
    for (int i = 0; i < patterns.size(); ++i)
        EXPECT_EQ (restoredPatterns[i], patterns[i]) << i;
    // The checks above compare saved XML; this one compares the text of the live host parameter.
    EXPECT_EQ (target->findParameter ("Cutoff")->getCurrentValueAsText(),
               source->findParameter ("Cutoff")->getCurrentValueAsText());
}

TEST (BundleContent, AFactoryPackageOpensOnlyWhenTheBuildsKeySignedIt)
{
    for (const bool signedByTheBuild : { true, false })
    {
        // A fresh copy each round keeps one round's package out of the next and leaves the built
        // bundle untouched.
        BundleCopy copy;
        const auto package = copy.presetsFolder().getChildFile ("Distortion Presets.nvkpkg");
        if (signedByTheBuild)
            ASSERT_TRUE (copy.presetsFolder().createDirectory()
                         && juce::File (VELMORA_TEST_DISTORTION_MODELS_PACKAGE).copyFileTo (package));
        else
            // The same entries, signed with a key of another maker.
            PackageTestKit::writePackage (package,
                                          { { "__desc__", fixtureText ("__desc__") },
                                            { "Warm Overdrive.vl2dst", fixtureText ("Warm Overdrive.vl2dst") } },
                                          PackageTestKit::otherKeys());

        juce::String error;
        auto plugin = HostedPlugin::load (copy.bundle, 48000.0, 512, error);
        ASSERT_NE (plugin, nullptr) << error;

        // A project whose scene names the model: the model's own values
        // come from the package, when it opens.
        ASSERT_TRUE (editStateXml (*plugin,
                                   [] (juce::XmlElement& state)
                                   {
                                       auto* parameters = state.getChildByName ("ParametersState")
                                                              ->getChildByName ("Preset")
                                                              ->getChildByName ("Parameters");
                                       for (auto* param : parameters->getChildIterator())
                                       {
                                           const auto name = param->getStringAttribute ("name");
                                           if (name == "Distortion Model")
                                               param->setAttribute ("value", "Warm Overdrive");
                                           // The -1 is a marker: it survives when the package is
                                           // not used, and gives way to the model's own -6 when it
                                           // is.
                                           if (name == "Distortion Volume")
                                               param->setAttribute ("value", "-1");
                                       }
                                       return juce::Result::ok();
                                   })
                         .wasOk());

        const auto state = readStateXml (*plugin);
        ASSERT_NE (state, nullptr);
        // Zero matches neither expected value, so a state without the parameter fails in both
        // rounds.
        double volumeDb = 0.0;
        for (const auto* param : state->getChildByName ("ParametersState")
                                     ->getChildByName ("Preset")
                                     ->getChildByName ("Parameters")
                                     ->getChildIterator())
            if (param->getStringAttribute ("name") == "Distortion Volume")
                volumeDb = param->getStringAttribute ("value").getDoubleValue();

        EXPECT_DOUBLE_EQ (volumeDb, signedByTheBuild ? -6.0 : -1.0)
            << (signedByTheBuild ? "the build's package did not open" : "a foreign package opened");
        // Releases the instance before the copy's destructor deletes the folder it was loaded
        // from.
        plugin.reset();
    }
}

} // namespace BundleContentTest
