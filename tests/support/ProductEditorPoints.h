#pragma once

#include <juce_graphics/juce_graphics.h>

/** Points of the product's editor on its own skins at GUI scale 1, where a
    host-level test clicks the bundle's window: the scene's name display,
    and with the scene browser shown in place its second tile and its
    "Cancel" button. The editor's window test checks that each reaches its
    component, so a change of the skin or of the browser's layout shows
    there first. */
namespace ProductEditorPoints
{
inline const juce::Rectangle<int> editorArea { 0, 0, 1180, 700 };
inline const juce::Point<int> sceneNameDisplay { 340, 306 };
inline const juce::Point<int> secondSceneTile { 260, 78 };
inline const juce::String secondSceneName { "Acid Sunrise" };
inline const juce::Point<int> cancelButton { 1080, 674 };
} // namespace ProductEditorPoints
