#include "instrument/Velmora.h"
#include "support/TestPlugin.h"

#include <gtest/gtest.h>

namespace VelmoraStateLayoutTest
{

// What a project keeps of the instrument: momentary buttons are never saved
// nor pressed by a restore, the settings kept out of presets travel in their
// own section, and a state of the earlier layout (every parameter in one
// section) still restores everything but its buttons.

namespace
{
struct Instrument
{
    Instrument() : processor (Velmora::getBusesProperties(), std::make_unique<Velmora>(), &folders.roots) {}

    juce::String text (const char* name) const
    {
        auto& manager = processor.getPlugin().getParameterManager();
        return manager.getValueText (manager.getParameterByName (name)->getIndex());
    }

    void setText (const char* name, const juce::String& value)
    {
        auto& manager = processor.getPlugin().getParameterManager();
        manager.setValueFromText (manager.getParameterByName (name)->getIndex(), value);
    }

    void restore (const juce::XmlElement& state)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (state, block);
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }

    std::unique_ptr<juce::XmlElement> save()
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    }

    ScratchFolders folders;
    PluginAudioProcessor processor;
};

const char* const momentaryButtons[] = { "Sequencer Start/Stop", "Select Pattern 3", "Pattern Clear",
                                         "Pattern Toggle Note C", "Randomizer Draw" };

// The fixture's values that differ from the defaults, every kind of section
// (but "Pattern Main", which shows the selected pattern: see the last test).
const std::pair<const char*, const char*> keptValues[] = {
    { "Cutoff", "1234" },
    { "Distortion Volume", "-6.0" },
    { "Randomizer Note Amount", "80" },
    { "Play Mode", "Arpeggio" },
    { "Pitch Bend Range", "7" },
    { "Bypass FX", "On" },
    { "Accented Note Velocity", "100" },
    { "Non-accented Note Velocity", "20" },
    { "Accent Velocity Threshold", "50" },
    { "Enable Midi Out", "Off" },
    { "Randomizer Seed", "12345" },
    { "Selected Insert", "Reverb" },
    { "Host Link", "On" },
    { "Sequencer Mode", "Host" },
    { "Selected Pattern", "5" },
};
} // namespace

TEST (VelmoraStateLayout, AnEarlierStateRestoresEveryValueButItsButtons)
{
    const auto file = juce::File (VELMORA_TEST_FIXTURES).getChildFile ("state/earlier-layout.state.xml");
    const auto state = juce::parseXML (file);
    ASSERT_NE (state, nullptr) << file.getFullPathName();

    Instrument instrument;
    instrument.restore (*state);

    for (const auto& [name, value] : keptValues)
    {
        Instrument expected;
        expected.setText (name, value);
        EXPECT_EQ (instrument.text (name), expected.text (name)) << name;
    }

    for (const auto* name : momentaryButtons)
        EXPECT_EQ (instrument.text (name), Instrument().text (name)) << name << " was pressed by the restore";

    // The fixture's shuffle of 30 is no pattern's: its banks are empty.
    EXPECT_EQ (instrument.text ("Pattern Shuffle"), "0");
}

TEST (VelmoraStateLayout, ANewStateKeepsNoButtonsAndRestoresTheKeptOutSettings)
{
    Instrument source;
    for (const auto& [name, value] : keptValues)
        source.setText (name, value);
    auto state = source.save();
    ASSERT_NE (state, nullptr);

    auto* parametersState = state->getChildByName ("ParametersState");
    ASSERT_NE (parametersState, nullptr);
    for (auto* param : parametersState->getChildByName ("Preset")->getChildByName ("Parameters")->getChildIterator())
    {
        const auto name = param->getStringAttribute ("name");
        for (const auto* button : momentaryButtons)
            EXPECT_NE (name, button);
        EXPECT_NE (name, "Randomizer Seed") << "the seed travels with the kept-out settings";
    }

    Instrument target;
    target.restore (*state);
    // The editor's settings travel with the editor's state, which this
    // headless instance has none of.
    for (const auto& [name, value] : keptValues)
        if (juce::String (name) != "Selected Insert" && juce::String (name) != "Host Link"
            && juce::String (name) != "Sequencer Mode" && juce::String (name) != "Selected Pattern")
            EXPECT_EQ (target.text (name), source.text (name)) << name;
}

TEST (VelmoraStateLayout, AProjectKeepsBothBanksAndTheRandomizerPreset)
{
    Instrument source;
    auto& velmora = static_cast<Velmora&> (source.processor.getPlugin());
    for (int slot = 0; slot < PatternBank::numPatterns; ++slot)
    {
        auto* sequence = velmora.getContent().getSequencerBank().getPattern (slot);
        sequence->setName ("Line " + juce::String (slot));
        setStepPitch (sequence->getStep (slot % 16), slot);
        setStepPitch (velmora.getContent().getArpeggiatorBank().getPattern (slot)->getStep (0), 47 - slot);
    }
    RandomizerPreset randomizer;
    randomizer.name = "Fifths";
    randomizer.allowedNotes = { 0, 7 };
    randomizer.vibratoEnabled = false;
    velmora.getContent().applyRandomizerPreset (randomizer);
    // The banks were written behind the content's back: the selected pattern
    // shows as every edit through the content or an editor shows it.
    velmora.getContent().showSelectedPatternInParameters();
    source.setText ("Cutoff", "21");
    const auto state = source.save();
    ASSERT_NE (state, nullptr);

    Instrument target;
    target.restore (*state);
    auto& restored = static_cast<Velmora&> (target.processor.getPlugin());
    for (int slot = 0; slot < PatternBank::numPatterns; ++slot)
    {
        const auto* sequence = restored.getContent().getSequencerBank().getPattern (slot);
        EXPECT_EQ (sequence->getName(), "Line " + juce::String (slot));
        EXPECT_EQ (getStepPitch (sequence->getStep (slot % 16)), slot) << slot;
        EXPECT_EQ (getStepPitch (restored.getContent().getArpeggiatorBank().getPattern (slot)->getStep (0)), 47 - slot)
            << slot;
    }
    EXPECT_EQ (restored.getContent().getRandomizerPreset(), randomizer);
    EXPECT_EQ (target.text ("Cutoff"), "21");

    // Saved again, the project is the same project.
    EXPECT_TRUE (target.save()->isEquivalentTo (state.get(), false));
}

TEST (VelmoraStateLayout, AStateWithoutBanksOrRandomizerRestoresItsValuesAndEmptyBanks)
{
    Instrument source;
    source.setText ("Cutoff", "64");
    auto state = source.save();
    ASSERT_NE (state, nullptr);
    auto* scene = state->getChildByName ("ParametersState")->getChildByName ("Preset");
    ASSERT_NE (scene->getChildByName ("ExtraData"), nullptr);
    scene->removeChildElement (scene->getChildByName ("ExtraData"), true);

    Instrument target;
    auto& velmora = static_cast<Velmora&> (target.processor.getPlugin());
    setStepPitch (velmora.getContent().getSequencerBank().getPattern (3)->getStep (0), 40);
    target.restore (*state);

    EXPECT_EQ (target.text ("Cutoff"), "64");
    EXPECT_EQ (getStepPitch (velmora.getContent().getSequencerBank().getPattern (3)->getStep (0)), -1)
        << "the project was saved without patterns";
    EXPECT_EQ (velmora.getContent().getRandomizerPreset(), RandomizerPreset());
}

// The group "Pattern Main" shows the selected pattern of the play mode's
// bank: a restore brings that pattern's values whatever the state held
// there, so that an editor showing the pattern later changes nothing.
TEST (VelmoraStateLayout, PatternMainShowsTheSelectedPatternWhateverTheStateHeld)
{
    for (const auto* playMode : { "Sequencer", "Arpeggio" })
    {
        SCOPED_TRACE (playMode);
        Instrument source;
        source.setText ("Play Mode", playMode);
        auto& content = static_cast<Velmora&> (source.processor.getPlugin()).getContent();
        auto& bank = juce::String (playMode) == "Arpeggio" ? content.getArpeggiatorBank() : content.getSequencerBank();
        auto& pattern = *bank.getPattern (0);
        pattern.setName ("Walk");
        pattern.setRate (3);
        pattern.setModifier (2);
        pattern.setLength (12);
        pattern.setShuffle (0.25f);
        pattern.setStepLength (0.75f);

        // Values of no pattern.
        for (const auto* name : { "Pattern Name", "Pattern Length", "Pattern Shuffle" })
            source.setText (name, "5");

        const auto state = source.save();
        ASSERT_NE (state, nullptr);
        Instrument target;
        target.restore (*state);

        const std::pair<const char*, const char*> shown[] = {
            { "Pattern Name", "Walk" }, { "Pattern Note Rate", "1/8" }, { "Pattern Note Scale", "Triplet" },
            { "Pattern Length", "12" }, { "Pattern Shuffle", "25" },    { "Pattern Step Length", "75" },
        };
        for (const auto& [name, value] : shown)
            EXPECT_EQ (target.text (name), value) << name;
    }
}

} // namespace VelmoraStateLayoutTest
