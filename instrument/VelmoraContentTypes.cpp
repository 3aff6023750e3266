#include "instrument/VelmoraContentTypes.h"

#include "framework/parameters/ParameterManager.h"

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
    { "Synthesis Presets", ".vl2snt", ParamId::synthesisPreset },
    { "Calibration Presets", ".vl2clb", 19 },
    { "Distortion Presets", ".vl2dst", 30 },
    { "Equalizer Presets", ".vl2eql", 36 },
    { "Delay Presets", ".vl2dly", 50 },
    { "Reverb Presets", ".vl2rvb", 66 },
    { "Chorus Presets", ".vl2chr", 79 },
    { "Limiter Presets", ".vl2lmt", 89 },
    { "Sequencer Patterns", ".vl2seq", ParamId::patternName },
    { "Arpeggiator Patterns", ".vl2arp", ParamId::patternName },
    { "Randomizer Presets", ".vl2rnd", ParamId::randomizerPreset },
} };

bool isProductType (int type) noexcept
{
    return type >= 0 && type < numTypes;
}

juce::SparseSet<int> rangeSet (std::initializer_list<juce::Range<int>> ranges)
{
    juce::SparseSet<int> set;
    for (const auto& range : ranges)
        set.addRange (range);
    return set;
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
    // among the synthesis parameters).
    switch (type)
    {
        case scene:
            return without (rangeSet ({ { 0, ParamTable::count } }),
                            { notPresetableRanges(), editorRanges(), momentaryRanges() });
        case 1: return without (rangeSet ({ { 0, 100 } }), { notPresetableRanges() });
        case 2: return rangeSet ({ { 20, 29 } });
        case 3: return rangeSet ({ { 185, 203 } });
        case 4: return rangeSet ({ { 37, 49 } });
        case 5: return rangeSet ({ { 51, 65 } });
        case 6: return rangeSet ({ { 67, 78 } });
        case 7: return rangeSet ({ { 80, 88 } });
        case 8: return rangeSet ({ { 90, 97 } });
        default: return {};
    }
}

juce::SparseSet<int> editedRangesOf (int type)
{
    if (type != scene)
        return rangesOf (type);

    return without (rangesOf (type), { rangeSet ({ { ParamId::patternName, ParamId::patternStepLength + 1 } }) });
}

juce::String versionOf (int type)
{
    return isProductType (type) ? "2.1.0" : "1.0";
}

juce::SparseSet<int> notPresetableRanges()
{
    return rangeSet ({ { ParamId::bypassFx, ParamId::bypassFx + 1 },
                       { ParamId::pitchBendRange, ParamId::pitchBendRange + 1 },
                       { ParamId::randomizerSeed, ParamId::randomizerSeed + 1 },
                       { ParamId::accentedNoteVelocity, ParamId::enableMidiOut + 1 } });
}

juce::SparseSet<int> editorRanges()
{
    return rangeSet ({ { ParamId::selectedInsert, ParamId::disableCalibrationCoverAnim + 1 } });
}

juce::SparseSet<int> momentaryRanges()
{
    return rangeSet ({ { ParamId::sequencerStartStop, ParamId::patternToggleVibrato + 1 },
                       { ParamId::randomizerDraw, ParamId::randomizerDraw + 1 } });
}
} // namespace VelmoraContentTypes
