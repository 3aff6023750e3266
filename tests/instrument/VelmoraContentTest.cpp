/*
 * Checks the table of content kinds and the pattern operations against a whole instrument that
 * lives on scratch folders. The kind passed to a pattern operation picks the bank, and the
 * selected-pattern parameter picks the slot, so tests that need a certain slot select it first.
 * Committing copies the live slot to the backup bank and reverting copies it back. Parameters that
 * show the selected pattern follow at once, while content listeners are called from a timer and
 * need the message loop to run.
 */
#include "instrument/Velmora.h"
#include "support/TestPlugin.h"

#include <gtest/gtest.h>

namespace VelmoraContentTest
{

// The instrument's content kinds and the pattern content operations the
// editor and the content sources call.

namespace
{
struct Instrument
{
    Instrument() : processor (Velmora::getBusesProperties(), std::make_unique<Velmora>(), &folders.roots) {}

    Velmora& velmora() { return static_cast<Velmora&> (processor.getPlugin()); }

    // Declared before the processor, whose constructor takes a pointer to the roots: members are
    // built in this order and destroyed in reverse, so the folders outlive the processor.
    ScratchFolders folders;
    PluginAudioProcessor processor;
};

// Keeps every notification in order, repeats included, so that a comparison with a one-element
// list also proves that there was no second call.
struct ContentRecorder : VelmoraContent::Listener
{
    void contentChanged (ContentKind kind) override { types.push_back (kind); }
    std::vector<ContentKind> types;
};
} // namespace

TEST (VelmoraContent, TheKindsNameTheirItemsAndSplitTheParameters)
{
    Instrument instrument;
    auto& velmora = instrument.velmora();

    struct Row
    {
        ContentTypeId type;
        const char* name;
        const char* extension;
        // Index of the parameter that holds the current item's name, or -1 where the row stands
        // for no kind.
        int nameParameter;
        const char* defaultItem;
    };
    // An id made from the count lies outside the kinds: contentKindOf() finds nothing for it, and
    // its row expects no name parameter.
    const auto noKind = ContentTypeId (ContentKinds::count);
    // Both pattern kinds share this one parameter.
    const auto patternName = parameterIndexOf (ParamId::patternName);
    for (const auto& row :
         { Row { ContentKind::scene, "Scene Presets", ".vl2scn", ParameterManager::presetNameIndex, "- Init -" },
           Row { ContentKind::calibration, "Calibration Presets", ".vl2clb",
                 parameterIndexOf (ParamId::calibrationPreset), "Ideal Mirel" },
           Row { ContentKind::sequencerPatterns, "Sequencer Patterns", ".vl2seq", patternName, "- Empty -" },
           Row { ContentKind::arpeggiatorPatterns, "Arpeggiator Patterns", ".vl2arp", patternName, "- Empty -" },
           Row { ContentKind::randomizer, "Randomizer Presets", ".vl2rnd", parameterIndexOf (ParamId::randomizerPreset),
                 "- Init -" },
           Row { noKind, "", "", -1, "" } })
    {
        const auto number = row.type.number();
        EXPECT_EQ (velmora.getContent().getTypeName (row.type), row.name) << number;
        EXPECT_EQ (velmora.getContent().getExtension (row.type), row.extension) << number;
        // nameParameterOf() takes a real kind, so the id that stands for none is checked through
        // getInfo() instead.
        if (const auto kind = contentKindOf (number))
            EXPECT_EQ (VelmoraContentTypes::nameParameterOf (*kind), row.nameParameter) << number;
        else
            EXPECT_EQ (velmora.getContent().getInfo (row.type).nameParameterIndex, row.nameParameter) << number;
        EXPECT_EQ (velmora.getContent().getDefaultItemName (row.type), row.defaultItem) << number;
        // The way back from name to kind is not tried for noKind, because an unknown name resolves
        // to the scene, as the check after the loop shows.
        if (row.type != noKind)
            EXPECT_EQ (velmora.getContent().getTypeFromName (row.name), row.type);
    }
    // A caller cannot tell an unknown name from the scene's own by the result.
    EXPECT_EQ (velmora.getContent().getTypeFromName ("No Such Presets"), ContentTypeId (ContentKind::scene));

    // Every parameter belongs to the scene, the kept-out kind, the editor's
    // kind or the momentary buttons: exactly one of them.
    const auto notPresetable = velmora.getContentTypes().getRanges (ContentTypes::notPresetableType);
    const auto editor = velmora.getContentTypes().getRanges (ContentTypes::editorType);
    const auto scene = velmora.getContentTypes().getRanges (ContentKind::scene);
    for (const auto id :
         { ParamId::pitchBendRange, ParamId::bypassFx, ParamId::accentedNoteVelocity, ParamId::nonAccentedNoteVelocity,
           ParamId::accentVelocityThreshold, ParamId::enableMidiOut, ParamId::randomizerSeed })
        EXPECT_TRUE (notPresetable.contains (parameterIndexOf (id))) << parameterIndexOf (id);
    for (const auto id : ParamGroup::editor.from (ParamId::selectedInsert))
        EXPECT_TRUE (editor.contains (parameterIndexOf (id))) << parameterIndexOf (id);
    for (int index = 0; index < Velmora::numProductParameters; ++index)
    {
        // The momentary buttons have no range to ask for, so they are picked out by their group
        // and by the one index outside it.
        const bool momentary =
            ParamGroup::patternControl.containsIndex (index) || index == parameterIndexOf (ParamId::randomizerDraw);
        // Adds up the memberships: 0 would be a parameter that nobody claims, 2 an overlap. The
        // pitch-bend range, for one, gives 0 + 1 + 0 + 0 = 1.
        const int kinds = (int) scene.contains (index) + (int) notPresetable.contains (index)
                          + (int) editor.contains (index) + (int) momentary;
        EXPECT_EQ (kinds, 1) << index;
        // A scene parameter reports the scene even where an inner kind, such as the synthesis,
        // holds it as well; the others report a default id.
        EXPECT_EQ (velmora.getContent().getTypeOfParameter (index),
                   scene.contains (index) ? ContentTypeId (ContentKind::scene) : ContentTypeId());
    }
}

TEST (VelmoraContent, CommitAndRevertTouchOnlyTheSelectedPatternOfTheirBank)
{
    Instrument instrument;
    auto& velmora = instrument.velmora();
    // Slot 7 is the one that commit and revert work on; slot 8 is edited too, as a control that
    // must not be carried along.
    velmora.getParameterManager().getParameter (ParamId::selectedPattern)->setIntValue (7, true);
    ContentRecorder recorder;
    velmora.getContent().addListener (&recorder);

    setStepPitch (velmora.getContent().getSequencerBank().getPattern (7)->getStep (0), 40);
    setStepPitch (velmora.getContent().getSequencerBank().getPattern (8)->getStep (0), 41);
    velmora.getContent().commit (ContentKind::sequencerPatterns);
    EXPECT_EQ (getStepPitch (velmora.getContent().getSequencerBackupBank().getPattern (7)->getStep (0)), 40);
    // -1 is the pitch read from a step that was never set, so the backup of slot 8 is still
    // untouched although its live pattern holds 41.
    EXPECT_EQ (getStepPitch (velmora.getContent().getSequencerBackupBank().getPattern (8)->getStep (0)), -1);
    EXPECT_EQ (getStepPitch (velmora.getContent().getArpeggiatorBackupBank().getPattern (7)->getStep (0)), -1);

    // The live pitch goes from the committed 40 to 50, and the revert brings back 40 from the
    // backup bank.
    setStepPitch (velmora.getContent().getSequencerBank().getPattern (7)->getStep (0), 50);
    velmora.getContent().revert (ContentKind::sequencerPatterns);
    EXPECT_EQ (getStepPitch (velmora.getContent().getSequencerBank().getPattern (7)->getStep (0)), 40);

    // The listener hears of it from the parameters' timer, not at once.
    EXPECT_TRUE (recorder.types.empty());
    // The commit and the revert together are expected to leave a single entry.
    pumpMessages (200);
    EXPECT_EQ (recorder.types, std::vector<ContentKind> { ContentKind::sequencerPatterns });
    velmora.getContent().removeListener (&recorder);
}

TEST (VelmoraContent, ASelectionPastTheBankReadsAndWritesNoPattern)
{
    Instrument instrument;
    auto& velmora = instrument.velmora();
    // The selection is an ordinary parameter and can hold a number with no slot behind it, so each
    // pattern operation has to cope with that on its own.
    velmora.getParameterManager().getParameter (ParamId::selectedPattern)->setIntValue (64, true);
    // The whole bank is compared as text, so a write that landed in some other slot would show as
    // well.
    const auto banksBefore = velmora.getContent().getSequencerBank().toTree (true).toXmlString();

    Pattern pattern ("Line");
    setStepPitch (pattern.getStep (0), 40);
    velmora.getContent().applyPattern (pattern, ContentKind::sequencerPatterns);
    velmora.getContent().commit (ContentKind::sequencerPatterns);
    velmora.getContent().setPatternInfo ({}, ContentKind::sequencerPatterns);

    // Reading past the bank gives a default pattern, recognised here by its name.
    EXPECT_EQ (velmora.getContent().getSelectedPattern (ContentKind::sequencerPatterns).getName(), Pattern().getName());
    EXPECT_EQ (velmora.getContent().getSequencerBank().toTree (true).toXmlString(), banksBefore)
        << "a slot was written";
}

// "Pattern Main" shows the selected pattern of the play mode's bank as soon
// as a pattern is loaded into its slot or renamed, editor or not.
TEST (VelmoraContent, ALoadedOrRenamedSelectedPatternShowsInItsParameters)
{
    Instrument instrument;
    auto& velmora = instrument.velmora();
    auto& parameters = velmora.getParameterManager();
    const auto shown = [&]
    {
        return parameters.getValueText (ParamId::patternName) + " " + parameters.getValueText (ParamId::patternLength)
               + " " + parameters.getValueText (ParamId::patternStepLength);
    };

    Pattern pattern ("Line");
    pattern.setLength (12);
    pattern.setStepLength (0.75f);
    velmora.getContent().applyPattern (pattern, ContentKind::sequencerPatterns);
    // No messages are pumped before this check: the parameters are already up to date when
    // applyPattern() returns.
    EXPECT_EQ (shown(), "Line 12 75");

    // The leading "*" is the mark of an edited item. It is part of the name passed in and has to
    // show unchanged, with both lengths left alone.
    velmora.getContent().setCurrentItemName ("*Lines", ContentKind::sequencerPatterns);
    EXPECT_EQ (shown(), "*Lines 12 75");

    // The Arpeggiator bank's pattern is not the one the Sequencer mode shows.
    velmora.getContent().applyPattern (Pattern ("Arpeggio"), ContentKind::arpeggiatorPatterns);
    velmora.getContent().setCurrentItemName ("Arpeggios", ContentKind::arpeggiatorPatterns);
    EXPECT_EQ (shown(), "*Lines 12 75");
}

TEST (VelmoraContent, ADefaultStateGivesTheRandomizerTheTimeAsItsSeed)
{
    Instrument instrument;
    auto& velmora = instrument.velmora();
    auto* seed = velmora.getParameterManager().getParameter (ParamId::randomizerSeed);
    // Gives the seed a known value far from the current time, so that the range check below can
    // only pass on a newly written one.
    seed->setIntValue (0, true);

    // Keeps the low 32 bits of the millisecond count and reads them as a signed number, the form
    // in which the parameter holds the seed. It can therefore be negative: low bits of 0x80000000
    // become -2147483648.
    const auto before = (std::int32_t) (std::uint32_t) juce::Time::currentTimeMillis();
    velmora.userDefaultStateLoaded();
    const auto after = (std::int32_t) (std::uint32_t) juce::Time::currentTimeMillis();
    // The 32-bit time may wrap between the two readings only once in 49 days.
    EXPECT_TRUE (seed->getIntValue() >= before && seed->getIntValue() <= after)
        << before << " <= " << seed->getIntValue() << " <= " << after;
}

} // namespace VelmoraContentTest
