/*
 * Holds the current content of the instrument's kinds and moves it between the live objects,
 * presets and content sources. Parameter kinds go through the ContentTypes base, while patterns
 * live in banks and the randomizer preset in the randomizer, each with a backup that commit writes
 * and revert applies again. Pattern operations act on the slot the selected pattern parameter
 * names. Loading a scene or synthesis preset suspends change detection for the kinds it holds,
 * applies everything and only then takes the new references. Changes raise one atomic flag per
 * kind, which dispatchContentFlags later turns into listener calls.
 */
#include "instrument/VelmoraContent.h"

#include "framework/content/ItemNames.h"
#include "framework/content/PresetChangeDetector.h"
#include "framework/content/PresetsDirectoryContent.h"
#include "framework/content/PresetsPackageContent.h"
#include "framework/plugin/BasePlugin.h"
#include "instrument/content/PatternSources.h"
#include "instrument/content/RandomizerPresetSources.h"
#include "instrument/content/SceneSources.h"
#include "instrument/sequencer/Sequencer.h"

#include <VelmoraParameterIds.h>

VelmoraContent::VelmoraContent (BasePlugin& owner) : ContentTypes (owner)
{
    using namespace VelmoraContentTypes;

    // Calibration last: its record was defined after the effect sections'.
    for (const auto kind : { ContentKind::scene, ContentKind::synthesis, ContentKind::distortion,
                             ContentKind::equalizer, ContentKind::delay, ContentKind::reverb, ContentKind::chorus,
                             ContentKind::limiter, ContentKind::calibration })
        define (rangesOf (kind), nameParameterOf (kind), kind, versionOf (kind));
    defineEditor (editorRanges());
    defineNotPresetable (notPresetableRanges());

    // Either pointer may be null: selectedSlot then uses the table's default value, and
    // showSelectedPatternInParameters assumes the sequencer's play mode.
    selectedPattern = getParameterManager().getParameter (ParamId::selectedPattern);
    playMode = getParameterManager().getParameter (ParamId::playMode);
}

VelmoraContent::~VelmoraContent()
{
    // The sources were built with references to this object, so they go before any of its members
    // is destroyed.
    deleteSources();
}

// Leaves null slots behind, so it can run repeatedly; createSources starts with it to build
// everything anew.
void VelmoraContent::deleteSources()
{
    for (auto* sources : { &userSources, &factorySources })
        for (auto& source : *sources)
            source.reset();

    for (auto& detector : changeDetectors)
        detector.reset();
}

//==============================================================================
juce::String VelmoraContent::getTypeName (ContentTypeId type) const
{
    const auto kind = kindOf (type);
    return kind ? VelmoraContentTypes::nameOf (*kind) : juce::String();
}

ContentTypeId VelmoraContent::getTypeFromName (const juce::String& name) const
{
    // A name that belongs to no kind gives the scene kind, not an empty type.
    return VelmoraContentTypes::fromName (name).value_or (ContentKind::scene);
}

juce::String VelmoraContent::getExtension (ContentTypeId type) const
{
    const auto kind = kindOf (type);
    return kind ? VelmoraContentTypes::extensionOf (*kind) : juce::String();
}

juce::String VelmoraContent::getDefaultItemName (ContentTypeId type) const
{
    const auto kind = kindOf (type);
    return kind ? VelmoraContentTypes::defaultItemNameOf (*kind) : juce::String();
}

juce::File VelmoraContent::getUserFolder (ContentTypeId type) const
{
    const auto name = getTypeName (type);
    const auto store = getPlugin().getFolders().getFolder ("UserStore");
    // An empty file stands for "no folder". Without the check on the name, a type that is no kind
    // would get the store folder itself.
    return name.isEmpty() || store == juce::File() ? juce::File() : store.getChildFile (name);
}

ContentTypeId VelmoraContent::getTypeOfParameter (int parameterIndex) const
{
    // Answers with the scene even for a parameter that a narrower kind holds as well; a parameter
    // outside the scene's ranges gets an empty type.
    return getRanges (ContentKind::scene).contains (parameterIndex) ? ContentTypeId (ContentKind::scene)
                                                                    : ContentTypeId();
}

//==============================================================================
void VelmoraContent::createSources()
{
    deleteSources();

    auto& plugin = getPlugin();
    auto& folders = plugin.getFolders();

    // Every kind but the distortion models has a user folder; every kind,
    // the factory's distortion models included, keeps the user's tags and
    // favourites in its settings folder.
    for (const auto kind : ContentKinds::all)
    {
        if (kind != ContentKind::distortion)
            folders.registerFolder (getTypeName (kind), getUserFolder (kind), true);
        getSettingsFolder (kind).createDirectory();
    }

    for (const auto kind : ContentKinds::all)
    {
        // The distortion kind matches no branch, so its slot stays null and getUserSource returns
        // null for it.
        auto& slot = userSources[ContentKinds::indexOf (kind)];

        if (kind == ContentKind::scene)
            slot = std::make_unique<SceneDirectoryContent> (plugin, "User");
        else if (ContentKinds::isPatterns (kind))
            slot = std::make_unique<UserPatterns> (plugin, *this, "User", kind);
        else if (kind == ContentKind::randomizer)
            slot = std::make_unique<Randomizer::UserPresets> (plugin, *this, "User");
        else if (kind != ContentKind::distortion)
            slot = std::make_unique<PresetsDirectoryContent<Preset>> (plugin, "User", kind, getUserFolder (kind),
                                                                      getExtension (kind));
    }

    // A package that is not there is simply no source; one that does not
    // verify opens as a source without items.
    const auto packages = folders.getFolder ("AppData").getChildFile ("Presets");
    for (const auto kind : ContentKinds::all)
    {
        const auto package = packages.getChildFile (getTypeName (kind) + ".nvkpkg");
        if (! package.existsAsFile())
            continue;

        // Unlike among the user sources, the distortion kind takes the general branch here and
        // gets a source when its package exists.
        auto& slot = factorySources[ContentKinds::indexOf (kind)];
        if (kind == ContentKind::scene)
            slot = std::make_unique<ScenePackageContent> (plugin, "Factory", package);
        else if (ContentKinds::isPatterns (kind))
            slot = std::make_unique<FactoryPatterns> (plugin, *this, package, kind);
        else if (kind == ContentKind::randomizer)
            slot = std::make_unique<Randomizer::FactoryPresets> (plugin, *this, package);
        else
            slot = std::make_unique<PresetsPackageContent<Preset>> (plugin, "Factory", package, kind,
                                                                    getExtension (kind), true, true);
    }

    for (const auto kind : ContentKinds::all)
    {
        if (! ContentKinds::holdsParameters (kind))
            continue;

        // A copy, so that narrowing the ranges changes what the detector watches and not the
        // definition of the kind.
        auto watched = getInfo (kind);
        watched.ranges = VelmoraContentTypes::editedRangesOf (kind);
        changeDetectors[ContentKinds::indexOf (kind)] =
            std::make_unique<PresetChangeDetector> (watched, getParameterManager());
    }
}

// Null for a type that is no kind and for a kind without a package. The source stays owned here
// and lives until the next createSources or deleteSources.
ContentSource* VelmoraContent::getFactorySource (ContentTypeId type)
{
    const auto kind = kindOf (type);
    return kind ? factorySources[ContentKinds::indexOf (*kind)].get() : nullptr;
}

ContentSource* VelmoraContent::getUserSource (ContentTypeId type)
{
    const auto kind = kindOf (type);
    return kind ? userSources[ContentKinds::indexOf (*kind)].get() : nullptr;
}

// Only raises the flag; listeners hear of the item at the next dispatchContentFlags.
void VelmoraContent::itemLoaded (ContentTypeId type)
{
    if (const auto kind = kindOf (type))
        raiseContentFlag (*kind);
}

//==============================================================================
void VelmoraContent::storeStateToPreset (Preset* preset, ContentTypeId type)
{
    ContentTypes::storeStateToPreset (preset, type);

    if (type != ContentKind::scene)
        return;

    // A plain Preset stored under the scene type gets just what the base stored, without banks or
    // randomizer preset.
    if (auto* scene = dynamic_cast<ScenePreset*> (preset))
    {
        // Taken from the live banks, not the backups, so edits that were never committed are part
        // of the stored scene.
        scene->getSequencerBank().copyPatternsFrom (sequencerBank);
        scene->getArpeggiatorBank().copyPatternsFrom (arpeggiatorBank);
        scene->getRandomizerPreset().copyFrom (randomizer.getPreset());
    }
}

void VelmoraContent::applyPreset (const Preset* preset, ContentTypeId type, bool notify)
{
    if (preset == nullptr)
        return;

    const auto kind = kindOf (type);
    const bool isScene = kind == ContentKind::scene;
    // An empty kind equals neither of the two, so a type that is no kind takes the short path
    // below.
    const bool holdsOthers = isScene || kind == ContentKind::synthesis;

    // A scene holds every other kind, synthesis every other section kind:
    // their items change without the user editing them.
    const auto holds = [isScene] (ContentKind held)
    { return isScene ? held != ContentKind::scene : held >= ContentKind::calibration && held <= ContentKind::limiter; };

    if (! holdsOthers)
    {
        ContentTypes::applyPreset (preset, type, notify);
        // Distortion raises no flag at this point; itemLoaded raises one when it is called for
        // that kind.
        if (kind && kind != ContentKind::distortion)
            raiseContentFlag (*kind);
        return;
    }

    // Has to happen before any value is written, or the load itself would count as edits of the
    // held kinds. For synthesis, holds() relies on the order of the enumerators: a kind inserted
    // between calibration and limiter is treated as held.
    for (const auto held : ContentKinds::all)
        if (holds (held))
            suspendChangeDetection (held);

    // The reference is taken only once everything the item brings is in
    // place (its details, the distortion model, a scene's banks and
    // randomizer preset): reverting then brings back this item, not parts of
    // the one before.
    ContentTypes::applyPreset (preset, type, false);
    // The extras of a scene write parameters too, such as the randomizer preset's name and the
    // selected pattern's values, and these writes must not mark the item just loaded as edited.
    suspendChangeDetection (type);
    applySceneExtras (*preset);

    for (const auto held : ContentKinds::all)
    {
        if (! holds (held))
            continue;

        if (notify)
            commit (held);
        // Pairs with the suspendChangeDetection above, with or without notify, so both loops must
        // use the same test.
        resetChanged (held);
    }

    if (notify)
        commit (type);
    resetChanged (type);
    // holdsOthers is true only when kind has a value, so it can be dereferenced unchecked. The
    // held kinds get no flag here: a listener that shows one of them has to react to the scene or
    // synthesis flag as well.
    raiseContentFlag (*kind);

    // Comes last, when the banks, parameters and references are in place, and is called with
    // notify off too.
    if (isScene && onSceneApplied)
        onSceneApplied();
}

void VelmoraContent::applySceneExtras (const Preset& preset)
{
    const auto& model = preset.findValue (ParamId::distortionModel);
    // With a negative index no model is loaded and the current one stays.
    if (model.index >= 0)
        loadItem (model.text, ContentKind::distortion);

    // A synthesis preset normally ends here, since only a ScenePreset brings banks and a
    // randomizer preset.
    if (auto* scene = dynamic_cast<const ScenePreset*> (&preset))
    {
        sequencerBank.copyPatternsFrom (scene->getSequencerBank());
        arpeggiatorBank.copyPatternsFrom (scene->getArpeggiatorBank());
        // The whole banks are the scene's: every slot reverts to it, not
        // only the selected one.
        sequencerBackupBank.copyPatternsFrom (scene->getSequencerBank());
        arpeggiatorBackupBank.copyPatternsFrom (scene->getArpeggiatorBank());
        // Changes just the live preset. Its backup follows in applyPreset through commit, and only
        // when notify is set.
        applyToRandomizer (scene->getRandomizerPreset());
        // Reads the live banks, so it must come after they have been copied.
        showSelectedPatternInParameters();
    }
}

Preset* VelmoraContent::getReference (ContentTypeId type)
{
    // Patterns and the randomizer keep their references in the backup banks and the backup preset,
    // which commit and revert handle themselves. The distortion kind has none here either.
    const auto kind = kindOf (type);

    if (kind == ContentKind::scene)
        return &referenceScene;

    if (kind && ContentKinds::holdsParameters (*kind) && kind != ContentKind::distortion)
        return &referencePresets[ContentKinds::indexOf (*kind)];

    return nullptr;
}

void VelmoraContent::commit (ContentTypeId type)
{
    const auto kind = kindOf (type);

    if (kind == ContentKind::randomizer)
    {
        backupRandomizerPreset.copyFrom (randomizer.getPreset());
        return;
    }

    auto* live = kind ? liveBankOf (*kind) : nullptr;
    if (live == nullptr)
    {
        ContentTypes::commit (type);
        return;
    }

    // Commits the selected slot alone; the other slots keep their older backups and can still be
    // reverted one by one.
    const auto slot = selectedSlot();
    // The null check on the live bank stands for both, so the two banks must have the same slots.
    if (const auto* pattern = live->getPattern (slot))
        *backupBankOf (*kind)->getPattern (slot) = *pattern;
}

void VelmoraContent::revert (ContentTypeId type)
{
    // The randomizer and the patterns revert by applying their backup like a newly chosen item,
    // which raises the kind's flag and, for a pattern in an existing slot, marks the scene
    // changed.
    const auto kind = kindOf (type);

    if (kind == ContentKind::randomizer)
    {
        // A copy: applying writes the backup it would read from.
        const auto backup = backupRandomizerPreset;
        applyRandomizerPreset (backup);
    }
    else if (! kind || liveBankOf (*kind) == nullptr)
        ContentTypes::revert (type);
    else
        applyPattern (getSelectedBackupPattern (*kind), *kind);
}

void VelmoraContent::setCurrentItemName (const juce::String& name, ContentTypeId type)
{
    const auto kind = kindOf (type);

    if (kind == ContentKind::randomizer)
    {
        auto current = randomizer.getPreset();
        current.name = name;
        applyToRandomizer (current);
        // The live name may carry the edited mark. The backup gets the bare name, so a later
        // revert shows the item as unedited.
        backupRandomizerPreset.name = ItemNames::withoutEditedMark (name);
        raiseContentFlag (*kind);
        return;
    }

    auto* live = kind ? liveBankOf (*kind) : nullptr;
    if (live == nullptr)
    {
        ContentTypes::setCurrentItemName (name, type);
        return;
    }

    const auto slot = selectedSlot();
    // A slot the bank does not have changes nothing and raises no flag.
    if (auto* pattern = live->getPattern (slot))
    {
        pattern->setName (name);
        backupBankOf (*kind)->getPattern (slot)->setName (ItemNames::withoutEditedMark (name));
        // The pattern's name also shows in a parameter, which would otherwise keep the old one.
        showSelectedPatternInParameters();
        raiseContentFlag (*kind);
    }
}

juce::String VelmoraContent::getCurrentItemName (ContentTypeId type) const
{
    const auto kind = kindOf (type);

    if (kind == ContentKind::randomizer)
        return randomizer.getPreset().name;

    // Pattern names are read from the live bank, so they may include the edited mark that the
    // backup lacks.
    const auto* live = kind ? liveBankOf (*kind) : nullptr;
    if (live == nullptr)
        return ContentTypes::getCurrentItemName (type);

    const auto* pattern = live->getPattern (selectedSlot());
    return pattern != nullptr ? pattern->getName() : juce::String();
}

PresetChangeDetector* VelmoraContent::getChangeDetector (ContentTypeId type)
{
    // Also null until createSources has built the detectors.
    const auto kind = kindOf (type);
    return kind && ContentKinds::holdsParameters (*kind) ? changeDetectors[ContentKinds::indexOf (*kind)].get()
                                                         : nullptr;
}

//==============================================================================
void VelmoraContent::applyToRandomizer (const RandomizerPreset& preset)
{
    randomizer.applyPreset (preset);
    // Its name shows in its parameter, which a project and a scene keep, from
    // here on: not only once an editor writes it there, which after a scene's
    // load would mark the scene edited.
    getParameterManager().setValueFromText (ParamId::randomizerPreset, randomizer.getPreset().name);
}

// Live preset and backup become equal, so the preset counts as unedited and a revert returns to
// it.
void VelmoraContent::applyRandomizerPreset (const RandomizerPreset& preset)
{
    applyToRandomizer (preset);
    backupRandomizerPreset.copyFrom (preset);
    raiseContentFlag (ContentKind::randomizer);
}

// Sets the two apart, so a preset that had been edited comes back with its edits and can still be
// reverted to the reference.
void VelmoraContent::restoreRandomizerPresets (const RandomizerPreset& live, const RandomizerPreset& reference)
{
    applyToRandomizer (live);
    backupRandomizerPreset.copyFrom (reference);
    raiseContentFlag (ContentKind::randomizer);
}

void VelmoraContent::setRandomizerPresetInfo (const ContentItemDetails& details)
{
    auto current = randomizer.getPreset();
    current.details = details;
    // Goes straight to the randomizer, since new details leave the name, and with it the
    // parameter, as they were.
    randomizer.applyPreset (current);
    // The backup takes the details but keeps its own values: a later revert undoes the edits and
    // not the new details.
    backupRandomizerPreset.details = details;
}

//==============================================================================
int VelmoraContent::selectedSlot() const
{
    // Read afresh on every call. Methods that write both banks take it once, so live pattern and
    // backup come from the same slot even if the parameter changes meanwhile.
    return selectedPattern != nullptr ? selectedPattern->getIntValue()
                                      : (int) ParamTable::of (ParamId::selectedPattern).defaultValue;
}

// Null means "not a pattern kind", which commit, revert and the name methods use to hand the type
// to the base.
PatternBank* VelmoraContent::liveBankOf (ContentKind kind) noexcept
{
    return kind == ContentKind::sequencerPatterns     ? &sequencerBank
           : kind == ContentKind::arpeggiatorPatterns ? &arpeggiatorBank
                                                      : nullptr;
}

const PatternBank* VelmoraContent::liveBankOf (ContentKind kind) const noexcept
{
    // The cast does no harm, because the other overload only takes an address and the result is
    // const again.
    return const_cast<VelmoraContent*> (this)->liveBankOf (kind);
}

PatternBank* VelmoraContent::backupBankOf (ContentKind kind) noexcept
{
    return kind == ContentKind::sequencerPatterns     ? &sequencerBackupBank
           : kind == ContentKind::arpeggiatorPatterns ? &arpeggiatorBackupBank
                                                      : nullptr;
}

Pattern VelmoraContent::getSelectedPattern (ContentKind kind)
{
    const auto* bank = liveBankOf (kind);
    const auto* pattern = bank != nullptr ? bank->getPattern (selectedSlot()) : nullptr;
    return pattern != nullptr ? *pattern : Pattern();
}

// Returns a copy, which revert needs: applyPattern overwrites the very slot the pattern came from.
Pattern VelmoraContent::getSelectedBackupPattern (ContentKind kind)
{
    const auto* bank = backupBankOf (kind);
    const auto* pattern = bank != nullptr ? bank->getPattern (selectedSlot()) : nullptr;
    return pattern != nullptr ? *pattern : Pattern();
}

void VelmoraContent::applyPattern (const Pattern& pattern, ContentKind kind)
{
    // Writing the pattern to live bank and backup makes it the new reference of its slot.
    const auto slot = selectedSlot();
    auto* live = liveBankOf (kind);

    if (live != nullptr && live->getPattern (slot) != nullptr)
    {
        *live->getPattern (slot) = pattern;
        *backupBankOf (kind)->getPattern (slot) = pattern;
        // The banks are part of the scene, so replacing one pattern edits the scene although no
        // parameter of it was touched.
        markChanged (ContentKind::scene);
        showSelectedPatternInParameters();
    }

    // Raised even when the kind or slot does not exist and nothing was written.
    raiseContentFlag (kind);
}

void VelmoraContent::showPatternInParameters (const Pattern& pattern)
{
    // Works one way, from the pattern to the parameters; the banks are not written here.
    auto& parameters = getParameterManager();
    parameters.setValueFromText (ParamId::patternName, pattern.getName());
    parameters.setIntValue (ParamId::patternNoteRate, pattern.getRate());
    parameters.setIntValue (ParamId::patternNoteScale, pattern.getModifier());
    parameters.setIntValue (ParamId::patternLength, pattern.getLength());
    parameters.setIntValue (ParamId::patternShuffle, pattern.getShuffle());
    parameters.setIntValue (ParamId::patternStepLength, pattern.getStepLength());
}

void VelmoraContent::showSelectedPatternInParameters()
{
    // In a play mode other than these two no bank is chosen, and the parameters keep what they
    // show.
    const auto mode = playMode != nullptr ? playMode->getIntValue() : Sequencer::sequencerPlayMode;
    auto* bank = mode == Sequencer::sequencerPlayMode  ? &sequencerBank
                 : mode == Sequencer::arpeggioPlayMode ? &arpeggiatorBank
                                                       : nullptr;

    if (const auto* pattern = bank != nullptr ? bank->getPattern (selectedSlot()) : nullptr)
        showPatternInParameters (*pattern);
}

void VelmoraContent::setPatternInfo (const ContentItemDetails& details, ContentKind kind)
{
    const auto slot = selectedSlot();

    // The backup gets the details too, so a revert does not bring back the old ones. Unlike
    // applyPattern, this does not mark the scene changed.
    for (auto* bank : { liveBankOf (kind), backupBankOf (kind) })
        if (auto* pattern = bank != nullptr ? bank->getPattern (slot) : nullptr)
            pattern->setDetails (details);

    raiseContentFlag (kind);
}

//==============================================================================
void VelmoraContent::addListener (Listener* listener)
{
    // Refusing duplicates matters because a listener added twice would be called twice for each
    // change.
    if (listener != nullptr && ! listeners.contains (listener))
        listeners.add (listener);
}

void VelmoraContent::removeListener (Listener* listener)
{
    listeners.removeFirstMatchingValue (listener);
}

void VelmoraContent::raiseContentFlag (ContentKind kind) noexcept
{
    // Several raises before the next dispatch merge into one call per listener.
    contentFlags[ContentKinds::indexOf (kind)].store (1);
}

void VelmoraContent::dispatchContentFlags()
{
    // The exchange clears the flag before the listeners run, so one raised again during a callback
    // is kept for the next dispatch. The second bounds check lets a callback remove listeners: if
    // the call at index 2 of three removes two of them, index 1 is skipped and index 0 is still
    // called.
    for (const auto kind : ContentKinds::all)
        if (contentFlags[ContentKinds::indexOf (kind)].exchange (0) == 1)
            for (int i = listeners.size(); --i >= 0;)
                if (i < listeners.size())
                    listeners.getUnchecked (i)->contentChanged (kind);
}
