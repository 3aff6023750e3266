/*
 * Checks that a plugin's state survives saving and restoring, and that input which is damaged,
 * foreign or too large leaves the current state alone. Most tests hand a block to
 * setStateInformation() of a complete processor, as a host does, and then compare parameter texts
 * or a fresh save. Blocks come from a real save, from XML text or from raw bytes, the last for
 * texts that JUCE's parser must not meet. Tests of the start build processors over shared scratch
 * folders, so that one finds the files left there before it. One test follows the processing
 * quality through the audio calls instead.
 */
#include "framework/xml/SafeXml.h"
#include "support/HostileFiles.h"
#include "support/TestPlugin.h"

#include <gtest/gtest.h>

#include <string>

namespace PluginStateCodecTest
{

namespace
{
// Cutoff starts at 25, and the tests read that text as the sign that nothing was applied. Blocks
// that should be refused or skipped carry 90 or 99 instead.
const char* definitions = R"(<PluginParameters application="TestProduct">
  <group name="Synthesis">
    <param name="Cutoff" index="0" type="float" min="0" max="100" value="25" auto="1"/>
    <param name="Waveform" index="1" type="enum" enum="Square;Sawtooth" value="Sawtooth" auto="1"/>
    <param name="Name" index="2" type="string" value="---"/>
  </group>
  <group name="General Settings">
    <param name="Processing Quality" index="3" type="enum" enum="Draft;Normal;High;Ultra" value="Normal"/>
  </group>
</PluginParameters>)";

/** A product whose state section holds its three synthesis parameters. */
struct StatefulPlugin : TestPlugin
{
    StatefulPlugin() : TestPlugin (definitions)
    {
        juce::SparseSet<int> synthesis;
        // The end is exclusive: indices 0, 1 and 2 belong to the main type, while Processing
        // Quality at index 3 stays outside.
        synthesis.addRange ({ 0, 3 });
        getContentTypes().define (synthesis, -1, ContentTypes::mainType, "2.0.0");
        // The host is offered the same range, which makes Cutoff its first parameter. The test of
        // the user default state relies on that.
        hostRanges = synthesis;
    }
};

struct Fixture
{
    Fixture() : processor (stereoOutputOnly(), std::make_unique<StatefulPlugin>(), &folders.roots) {}

    ParameterManager& manager() { return processor.getPlugin().getParameterManager(); }

    juce::MemoryBlock save()
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    // Has to stay above the processor, which is constructed with the address of its roots and is
    // destroyed before it.
    ScratchFolders folders;
    PluginAudioProcessor processor;
};

// Writes the block with JUCE's own function. Text that does not parse gives an empty block, so a
// caller must pass well-formed XML, or its test would only check empty input.
juce::MemoryBlock stateBlockFromText (const juce::String& xml)
{
    juce::MemoryBlock block;
    if (auto element = juce::parseXML (xml))
        juce::AudioProcessor::copyXmlToBinary (*element, block);
    return block;
}

/** A state block around any bytes, in copyXmlToBinary's layout. */
juce::MemoryBlock stateBlockFromBytes (const std::string& text)
{
    juce::MemoryOutputStream stream;
    stream.writeInt (0x21324356);
    // The length includes the zero byte written at the end, so a text of 10 bytes is announced as
    // 11.
    stream.writeInt ((int) text.size() + 1);
    stream.write (text.data(), text.size());
    stream.writeByte (0);
    return stream.getMemoryBlock();
}

/** Texts that crash (nesting) or hang (malformed UTF-8 after '&') JUCE's XML
    parser, each inside an otherwise valid state that would set Cutoff to 99. */
std::vector<std::pair<const char*, std::string>> hostileStateTexts()
{
    const std::string values = "<Preset><Parameters><param name=\"Cutoff\" value=\"99\"/></Parameters></Preset>";
    std::string deep = "<PluginState application=\"Test Product\"><ParametersState>" + values;
    // The tags are never closed. The Cutoff value stands before them, so a reader that applied
    // what it had met so far would be caught by the tests.
    for (int level = 0; level < 30000; ++level)
        deep += "<a>";

    // JUCE's string pool takes time with the square of the names it holds:
    // a million made a host's state call take 14 s.
    std::string names = "<PluginState application=\"Test Product\"";
    // Adds the attributes n0 to n4999 to the root element. Being all different, each would need
    // its own entry in the string pool.
    for (int name = 0; name < 5000; ++name)
        names += " n" + std::to_string (name) + "=\"\"";
    names += "><ParametersState>" + values + "</ParametersState></PluginState>";

    // Keep the entry with many names last: the test of the bounds fetches it with back() and
    // expects its particular message in the log.
    return {
        { "deep nesting", deep },
        { "malformed UTF-8", "<PluginState application=\"Test Product\" x=\"&\x89\xbb\x93\"><ParametersState>" + values
                                 + "</ParametersState></PluginState>" },
        { "many different names", names },
    };
}
} // namespace

TEST (BasePluginState, RoundTripRestoresParametersQualityAndEditor)
{
    Fixture source;
    // Cutoff, Waveform and Name get values other than their definitions' 25, Sawtooth and ---, so
    // a target that restored nothing could not pass.
    source.manager().setValueFromText (0, "62.5");
    source.manager().setValueFromText (1, "Square");
    source.manager().setValueFromText (2, "My Sound");
    source.manager().setValueFromText (BasePlugin::realtimeQualityIndex, "High");
    source.manager().setValueFromText (BasePlugin::offlineQualityIndex, "Ultra");
    dynamic_cast<TestEditor*> (source.processor.getPlugin().getEditorComponent())->setDisplayScale (1.5f);
    const auto block = source.save();

    Fixture target;
    target.processor.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (target.manager().getValueText (0), "62.5");
    EXPECT_EQ (target.manager().getValueText (1), "Square");
    EXPECT_EQ (target.manager().getValueText (2), "My Sound");
    EXPECT_EQ (target.manager().getParameter (BasePlugin::realtimeQualityIndex)->getDisplayText(), "High");
    EXPECT_EQ (target.manager().getParameter (BasePlugin::offlineQualityIndex)->getDisplayText(), "Ultra");
    EXPECT_FLOAT_EQ (target.processor.getPlugin().getEditorComponent()->getDisplayScale(), 1.5f);
    // Saving again has to give the same bytes, which also covers whatever the block holds beyond
    // the values checked above.
    EXPECT_EQ (target.save(), block);
}

TEST (BasePluginState, ControllerMapTravelsWithTheStateAndAloneChangesNothingElse)
{
    Fixture source;
    auto* cutoff = source.manager().getParameterByName ("Cutoff");
    source.processor.getPlugin().getMidiControlMap().assign (cutoff, 74);
    source.manager().setValueFromText (0, "55");
    const auto block = source.save();

    Fixture target;
    // Differs both from the 55 in the source's state and from the default of 25, so the last
    // expectation can tell an untouched value from a restored or a reset one.
    target.manager().setValueFromText (0, "12");
    // Decodes the saved block, takes out the other sections and encodes the rest again, so the
    // controller map arrives in the form in which save() wrote it.
    auto state = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (state, nullptr);
    // A section that this state does not hold is passed over. Removing a child with true also
    // deletes it.
    for (auto* tag : { "ProcessingQuality", "ParametersState", "NotPresetableParams", "Editor" })
        if (auto* child = state->getChildByName (tag))
            state->removeChildElement (child, true);

    juce::MemoryBlock mapOnly;
    juce::AudioProcessor::copyXmlToBinary (*state, mapOnly);
    target.processor.setStateInformation (mapOnly.getData(), (int) mapOnly.getSize());

    auto* targetCutoff = target.manager().getParameterByName ("Cutoff");
    EXPECT_EQ (target.processor.getPlugin().getMidiControlMap().getControllerFor (targetCutoff), 74);
    EXPECT_EQ (target.manager().getValueText (0), "12");
}

TEST (BasePluginState, BadBlocksAreRefusedAndTheStateStays)
{
    Fixture fixture;
    fixture.manager().setValueFromText (0, "40");
    const auto before = fixture.save();

    const auto valid = before;
    // This block and the next are well formed and would set Cutoff to 99, so only the application
    // name, wrong here and absent there, can be the reason for refusing them.
    const auto otherProduct =
        stateBlockFromText ("<PluginState application=\"Another Product\"><ParametersState>"
                            "<Preset><Parameters><param name=\"Cutoff\" value=\"99\"/></Parameters></Preset>"
                            "</ParametersState></PluginState>");
    const auto noApplication = stateBlockFromText (
        "<PluginState><ParametersState><Preset><Parameters>"
        "<param name=\"Cutoff\" value=\"99\"/></Parameters></Preset></ParametersState></PluginState>");
    const juce::String notXml ("this is not a state");

    struct Case
    {
        const char* what;
        const void* data;
        int size;
    };
    // The cases point into the blocks above without copying them, so those must live until the
    // loop ends. The one-byte and truncated cases are the valid block with a smaller size.
    const Case cases[] = {
        { "empty", nullptr, 0 },
        { "one byte", valid.getData(), 1 },
        { "truncated", valid.getData(), (int) valid.getSize() / 2 },
        { "not XML", notXml.toRawUTF8(), (int) notXml.getNumBytesAsUTF8() },
        { "another product", otherProduct.getData(), (int) otherProduct.getSize() },
        { "no application", noApplication.getData(), (int) noApplication.getSize() },
    };

    for (const auto& c : cases)
    {
        fixture.processor.setStateInformation (c.data, c.size);
        EXPECT_EQ (fixture.manager().getValueText (0), "40") << c.what;
        // Compares the whole state, because a block could leave Cutoff alone and still disturb
        // something else. All cases share one fixture and one reference.
        EXPECT_EQ (fixture.save(), before) << c.what;
    }
}

TEST (BasePluginState, ApplicationNameIsComparedIgnoringCaseAndMissingPartsAreSkipped)
{
    Fixture fixture;
    fixture.manager().setValueFromText (BasePlugin::realtimeQualityIndex, "Draft");
    // The root, the section and the preset are written in lower case too, so element names are
    // matched without regard to case as well. There is no quality section.
    const auto block =
        stateBlockFromText ("<pluginstate application=\"TEST PRODUCT\"><parametersstate>"
                            "<preset><Parameters><param name=\"Cutoff\" value=\"80\"/></Parameters></preset>"
                            "</parametersstate></pluginstate>");
    fixture.processor.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (fixture.manager().getValueText (0), "80");
    // Draft was set before the call, and a state without a quality section must not reset it.
    EXPECT_EQ (fixture.manager().getParameter (BasePlugin::realtimeQualityIndex)->getDisplayText(), "Draft");
}

TEST (BasePluginState, QualityStateChangesOnlyTheTwoQualityParameters)
{
    Fixture fixture;
    // The quality is given as a number that counts from Draft as 0, so 3 reads back as Ultra.
    // Cutoff does not belong in this section.
    const auto block =
        stateBlockFromText ("<PluginState application=\"Test Product\"><ProcessingQuality><Preset><Parameters>"
                            "<param name=\"Real-time Processing Quality\" value=\"3\"/>"
                            "<param name=\"Cutoff\" value=\"90\"/>"
                            "</Parameters></Preset></ProcessingQuality></PluginState>");
    fixture.processor.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (fixture.manager().getParameter (BasePlugin::realtimeQualityIndex)->getDisplayText(), "Ultra");
    // The 90 from the quality section was passed over.
    EXPECT_EQ (fixture.manager().getValueText (0), "25");
}

TEST (BasePluginState, UserDefaultStateIsAppliedAtStartUpUntilReset)
{
    // Outlives all three processors, so a default state saved by one is still there for the next.
    // The inner blocks end each processor before its successor starts.
    ScratchFolders folders;
    {
        PluginAudioProcessor first (stereoOutputOnly(), std::make_unique<StatefulPlugin>(), &folders.roots);
        first.getPlugin().getParameterManager().setValueFromText (0, "70");
        first.getPlugin().getStateCodec().saveUserDefaultState();
    }
    {
        PluginAudioProcessor second (stereoOutputOnly(), std::make_unique<StatefulPlugin>(), &folders.roots);
        EXPECT_EQ (second.getPlugin().getParameterManager().getValueText (0), "70");
        // The saved state also becomes the default reported to the host: 70 in a range of 0 to 100
        // is 0.7.
        EXPECT_FLOAT_EQ (second.getParameters()[0]->getDefaultValue(), 0.7f);
        second.getPlugin().getStateCodec().resetUserDefaultState();
    }
    PluginAudioProcessor third (stereoOutputOnly(), std::make_unique<StatefulPlugin>(), &folders.roots);
    EXPECT_EQ (third.getPlugin().getParameterManager().getValueText (0), "25");
}

TEST (BasePluginQuality, FollowsTheRealtimeOrOfflineChoice)
{
    Fixture fixture;
    auto& manager = fixture.manager();
    manager.setValueFromText (BasePlugin::realtimeQualityIndex, "Draft");
    manager.setValueFromText (BasePlugin::offlineQualityIndex, "Ultra");
    // This is the quality in effect. The two parameters set above only hold the choices for
    // real-time and offline use, and the processor copies one of them here.
    auto* quality = manager.getParameterByName ("Processing Quality");

    // Preparing already applies the real-time choice, before a block is processed.
    fixture.processor.prepareToPlay (44100.0, 64);
    EXPECT_EQ (quality->getDisplayText(), "Draft");

    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;

    fixture.processor.setNonRealtime (true);
    fixture.processor.processBlockBypassed (buffer, midi);
    EXPECT_EQ (quality->getDisplayText(), "Draft") << "a bypassed block leaves the quality alone";

    // The switch to offline takes effect with the first block that is really processed.
    fixture.processor.processBlock (buffer, midi);
    EXPECT_EQ (quality->getDisplayText(), "Ultra");

    // The new real-time choice is stored but not yet used. It shows after the switch back, once
    // another block has been processed.
    manager.setValueFromText (BasePlugin::realtimeQualityIndex, "High");
    EXPECT_EQ (quality->getDisplayText(), "Ultra") << "offline rendering keeps the offline choice";

    fixture.processor.setNonRealtime (false);
    fixture.processor.processBlock (buffer, midi);
    EXPECT_EQ (quality->getDisplayText(), "High");
}

TEST (BasePluginState, HostileTextIsRefusedBeforeTheParserSeesIt)
{
    Fixture fixture;
    fixture.manager().setValueFromText (0, "40");
    const auto before = fixture.save();

    for (const auto& [what, text] : hostileStateTexts())
    {
        // Built from bytes, because stateBlockFromText() would run the very parser that these
        // texts crash or hang.
        const auto block = stateBlockFromBytes (text);
        fixture.processor.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (fixture.manager().getValueText (0), "40") << what;
        EXPECT_EQ (fixture.save(), before) << what;
    }
}

TEST (BasePluginState, HostileDefaultStateAndDumpFilesChangeNothing)
{
    for (const auto& [what, text] : hostileStateTexts())
    {
        ScratchFolders folders;
        juce::File userDefault, dump;
        {
            // This processor exists only to tell where the two files belong. It is gone before
            // they are written, so it cannot read them.
            PluginAudioProcessor first (stereoOutputOnly(), std::make_unique<StatefulPlugin>(), &folders.roots);
            userDefault = first.getPlugin().getStateCodec().getUserDefaultStateFile();
            dump = first.getPlugin().getStateCodec().getStateDumpFile();
        }

        ASSERT_TRUE (userDefault.getParentDirectory().createDirectory());
        ASSERT_TRUE (userDefault.replaceWithData (text.data(), text.size()));
        ASSERT_TRUE (dump.replaceWithData (text.data(), text.size()));

        // The default state is read while the processor is constructed. The dump is read only on
        // request, hence the explicit call below and a second look at Cutoff.
        PluginAudioProcessor second (stereoOutputOnly(), std::make_unique<StatefulPlugin>(), &folders.roots);
        EXPECT_EQ (second.getPlugin().getParameterManager().getValueText (0), "25") << what;
        second.getPlugin().getStateCodec().restoreStateDump();
        EXPECT_EQ (second.getPlugin().getParameterManager().getValueText (0), "25") << what;
    }
}

// The start reads the user's default state and, in a developer's build, the
// developer marker; a FIFO there would block the host while it creates the
// instance, and a link to /dev/zero would be read until memory runs out.
TEST (BasePluginState, AFifoOrADeviceAmongTheUsersFilesNeitherBlocksNorEndsTheStart)
{
    // Covers the default state, the state dump and the developer marker, each replaced by every
    // kind of hostile file, with new folders for each pair.
    for (const auto* name : { "Test Product.ini", "Test Product.dump", "superpowers" })
        for (const auto kind : HostileFiles::allKinds)
        {
            SCOPED_TRACE (juce::String (name) + ", " + HostileFiles::describe (kind));
            ScratchFolders folders;
            const auto userData = folders.roots.userDataRoot.getChildFile ("Norvik/Test Product");
            ASSERT_TRUE (userData.createDirectory());
            ASSERT_TRUE (HostileFiles::make (userData.getChildFile (name), kind));
            // Declared outside the timed call, so that the processor can still be examined once
            // that has finished.
            std::unique_ptr<PluginAudioProcessor> processor;

            ASSERT_TRUE (HostileFiles::finishesWithin (10.0, folders.root,
                                                       [&]
                                                       {
                                                           auto plugin = std::make_unique<StatefulPlugin>();
                                                           // The branch and the digest have to be set before
                                                           // the processor is constructed, since the marker is
                                                           // read during the start.
                                                           plugin->branch = "feature/x";
                                                           plugin->passphraseDigest =
                                                               "0123456789abcdef0123456789abcdef";
                                                           processor = std::make_unique<PluginAudioProcessor> (
                                                               stereoOutputOnly(), std::move (plugin), &folders.roots);
                                                           // The start does not read the dump, so it is
                                                           // restored here, under the same time limit.
                                                           processor->getPlugin().getStateCodec().restoreStateDump();
                                                       }));
            EXPECT_EQ (processor->getPlugin().getParameterManager().getValueText (0), "25");
            // A marker that is not a regular file must not switch developer mode on.
            EXPECT_FALSE (processor->getPlugin().getFolders().isDeveloperMode());
        }
}

// A host's state is bounded as a file is (a 200 MB one took 103 s and
// 3.66 GB); whatever is refused, a developer reads why in the log.
TEST (BasePluginState, AStateBeyondTheBoundsIsRefusedAndTheDeveloperLogSaysWhy)
{
    ScratchFolders folders;
    const auto userData = folders.roots.userDataRoot.getChildFile ("Norvik/Test Product");
    ASSERT_TRUE (userData.createDirectory());
    const juce::String digest ("0123456789abcdef0123456789abcdef");
    // The marker holds the same digest as the plugin, which turns developer mode on and with it
    // the log that is read at the end.
    ASSERT_TRUE (userData.getChildFile ("superpowers").replaceWithText (digest));
    // Has to be in place before the processor is constructed: the refusal of this file during the
    // start is the first of the three log entries expected below.
    ASSERT_TRUE (HostileFiles::make (userData.getChildFile ("Test Product.ini"), HostileFiles::Kind::fifo));

    auto plugin = std::make_unique<StatefulPlugin>();
    plugin->branch = "feature/x";
    plugin->passphraseDigest = digest;
    PluginAudioProcessor processor (stereoOutputOnly(), std::move (plugin), &folders.roots);
    auto& manager = processor.getPlugin().getParameterManager();
    ASSERT_NE (processor.getPlugin().getFolders().getDeveloperLog(), nullptr);

    // Valid states that set Cutoff to 99, one of them padded beyond the bound.
    const std::string values = "<ParametersState><Preset><Parameters><param name=\"Cutoff\" value=\"99\"/>"
                               "</Parameters></Preset></ParametersState>";
    const auto state = [&values] (const std::string& padding)
    { return "<PluginState application=\"Test Product\">" + values + padding + "</PluginState>"; };
    // The padding alone fills the bound, so a state that contains all of it is too large by the
    // length of its own markup.
    const auto padding = std::string ((size_t) SafeXml::maximumFileBytes, ' ');
    // Shortens the padding by the length of an unpadded state, so the total meets the bound
    // exactly. With a bound of 1000 bytes and 200 bytes of markup, 800 spaces would remain.
    const auto largest = state (padding.substr (0, padding.size() - state ({}).size()));
    ASSERT_EQ ((juce::int64) largest.size(), SafeXml::maximumFileBytes);

    const auto tooLarge = stateBlockFromBytes (state (padding));
    processor.setStateInformation (tooLarge.getData(), (int) tooLarge.getSize());
    EXPECT_EQ (manager.getValueText (0), "25");

    const auto manyNames = stateBlockFromBytes (hostileStateTexts().back().second);
    processor.setStateInformation (manyNames.getData(), (int) manyNames.getSize());
    EXPECT_EQ (manager.getValueText (0), "25");

    // Comes last because it is accepted and changes Cutoff, which the two refusals before it
    // expect at 25. It also shows that the padding as such is no reason to refuse a state.
    const auto atTheBound = stateBlockFromBytes (largest);
    processor.setStateInformation (atTheBound.getData(), (int) atTheBound.getSize());
    EXPECT_EQ (manager.getValueText (0), "99");

    const auto log = processor.getPlugin().getFolders().getDeveloperLog()->getLogFile().loadFileAsString();
    EXPECT_TRUE (log.contains (userData.getChildFile ("Test Product.ini").getFullPathName()
                               + " was not applied: not a regular file."))
        << log;
    EXPECT_TRUE (log.contains ("The host's state was not applied: state too large")) << log;
    EXPECT_TRUE (log.contains ("The host's state was not applied: too many different names")) << log;
}

TEST (BasePluginState, ControllerMapOfTheStateReplacesTheMapEvenWhenNothingInItIsValid)
{
    // Map files keep the current map when they hold nothing valid; a host's
    // state restores exactly what it holds.
    for (const auto* entries :
         { "", "<assign CC=\"7\" param=\"No Such Parameter\"/><assign CC=\"300\" param=\"Cutoff\"/>" })
    {
        Fixture fixture;
        auto& map = fixture.processor.getPlugin().getMidiControlMap();
        auto* cutoff = fixture.manager().getParameterByName ("Cutoff");
        // Gives the map something to lose, so that the -1 expected below, meaning no controller,
        // can only come from the state.
        map.assign (cutoff, 74);

        // In the second round one entry names an unknown parameter and the other uses controller
        // 300, beyond MIDI's highest number, 127.
        const auto block = stateBlockFromText ("<PluginState application=\"Test Product\">"
                                               "<MidiControlMap name=\"Test Product\">"
                                               + juce::String (entries) + "</MidiControlMap></PluginState>");
        fixture.processor.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (map.getControllerFor (cutoff), -1) << entries;
        // Checks the map as a whole: no assignment may remain, not just none for Cutoff.
        EXPECT_EQ (map.createXml()->getNumChildElements(), 0) << entries;
    }
}

} // namespace PluginStateCodecTest
