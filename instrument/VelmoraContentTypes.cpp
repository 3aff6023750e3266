#include "instrument/VelmoraContentTypes.h"

#include "framework/parameters/ParameterManager.h"
#include "instrument/parameters/ParamIndexSets.h"

#include <VelmoraParameterIds.h>

#include <array>

namespace VelmoraContentTypes
{
namespace
{
struct TypeRow
{
    const char* name;
    const char* extension;
    int nameParameter;
};

const std::array<TypeRow, numTypes> rows { {
    { "Scene Presets", ".vl2scn", ParameterManager::presetNameIndex },
    { "Synthesis Presets", ".vl2snt", parameterIndexOf (ParamId::synthesisPreset) },
    { "Calibration Presets", ".vl2clb", parameterIndexOf (ParamId::calibrationPreset) },
    { "Distortion Presets", ".vl2dst", parameterIndexOf (ParamId::distortionModel) },
    { "Equalizer Presets", ".vl2eql", parameterIndexOf (ParamId::eqPreset) },
    { "Delay Presets", ".vl2dly", parameterIndexOf (ParamId::delayPreset) },
    { "Reverb Presets", ".vl2rvb", parameterIndexOf (ParamId::reverbPreset) },
    { "Chorus Presets", ".vl2chr", parameterIndexOf (ParamId::chorusPreset) },
    { "Limiter Presets", ".vl2lmt", parameterIndexOf (ParamId::limiterPreset) },
    { "Sequencer Patterns", ".vl2seq", parameterIndexOf (ParamId::patternName) },
    { "Arpeggiator Patterns", ".vl2arp", parameterIndexOf (ParamId::patternName) },
    { "Randomizer Presets", ".vl2rnd", parameterIndexOf (ParamId::randomizerPreset) },
} };

bool isProductType (int type) noexcept
{
    return type >= 0 && type < numTypes;
}

juce::SparseSet<int> without (juce::SparseSet<int> ranges, std::initializer_list<juce::SparseSet<int>> excluded)
{
    for (const auto& set : excluded)
        for (int i = 0; i < set.getNumRanges(); ++i)
            ranges.removeRange (set.getRange (i));
    return ranges;
}
} // namespace

juce::String nameOf (int type)
{
    return isProductType (type) ? juce::String (rows[(size_t) type].name) : juce::String();
}

int fromName (const juce::String& name)
{
    for (int type = 0; type < numTypes; ++type)
        if (name == rows[(size_t) type].name)
            return type;

    return 0;
}

juce::String extensionOf (int type)
{
    return isProductType (type) ? juce::String (rows[(size_t) type].extension) : juce::String();
}

int nameParameterOf (int type)
{
    return isProductType (type) ? rows[(size_t) type].nameParameter : 0;
}

juce::String defaultItemNameOf (int type)
{
    if (type == calibrationPresets)
        return "Ideal Mirel";
    if (type == sequencerPatterns || type == arpeggiatorPatterns)
        return "- Empty -";
    return isProductType (type) ? "- Init -" : "";
}

juce::SparseSet<int> rangesOf (int type)
{
    // The settings kept out of presets belong to the user, never to an item,
    // even where they lie among a kind's parameters (the pitch-bend range
    // among the synthesis parameters). A section's preset holds its group
    // after the section's switch and the name of its current item.
    switch (type)
    {
        case scene:
            return without (indexSetOf ({ ParamTable::all }),
                            { notPresetableRanges(), editorRanges(), momentaryRanges() });
        case 1:
            return without (indexSetOf ({ ParamGroup::synthesis.through (ParamGroup::master) }),
                            { notPresetableRanges() });
        case 2: return indexSetOf ({ ParamGroup::calibration.from (ParamId::tm3CutoffTuning) });
        case 3: return indexSetOf ({ ParamGroup::distortionInternal });
        case 4: return indexSetOf ({ ParamGroup::eq.from (ParamId::eqLowGain) });
        case 5: return indexSetOf ({ ParamGroup::delay.from (ParamId::delayFeedback) });
        case 6: return indexSetOf ({ ParamGroup::reverb.from (ParamId::reverbPreDelay) });
        case 7: return indexSetOf ({ ParamGroup::chorus.from (ParamId::chorusOffset) });
        case 8: return indexSetOf ({ ParamGroup::limiter.from (ParamId::limiterKnee) });
        default: return {};
    }
}

juce::SparseSet<int> editedRangesOf (int type)
{
    if (type != scene)
        return rangesOf (type);

    return without (rangesOf (type), { indexSetOf ({ ParamGroup::patternMain }) });
}

juce::String versionOf (int type)
{
    return isProductType (type) ? "2.1.0" : "1.0";
}

juce::SparseSet<int> notPresetableRanges()
{
    return indexSetOf ({ ParamId::bypassFx, ParamId::pitchBendRange, ParamId::randomizerSeed,
                         ParamGroup::generalSettings.from (ParamId::accentedNoteVelocity) });
}

juce::SparseSet<int> editorRanges()
{
    // The play mode belongs to the scene.
    return indexSetOf ({ ParamGroup::editor.from (ParamId::selectedInsert) });
}

juce::SparseSet<int> momentaryRanges()
{
    return indexSetOf ({ ParamGroup::patternControl, ParamId::randomizerDraw });
}
} // namespace VelmoraContentTypes
