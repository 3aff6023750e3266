#pragma once

#include "framework/parameters/ParameterManager.h"
#include "gui/skin/PackageSkin.h"
#include "tools/skingen/SkinLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/** The product's skins as the bundle ships them, built headless with the
    instrument's own parameters, and the sections they show in each play
    mode (the editor's binding switches them; these tests set them as it
    will, to look at each layout). */
namespace ProductSkinSupport
{
struct ShippedSkin
{
    juce::String theme;
    int scale = 1;
    juce::File file;
};

/** Light and Dark at 1180, then at 2360 (scale 2). */
const std::vector<ShippedSkin>& shippedSkins();

/** tools/skingen/Layout.txt, read once. */
const SkinLayout::Layout& productLayout();

/** The line of the product layout's element of that name. */
const SkinLayout::Description::Line& lineNamed (const juce::String& name);

/** The instrument's parameters, defaults loaded. */
std::unique_ptr<ParameterManager> makeParameters();

struct BuiltSkin
{
    std::unique_ptr<ParameterManager> parameters;
    std::unique_ptr<PackageSkin> skin;
    std::unique_ptr<juce::Component> root;
};

BuiltSkin buildSkin (const ShippedSkin& shipped);

enum class View
{
    external,
    sequencerPianoRoll,
    sequencerKeyboard,
    sequencerHostRandomizer,
    arpeggio,
    insertsExpanded,
    calibrationOpen,
    /** The sequencer's keyboard with what the other views leave hidden: the
        calibration cover in its animation over the opened panel, the
        delay's time panel, the extended tuning and the pattern's export
        panel. */
    hiddenElsewhere
};

/** Every view above, in order. */
const std::vector<View>& allViews();

/** Shows the sections of the view as the editor does: the bottom panel of
    the play mode and its alternatives, the selected insert (Delay, synced)
    with the tabs in the chain order 2, 0, 1, 3, 4, the calibration cover.
    Returns the editor's height in that view. */
int showView (juce::Component& root, View view);

juce::String nameOf (View view);

/** The insert tabs (both rows) as the editor shows them with the chain
    order 2, 0, 1, 3, 4 (Reverb first): the selected effect's tab lit, its
    type drawn with the "InsertTypeLight" strip and the others with
    "InsertTypeDark", each effect's on/off switch as active says (bit e for
    effect e), the selected effect's panel shown. */
void showInsertTabs (juce::Component& root, int selectedEffect, int activeEffects);
} // namespace ProductSkinSupport
