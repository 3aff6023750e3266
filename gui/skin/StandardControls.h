#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** Builds the standard control for a GUI description element of type
    "CheckBox", "ColourEditor", "ComboBox", "Label", "ListBox", "TextButton",
    "TextEditor", "Table" or "TreeView" (exact, case-sensitive), with name,
    position, size and the type's own properties; null for any other type.
    Missing numbers read 0, texts empty, switches false. */
std::unique_ptr<juce::Component> createStandardControl (const juce::ValueTree& element);
