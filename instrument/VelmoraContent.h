#pragma once

#include "framework/content/Preset.h"
#include "framework/plugin/ContentTypes.h"
#include "instrument/VelmoraContentTypes.h"
#include "instrument/content/InstrumentContentTarget.h"
#include "instrument/patterns/PatternBank.h"
#include "instrument/randomizer/Randomizer.h"
#include "instrument/scenes/ScenePreset.h"

#include <VelmoraContentKinds.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class ContentSource;
class Parameter;
class PresetChangeDetector;

/** The instrument's content and presets: its twelve content kinds
    (ContentKind) with their user and factory sources, the live pattern banks
    and the randomizer with their reference copies, the reference item of
    each kind (the preset, scene, backup pattern or backup randomizer preset
    that a revert brings back), a change detector for each kind of parameter
    values, and the flags by which listeners hear, on the message thread, that
    a kind's current item changed.

    A scene holds the parameters, both banks, the randomizer preset and the
    play mode, and applying one brings every other kind's item with it
    (onSceneApplied then lets the audio side silence what still sounds);
    synthesis holds every effect section's parameters.

    Every user source lives in the user data folder, every factory source in
    its package in the bundle's "Presets" folder when that is there. Message
    thread, but for raiseContentFlag (any thread, lock-free). */
class VelmoraContent : public ContentTypes, public InstrumentContentTarget
{
public:
    /** Told on the message thread that the current item of a kind changed. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void contentChanged (ContentKind kind) = 0;
    };

    /** Defines the kinds' records on the plug-in's parameters. */
    explicit VelmoraContent (BasePlugin& plugin);
    ~VelmoraContent() override;

    /** The kind of a framework content type; none for the framework's own. */
    static std::optional<ContentKind> kindOf (ContentTypeId type) noexcept { return contentKindOf (type.number()); }

    //==============================================================================
    int getNumTypes() const override { return ContentKinds::count; }
    juce::String getTypeName (ContentTypeId type) const override;
    /** The scene for a name that is no kind's. */
    ContentTypeId getTypeFromName (const juce::String& name) const override;
    juce::String getExtension (ContentTypeId type) const override;
    juce::String getDefaultItemName (ContentTypeId type) const override;
    juce::File getUserFolder (ContentTypeId type) const override;
    ContentTypeId getTypeOfParameter (int parameterIndex) const override;

    void createSources() override;
    ContentSource* getFactorySource (ContentTypeId type) override;
    ContentSource* getUserSource (ContentTypeId type) override;

    /** A scene also takes both banks and the randomizer preset. */
    void storeStateToPreset (Preset* preset, ContentTypeId type) override;
    /** A scene or synthesis preset brings the items of the kinds it holds,
        which change without the user editing them. */
    void applyPreset (const Preset* preset, ContentTypeId type, bool notify) override;
    Preset* getReference (ContentTypeId type) override;
    void commit (ContentTypeId type) override;
    void revert (ContentTypeId type) override;
    /** The selected pattern's name for the pattern kinds and the randomizer
        preset's for its kind (a rename changes it in the live item and its
        reference); the name parameter's text for the others. */
    void setCurrentItemName (const juce::String& name, ContentTypeId type) override;
    juce::String getCurrentItemName (ContentTypeId type) const override;
    PresetChangeDetector* getChangeDetector (ContentTypeId type) override;

    //==============================================================================
    /** The live banks the sequencer plays and their reference copies. */
    PatternBank& getSequencerBank() noexcept { return sequencerBank; }
    PatternBank& getArpeggiatorBank() noexcept { return arpeggiatorBank; }
    PatternBank& getSequencerBackupBank() noexcept { return sequencerBackupBank; }
    PatternBank& getArpeggiatorBackupBank() noexcept { return arpeggiatorBackupBank; }
    /** The live and backup bank of a pattern kind; null for other kinds. */
    PatternBank* liveBankOf (ContentKind kind) noexcept;
    const PatternBank* liveBankOf (ContentKind kind) const noexcept;
    PatternBank* backupBankOf (ContentKind kind) noexcept;

    /** The pattern at the selected slot ("Selected Pattern") of the live bank
        of a pattern kind, or of its backup; a default pattern for another
        kind or a slot past the bank. */
    Pattern getSelectedPattern (ContentKind kind) override;
    Pattern getSelectedBackupPattern (ContentKind kind);
    /** Stores the pattern into the selected slot of the live bank and its
        backup, marks the scene edited, and raises the kind's flag. */
    void applyPattern (const Pattern& pattern, ContentKind kind) override;
    /** The details of the selected live and backup pattern. */
    void setPatternInfo (const ContentItemDetails& details, ContentKind kind) override;

    /** The parameters of "Pattern Main" show a pattern: its name, rate,
        modifier, length, shuffle and step length. A project keeps them. */
    void showPatternInParameters (const Pattern& pattern);
    /** Shows the selected pattern of the play mode's bank there; nothing in
        External mode or for a selection past the banks. Done wherever the
        selected pattern changes without the user editing it (a state, a
        scene, a pattern loaded or renamed), so that the values are right
        whether or not an editor ever showed them: opening one then changes
        nothing a host saves. */
    void showSelectedPatternInParameters();

    /** The randomizer's current preset; applying one makes it the current
        and the backup preset and raises the randomizer kind's flag; new
        details reach both. */
    RandomizerPreset getRandomizerPreset() override { return randomizer.getPreset(); }
    void applyRandomizerPreset (const RandomizerPreset& preset) override;
    /** Puts back a live preset and its reference as they were taken
        together, so that an edit the live one held stays an edit ("Reload"
        goes to the reference, not to it); raises the randomizer kind's flag. */
    void restoreRandomizerPresets (const RandomizerPreset& live, const RandomizerPreset& reference);
    void setRandomizerPresetInfo (const ContentItemDetails& details) override;
    Randomizer& getRandomizer() noexcept { return randomizer; }
    const RandomizerPreset& getBackupRandomizerPreset() const noexcept { return backupRandomizerPreset; }

    /** Called when a scene was applied. */
    std::function<void()> onSceneApplied;

    //==============================================================================
    /** Adding one already there changes nothing. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);
    /** Marks a kind changed, from any thread without locking; the parameters'
        timer tells the listeners, the last added first. */
    void raiseContentFlag (ContentKind kind) noexcept;
    void dispatchContentFlags();

protected:
    /** Raises the kind's flag. */
    void itemLoaded (ContentTypeId type) override;

private:
    /** The scene's banks and randomizer preset become the live and reference
        ones; the distortion model it names loads from its source. */
    void applySceneExtras (const Preset& preset);
    /** The randomizer's current preset, its name shown in "Randomizer
        Preset". */
    void applyToRandomizer (const RandomizerPreset& preset);
    int selectedSlot() const;
    void deleteSources();

    // References of the section kinds, by kind (the scene and the
    // distortion models have none here).
    std::array<Preset, ContentKinds::numParameterKinds> referencePresets;
    ScenePreset referenceScene;
    RandomizerPreset backupRandomizerPreset;
    PatternBank sequencerBackupBank { "SeqBackup" };
    PatternBank arpeggiatorBackupBank { "ArpBackup" };
    PatternBank sequencerBank { "Sequencer" };
    PatternBank arpeggiatorBank { "Arpeggiator" };
    Randomizer randomizer;
    Parameter* selectedPattern = nullptr;
    Parameter* playMode = nullptr;

    // Made by createSources and deleted first: the sources save the user's
    // tags and favourites as they go.
    std::array<std::unique_ptr<PresetChangeDetector>, ContentKinds::numParameterKinds> changeDetectors;
    std::array<std::unique_ptr<ContentSource>, ContentKinds::count> factorySources;
    std::array<std::unique_ptr<ContentSource>, ContentKinds::count> userSources;

    juce::Array<Listener*> listeners;
    std::array<std::atomic<int>, ContentKinds::count> contentFlags {};
};
