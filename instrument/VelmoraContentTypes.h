#pragma once

#include <VelmoraContentKinds.h>
#include <juce_core/juce_core.h>

#include <optional>

/** What each of the instrument's content kinds is (ContentKind): its name,
    file extension, name parameter, start item, parameter ranges and the
    version of its presets; and the framework's two types, 13 (parameters
    kept out of every preset) and 14 (the editor's settings). */
namespace VelmoraContentTypes
{
juce::String nameOf (ContentKind kind);
/** The kind of that name; none for a name that is no kind's. */
std::optional<ContentKind> fromName (const juce::String& name);
/** The file extension with its dot. */
juce::String extensionOf (ContentKind kind);
/** The index of the parameter that holds the current item's name: the
    framework's preset name for the scene, a product parameter for the
    others. */
int nameParameterOf (ContentKind kind);
/** The name of the item a kind starts with. */
juce::String defaultItemNameOf (ContentKind kind);
/** The parameters of a kind's presets; empty for kinds without parameters.
    The scene holds, besides a scene's own parameters, every setting that a
    project keeps until scene presets carry the banks, the distortion model
    and the randomizer: everything but kinds 13 and 14 and the momentary
    buttons. */
juce::SparseSet<int> rangesOf (ContentKind kind);
/** The parameters whose changes mark a kind's item as edited: its ranges,
    but for a scene not the selected pattern's name and numbers, which show
    whichever pattern the editor shows (a pattern's edits mark the scene
    themselves). */
juce::SparseSet<int> editedRangesOf (ContentKind kind);
/** The version written with a kind's presets. */
juce::String versionOf (ContentKind kind);

juce::SparseSet<int> notPresetableRanges();
juce::SparseSet<int> editorRanges();
/** Buttons that act while pressed and must never be pressed by a restore. */
juce::SparseSet<int> momentaryRanges();
/** Scenes with this version hold every parameter, as states were saved
    before kinds 13 and 14 existed. */
constexpr const char* earlierSceneVersion = "2.0.0";
} // namespace VelmoraContentTypes
