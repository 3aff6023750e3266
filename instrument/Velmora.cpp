#include "instrument/Velmora.h"

#include "framework/content/ItemNames.h"
#include "framework/content/PresetsDirectoryContent.h"
#include "framework/content/PresetsPackageContent.h"
#include "instrument/VelmoraContentTypes.h"
#include "instrument/VelmoraParameterManager.h"
#include "instrument/content/PatternSources.h"
#include "instrument/content/RandomizerPresetSources.h"
#include "instrument/content/SceneSources.h"
#include "instrument/parameters/ParamIndexSets.h"

#include <VelmoraResources.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
constexpr int externalPlayMode = 0;

// The twelve note toggles, from C to B.
constexpr ParamRange noteToggles { ParamId::patternToggleNoteC, ParamId::patternToggleNoteB };
static_assert (noteToggles.size() == 12, "a toggle for each note of the octave");

/** The pattern-edit parameter an incoming note presses in the sequencer play
    modes (notes 0..22); none where a note presses nothing. */
std::optional<ParamId> patternToggleForNote (int note) noexcept
{
    if (note >= 0 && note < noteToggles.size())
        return noteToggles.at (note);

    switch (note)
    {
        case 12: return ParamId::patternToggleSlide;
        case 13: return ParamId::patternToggleOctaveMinus1;
        case 14: return ParamId::patternToggleAccent;
        case 15: return ParamId::patternToggleOctaveBase;
        case 16: return ParamId::patternToggleVibrato;
        case 18: return ParamId::patternToggleOctavePlus1;
        case 20: return ParamId::patternToggleOctavePlus2;
        case 22: return ParamId::patternToggleOctavePlus3;
        default: return std::nullopt;
    }
}
} // namespace

Velmora::Velmora()
    : BasePlugin (std::make_unique<VelmoraParameterManager> (this, VelmoraResources::PluginParameters_xml,
                                                             VelmoraResources::PluginParameters_xmlSize))
{
    static_assert (ParamTable::all.size() == numProductParameters && ParamTable::all.beginIndex() == 0,
                   "the product's parameters fill the indices from 0 without a gap");

    for (const int type : { 0, 1, 3, 4, 5, 6, 7, 8, 2 })
        getContentTypes().define (VelmoraContentTypes::rangesOf (type), VelmoraContentTypes::nameParameterOf (type),
                                  type, VelmoraContentTypes::versionOf (type));
    getContentTypes().defineEditor (VelmoraContentTypes::editorRanges());
    getContentTypes().defineNotPresetable (VelmoraContentTypes::notPresetableRanges());

    coreAdapter =
        std::make_unique<VelmoraCoreAdapter> (*this, static_cast<VelmoraParameterManager&> (getParameterManager()));

    auto& manager = getParameterManager();
    for (int index = 0; index < numProductParameters; ++index)
        productParameters[(size_t) index] = manager.getParameter (index);
    enableMidiOut = dynamic_cast<BoolParameter*> (manager.getParameter (ParamId::enableMidiOut));
    for (int note = 0; note < (int) patternToggles.size(); ++note)
        if (const auto toggle = patternToggleForNote (note))
            patternToggles[(size_t) note] = dynamic_cast<BoolParameter*> (manager.getParameter (*toggle));

    sequencer.setPatternBank (&sequencerBank);

    // The sequencer's notifications and the content flags are raised on the
    // audio thread too; the parameters' timer hands them to the message thread.
    manager.setDeferredSweep (
        [this]
        {
            dispatchPendingContentChanges();
            dispatchPendingLatencyReport();
            sequencer.dispatchPendingNotifications();
            dispatchContentFlags();
        });

    generatedMidi.ensureSize (4096);
    midiInput.reset();

    for (const auto id : { ParamId::accentedNoteVelocity, ParamId::nonAccentedNoteVelocity,
                           ParamId::accentVelocityThreshold, ParamId::selectedPattern })
        if (auto* parameter = manager.getParameter (id))
            parameterChanged (parameter);
}

Velmora::~Velmora()
{
    getParameterManager().setDeferredSweep ({});
    deleteContentSources();
}

void Velmora::deleteContentSources()
{
    for (auto* sources : { &userSources, &factorySources })
        for (auto& source : *sources)
            source.reset();

    for (auto& detector : changeDetectors)
        detector.reset();
}

juce::String Velmora::getDeveloperPassphraseDigest() const
{
    return VELMORA_DEVELOPER_PASSPHRASE_MD5;
}

juce::SparseSet<int> Velmora::getHostParameterRanges() const
{
    // The synthesis, calibration and effect parameters, up to the output volume.
    return indexSetOf ({ ParamRange { ParamGroup::synthesis.first, ParamId::outputVolume } });
}

bool Velmora::isBusesLayoutSupported (const juce::AudioProcessor::BusesLayout& layout) const
{
    return layout.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

juce::String Velmora::getContentTypeName (int type) const
{
    return VelmoraContentTypes::nameOf (type);
}

int Velmora::getContentTypeFromName (const juce::String& name) const
{
    return VelmoraContentTypes::fromName (name);
}

juce::String Velmora::getContentTypeExtension (int type) const
{
    return VelmoraContentTypes::extensionOf (type);
}

int Velmora::getNameParameterIndex (int type) const
{
    return VelmoraContentTypes::nameParameterOf (type);
}

juce::String Velmora::getDefaultItemName (int type) const
{
    return VelmoraContentTypes::defaultItemNameOf (type);
}

int Velmora::getContentTypeOfParameter (int index) const
{
    return getContentTypes().getRanges (0).contains (index) ? 0 : -1;
}

std::unique_ptr<juce::XmlElement> Velmora::createStateTree()
{
    ScenePreset scene;
    storeStateToPreset (&scene, VelmoraContentTypes::scene);
    return scene.createXml (getParameterManager(), true);
}

void Velmora::restoreStateTree (const juce::XmlElement* element)
{
    if (element == nullptr)
        return;

    // A state without banks or randomizer settings (an older project) still
    // restores its values; its banks come back empty, as it was saved with.
    ScenePreset preset;
    if (! preset.readXml (element, getParameterManager(), false))
        return;

    getContentTypes().loadPreset (&preset, VelmoraContentTypes::scene, true);

    // A state of the earlier layout kept every parameter in this section:
    // its kept-out and editor settings still apply, but none of its buttons
    // are pressed again (they belong to no kind).
    if (preset.getVersion() == VelmoraContentTypes::earlierSceneVersion)
        for (const int type : { ContentTypes::notPresetableType, ContentTypes::editorType })
            getContentTypes().loadPreset (&preset, type, true);
}

const void* Velmora::getDefaultStateData() const
{
    return VelmoraResources::DefaultState_xml;
}

int Velmora::getDefaultStateSize() const
{
    return VelmoraResources::DefaultState_xmlSize;
}

//==============================================================================
juce::File Velmora::getUserContentFolder (int type) const
{
    const auto name = getContentTypeName (type);
    const auto store = getFolders().getFolder ("UserStore");
    return name.isEmpty() || store == juce::File() ? juce::File() : store.getChildFile (name);
}

void Velmora::createContentSources()
{
    using namespace VelmoraContentTypes;

    deleteContentSources();

    // Every kind but the distortion models has a user folder; every kind,
    // the factory's distortion models included, keeps the user's tags and
    // favourites in its settings folder.
    for (int type = 0; type < numTypes; ++type)
    {
        if (type != distortionPresets)
            getFolders().registerFolder (getContentTypeName (type), getUserContentFolder (type), true);
        getContentSettingsFolder (type).createDirectory();
    }

    userSources[scene] = std::make_unique<SceneDirectoryContent> (*this, "User");
    for (const int type : { 1, 2, 4, 5, 6, 7, 8 })
        userSources[(size_t) type] = std::make_unique<PresetsDirectoryContent<Preset>> (
            *this, "User", type, getUserContentFolder (type), getContentTypeExtension (type));
    for (const int type : { sequencerPatterns, arpeggiatorPatterns })
        userSources[(size_t) type] = std::make_unique<UserPatterns> (*this, *this, "User", type);
    userSources[randomizerPresets] = std::make_unique<Randomizer::UserPresets> (*this, *this, "User");

    // A package that is not there is simply no source; one that does not
    // verify opens as a source without items.
    const auto packages = getFolders().getFolder ("AppData").getChildFile ("Presets");
    for (int type = 0; type < numTypes; ++type)
    {
        const auto package = packages.getChildFile (getContentTypeName (type) + ".nvkpkg");
        if (! package.existsAsFile())
            continue;

        auto& slot = factorySources[(size_t) type];
        if (type == scene)
            slot = std::make_unique<ScenePackageContent> (*this, "Factory", package);
        else if (type == sequencerPatterns || type == arpeggiatorPatterns)
            slot = std::make_unique<FactoryPatterns> (*this, *this, package, type);
        else if (type == randomizerPresets)
            slot = std::make_unique<Randomizer::FactoryPresets> (*this, *this, package);
        else
            slot = std::make_unique<PresetsPackageContent<Preset>> (*this, "Factory", package, type,
                                                                    getContentTypeExtension (type), true, true);
    }

    for (int type = 0; type < numParameterKinds; ++type)
    {
        auto watched = getContentTypes().getInfo (type);
        watched.ranges = VelmoraContentTypes::editedRangesOf (type);
        changeDetectors[(size_t) type] = std::make_unique<PresetChangeDetector> (watched, getParameterManager());
    }
}

Preset* Velmora::getPresetObject (int type)
{
    if (type == VelmoraContentTypes::scene)
        return &referenceScene;

    if (type > 0 && type < numParameterKinds && type != VelmoraContentTypes::distortionPresets)
        return &referencePresets[(size_t) type];

    return nullptr;
}

PresetChangeDetector* Velmora::getPresetChangeDetector (int type)
{
    return type >= 0 && type < numParameterKinds ? changeDetectors[(size_t) type].get() : nullptr;
}

ContentSource* Velmora::getFactoryContent (int type)
{
    return type >= 0 && type < VelmoraContentTypes::numTypes ? factorySources[(size_t) type].get() : nullptr;
}

ContentSource* Velmora::getUserContent (int type)
{
    return type >= 0 && type < VelmoraContentTypes::numTypes ? userSources[(size_t) type].get() : nullptr;
}

bool Velmora::loadContentItemByName (const juce::String& name, int type)
{
    auto* source = getContentSourceForItem (name, type);
    if (source == nullptr || ! source->loadItemByName (name))
        return false;

    raiseContentFlag (type);
    return true;
}

void Velmora::storeStateToPreset (Preset* preset, int type)
{
    BasePlugin::storeStateToPreset (preset, type);

    if (type != VelmoraContentTypes::scene)
        return;

    if (auto* scene = dynamic_cast<ScenePreset*> (preset))
    {
        scene->getSequencerBank().copyPatternsFrom (sequencerBank);
        scene->getArpeggiatorBank().copyPatternsFrom (arpeggiatorBank);
        scene->getRandomizerPreset().copyFrom (randomizer.getPreset());
    }
}

void Velmora::applyPreset (const Preset* preset, int type, bool notify)
{
    using namespace VelmoraContentTypes;

    if (preset == nullptr)
        return;

    // A scene holds every other kind, synthesis every effect kind: their
    // items change without the user editing them.
    const int firstHeld = type == scene ? 1 : 2;
    const int lastHeld = type == scene ? randomizerPresets : 8;
    const bool holdsOthers = type == scene || type == synthesisPresets;
    if (holdsOthers)
        for (int held = firstHeld; held <= lastHeld; ++held)
            suspendChangeDetection (held);

    if (! holdsOthers)
    {
        BasePlugin::applyPreset (preset, type, notify);
        if (type != distortionPresets && type < numTypes)
            raiseContentFlag (type);
        return;
    }

    // The reference is taken only once everything the item brings is in
    // place (its details, the distortion model, a scene's banks and
    // randomizer preset): reverting then brings back this item, not parts of
    // the one before.
    BasePlugin::applyPreset (preset, type, false);
    suspendChangeDetection (type);
    applySceneExtras (*preset);

    for (int held = firstHeld; held <= lastHeld; ++held)
    {
        if (notify)
            commitContent (held);
        resetContentChanged (held);
    }

    if (notify)
        commitContent (type);
    resetContentChanged (type);
    raiseContentFlag (type);

    if (type == scene)
        requestAllNotesOff();
}

void Velmora::applySceneExtras (const Preset& preset)
{
    using namespace VelmoraContentTypes;

    const auto& model = preset.findValue (getNameParameterIndex (distortionPresets));
    if (model.index >= 0)
        loadContentItemByName (model.text, distortionPresets);

    if (auto* scene = dynamic_cast<const ScenePreset*> (&preset))
    {
        sequencerBank.copyPatternsFrom (scene->getSequencerBank());
        arpeggiatorBank.copyPatternsFrom (scene->getArpeggiatorBank());
        // The whole banks are the scene's: every slot reverts to it, not
        // only the selected one.
        sequencerBackupBank.copyPatternsFrom (scene->getSequencerBank());
        arpeggiatorBackupBank.copyPatternsFrom (scene->getArpeggiatorBank());
        applyToRandomizer (scene->getRandomizerPreset());
    }
}

void Velmora::setCurrentItemName (const juce::String& name, int type)
{
    if (type == VelmoraContentTypes::randomizerPresets)
    {
        auto current = randomizer.getPreset();
        current.name = name;
        applyToRandomizer (current);
        backupRandomizerPreset.name = ItemNames::withoutEditedMark (name);
        raiseContentFlag (type);
        return;
    }

    auto* live = liveBankOf (type);
    if (live == nullptr)
    {
        BasePlugin::setCurrentItemName (name, type);
        return;
    }

    const auto slot = parameterInt (ParamId::selectedPattern);
    if (auto* pattern = live->getPattern (slot))
    {
        pattern->setName (name);
        backupBankOf (type)->getPattern (slot)->setName (ItemNames::withoutEditedMark (name));
        raiseContentFlag (type);
    }
}

juce::String Velmora::getCurrentItemName (int type) const
{
    if (type == VelmoraContentTypes::randomizerPresets)
        return randomizer.getPreset().name;

    const auto* live = liveBankOf (type);
    if (live == nullptr)
        return BasePlugin::getCurrentItemName (type);

    const auto* pattern = live->getPattern (parameterInt (ParamId::selectedPattern));
    return pattern != nullptr ? pattern->getName() : juce::String();
}

void Velmora::applyToRandomizer (const RandomizerPreset& preset)
{
    randomizer.applyPreset (preset);
    // Its name shows in its parameter, which a project and a scene keep, from
    // here on: not only once an editor writes it there, which after a scene's
    // load would mark the scene edited.
    getParameterManager().setValueFromText (ParamId::randomizerPreset, randomizer.getPreset().name);
}

void Velmora::applyRandomizerPreset (const RandomizerPreset& preset)
{
    applyToRandomizer (preset);
    backupRandomizerPreset.copyFrom (preset);
    raiseContentFlag (VelmoraContentTypes::randomizerPresets);
}

void Velmora::restoreRandomizerPresets (const RandomizerPreset& live, const RandomizerPreset& reference)
{
    applyToRandomizer (live);
    backupRandomizerPreset.copyFrom (reference);
    raiseContentFlag (VelmoraContentTypes::randomizerPresets);
}

void Velmora::setRandomizerPresetInfo (const ContentItemDetails& details)
{
    auto current = randomizer.getPreset();
    current.details = details;
    randomizer.applyPreset (current);
    backupRandomizerPreset.details = details;
}

//==============================================================================
PatternBank* Velmora::liveBankOf (int type) noexcept
{
    return type == VelmoraContentTypes::sequencerPatterns     ? &sequencerBank
           : type == VelmoraContentTypes::arpeggiatorPatterns ? &arpeggiatorBank
                                                              : nullptr;
}

const PatternBank* Velmora::liveBankOf (int type) const noexcept
{
    return const_cast<Velmora*> (this)->liveBankOf (type);
}

PatternBank* Velmora::backupBankOf (int type) noexcept
{
    return type == VelmoraContentTypes::sequencerPatterns     ? &sequencerBackupBank
           : type == VelmoraContentTypes::arpeggiatorPatterns ? &arpeggiatorBackupBank
                                                              : nullptr;
}

Pattern Velmora::getSelectedPattern (int type)
{
    const auto* bank = liveBankOf (type);
    const auto* pattern = bank != nullptr ? bank->getPattern (parameterInt (ParamId::selectedPattern)) : nullptr;
    return pattern != nullptr ? *pattern : Pattern();
}

Pattern Velmora::getSelectedBackupPattern (int type)
{
    const auto* bank = backupBankOf (type);
    const auto* pattern = bank != nullptr ? bank->getPattern (parameterInt (ParamId::selectedPattern)) : nullptr;
    return pattern != nullptr ? *pattern : Pattern();
}

void Velmora::applyPattern (const Pattern& pattern, int type)
{
    const auto slot = parameterInt (ParamId::selectedPattern);
    auto* live = liveBankOf (type);

    if (live != nullptr && live->getPattern (slot) != nullptr)
    {
        *live->getPattern (slot) = pattern;
        *backupBankOf (type)->getPattern (slot) = pattern;
        markContentChanged (VelmoraContentTypes::scene);
    }

    raiseContentFlag (type);
}

void Velmora::setPatternInfo (const ContentItemDetails& details, int type)
{
    const auto slot = parameterInt (ParamId::selectedPattern);

    for (auto* bank : { liveBankOf (type), backupBankOf (type) })
        if (auto* pattern = bank != nullptr ? bank->getPattern (slot) : nullptr)
            pattern->setDetails (details);

    raiseContentFlag (type);
}

void Velmora::commitContent (int type)
{
    if (type == VelmoraContentTypes::randomizerPresets)
    {
        backupRandomizerPreset.copyFrom (randomizer.getPreset());
        return;
    }

    auto* live = liveBankOf (type);
    if (live == nullptr)
    {
        BasePlugin::commitContent (type);
        return;
    }

    const auto slot = parameterInt (ParamId::selectedPattern);
    if (const auto* pattern = live->getPattern (slot))
        *backupBankOf (type)->getPattern (slot) = *pattern;
}

void Velmora::revertContent (int type)
{
    if (type == VelmoraContentTypes::randomizerPresets)
    {
        // A copy: applying writes the backup it would read from.
        const auto backup = backupRandomizerPreset;
        applyRandomizerPreset (backup);
    }
    else if (liveBankOf (type) == nullptr)
        BasePlugin::revertContent (type);
    else
        applyPattern (getSelectedBackupPattern (type), type);
}

//==============================================================================
void Velmora::addListener (Listener* listener)
{
    if (listener != nullptr && ! listeners.contains (listener))
        listeners.add (listener);
}

void Velmora::removeListener (Listener* listener)
{
    listeners.removeFirstMatchingValue (listener);
}

void Velmora::raiseContentFlag (int type) noexcept
{
    if (type >= 0 && type < VelmoraContentTypes::numTypes)
        contentFlags[(size_t) type].store (1);
}

void Velmora::dispatchContentFlags()
{
    for (int type = 0; type < VelmoraContentTypes::numTypes; ++type)
        if (contentFlags[(size_t) type].exchange (0) == 1)
            for (int i = listeners.size(); --i >= 0;)
                if (i < listeners.size())
                    listeners.getUnchecked (i)->contentChanged (type);
}

//==============================================================================
bool Velmora::takePatternKeyPress (ParamId key) noexcept
{
    return patternKeys.contains (key) && patternKeyPresses[(size_t) patternKeys.offsetOf (key)].exchange (false);
}

void Velmora::parameterChanged (Parameter* parameter)
{
    const auto id = paramIdAt (parameter->getIndex());

    if (patternKeys.contains (id) && parameter->getBoolValue())
        patternKeyPresses[(size_t) patternKeys.offsetOf (id)].store (true);

    switch (id)
    {
        case ParamId::accentedNoteVelocity:
            sequencer.setAccentedVelocity (parameter->getIntValue());
            notePreview.setAccentedVelocity (parameter->getIntValue());
            if (playModeValue() != externalPlayMode)
                setCoreAccentThreshold (parameter->getIntValue());
            break;

        case ParamId::nonAccentedNoteVelocity:
            sequencer.setNonAccentedVelocity (parameter->getIntValue());
            notePreview.setNonAccentedVelocity (parameter->getIntValue());
            break;

        case ParamId::accentVelocityThreshold:
            if (playModeValue() == externalPlayMode)
                setCoreAccentThreshold (parameter->getIntValue());
            break;

        case ParamId::playMode:
            requestedPlayMode.store (parameter->getIntValue());
            setCoreAccentThreshold (parameterInt (parameter->getIntValue() != externalPlayMode
                                                      ? ParamId::accentedNoteVelocity
                                                      : ParamId::accentVelocityThreshold));
            break;

        case ParamId::hostLink: requestedHostLink.store (parameter->getBoolValue()); break;
        case ParamId::sequencerMode: requestedSequencerMode.store (parameter->getIntValue()); break;
        case ParamId::notePreview: requestedNotePreview.store (parameter->getBoolValue()); break;
        case ParamId::selectedPattern: sequencer.selectPattern (parameter->getIntValue()); break;

        case ParamId::sequencerStartStop:
            if (parameter->getBoolValue())
            {
                sequencer.requestStartStop();
                notePreview.requestStop();
            }
            break;

        default: break;
    }

    if (coreAdapter != nullptr)
    {
        const juce::ScopedLock lock (getCoreLock());
        coreAdapter->parameterChanged (parameter);
    }

    BasePlugin::parameterChanged (parameter);
}

void Velmora::reseedRandomizer()
{
    // The time in milliseconds, truncated to 32 bits.
    const auto seed = (std::int32_t) (std::uint32_t) juce::Time::currentTimeMillis();
    if (auto* parameter = getParameterManager().getParameter (ParamId::randomizerSeed))
        parameter->setIntValue (seed, true);
}

void Velmora::defaultStateApplied()
{
    reseedRandomizer();
    dispatchContentFlags();
}

int Velmora::parameterInt (ParamId id) const
{
    const auto* parameter = productParameters[(size_t) parameterIndexOf (id)];
    return parameter != nullptr ? parameter->getIntValue() : (int) ParamTable::of (id).defaultValue;
}

int Velmora::playModeValue() const
{
    return parameterInt (ParamId::playMode);
}

void Velmora::setCoreAccentThreshold (int velocity)
{
    if (coreAdapter == nullptr)
        return;

    const juce::ScopedLock lock (getCoreLock());
    getEngine().setAccentThreshold (velocity);
}

void Velmora::prepareToPlay (bool sampleRateChanged, bool blockSizeChanged)
{
    if (sampleRateChanged)
        sequencer.getClock().setSampleRate (getHostSampleRate());

    {
        const juce::ScopedLock lock (getCoreLock());
        coreAdapter->prepare (sampleRateChanged, blockSizeChanged);
    }

    midiInput.reset();
}

//==============================================================================
void Velmora::processBlock (ProcessContext& context)
{
    auto& buffer = *context.buffer;
    auto& midi = *context.midi;
    const auto numSamples = buffer.getNumSamples();
    const bool midiOut = enableMidiOut != nullptr && enableMidiOut->getBoolValue();

    generatedMidi.clear();
    applyRequests (generatedMidi);

    for (int channel = 0; channel < context.numOutputChannels && channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);

    if (buffer.getNumChannels() < 2 || numSamples == 0)
    {
        midiInput.addBlock (midi, numSamples);
        midiInput.endBlock();
        midi.clear();
        return;
    }

    outputLeft = buffer.getWritePointer (0);
    outputRight = buffer.getWritePointer (1);
    pendingSamples = 0;

    midiInput.addBlock (midi, numSamples);
    followHostPosition (context.playHead);

    // Every event lands between the samples before it and the sample it is
    // at; a step at a sample comes after the incoming MIDI of that sample.
    juce::MidiMessage message;
    for (int i = 0; i < numSamples; ++i)
    {
        // Without the sequencer, which counts every sample, the samples
        // before the next event only wait to be rendered.
        if (appliedPlayMode == externalPlayMode)
        {
            const auto nextEvent = std::min (numSamples, std::max (i, midiInput.nextEventPosition()));
            pendingSamples += nextEvent - i;
            i = nextEvent;
            if (i == numSamples)
                break;
        }

        bool renderedForThisSample = false;

        while (midiInput.nextEventAt (message, i))
        {
            if (! renderedForThisSample)
            {
                renderPending (context.bypassed);
                renderedForThisSample = true;
            }

            routeMidiInput (message);
        }

        if (appliedPlayMode != externalPlayMode && sequencer.tick())
        {
            renderPending (context.bypassed);
            playSequencerTick (i);
        }

        ++pendingSamples;
    }

    renderPending (context.bypassed);
    midiInput.endBlock();

    if (! midiOut)
    {
        midi.clear();
    }
    else if (appliedPlayMode != externalPlayMode)
    {
        midi.clear();
        midi.addEvents (generatedMidi, 0, -1, 0);
    }
    else if (leftSequencer && ! generatedMidi.isEmpty())
    {
        // Leaving the sequencer for External: the instruments fed from MIDI
        // out must not keep the notes the sequencer left on.
        midi.addEvents (generatedMidi, 0, -1, 0);
    }
}

void Velmora::playSequencerTick (int sample) noexcept
{
    for (int m = 0; m < sequencer.getNumGeneratedMessages(); ++m)
    {
        const auto& generated = sequencer.getGeneratedMessage (m);
        const auto message = generated.toMidiMessage();
        sendMidiToCore (message);
        generatedMidi.addEvent (message, sample);
    }
}

void Velmora::applyRequests (juce::MidiBuffer& generated) noexcept
{
    const auto previewRequested = requestedNotePreview.load();
    if (previewRequested != appliedNotePreview)
    {
        appliedNotePreview = previewRequested;
        notePreview.stop();
    }

    if (appliedNotePreview && ! sequencer.getClock().isRunning())
        notePreview.process();

    if (pendingAllNotesOff.exchange (false))
        silenceCore (generated);

    const auto requested = requestedPlayMode.load();
    leftSequencer = requested == externalPlayMode && appliedPlayMode != externalPlayMode;
    if (requested != appliedPlayMode)
    {
        appliedPlayMode = requested;
        silenceCore (generated);
        sequencer.stop();

        if (requested != externalPlayMode)
        {
            sequencer.setMode (requested);
            sequencer.setPatternBank (requested == Sequencer::arpeggioPlayMode ? &arpeggiatorBank : &sequencerBank);
        }
    }

    const auto sequencerMode = requestedSequencerMode.load();
    if (sequencerMode != appliedSequencerMode)
    {
        appliedSequencerMode = sequencerMode;
        sequencer.setSequencerMode (sequencerMode);
    }

    const auto hostLink = requestedHostLink.load();
    if (hostLink != appliedHostLink)
    {
        appliedHostLink = hostLink;
        sequencer.setHostLink (hostLink);
    }
}

void Velmora::silenceCore (juce::MidiBuffer& generated) noexcept
{
    {
        const juce::ScopedLock lock (getCoreLock());
        getEngine().allNotesOff();
    }
    generated.addEvent (juce::MidiMessage::allNotesOff (Sequencer::midiChannel), 0);
}

void Velmora::followHostPosition (juce::AudioPlayHead* playHead) noexcept
{
    if (playHead == nullptr)
        return;

    // A host that gives no position leaves tempo, transport and position as
    // they were.
    const auto position = playHead->getPosition();
    if (! position.hasValue())
        return;

    // A tempo that would make a step endless or infinitely short keeps the
    // last valid one.
    const auto bpm = position->getBpm().orFallback (120.0);
    if (std::isfinite (bpm) && bpm > 0.0)
    {
        // The core's tempo changes only with the host's: the lock is taken for
        // a change alone.
        if (bpm != lastHostTempo)
        {
            const juce::ScopedLock lock (getCoreLock());
            getEngine().setTempo (bpm);
        }
        sequencer.getClock().setTempo (bpm);

        if (bpm != lastHostTempo)
        {
            lastHostTempo = bpm;
            tempoChanged.store (1);
        }
    }

    const auto beats = position->getPpqPosition().orFallback (0.0);
    const auto playing = position->getIsPlaying();
    if (playing != hostPlaying)
    {
        hostPlaying = playing;
        sequencer.setHostPlaying (playing, beats);

        if (playing)
            notePreview.stop();
    }

    sequencer.syncToHostPosition (beats);
}

void Velmora::renderPending (bool bypassed) noexcept
{
    if (pendingSamples == 0)
        return;

    {
        const juce::ScopedLock lock (getCoreLock());
        getEngine().render (outputLeft, outputRight, pendingSamples, bypassed);
    }

    outputLeft += pendingSamples;
    outputRight += pendingSamples;
    pendingSamples = 0;
}

void Velmora::routeMidiInput (const juce::MidiMessage& message) noexcept
{
    if (message.isController())
        getMidiControlMap().handleControllerMessage (message.getControllerNumber(), message.getControllerValue());

    // In the sequencer modes notes reach the core only through the sequencer.
    if (message.isPitchWheel() || message.isAllNotesOff() || appliedPlayMode == externalPlayMode)
        sendMidiToCore (message);

    if (appliedPlayMode == externalPlayMode)
        return;

    sequencer.processMidiMessage (message);

    if (! message.isNoteOnOrOff())
        return;

    const auto note = message.getNoteNumber();
    if (note < (int) patternToggles.size() && patternToggles[(size_t) note] != nullptr)
        patternToggles[(size_t) note]->setBoolValue (message.isNoteOn(), true);
}

void Velmora::sendMidiToCore (const juce::MidiMessage& message) noexcept
{
    const juce::ScopedLock lock (getCoreLock());
    auto& core = getEngine();

    if (message.isPitchWheel())
        core.setPitchBend ((double) ((float) message.getPitchWheelValue() / 16383.0f * 2.0f - 1.0f));
    else if (message.isAllNotesOff())
        core.allNotesOff();
    else if (message.isControllerOfType (1))
        core.setModWheel (message.getControllerValue() / 127.0);
    else if (message.isControllerOfType (64))
        core.setSustain (message.getControllerValue() >= 64);
    else if (message.isNoteOn())
        core.queueNoteOn (message.getNoteNumber(), message.getVelocity());
    else if (message.isNoteOff())
        core.queueNoteOff (message.getNoteNumber());
}

void Velmora::sendPreviewMessage (void* owner, const juce::MidiMessage& message)
{
    static_cast<Velmora*> (owner)->sendMidiToCore (message);
}

PluginAudioProcessor::BusesProperties Velmora::getBusesProperties()
{
    return PluginAudioProcessor::BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}
