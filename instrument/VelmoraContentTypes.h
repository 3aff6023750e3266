#pragma once

#include <juce_core/juce_core.h>

/** The instrument's content kinds: the twelve that presets and items are made
    of (0 scenes, 1 synthesis, 2 calibration, 3 distortion, 4..8 the insert
    effects, 9 and 10 the two pattern banks, 11 randomizer presets), and the
    framework's kinds 13 (parameters kept out of every preset) and 14 (the
    editor's settings). */
namespace VelmoraContentTypes
{
constexpr int numTypes = 12;
constexpr int scene = 0;
constexpr int synthesisPresets = 1;
constexpr int calibrationPresets = 2;
constexpr int distortionPresets = 3;
constexpr int equalizerPresets = 4; // the first insert effect; the others follow in effect order
constexpr int sequencerPatterns = 9;
constexpr int arpeggiatorPatterns = 10;
constexpr int randomizerPresets = 11;

/** Empty outside 0..11. */
juce::String nameOf (int type);
/** 0 for a name that is no type's. */
int fromName (const juce::String& name);
/** The file extension with its dot; empty outside 0..11. */
juce::String extensionOf (int type);
/** The parameter that holds the current item's name; 0 outside 0..11. */
int nameParameterOf (int type);
/** The name of the item a type starts with; empty above 11. */
juce::String defaultItemNameOf (int type);
/** The parameters of a type's presets; empty for types without parameters.
    Type 0 holds, besides a scene's own parameters, every setting that a
    project keeps until scene presets carry the banks, the distortion model
    and the randomizer: everything but kinds 13 and 14 and the momentary
    buttons. */
juce::SparseSet<int> rangesOf (int type);
/** The parameters whose changes mark a type's item as edited: its ranges,
    but for a scene not the selected pattern's name and numbers, which show
    whichever pattern the editor shows (a pattern's edits mark the scene
    themselves). */
juce::SparseSet<int> editedRangesOf (int type);
/** The version written with a type's presets. */
juce::String versionOf (int type);

juce::SparseSet<int> notPresetableRanges();
juce::SparseSet<int> editorRanges();
/** Buttons that act while pressed and must never be pressed by a restore. */
juce::SparseSet<int> momentaryRanges();
/** Presets of type 0 with this version hold every parameter, as states were
    saved before kinds 13 and 14 existed. */
constexpr const char* earlierSceneVersion = "2.0.0";
} // namespace VelmoraContentTypes
