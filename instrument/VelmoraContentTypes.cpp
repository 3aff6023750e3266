/*
 * Answers, for a content kind, what its items are called, which file extension they use, which
 * parameter holds their name and which parameters they store. The fixed facts sit in one table
 * read by the kind's index, while the parameter sets are built anew on each call by joining index
 * ranges and cutting others out. rangesOf gives what a preset holds, and editedRangesOf narrows
 * that to what counts as an edit.
 */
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

// The rows must stand in the order of ContentKinds::indexOf, since rowOf finds them by position; a
// row out of place would give a kind another's name, extension and name parameter. Both pattern
// kinds share patternName, so that index does not lead back to one kind.
const std::array<TypeRow, ContentKinds::count> rows { {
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

const TypeRow& rowOf (ContentKind kind)
{
    return rows[ContentKinds::indexOf (kind)];
}

// Works on its own copy of ranges, so the caller's set stays as it was. Taking 4 to 6 out of 0 to
// 10, ends excluded, leaves 0 to 4 and 6 to 10.
juce::SparseSet<int> without (juce::SparseSet<int> ranges, std::initializer_list<juce::SparseSet<int>> excluded)
{
    for (const auto& set : excluded)
        for (int i = 0; i < set.getNumRanges(); ++i)
            ranges.removeRange (set.getRange (i));
    return ranges;
}
} // namespace

juce::String nameOf (ContentKind kind)
{
    return rowOf (kind).name;
}

// Compares whole names, case included: "Scene Presets" finds the scene, "scene presets" finds
// nothing.
std::optional<ContentKind> fromName (const juce::String& name)
{
    for (const auto kind : ContentKinds::all)
        if (name == rowOf (kind).name)
            return kind;

    return std::nullopt;
}

juce::String extensionOf (ContentKind kind)
{
    return rowOf (kind).extension;
}

int nameParameterOf (ContentKind kind)
{
    return rowOf (kind).nameParameter;
}

juce::String defaultItemNameOf (ContentKind kind)
{
    if (kind == ContentKind::calibration)
        return "Ideal Mirel";
    if (ContentKinds::isPatterns (kind))
        return "- Empty -";
    return "- Init -";
}

juce::SparseSet<int> rangesOf (ContentKind kind)
{
    // The settings kept out of presets belong to the user, never to an item,
    // even where they lie among a kind's parameters (the pitch-bend range
    // among the synthesis parameters). A section's preset holds its group
    // after the section's switch and the name of its current item.
    switch (kind)
    {
        case ContentKind::scene:
            return without (indexSetOf ({ ParamTable::all }),
                            { notPresetableRanges(), editorRanges(), momentaryRanges() });
        case ContentKind::synthesis:
            return without (indexSetOf ({ ParamGroup::synthesis.through (ParamGroup::master) }),
                            { notPresetableRanges() });
        case ContentKind::calibration: return indexSetOf ({ ParamGroup::calibration.from (ParamId::tm3CutoffTuning) });
        case ContentKind::distortion: return indexSetOf ({ ParamGroup::distortionInternal });
        case ContentKind::equalizer: return indexSetOf ({ ParamGroup::eq.from (ParamId::eqLowGain) });
        case ContentKind::delay: return indexSetOf ({ ParamGroup::delay.from (ParamId::delayFeedback) });
        case ContentKind::reverb: return indexSetOf ({ ParamGroup::reverb.from (ParamId::reverbPreDelay) });
        case ContentKind::chorus: return indexSetOf ({ ParamGroup::chorus.from (ParamId::chorusOffset) });
        case ContentKind::limiter: return indexSetOf ({ ParamGroup::limiter.from (ParamId::limiterKnee) });
        // These kinds end at the empty set below. With no default case, a compiler that checks
        // enum switches can report a kind added later but not handled here.
        case ContentKind::sequencerPatterns:
        case ContentKind::arpeggiatorPatterns:
        case ContentKind::randomizer: break;
    }

    return {};
}

juce::SparseSet<int> editedRangesOf (ContentKind kind)
{
    if (kind != ContentKind::scene)
        return rangesOf (kind);

    // Only the edit check loses this group; rangesOf is left alone, so what a scene preset stores
    // does not change.
    return without (rangesOf (kind), { indexSetOf ({ ParamGroup::patternMain }) });
}

// One version serves every kind. It has to differ from earlierSceneVersion, or a scene written now
// could not be told from one that holds every parameter.
juce::String versionOf (ContentKind)
{
    return "2.1.0";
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
