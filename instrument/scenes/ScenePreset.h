#pragma once

#include "framework/content/Preset.h"
#include "instrument/patterns/PatternBank.h"
#include "instrument/randomizer/RandomizerPreset.h"

#include <memory>

/** The preset of a whole scene: the parameter values of the scene kind, both
    pattern banks (48 sequencer and 48 arpeggiator patterns, with their
    names) and the randomizer settings, which ride in the preset's
    "ExtraData" element:

        <ExtraData>
          <Sequencer><Patterns><Pattern name=".." .../> x 48</Patterns></Sequencer>
          <Arpeggiator>...same...</Arpeggiator>
          <RandomizerPreset name=".." notes=".." .../>
        </ExtraData>

    and the scene's play mode (0 "External", 1 "Sequencer", 2 "Arpeggio"),
    taken from the stored "Play Mode" value when the product's manager reads
    the values.

    A part that is missing, or that its reader refuses (a damaged bank,
    randomizer element), stays at its default: the rest of the scene still
    reads. Extra children are ignored. A scene read with metadata only
    carries default banks, randomizer settings and play mode.

    A value for one read, save or apply; read it once (the readers fill the
    parts they find and leave the others as they are). Message thread;
    allocates. */
class ScenePreset : public Preset
{
public:
    static constexpr int externalPlayMode = 0;

    ScenePreset();
    ~ScenePreset() override;

    /** Preset::loadFromFile into a new scene: named after the file. */
    static std::unique_ptr<ScenePreset> createFromFile (const juce::File& file, const ParameterManager& manager,
                                                        bool metadataOnly);
    /** Preset::loadFromZipEntry into a new scene, named newName. */
    static std::unique_ptr<ScenePreset> createFromZipEntry (juce::InputStream& entry, const ParameterManager& manager,
                                                            bool metadataOnly, const juce::String& newName);
    /** Preset::parseText into a new scene, named newName. */
    static std::unique_ptr<ScenePreset> createFromText (const juce::String& text, const ParameterManager& manager,
                                                        bool metadataOnly, const juce::String& newName);

    PatternBank& getSequencerBank() noexcept { return sequencerBank; }
    const PatternBank& getSequencerBank() const noexcept { return sequencerBank; }
    PatternBank& getArpeggiatorBank() noexcept { return arpeggiatorBank; }
    const PatternBank& getArpeggiatorBank() const noexcept { return arpeggiatorBank; }
    RandomizerPreset& getRandomizerPreset() noexcept { return randomizerPreset; }
    const RandomizerPreset& getRandomizerPreset() const noexcept { return randomizerPreset; }

    /** 0 External, 1 Sequencer, 2 Arpeggio. */
    int getPlayMode() const noexcept { return playMode; }

protected:
    void readExtraState (const juce::XmlElement& extraData) override;
    void writeExtraState (juce::XmlElement& extraData) const override;
    void parametersRead (const ParameterManager& manager) override;

private:
    PatternBank sequencerBank { "Sequencer" };
    PatternBank arpeggiatorBank { "Arpeggiator" };
    RandomizerPreset randomizerPreset;
    int playMode = externalPlayMode;
};
