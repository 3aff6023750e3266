/*
 * Takes the instrument's content through whole round trips on scratch folders: items are saved
 * through a kind's user source, loaded by name, edited, committed and reverted. Loading an item
 * sets the live values and also the reference that revert() goes back to, while commit() makes the
 * current values the reference. An edit puts "*" before the current item's name; for kinds that
 * hold parameters this can come from a timer, so tests pump messages before they read the marks.
 * The kinds nest: the scene holds the synthesis values, which take in calibration and effects, so
 * an inner edit marks the outer items too.
 */
#include "framework/content/ContentSource.h"
#include "framework/content/PresetChangeDetector.h"
#include "framework/packages/PackageTestKit.h"
#include "instrument/Velmora.h"
#include "instrument/content/SceneSources.h"
#include "support/ContentKindPrinting.h"
#include "support/TestPlugin.h"

#include <gtest/gtest.h>

#include <thread>

namespace VelmoraContentWiringTest
{

// The instrument's content wired together: the sources of every kind, the
// scene and synthesis cascades, the reference items that commit and revert
// use, and the change detectors' "*" marks.

namespace
{
// Packages belong under the application data root; the user's own items and state files lie under
// the separate user data root.
juce::File presetsFolderOf (const ScratchFolders& folders)
{
    return folders.roots.appDataRoot.getChildFile ("Norvik").getChildFile ("Velmora 2").getChildFile ("Presets");
}

/** Puts the test's distortion-model package where the instrument looks for
    its factory packages. */
bool installDistortionModels (const ScratchFolders& folders)
{
    const auto presets = presetsFolderOf (folders);
    return presets.createDirectory()
           && juce::File (VELMORA_TEST_DISTORTION_MODELS_PACKAGE)
                  .copyFileTo (presets.getChildFile ("Distortion Presets.nvkpkg"));
}

struct Instrument
{
    // The folders come from the caller, so that two instruments can share them at the same time or
    // one can find what an earlier one wrote. They have to outlive the instrument.
    explicit Instrument (const ScratchFolders& folders)
        : processor (Velmora::getBusesProperties(), std::make_unique<Velmora>(), &folders.roots)
    {
    }

    Velmora& velmora() { return static_cast<Velmora&> (processor.getPlugin()); }
    ParameterManager& parameters() { return velmora().getParameterManager(); }

    // Gives the value as the parameter formats it. The name must be that of an existing parameter,
    // since the pointer found is used directly; the same goes for setText().
    juce::String text (const juce::String& name)
    {
        return parameters().getValueText (parameters().getParameterByName (name)->getIndex());
    }

    void setText (const juce::String& name, const juce::String& value)
    {
        parameters().setValueFromText (parameters().getParameterByName (name)->getIndex(), value);
    }

    PluginAudioProcessor processor;
};

/** A pattern whose first step holds the pitch, named after it. */
Pattern patternWithPitch (int pitch)
{
    Pattern pattern ("Pitch " + juce::String (pitch));
    setStepPitch (pattern.getStep (0), pitch);
    return pattern;
}

// Gives every slot its own pitch and keeps the banks one apart, so that a shifted slot or swapped
// banks would show. With an offset of 10, slot 5 holds 15 in the Sequencer bank and 16 in the
// Arpeggiator bank.
void fillBanks (Velmora& velmora, int offset)
{
    for (int slot = 0; slot < PatternBank::numPatterns; ++slot)
    {
        *velmora.getContent().getSequencerBank().getPattern (slot) = patternWithPitch (slot + offset);
        *velmora.getContent().getArpeggiatorBank().getPattern (slot) = patternWithPitch (slot + offset + 1);
    }
}

// Counterpart of fillBanks() for the same offset. The names of the Sequencer patterns are compared
// as well, because a rename alone leaves the pitch as it was.
void expectBanks (Velmora& velmora, int offset)
{
    for (int slot = 0; slot < PatternBank::numPatterns; ++slot)
    {
        EXPECT_EQ (getStepPitch (velmora.getContent().getSequencerBank().getPattern (slot)->getStep (0)), slot + offset)
            << slot;
        EXPECT_EQ (velmora.getContent().getSequencerBank().getPattern (slot)->getName(),
                   "Pitch " + juce::String (slot + offset));
        EXPECT_EQ (getStepPitch (velmora.getContent().getArpeggiatorBank().getPattern (slot)->getStep (0)),
                   slot + offset + 1)
            << slot;
    }
}

// The fields that are not passed in are fixed, so two presets made from the same name and notes
// compare equal.
RandomizerPreset randomizerPreset (const juce::String& name, std::initializer_list<int> notes)
{
    RandomizerPreset preset;
    preset.name = name;
    preset.allowedNotes = juce::Array<int> (notes);
    preset.allowedOctaves = { 3 };
    preset.slideEnabled = false;
    return preset;
}

// Every field is derived from the author, so a detail that came from the wrong item gives itself
// away: "First" brings "by First" and the tag "First tag".
ContentItemDetails detailsOf (const juce::String& author)
{
    ContentItemDetails details;
    details.author = author;
    details.description = "by " + author;
    details.tags = { author + " tag" };
    return details;
}
} // namespace

TEST (VelmoraContentWiring, EveryKindHasItsUserSourceAndAFactorySourceOnlyWhereItsPackageLies)
{
    ScratchFolders folders;
    ASSERT_TRUE (installDistortionModels (folders));
    // Signed with a key that is not the build's: it opens as nothing.
    PackageTestKit::writePackage (presetsFolderOf (folders).getChildFile ("Scene Presets.nvkpkg"),
                                  { { "Intruder.vl2scn", "<Preset><Parameters/></Preset>" } },
                                  PackageTestKit::otherKeys());

    Instrument instrument (folders);
    auto& velmora = instrument.velmora();
    // The test creates nothing in here. The folder of each kind, named after the kind, has to come
    // from building the instrument.
    const auto store = folders.roots.userDataRoot.getChildFile ("Norvik/Velmora 2/UserStore");

    for (const ContentKind type : ContentKinds::all)
    {
        auto* user = velmora.getContent().getUserSource (type);
        if (type == ContentKind::distortion)
        {
            EXPECT_EQ (user, nullptr) << "the distortion models come from the factory only";
        }
        else
        {
            ASSERT_NE (user, nullptr) << type;
            EXPECT_EQ (user->getName(), "User") << type;
            EXPECT_EQ (user->getContentType(), type);
            EXPECT_TRUE (store.getChildFile (velmora.getContent().getTypeName (type)).isDirectory()) << type;
        }

        auto* factory = velmora.getContent().getFactorySource (type);
        // The scene gets a factory source because a package file lies in its place, even though
        // that file does not open. The checks below find this source empty, and loading the item
        // inside the package fails.
        EXPECT_EQ (factory != nullptr, type == ContentKind::scene || type == ContentKind::distortion) << type;
        // Only kinds made of parameter values need a detector; a pattern or a randomizer preset
        // carries the mark in its own name.
        EXPECT_EQ (velmora.getContent().getChangeDetector (type) != nullptr, ContentKinds::holdsParameters (type))
            << type;
    }

    EXPECT_EQ (velmora.getContent().getFactorySource (ContentKind::distortion)->getItemNames(),
               juce::StringArray { "Warm Overdrive" });
    EXPECT_TRUE (velmora.getContent().getFactorySource (ContentKind::scene)->getItemNames().isEmpty());
    EXPECT_FALSE (velmora.getContent().loadItem ("Intruder", ContentKind::scene));
    // Ids that stand for no kind, whether past the last one or default-made, have to give null.
    EXPECT_EQ (velmora.getContent().getUserSource (ContentTypeId (ContentKinds::count)), nullptr);
    EXPECT_EQ (velmora.getContent().getFactorySource (ContentTypeId()), nullptr);
}

// Every folder the instrument writes into: the state files', the items' and
// the tagging and favourites'. Writes killed half-way left these behind.
TEST (VelmoraContentWiring, StaleTemporaryFilesOfKilledWritesAreRemovedAtStartUp)
{
    ScratchFolders folders;
    const auto userData = folders.roots.userDataRoot.getChildFile ("Norvik/Velmora 2");
    const auto synthesis = userData.getChildFile ("UserStore/Synthesis Presets");
    const auto patterns = userData.getChildFile ("UserStore/Sequencer Patterns");
    const auto twoHoursAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (2.0);

    struct Case
    {
        // A stale file has its time set back two hours, and a removed one is expected to be gone
        // once the instrument is built.
        juce::File file;
        bool stale, removed;
    };
    // The first four are old, carry the dotted temporary name and lie in folders the instrument
    // writes to. The other three each miss one condition: one is too recent and could belong to a
    // write still under way, one is not named like a temporary file of the instrument, and one
    // lies outside the instrument's folder.
    const Case cases[] = {
        { userData.getChildFile (".Velmora 2.ini.5f3a9c.tmp"), true, true },
        { synthesis.getChildFile (".Bass.vl2snt.9e1b7d3c2a.tmp"), true, true },
        { synthesis.getChildFile ("settings/.User.favorites.77.tmp"), true, true },
        { patterns.getChildFile (".Line.vl2seq.c0ffee.tmp"), true, true },
        { synthesis.getChildFile (".Bass.vl2snt.4b.tmp"), false, false },
        { synthesis.getChildFile ("notes.tmp"), true, false },
        { folders.roots.userDataRoot.getChildFile (".Other.ini.5f.tmp"), true, false },
    };
    for (const auto& c : cases)
    {
        // The instrument has not been built yet, so its folders are made by hand.
        ASSERT_TRUE (c.file.getParentDirectory().createDirectory());
        ASSERT_TRUE (c.file.replaceWithText ("half written"));
        // replaceWithText() leaves the file with the current time, so a stale one has to be dated
        // back afterwards.
        if (c.stale)
            ASSERT_TRUE (c.file.setLastModificationTime (twoHoursAgo));
    }

    // Building the instrument is what removes the files; nothing else is called before the check.
    Instrument instrument (folders);

    for (const auto& c : cases)
        EXPECT_EQ (c.file.existsAsFile(), ! c.removed) << c.file.getFullPathName();
}

TEST (VelmoraContentWiring, AUserPresetSavedInOneInstanceIsListedAndLoadedByAnother)
{
    ScratchFolders folders;
    Instrument first (folders);
    // Built before anything is saved, so it cannot have met the new items while starting up.
    Instrument second (folders);

    for (const auto& [type, parameter, value] :
         { std::tuple<ContentKind, const char*, const char*> { ContentKind::synthesis, "Cutoff", "42" },
           { ContentKind::calibration, "TM3 Cutoff Tuning", "120mV" },
           { ContentKind::reverb, "Reverb Pre Delay", "350" } })
    {
        first.setText (parameter, value);
        ASSERT_TRUE (first.velmora().getContent().getUserSource (type)->saveItem ("Shared Item")) << type;

        auto* source = second.velmora().getContent().getUserSource (type);
        // Makes this instance read the folder again, as the item was written behind its back by
        // the other one.
        source->refresh (true);
        ASSERT_TRUE (source->getItemNames().contains ("Shared Item")) << type;
        // Without a difference before loading, the equality afterwards would prove nothing.
        ASSERT_NE (second.text (parameter), first.text (parameter)) << type;
        ASSERT_TRUE (second.velmora().getContent().loadItem ("Shared Item", type)) << type;
        EXPECT_EQ (second.text (parameter), first.text (parameter)) << type;
        EXPECT_EQ (second.velmora().getContent().getCurrentItemName (type), "Shared Item") << type;
    }
}

// A pattern or randomizer preset carries its own name: that is the current
// item's name, marked when edited and following a rename of the item.
TEST (VelmoraContentWiring, TheLoadedPatternOrRandomizerPresetNamesTheCurrentItem)
{
    ScratchFolders folders;
    Instrument instrument (folders);
    auto& velmora = instrument.velmora();

    for (const auto type :
         { ContentKind::sequencerPatterns, ContentKind::arpeggiatorPatterns, ContentKind::randomizer })
    {
        // Makes a pattern or preset current under the given name, whatever the kind. For the
        // randomizer the pitch is reduced to a note of the octave: 40 gives 4 and 50 gives 2.
        auto makeCurrent = [&] (const juce::String& name, int pitch)
        {
            if (type == ContentKind::randomizer)
                velmora.getContent().applyRandomizerPreset (randomizerPreset (name, { pitch % 12 }));
            else
            {
                auto pattern = patternWithPitch (pitch);
                pattern.setName (name);
                velmora.getContent().applyPattern (pattern, type);
            }
        };
        // The randomizer marks its preset itself when a note is toggled. A pattern is marked
        // directly in the live bank, in the slot that is selected, since the current name is taken
        // from there.
        auto edit = [&]
        {
            if (type == ContentKind::randomizer)
                velmora.getContent().getRandomizer().toggleNote (4);
            else
                velmora.getContent()
                    .liveBankOf (type)
                    ->getPattern (velmora.getParameterManager().getParameter (ParamId::selectedPattern)->getIntValue())
                    ->markModified();
        };

        makeCurrent ("Saved", 40);
        // Saved under a name that differs from the pattern's own, so the check after loading shows
        // which of the two counts: the item's.
        ASSERT_TRUE (velmora.getContent().getUserSource (type)->saveItem ("Mine")) << ContentKinds::indexOf (type);
        // Puts something else in place, so that the name found after loading cannot be left over
        // from before the save.
        makeCurrent ("Other", 50);
        EXPECT_EQ (velmora.getContent().getCurrentItemName (type), "Other") << ContentKinds::indexOf (type);

        ASSERT_TRUE (velmora.getContent().loadItem ("Mine", type)) << ContentKinds::indexOf (type);
        EXPECT_EQ (velmora.getContent().getCurrentItemName (type), "Mine") << ContentKinds::indexOf (type);

        edit();
        EXPECT_EQ (velmora.getContent().getCurrentItemName (type), "*Mine") << ContentKinds::indexOf (type);
        velmora.getContent().setCurrentItemName ("*Renamed", type);
        EXPECT_EQ (velmora.getContent().getCurrentItemName (type), "*Renamed") << ContentKinds::indexOf (type);
        // The rename has to reach the reference as well: the revert drops the mark but gives
        // "Renamed", not the "Mine" that was loaded.
        velmora.getContent().revert (type);
        EXPECT_EQ (velmora.getContent().getCurrentItemName (type), "Renamed") << ContentKinds::indexOf (type);
    }
}

TEST (VelmoraContentWiring, ASceneBringsBackTheValuesBothBanksTheRandomizerPresetAndThePlayMode)
{
    ScratchFolders folders;
    Instrument instrument (folders);
    auto& velmora = instrument.velmora();

    instrument.setText ("Cutoff", "12");
    instrument.setText ("Play Mode", "Arpeggio");
    fillBanks (velmora, 10);
    velmora.getContent().applyRandomizerPreset (randomizerPreset ("Sparse", { 0, 7 }));
    ASSERT_TRUE (velmora.getContent().getUserSource (ContentKind::scene)->saveItem ("Whole Scene"));

    // Everything the scene holds is replaced by something different, so each value found after
    // loading must come from the file.
    instrument.setText ("Cutoff", "90");
    instrument.setText ("Play Mode", "External");
    fillBanks (velmora, 30);
    velmora.getContent().applyRandomizerPreset (randomizerPreset ("Dense", { 1, 2, 3 }));

    // getScenePreset() belongs to the concrete class, so the source is cast; a null result would
    // mean that another type is in use.
    auto* scenes = dynamic_cast<SceneDirectoryContent*> (velmora.getContent().getUserSource (ContentKind::scene));
    ASSERT_NE (scenes, nullptr);
    // The scene keeps the play mode as a number, and 2 is "Arpeggio".
    EXPECT_EQ (scenes->getScenePreset ("Whole Scene")->getPlayMode(), 2);

    ASSERT_TRUE (velmora.getContent().loadItem ("Whole Scene", ContentKind::scene));
    EXPECT_EQ (instrument.text ("Cutoff"), "12");
    EXPECT_EQ (instrument.text ("Play Mode"), "Arpeggio");
    expectBanks (velmora, 10);
    EXPECT_EQ (velmora.getContent().getRandomizerPreset(), randomizerPreset ("Sparse", { 0, 7 }));
    // Loading has filled the backup too, without any commit.
    EXPECT_EQ (velmora.getContent().getBackupRandomizerPreset(), randomizerPreset ("Sparse", { 0, 7 }));

    // The scene's reference holds its banks and randomizer preset.
    EXPECT_EQ (velmora.getContent().getReference (ContentKind::scene)->getName(), "Whole Scene");
    // Changes the name and nothing else, which expectBanks() notices only because it compares
    // names.
    velmora.getContent().getSequencerBank().getPattern (5)->setName ("Edited");
    velmora.getContent().revert (ContentKind::scene);
    expectBanks (velmora, 10);
    EXPECT_EQ (velmora.getContent().getRandomizerPreset(), randomizerPreset ("Sparse", { 0, 7 }));

    // Nothing the scene brought is marked as an edit.
    for (const auto kind : ContentKinds::all)
        if (ContentKinds::holdsParameters (kind))
            EXPECT_FALSE (velmora.getContent().getChangeDetector (kind)->isChanged()) << ContentKinds::indexOf (kind);

    // Every slot's reference is the scene's, so any slot reverts to it.
    for (const int slot : { 0, 23, 47 })
    {
        // Reverting a pattern kind acts on the selected slot alone, so the slot is selected before
        // it is overwritten. Pitch 99 then has to give way to slot + 10, which is 10, 33 and 57.
        velmora.getParameterManager().getParameter (ParamId::selectedPattern)->setIntValue (slot, true);
        *velmora.getContent().getSequencerBank().getPattern (slot) = patternWithPitch (99);
        velmora.getContent().revert (ContentKind::sequencerPatterns);
        EXPECT_EQ (getStepPitch (velmora.getContent().getSequencerBank().getPattern (slot)->getStep (0)), slot + 10)
            << slot;
    }
}

TEST (VelmoraContentWiring, RevertingBringsBackTheLoadedItemWithItsOwnDetails)
{
    ScratchFolders folders;
    Instrument instrument (folders);
    auto& velmora = instrument.velmora();

    // Two items of each kind with different details; the second is loaded
    // after the first, edited, then reverted.
    for (const auto& [type, parameter] : { std::pair<ContentKind, const char*> { ContentKind::scene, "Resonance" },
                                           { ContentKind::synthesis, "Envmod" },
                                           { ContentKind::calibration, "TM3 Cutoff Tuning" },
                                           { ContentKind::delay, "Delay Feedback" } })
    {
        auto* source = velmora.getContent().getUserSource (type);
        for (const auto* name : { "First", "Second" })
        {
            // The details have to be set before saving, because the item is stored with those
            // current at that moment.
            velmora.getContentTypes().setCurrentItemDetails (detailsOf (name), type);
            ASSERT_TRUE (source->saveItem (name)) << type;
        }
        ASSERT_TRUE (velmora.getContent().loadItem ("First", type)) << type;
        // Nothing but the details differs between the two items, so the value read after loading
        // the first also holds for the second.
        const auto saved = instrument.text (parameter);
        ASSERT_TRUE (velmora.getContent().loadItem ("Second", type)) << type;
        EXPECT_EQ (velmora.getContent().getReference (type)->getAuthor(), "Second") << type;
        EXPECT_EQ (velmora.getContent().getReference (type)->getTags(), juce::StringArray { "Second tag" }) << type;

        auto* edited = velmora.getParameterManager().getParameterByName (parameter);
        // Jumps to the other side of the middle: a value above 0.5 goes to 0.1 and any other to
        // 0.9. The change is large wherever the parameter stands, so it also shows in the text.
        edited->setNormalisedValue (edited->getNormalisedValue() > 0.5f ? 0.1f : 0.9f, true);
        ASSERT_NE (instrument.text (parameter), saved) << type;
        velmora.getContent().revert (type);

        EXPECT_EQ (instrument.text (parameter), saved) << type;
        // The details must be those of the item loaded last; the first item's would mean that the
        // reference was not renewed by the second load.
        EXPECT_EQ (velmora.getContentTypes().getCurrentItemDetails (type).author, "Second") << type;
        EXPECT_EQ (velmora.getContentTypes().getCurrentItemDetails (type).tags, juce::StringArray { "Second tag" })
            << type;
    }
}

TEST (VelmoraContentWiring, EditingAParameterMarksTheItemsThatHoldItAndRevertingClearsTheMark)
{
    ScratchFolders folders;
    Instrument instrument (folders);
    auto& velmora = instrument.velmora();

    struct Row
    {
        const char* parameter;
        // Ordered from the outermost kind to the innermost, which the revert further down relies
        // on when it takes the last entry.
        std::vector<ContentKind> markedTypes; // the scene always holds it too
    };
    for (const auto& row :
         { Row { "Cutoff", { ContentKind::scene, ContentKind::synthesis } },
           Row { "TM3 Cutoff Tuning", { ContentKind::scene, ContentKind::synthesis, ContentKind::calibration } },
           Row { "Delay Feedback", { ContentKind::scene, ContentKind::synthesis, ContentKind::delay } },
           Row { "Output Volume", { ContentKind::scene, ContentKind::synthesis } } })
    {
        for (const ContentKind type :
             { ContentKind::scene, ContentKind::synthesis, ContentKind::calibration, ContentKind::delay })
        {
            // Name, reference and detector are all set back to an unedited state, so that the
            // marks of the previous row do not reach this one.
            velmora.getContent().setCurrentItemName ("Clean", type);
            velmora.getContent().commit (type);
            velmora.getContent().resetChanged (type);
        }

        auto* edited = velmora.getParameterManager().getParameterByName (row.parameter);
        edited->setNormalisedValue (edited->getNormalisedValue() > 0.5f ? 0.2f : 0.8f, true);
        // Gives the timer time to act, so that a kind that should stay unmarked has had its chance
        // to be marked as well.
        pumpMessages (100);

        for (const ContentKind type :
             { ContentKind::scene, ContentKind::synthesis, ContentKind::calibration, ContentKind::delay })
        {
            // Kinds outside the row must keep their plain name: an edit of "Delay Feedback" marks
            // scene, synthesis and delay but leaves the calibration at "Clean".
            const bool marked =
                std::find (row.markedTypes.begin(), row.markedTypes.end(), type) != row.markedTypes.end();
            EXPECT_EQ (velmora.getContent().getCurrentItemName (type), marked ? "*Clean" : "Clean")
                << row.parameter << " in kind " << type;
        }

        // The innermost kind's revert puts the value back and unmarks it.
        const auto innermost = row.markedTypes.back();
        velmora.getContent().revert (innermost);
        pumpMessages (100);
        EXPECT_EQ (velmora.getContent().getCurrentItemName (innermost), "Clean") << row.parameter;
    }
}

TEST (VelmoraContentWiring, ASceneLoadsTheDistortionModelItNamesAndOtherwiseKeepsTheModelValues)
{
    ScratchFolders folders;
    ASSERT_TRUE (installDistortionModels (folders));
    Instrument instrument (folders);
    auto& velmora = instrument.velmora();

    struct Recorder : VelmoraContent::Listener
    {
        void contentChanged (ContentKind kind) override { types.push_back (kind); }
        std::vector<ContentKind> types;
    } recorder;
    velmora.getContent().addListener (&recorder);

    // Sends the package's volume through the parameter once to get it in the form that text()
    // returns; the scene's own volume gets the same treatment below.
    instrument.setText ("Distortion Volume", "-6.0");
    const auto packageVolume = instrument.text ("Distortion Volume");
    instrument.setText ("Distortion Volume", "-1.0");
    const auto sceneVolume = instrument.text ("Distortion Volume");

    // Each scene is named after the distortion model it refers to. One model is in the package and
    // the other is in no source, so the same steps cover both outcomes.
    for (const auto* model : { "Warm Overdrive", "No Such Model" })
    {
        instrument.setText ("Distortion Model", model);
        // Both scenes are saved with -1.0. Where the model is found, the package's -6.0 must win
        // over this; where it is not, -1.0 must remain.
        instrument.setText ("Distortion Volume", "-1.0");
        instrument.setText ("Cutoff", "33");
        ASSERT_TRUE (velmora.getContent().getUserSource (ContentKind::scene)->saveItem (model));
        instrument.setText ("Cutoff", "77");
        // Lets the notifications caused by the preparation arrive and then throws them away, so
        // that the counts below belong to the load alone.
        pumpMessages (100);
        recorder.types.clear();

        ASSERT_TRUE (velmora.getContent().loadItem (model, ContentKind::scene));
        pumpMessages (100);
        EXPECT_EQ (instrument.text ("Cutoff"), "33") << model;
        EXPECT_EQ (instrument.text ("Distortion Model"), model);
        const bool found = juce::String (model) == "Warm Overdrive";
        EXPECT_EQ (instrument.text ("Distortion Volume"), found ? packageVolume : sceneVolume) << model;
        // The distortion kind is announced only if a model was really loaded, not merely because
        // the scene names one.
        EXPECT_EQ (std::count (recorder.types.begin(), recorder.types.end(), ContentKind::distortion), found ? 1 : 0)
            << model;
        // Loading a model along the way must not make the scene announce itself a second time.
        EXPECT_EQ (std::count (recorder.types.begin(), recorder.types.end(), ContentKind::scene), 1) << model;
        EXPECT_EQ (velmora.getContent().getCurrentItemName (ContentKind::scene), model)
            << "the model's values are part of the scene";

        // The scene's reference was taken with the model in place.
        velmora.getContent().revert (ContentKind::scene);
        EXPECT_EQ (instrument.text ("Distortion Volume"), found ? packageVolume : sceneVolume) << model;
    }
    velmora.getContent().removeListener (&recorder);
}

TEST (VelmoraContentWiring, TheRandomizerPresetCommitsAndReverts)
{
    ScratchFolders folders;
    Instrument instrument (folders);
    auto& velmora = instrument.velmora();

    velmora.getContent().applyRandomizerPreset (randomizerPreset ("Kept", { 2, 9 }));
    // Adds note 4 to the allowed 2 and 9, and marks the preset as edited.
    velmora.getContent().getRandomizer().toggleNote (4);
    EXPECT_EQ (velmora.getContent().getRandomizerPreset().name, "*Kept");
    velmora.getContent().revert (ContentKind::randomizer);
    EXPECT_EQ (velmora.getContent().getRandomizerPreset(), randomizerPreset ("Kept", { 2, 9 }));

    velmora.getContent().getRandomizer().toggleNote (4);
    velmora.getContent().commit (ContentKind::randomizer);
    // The array comparison depends on the order: note 4 was toggled last, yet it has to stand
    // between 2 and 9.
    EXPECT_EQ (velmora.getContent().getBackupRandomizerPreset().allowedNotes, juce::Array<int> ({ 2, 4, 9 }));

    // The details go to the live preset and to the backup alike, so a later revert does not bring
    // back the old ones.
    velmora.getContent().setRandomizerPresetInfo (detailsOf ("Editor"));
    EXPECT_EQ (velmora.getContent().getRandomizerPreset().details.author, "Editor");
    EXPECT_EQ (velmora.getContent().getBackupRandomizerPreset().details.author, "Editor");
}

TEST (VelmoraContentWiring, AStateHoldsTheMarksOfEditsMadeBeforeItAndKeptOutSettingsMarkNothing)
{
    ScratchFolders folders;
    Instrument instrument (folders);
    auto& velmora = instrument.velmora();
    velmora.getContent().setCurrentItemName ("Clean", ContentKind::synthesis);
    velmora.getContent().resetChanged (ContentKind::synthesis);

    // Automation from another thread leaves the rename to the timer; a state
    // taken before the timer runs still shows the edit.
    std::thread host (
        [&] { velmora.getParameterManager().getParameterByName ("Cutoff")->setNormalisedValue (0.25f, true); });
    // The thread has to be finished before the state is taken, and no messages are pumped in
    // between, so the mark can only get into the state through getStateXml() itself.
    host.join();
    auto state = velmora.getStateCodec().getStateXml (false);
    ASSERT_NE (state, nullptr);
    // The parameter values lie in a preset nested inside the state's parameter element.
    const auto* scene = state->getChildByName ("ParametersState")->getChildByName ("Preset");
    Preset stored;
    ASSERT_TRUE (stored.readXml (scene, velmora.getParameterManager(), false));
    // The name of the synthesis item is itself a parameter value, so the mark is stored as part of
    // its text.
    EXPECT_EQ (stored.findValue (ParamId::synthesisPreset).text, "*Clean");

    // A project's kept-out settings differ from the current ones: restoring
    // them marks no item, and a marked item stays marked.
    for (const bool markedBefore : { false, true })
    {
        velmora.getContent().setCurrentItemName ("Clean", ContentKind::synthesis);
        velmora.getContent().resetChanged (ContentKind::synthesis);
        if (markedBefore)
            velmora.getContent().markChanged (ContentKind::synthesis);

        Preset keptOut;
        // The two rounds use different values, 9 and then 5, so the second restore is a real
        // change as well.
        keptOut.addValue (ParamId::pitchBendRange, markedBefore ? "5" : "9");
        velmora.getContentTypes().loadPreset (&keptOut, ContentTypes::notPresetableType, true);
        pumpMessages (100);
        EXPECT_EQ (instrument.text ("Pitch Bend Range"), markedBefore ? "5" : "9");
        // The restore must neither add a mark nor remove one: each round ends with the name it
        // began with.
        EXPECT_EQ (velmora.getContent().getCurrentItemName (ContentKind::synthesis), markedBefore ? "*Clean" : "Clean");
    }
}

// The pitch-bend range lies among the synthesis parameters, yet like every
// kept-out setting it is the user's, not a sound's.
TEST (VelmoraContentWiring, KeptOutSettingsAreNeitherSavedNorLoadedWithAnyPresetAndEditingThemMarksNoItem)
{
    ScratchFolders folders;
    Instrument instrument (folders);
    auto& velmora = instrument.velmora();
    auto& parameters = velmora.getParameterManager();
    const auto keptOut = velmora.getContentTypes().getRanges (ContentTypes::notPresetableType);
    ASSERT_TRUE (keptOut.contains (parameterIndexOf (ParamId::pitchBendRange)));

    for (const ContentKind type : ContentKinds::all)
    {
        // Patterns and randomizer presets hold no parameter values, so there is nothing to store
        // in a preset for them.
        if (! ContentKinds::holdsParameters (type))
            continue;
        Preset saved;
        velmora.getContent().storeStateToPreset (&saved, type);
        for (const auto* value : saved.getValues())
            EXPECT_FALSE (keptOut.contains (value->index))
                << parameters.getParameter (value->index)->getName() << " saved in kind " << type;
    }

    // A preset that lists every kept-out setting (as the factory's synthesis
    // presets listed the pitch-bend range) changes none of them.
    Preset listsThem;
    for (int index = 0; index < Velmora::numProductParameters; ++index)
        if (keptOut.contains (index))
        {
            auto* parameter = parameters.getParameter (index);
            // The value is moved to 0.25 just to obtain a valid text for the preset and then to
            // 0.75, so that what the preset lists differs from the current setting.
            parameter->setNormalisedValue (0.25f, true);
            listsThem.addValue (index, parameters.getValueText (index));
            parameter->setNormalisedValue (0.75f, true);
        }

    for (const ContentKind type : { ContentKind::scene, ContentKind::synthesis })
    {
        // The settings are read in index order before and after the load and compared as one line,
        // so a failure shows the whole set at once.
        juce::StringArray before, after;
        for (int index = 0; index < Velmora::numProductParameters; ++index)
            if (keptOut.contains (index))
                before.add (parameters.getValueText (index));

        velmora.getContentTypes().loadPreset (&listsThem, type, true);

        for (int index = 0; index < Velmora::numProductParameters; ++index)
            if (keptOut.contains (index))
                after.add (parameters.getValueText (index));
        EXPECT_EQ (after.joinIntoString (", "), before.joinIntoString (", ")) << "kind " << type;
    }

    // Names first: the names of the inner kinds are values of the outer ones.
    for (const ContentKind type : ContentKinds::all)
        if (ContentKinds::holdsParameters (type))
            velmora.getContent().setCurrentItemName ("Clean", type);
    for (const ContentKind type : ContentKinds::all)
        if (ContentKinds::holdsParameters (type))
            velmora.getContent().resetChanged (type);

    // The settings still stand at 0.75 from above, so 0.5 is a new value for them; setting the
    // same value again would test nothing.
    for (int index = 0; index < Velmora::numProductParameters; ++index)
        if (keptOut.contains (index))
            parameters.getParameter (index)->setNormalisedValue (0.5f, true);
    pumpMessages (100);

    for (const ContentKind type : ContentKinds::all)
        if (ContentKinds::holdsParameters (type) && velmora.getContent().getChangeDetector (type) != nullptr)
            EXPECT_EQ (velmora.getContent().getCurrentItemName (type), "Clean") << "kind " << type;
}

TEST (VelmoraContentWiring, FavouritesOfFactoryAndUserItemsOutliveTheInstance)
{
    ScratchFolders folders;
    ASSERT_TRUE (installDistortionModels (folders));

    {
        // This instrument is gone at the end of the block, so the later one can know of the
        // favourites only from what was written to disk.
        Instrument instrument (folders);
        auto& velmora = instrument.velmora();
        ASSERT_TRUE (velmora.getContent().getUserSource (ContentKind::synthesis)->saveItem ("Liked"));
        for (auto* source : { velmora.getContent().getFactorySource (ContentKind::distortion),
                              velmora.getContent().getUserSource (ContentKind::synthesis) })
        {
            // Each source holds a single item here, the package's one model and the preset just
            // saved, so the first is the one meant. On an empty list getFirst() gives null, which
            // the next check catches.
            auto* item = source->getItems().getFirst();
            ASSERT_NE (item, nullptr);
            source->setItemFavorite (*item, true);
        }
    }

    Instrument later (folders);
    for (auto* source : { later.velmora().getContent().getFactorySource (ContentKind::distortion),
                          later.velmora().getContent().getUserSource (ContentKind::synthesis) })
    {
        // Reads the items again before the flag is checked, so the favourite has to survive a
        // refresh as well as the new start.
        source->refresh (true);
        auto* item = source->getItems().getFirst();
        ASSERT_NE (item, nullptr);
        EXPECT_TRUE (item->favorite) << source->getContentType().number();
    }
}

} // namespace VelmoraContentWiringTest
