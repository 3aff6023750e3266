#pragma once

#include "tools/skingen/SkinLayout.h"

#include <VelmoraParameterIds.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

class ParameterManager;

/** The checks the product's skins must pass, each giving the problems it
    found (empty when the skin passes): the elements the editor binds
    (editor/SkinElementTable.h), the layout's alignment, labels and
    readability, and the parameters a musician reaches. The skin tests run
    them on every shipped skin and show that each refuses what it must. */
namespace ProductSkinLint
{
/** A built tree's components by their registered names (the first of a
    name wins, as in the skin's registry). */
std::map<juce::String, juce::Component*> componentsByName (juce::Component& root);

/** Every element of the table is in the tree, of its class, with its frame
    count, bound to its parameter and pressing as the table says. */
juce::StringArray checkRequiredElements (juce::Component& root);

/** Every control bound to a parameter sits directly in a panel (so the
    editor's panel-by-panel listening reaches it), and on screen: inside its
    parent and the root. */
juce::StringArray checkBoundControlsInPanels (juce::Component& root);

/** The built tree is the layout at the scale: each element at its place
    and, for image widgets, of its strip's frame size, times the scale. */
juce::StringArray checkScale (juce::Component& root, const SkinLayout::Layout& layout, int scale);

/** Every readout is wide enough for every text its parameter shows. */
juce::StringArray checkReadoutsFit (juce::Component& root, ParameterManager& parameters,
                                    const SkinLayout::Layout& layout, int scale);

/** Names unique; every element and label inside its panel; no element or
    label over another, but for those the editor shows one at a time. */
juce::StringArray checkLayoutGeometry (const SkinLayout::Layout& layout);

/** Both sets of 12 pattern buttons lie over "Pattern Drag Placeholder" as
    its 4 x 3 grid: slot c + 4 r in column c, row r, as the drop target
    counts its cells; the pattern editor's placeholder has a size. */
juce::StringArray checkPatternGrid (juce::Component& root);

/** Every text colour pair of every palette reads at 4.5:1 or more. */
juce::StringArray checkContrast (const SkinLayout::Layout& layout);

/** Every product parameter has a labelled control that shows its value,
    or is left out for a reason (parametersLeftOut), never both. */
juce::StringArray checkParameterCoverage (const SkinLayout::Layout& layout, ParameterManager& parameters);

/** The parameters no skin control shows, with where the musician sets them
    instead or why nobody does. */
const std::map<ParamId, juce::String>& parametersLeftOut();
} // namespace ProductSkinLint
