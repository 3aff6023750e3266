#include "ContentSourcesTestKit.h"
#include "framework/content/FilterDesign.h"
#include "framework/content/PresetsPackageContent.h"
#include "framework/host/PluginAudioProcessor.h"
#include "instrument/Velmora.h"
#include "instrument/VelmoraContentTypes.h"
#include "instrument/content/PatternSources.h"
#include "instrument/content/RandomizerPresetSources.h"
#include "instrument/content/SceneSources.h"
#include "support/TestPlugin.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace FactoryContentTest
{

// The factory content as the build packs it: every authored file is an item
// of its kind's package, opened with the key the build embeds, through the
// source the instrument reads that kind with; and the items the instrument
// names (each kind's default item, which its "Init" command loads, the
// randomizer preset, the models that presets name) are there.

using namespace ContentSourcesTestKit;

namespace
{
const juce::File factorySources (VELMORA_FACTORY_SOURCES);
const juce::File factoryPackages (VELMORA_FACTORY_PACKAGES);

struct Kind
{
    ContentKind type;
    int minimumItems;
};

const Kind kinds[] = { { ContentKind::scene, 3 },
                       { ContentKind::synthesis, 4 },
                       { ContentKind::calibration, 1 },
                       { ContentKind::distortion, 3 },
                       { ContentKind::equalizer, 2 },
                       { ContentKind::delay, 2 },
                       { ContentKind::reverb, 2 },
                       { ContentKind::chorus, 2 },
                       { ContentKind::limiter, 2 },
                       { ContentKind::sequencerPatterns, 4 },
                       { ContentKind::arpeggiatorPatterns, 2 },
                       { ContentKind::randomizer, 1 } };

juce::File packageOf (ContentKind type)
{
    return factoryPackages.getChildFile (VelmoraContentTypes::nameOf (type) + ".nvkpkg");
}

/** The factory source of a preset kind (scenes, synthesis, calibration,
    distortion, the insert effects) as the instrument reads it, over the built
    package and the key the build embeds; it loads into the given plug-in. */
std::unique_ptr<ContentSource> openFactoryPresets (BasePlugin& plugin, ContentKind type)
{
    const auto package = packageOf (type);
    std::unique_ptr<ContentSource> source;

    if (type == ContentKind::scene)
        source = std::make_unique<ScenePackageContent> (plugin, "Factory", package);
    else
        source = std::make_unique<PresetsPackageContent<Preset>> (plugin, "Factory", package, type,
                                                                  VelmoraContentTypes::extensionOf (type), true, true);

    source->refresh (true);
    return source;
}

/** The factory source the instrument reads the kind with; patterns and
    randomizer presets load into the plug-in's stand-in instrument. */
std::unique_ptr<ContentSource> openFactorySource (ContentPlugin& plugin, ContentKind type)
{
    const auto package = packageOf (type);
    std::unique_ptr<ContentSource> source;

    if (ContentKinds::isPatterns (type))
        source = std::make_unique<FactoryPatterns> (plugin, plugin.instrument, package, type);
    else if (type == ContentKind::randomizer)
        source = std::make_unique<Randomizer::FactoryPresets> (plugin, plugin.instrument, package);
    else
        return openFactoryPresets (plugin, type);

    source->refresh (true);
    return source;
}

/** Names of the authored item files of a kind, without their extension. */
std::set<juce::String> authoredNames (ContentKind type)
{
    std::set<juce::String> names;
    const auto folder = factorySources.getChildFile (VelmoraContentTypes::nameOf (type));

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, true, "*"))
        if (file.getFileName() != "__desc__" && file.getFileName() != ".filter")
            names.insert (file.getFileNameWithoutExtension());

    return names;
}

std::set<juce::String> asSet (const juce::StringArray& names)
{
    return { names.begin(), names.end() };
}

/** The value text of a parameter in a preset file; empty when it has none. */
juce::String valueIn (const Preset& preset, const ParameterManager& manager, const char* parameterName)
{
    return preset.findValue (manager.getParameterIndex (parameterName)).text;
}

std::vector<std::unique_ptr<Preset>> readAuthoredPresets (ContentKind type, const ParameterManager& manager)
{
    std::vector<std::unique_ptr<Preset>> presets;
    const auto folder = factorySources.getChildFile (VelmoraContentTypes::nameOf (type));

    for (const auto& file :
         folder.findChildFiles (juce::File::findFiles, false, "*" + VelmoraContentTypes::extensionOf (type)))
        presets.push_back (std::make_unique<Preset> (file, manager, false));

    return presets;
}
} // namespace

TEST (FactoryContent, EveryAuthoredFileIsAnItemOfItsKindsSignedPackage)
{
    ContentPlugin plugin;

    for (const auto& kind : kinds)
    {
        SCOPED_TRACE (VelmoraContentTypes::nameOf (kind.type));
        ASSERT_TRUE (packageOf (kind.type).existsAsFile()) << packageOf (kind.type).getFullPathName();

        const auto authored = authoredNames (kind.type);
        EXPECT_GE ((int) authored.size(), kind.minimumItems);

        // A file the source cannot read, or one under another extension, is
        // not listed; a package the embedded key refuses lists nothing.
        const auto source = openFactorySource (plugin, kind.type);
        EXPECT_EQ (asSet (source->getItemNames()), authored);

        for (const auto& name : authored)
        {
            const auto* item = source->findItem (name);
            ASSERT_NE (item, nullptr) << name;
            EXPECT_TRUE (item->details.description.isNotEmpty()) << name << " has no description";
            EXPECT_EQ (item->details.author, juce::String ("Norvik")) << name;
        }
    }
}

TEST (FactoryContent, TheItemsTheInstrumentNamesAreThere)
{
    ContentPlugin plugin;
    const auto& manager = plugin.getParameterManager();

    // The calibration the instrument starts with and the randomizer preset
    // named by the definition table's default.
    EXPECT_TRUE (openFactorySource (plugin, ContentKind::calibration)
                     ->findItem (VelmoraContentTypes::defaultItemNameOf (ContentKind::calibration))
                 != nullptr);
    const auto randomizerDefault = manager.getValueText (ParamId::randomizerPreset);
    EXPECT_EQ (randomizerDefault, juce::String ("Classic GOA"));
    EXPECT_TRUE (openFactorySource (plugin, ContentKind::randomizer)->findItem (randomizerDefault) != nullptr);
    EXPECT_TRUE (openFactorySource (plugin, ContentKind::scene)->findItem ("Best Served with Beat") != nullptr);

    // Every model and calibration that a scene or synthesis preset names.
    const auto models = asSet (openFactorySource (plugin, ContentKind::distortion)->getItemNames());
    const auto calibrations = asSet (openFactorySource (plugin, ContentKind::calibration)->getItemNames());

    for (const auto type : { ContentKind::scene, ContentKind::synthesis })
        for (const auto& preset : readAuthoredPresets (type, manager))
        {
            SCOPED_TRACE (preset->getName());
            const auto model = valueIn (*preset, manager, "Distortion Model");
            const auto calibration = valueIn (*preset, manager, "Calibration Preset");

            if (valueIn (*preset, manager, "Distortion Active") == "On")
                EXPECT_EQ (models.count (model), 1u) << "names the model \"" << model << "\"";
            if (calibration != "---")
                EXPECT_EQ (calibrations.count (calibration), 1u) << "names the calibration \"" << calibration << "\"";
        }
}

// A kind's "Init" command loads the item the instrument names as the kind's
// default from the kind's package; an item that is missing or does not read
// makes the command do nothing. Patterns and randomizer settings come back
// as a new pattern or randomizer has them, a scene with both banks so and
// the randomizer preset the table names.
TEST (FactoryContent, EveryKindsPackageHoldsItsDefaultItemAndItLoadsFresh)
{
    ContentPlugin plugin;
    const auto& manager = plugin.getParameterManager();

    for (const auto& kind : kinds)
    {
        const auto name = VelmoraContentTypes::defaultItemNameOf (kind.type);
        SCOPED_TRACE (VelmoraContentTypes::nameOf (kind.type) + "/" + name);
        const auto source = openFactorySource (plugin, kind.type);
        ASSERT_NE (source->findItem (name), nullptr);
        EXPECT_TRUE (source->loadItemByName (name));
    }

    const Pattern freshPattern;
    for (const auto type : { ContentKind::sequencerPatterns, ContentKind::arpeggiatorPatterns })
    {
        SCOPED_TRACE (VelmoraContentTypes::nameOf (type));
        const auto& loaded = plugin.instrument.selected (type);
        EXPECT_TRUE (loaded.isEmpty());
        EXPECT_TRUE (loaded.playsSameAs (freshPattern));
        EXPECT_EQ (loaded.getName(), juce::String (Pattern::defaultName));
    }

    const RandomizerPreset freshSettings;
    const auto& settings = plugin.instrument.preset;
    EXPECT_EQ (settings.allowedNotes, freshSettings.allowedNotes);
    EXPECT_EQ (settings.allowedOctaves, freshSettings.allowedOctaves);
    EXPECT_EQ (settings.accentEnabled, freshSettings.accentEnabled);
    EXPECT_EQ (settings.slideEnabled, freshSettings.slideEnabled);
    EXPECT_EQ (settings.vibratoEnabled, freshSettings.vibratoEnabled);

    for (int slot = 0; slot < PatternBank::numPatterns; ++slot)
    {
        EXPECT_TRUE (plugin.sequencerBank.getPattern (slot)->playsSameAs (freshPattern)) << "sequencer slot " << slot;
        EXPECT_TRUE (plugin.arpeggiatorBank.getPattern (slot)->playsSameAs (freshPattern))
            << "arpeggiator slot " << slot;
    }

    // The scene's randomizer settings are those of the factory preset that
    // the table's default names, as the scene's own value names them.
    const auto scenes = openFactorySource (plugin, ContentKind::scene);
    auto* sceneSource = dynamic_cast<SceneContent*> (scenes.get());
    ASSERT_NE (sceneSource, nullptr);
    const auto sceneRandomizer =
        sceneSource->getScenePreset (VelmoraContentTypes::defaultItemNameOf (ContentKind::scene))
            ->getRandomizerPreset();
    const auto randomizerDefault = manager.getValueText (ParamId::randomizerPreset);
    EXPECT_EQ (sceneRandomizer.name, randomizerDefault);
    ASSERT_TRUE (openFactorySource (plugin, ContentKind::randomizer)->loadItemByName (randomizerDefault));
    EXPECT_EQ (sceneRandomizer.allowedNotes, plugin.instrument.preset.allowedNotes);
    EXPECT_EQ (sceneRandomizer.allowedOctaves, plugin.instrument.preset.allowedOctaves);
}

// A value outside its kind is never applied, so a file that lists one says
// something the instrument does not do (the pitch-bend range, which stays
// the user's, was listed in every synthesis preset).
TEST (FactoryContent, EveryAuthoredPresetListsOnlyValuesOfItsKind)
{
    ContentPlugin plugin;
    const auto& manager = plugin.getParameterManager();

    for (const auto type : ContentKinds::all)
    {
        if (! ContentKinds::holdsParameters (type))
            continue;

        const auto ranges = VelmoraContentTypes::rangesOf (type);

        for (const auto& preset : readAuthoredPresets (type, manager))
        {
            SCOPED_TRACE (VelmoraContentTypes::nameOf (type) + "/" + preset->getName());
            juce::StringArray foreign;
            for (const auto* value : preset->getValues())
                if (! ranges.contains (value->index))
                    foreign.add (manager.getParameter (value->index)->getName());
            EXPECT_EQ (foreign.joinIntoString (", "), juce::String());
        }
    }
}

// Loading a preset sets only the values it lists and leaves the others as
// they were, so a default item that left one out would keep what the item
// before it set there.
TEST (FactoryContent, TheDefaultPresetOfEachKindBringsEveryValueOfTheKindBackToTheTableDefault)
{
    ScratchFolders folders;
    PluginAudioProcessor processor (Velmora::getBusesProperties(), std::make_unique<Velmora>(), &folders.roots);
    auto& plugin = processor.getPlugin();
    auto& instrument = dynamic_cast<Velmora&> (plugin);
    const auto& manager = plugin.getParameterManager();
    const ContentPlugin tableDefaults;
    const auto& defaults = tableDefaults.getParameterManager();

    // Every kind whose items are parameter values: the scene, synthesis,
    // calibration, distortion and the five insert effects.
    for (const auto type : ContentKinds::all)
    {
        if (! ContentKinds::holdsParameters (type))
            continue;

        SCOPED_TRACE (VelmoraContentTypes::nameOf (type));
        const auto source = openFactoryPresets (plugin, type);
        const auto defaultItem = VelmoraContentTypes::defaultItemNameOf (type);
        // A scene's "Pattern Main" shows its selected pattern (below), not
        // values of its own.
        const auto ranges = VelmoraContentTypes::editedRangesOf (type);

        auto valuesAwayFromDefault = [&]
        {
            juce::StringArray away;
            for (int r = 0; r < ranges.getNumRanges(); ++r)
                for (int index = ranges.getRange (r).getStart(); index < ranges.getRange (r).getEnd(); ++index)
                    if (manager.getValueText (index) != defaults.getValueText (index))
                        away.add (manager.getParameter (index)->getName() + " = " + manager.getValueText (index));
            return away.joinIntoString (", ");
        };

        int itemsAwayFromDefault = 0;

        for (const auto& other : source->getItemNames())
        {
            if (other == defaultItem)
                continue;

            SCOPED_TRACE (other);
            ASSERT_TRUE (source->loadItemByName (other));
            if (valuesAwayFromDefault().isNotEmpty())
                ++itemsAwayFromDefault;

            ASSERT_TRUE (source->loadItemByName (defaultItem));
            EXPECT_EQ (valuesAwayFromDefault(), juce::String());

            // A scene brings its banks too, and shows the selected pattern.
            if (type == ContentKind::scene)
            {
                for (const auto patternType : { ContentKind::sequencerPatterns, ContentKind::arpeggiatorPatterns })
                    EXPECT_TRUE (instrument.getContent().getSelectedPattern (patternType).isEmpty());

                const auto selected = instrument.getContent().getSelectedPattern (
                    manager.getIntValue (ParamId::playMode) == Sequencer::arpeggioPlayMode
                        ? ContentKind::arpeggiatorPatterns
                        : ContentKind::sequencerPatterns);
                EXPECT_EQ (manager.getValueText (ParamId::patternName), selected.getName());
                EXPECT_EQ (manager.getIntValue (ParamId::patternLength), selected.getLength());
                EXPECT_EQ (manager.getIntValue (ParamId::patternStepLength), selected.getStepLength());
            }
        }

        EXPECT_GT (itemsAwayFromDefault, 0) << "no item left anything for the default item to bring back";
    }
}

TEST (FactoryContent, ScenesCarryMusicalBanksForTheirPlayModeAndAFactoryRandomizerPreset)
{
    ContentPlugin plugin;
    const auto scenes = openFactorySource (plugin, ContentKind::scene);
    auto* sceneSource = dynamic_cast<SceneContent*> (scenes.get());
    ASSERT_NE (sceneSource, nullptr);
    const auto randomizerPresets = asSet (openFactorySource (plugin, ContentKind::randomizer)->getItemNames());

    for (const auto& name : scenes->getItemNames())
    {
        SCOPED_TRACE (name);
        const auto scene = sceneSource->getScenePreset (name);
        ASSERT_NE (scene->getPlayMode(), ScenePreset::externalPlayMode);

        EXPECT_EQ (randomizerPresets.count (scene->getRandomizerPreset().name), 1u);
        EXPECT_FALSE (scene->getRandomizerPreset().allowedNotes.isEmpty());

        // The default scene is the empty start (its banks are checked with
        // the other default items).
        if (name == VelmoraContentTypes::defaultItemNameOf (ContentKind::scene))
            continue;

        const auto& played = scene->getPlayMode() == 2 ? scene->getArpeggiatorBank() : scene->getSequencerBank();
        const auto* first = played.getPattern (0);
        ASSERT_NE (first, nullptr);
        EXPECT_FALSE (first->isEmpty()) << "the first pattern of the bank it plays is empty";
        EXPECT_NE (first->getName(), juce::String (Pattern::defaultName));
    }
}

// A description that names a key and a mode ("E Phrygian") promises the
// notes the randomizer draws; scenes carry copies of the presets they name,
// which must not drift from the package's.
TEST (FactoryContent, RandomizerPresetsAllowTheScaleTheyNameAndScenesCarryThemAsThePackageHasThem)
{
    ContentPlugin plugin;
    const auto presets = openFactorySource (plugin, ContentKind::randomizer);
    const juce::StringArray keys { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    const std::map<juce::String, std::vector<int>> modes {
        { "Ionian", { 0, 2, 4, 5, 7, 9, 11 } },     { "Dorian", { 0, 2, 3, 5, 7, 9, 10 } },
        { "Phrygian", { 0, 1, 3, 5, 7, 8, 10 } },   { "Lydian", { 0, 2, 4, 6, 7, 9, 11 } },
        { "Mixolydian", { 0, 2, 4, 5, 7, 9, 10 } }, { "Aeolian", { 0, 2, 3, 5, 7, 8, 10 } },
        { "Locrian", { 0, 1, 3, 5, 6, 8, 10 } },
    };

    std::map<juce::String, RandomizerPreset> packaged;
    int scalesNamed = 0;

    for (const auto& name : presets->getItemNames())
    {
        ASSERT_TRUE (presets->loadItemByName (name));
        const auto preset = plugin.instrument.preset;
        packaged[name] = preset;
        const auto words = juce::StringArray::fromTokens (preset.details.description, " ,:", "");

        for (int i = 0; i + 1 < words.size(); ++i)
        {
            const auto mode = modes.find (words[i + 1]);
            if (! keys.contains (words[i]) || mode == modes.end())
                continue;

            ++scalesNamed;
            juce::Array<int> scale;
            for (const auto step : mode->second)
                scale.add ((keys.indexOf (words[i]) + step) % 12);
            scale.sort();
            EXPECT_EQ (preset.allowedNotes, scale) << name << ": " << preset.details.description;
        }
    }
    EXPECT_GT (scalesNamed, 0);

    const auto scenes = openFactorySource (plugin, ContentKind::scene);
    auto* sceneSource = dynamic_cast<SceneContent*> (scenes.get());
    ASSERT_NE (sceneSource, nullptr);

    for (const auto& name : scenes->getItemNames())
    {
        const auto scene = sceneSource->getScenePreset (name);
        ASSERT_NE (scene, nullptr) << name;
        const auto& carried = scene->getRandomizerPreset();
        SCOPED_TRACE (name + " carries " + carried.name);
        ASSERT_EQ (packaged.count (carried.name), 1u);
        const auto& original = packaged[carried.name];
        EXPECT_EQ (carried.allowedNotes, original.allowedNotes);
        EXPECT_EQ (carried.allowedOctaves, original.allowedOctaves);
        EXPECT_EQ (carried.details.description, original.details.description);
    }
}

TEST (FactoryContent, PatternsStayInTheBassRangeAndUseEveryStepKind)
{
    ContentPlugin plugin;

    struct Case
    {
        ContentKind type;
        int lowestPitch, highestPitch;
    };

    // Sequencer steps are MIDI notes; an arpeggiator step's note picks one of
    // the held notes and its octave transposes around octave 3.
    for (const auto& [type, lowest, highest] :
         { Case { ContentKind::sequencerPatterns, 24, 60 }, Case { ContentKind::arpeggiatorPatterns, 36, 59 } })
    {
        const auto source = openFactorySource (plugin, type);
        int flagsSeen = 0;

        for (const auto& name : source->getItemNames())
        {
            // The empty pattern every kind starts from is no line.
            if (name == VelmoraContentTypes::defaultItemNameOf (type))
                continue;

            SCOPED_TRACE (name);
            ASSERT_TRUE (source->loadItemByName (name));
            const auto& pattern = plugin.instrument.selected (type);
            EXPECT_FALSE (pattern.isEmpty());

            int notes = 0;
            for (int i = 0; i < pattern.getLength(); ++i)
            {
                const auto word = pattern.getStep (i).load();
                flagsSeen |= getStepFlags (word);

                if (getStepPitch (word) >= 0)
                {
                    ++notes;
                    EXPECT_GE (getStepPitch (word), lowest) << "step " << i;
                    EXPECT_LE (getStepPitch (word), highest) << "step " << i;
                }
            }
            EXPECT_GE (notes, 4) << "hardly a line";
        }

        EXPECT_EQ (flagsSeen & StepBits::accent, StepBits::accent);
        EXPECT_EQ (flagsSeen & StepBits::slide, StepBits::slide);
    }
}

TEST (FactoryContent, DistortionPresetsCoverEveryModelAndLoadIntoTheDistortionUnitByName)
{
    ScratchFolders folders;
    PluginAudioProcessor processor (Velmora::getBusesProperties(), std::make_unique<Velmora>(), &folders.roots);
    auto& plugin = processor.getPlugin();
    auto& manager = plugin.getParameterManager();

    // The model choice loads a distortion preset by name through the factory
    // source of its kind, which sets the unit's parameters and the model name.
    PresetsPackageContent<Preset> models (plugin, "Factory", packageOf (ContentKind::distortion),
                                          ContentKind::distortion,
                                          VelmoraContentTypes::extensionOf (ContentKind::distortion), true, true);
    models.refresh (true);
    std::set<juce::String> clippers;

    for (const auto& name : models.getItemNames())
    {
        SCOPED_TRACE (name);
        manager.setValueFromText (ParamId::distortionClipperMode, "Diode");
        manager.setValueFromText (ParamId::distortionVolume, "-100");
        manager.setValueFromText (ParamId::cutoff, "77");
        const auto volumeBefore = manager.getValueText (ParamId::distortionVolume);

        ASSERT_TRUE (models.loadItemByName (name));
        EXPECT_EQ (manager.getValueText (ParamId::distortionModel), name);
        EXPECT_NE (manager.getValueText (ParamId::distortionVolume), volumeBefore) << "not applied";
        EXPECT_EQ (manager.getValueText (ParamId::cutoff), juce::String ("77")) << "reached beyond the unit";
        clippers.insert (manager.getValueText (ParamId::distortionClipperMode));
    }

    EXPECT_EQ (clippers, (std::set<juce::String> { "Diode", "RAT", "Overdrive" }));
}

// The browser's built-in tag groups travel in each package as ".filter":
// every tag a factory item carries sits in a named group (so the browser's
// unassigned group starts empty), and no group names a tag nothing carries.
TEST (FactoryContent, EveryPackageCarriesAFilterDesignThatGroupsEachTagOfItsItems)
{
    ContentPlugin plugin;

    for (const auto& kind : kinds)
    {
        SCOPED_TRACE (VelmoraContentTypes::nameOf (kind.type));
        const auto source = openFactorySource (plugin, kind.type);
        auto* package = dynamic_cast<PackageContent*> (source.get());
        ASSERT_NE (package, nullptr);

        const auto entry = package->getPackage().openEntry (".filter");
        ASSERT_NE (entry, nullptr);
        FilterDesign design;
        const auto read = FilterDesign::read (entry->readEntireStreamAsString(), &design);
        ASSERT_TRUE (read.wasOk()) << read.getErrorMessage();
        ASSERT_FALSE (design.groups.isEmpty());

        for (const auto& group : design.groups)
            EXPECT_TRUE (group.name.isNotEmpty());

        auto itemTags = source->getAllTags();
        itemTags.sort (false);
        auto designTags = design.getAllTags();
        designTags.sort (false);
        EXPECT_EQ (itemTags.joinIntoString ("|"), designTags.joinIntoString ("|"));
    }
}

} // namespace FactoryContentTest
