#pragma once

#include <juce_graphics/juce_graphics.h>

/** Points of the product's editor on its own skins at GUI scale 1, where a
    host-level test clicks the bundle's window: the scene's name display,
    and with the scene browser shown in place (over the bottom section, from
    sceneBrowserTop down) its second tile and its "Cancel" button; the
    "Settings" element; the Envmod knob and the parameter popup beside it
    (the top of the collapsed popup, the area of the expanded one, both
    centred on the knob), its expand button while collapsed, "Learn" of the
    expanded one and "OK" while it learns; the title bar and "OK" of the
    size confirmation; the about box; the play mode switch's External and
    Sequencer, the editor's height in External mode, and the pattern
    section's buttons, export handles and editor. The editor's
    window test checks that each reaches its
    component, so a change of the skin or of a layout shows there first. */
namespace ProductEditorPoints
{
// The editor of the default scene, which plays patterns: down to the bottom
// of their section.
inline const juce::Rectangle<int> editorArea { 0, 0, 1180, 822 };
inline const juce::Point<int> sceneNameDisplay { 320, 19 };
inline const int sceneBrowserTop = 492;
inline const juce::Point<int> secondSceneTile { 260, 570 };
inline const juce::String secondSceneName { "Acid Sunrise" };
inline const juce::Point<int> cancelButton { 1080, 796 };
inline const juce::Point<int> settingsButton { 1152, 20 };
inline const juce::Point<int> envmodKnob { 441, 134 };
inline const int collapsedPopupTop = 68;
inline const juce::Rectangle<int> expandedPopupArea { 466, 40, 164, 188 };
inline const juce::Point<int> popupExpandButton { 548, 188 };
inline const juce::Point<int> popupLearnButton { 509, 182 };
inline const juce::Point<int> popupOkButton { 587, 182 };
inline const juce::Point<int> sizeConfirmationTitleBar { 700, 347 };
inline const juce::Point<int> sizeConfirmationOkButton { 719, 468 };
inline const juce::Rectangle<int> aboutBoxArea { 124, 214, 932, 394 };
inline const juce::Point<int> playModeExternal { 550, 19 };
inline const juce::Point<int> playModeSequencer { 640, 19 };
inline const int externalEditorHeight = 548;
// The pattern section in Sequencer mode: the selector's third and seventh
// buttons, "Export", the export panel's handles, the pattern editor.
inline const juce::Point<int> thirdPatternButton { 173, 569 };
inline const juce::Point<int> seventhPatternButton { 173, 611 };
inline const juce::Point<int> patternExportButton { 686, 526 };
inline const juce::Point<int> seqDragMidiHandle { 524, 702 };
inline const juce::Point<int> seqDragPatternHandle { 664, 702 };
inline const juce::Rectangle<int> patternEditorArea { 284, 582, 620, 232 };
// The pattern editor's notes lane in the Piano Roll view: the row of F# at
// the first and at the eighth step.
inline const juce::Point<int> noteLaneFirstStep { 380, 692 };
inline const juce::Point<int> noteLaneEighthStep { 615, 692 };
} // namespace ProductEditorPoints
