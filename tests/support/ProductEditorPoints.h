#pragma once

#include <juce_graphics/juce_graphics.h>

/** Points of the product's editor on its own skins at GUI scale 1, where a
    host-level test clicks the bundle's window: the scene's name display,
    and with the scene browser shown in place (over the bottom section, from
    sceneBrowserTop down) its second tile and its "Cancel" button; the
    "Settings" element; the Envmod knob and, in the parameter popup beside
    it, the expand button of the collapsed popup, "Learn" of the expanded
    one and "OK" while it learns; the title bar and "OK" of the size
    confirmation. The editor's window test checks that each reaches its
    component, so a change of the skin or of a layout shows there first. */
namespace ProductEditorPoints
{
inline const juce::Rectangle<int> editorArea { 0, 0, 1180, 830 };
inline const juce::Point<int> sceneNameDisplay { 320, 19 };
inline const int sceneBrowserTop = 492;
inline const juce::Point<int> secondSceneTile { 260, 570 };
inline const juce::String secondSceneName { "Acid Sunrise" };
inline const juce::Point<int> cancelButton { 1080, 796 };
inline const juce::Point<int> settingsButton { 1154, 20 };
inline const juce::Point<int> envmodKnob { 60, 244 };
inline const juce::Point<int> popupExpandButton { 171, 298 };
inline const juce::Point<int> popupLearnButton { 132, 292 };
inline const juce::Point<int> popupOkButton { 210, 292 };
inline const juce::Point<int> sizeConfirmationTitleBar { 700, 282 };
inline const juce::Point<int> sizeConfirmationOkButton { 719, 403 };
} // namespace ProductEditorPoints
