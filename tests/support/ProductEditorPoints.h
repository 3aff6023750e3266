#pragma once

#include <juce_graphics/juce_graphics.h>

/** Points of the product's editor on its own skins at GUI scale 1, where a
    host-level test clicks the bundle's window: the scene's name display,
    and with the scene browser shown in place (over the bottom section, from
    sceneBrowserTop down) its second tile and its "Cancel" button. The editor's window test checks that each reaches its
    component, so a change of the skin or of the browser's layout shows
    there first. */
namespace ProductEditorPoints
{
inline const juce::Rectangle<int> editorArea { 0, 0, 1180, 830 };
inline const juce::Point<int> sceneNameDisplay { 320, 19 };
inline const int sceneBrowserTop = 492;
inline const juce::Point<int> secondSceneTile { 260, 570 };
inline const juce::String secondSceneName { "Acid Sunrise" };
inline const juce::Point<int> cancelButton { 1080, 796 };
} // namespace ProductEditorPoints
