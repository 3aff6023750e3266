#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The element types of a GUI description and the program's GUI format
    version. Types compare as juce::Identifier, so letter case counts. */
namespace GuiElementTypes
{
extern const juce::Identifier guiVersion;
extern const juce::Identifier checkBox, colourEditor, comboBox, label, listBox, textButton, textEditor, table, treeView;
extern const juce::Identifier enumDisplay, imgAnim, imgButton, imgKnob, imgMixer, imgPictureDisplay, imgSlider,
    imgSwitch, include, numericDisplay, panel, presetNameDisplay, roomVisualizer, textDisplay;
extern const juce::Identifier multiStateButton, display, displayFloat, rocker, noteDisplay, patternNumberDisplay,
    pitchBender, modWheel, modulationMatrix, midiChannelDisplay;
/** The child that describes a widget's decoration. */
extern const juce::Identifier container;
/** The decoration types a "Container" child names besides "Label". */
extern const juce::Identifier frameContainer, linearScaleContainer, circularScaleContainer;
/** The root element of a GUI description (its tag compares ignoring case). */
extern const char* const rootTag;
/** The extension of GUI description entries and of skin packages. */
extern const char* const descriptionExtension;
extern const char* const skinExtension;
} // namespace GuiElementTypes

/** "a.b.c" packed as (a << 16) | (b << 8) | c, each part read as a decimal
    integer and truncated to 8 bits. */
int parseGuiVersion (const juce::String& text);

/** The code's GUI format version, "1.0.33" packed: 0x10021. */
int getCodeGuiVersion();

/** A description's "gui_ver" text: its hexadecimal digits in order, every
    other character skipped (so "10021" and "1.00.21" both read 0x10021). */
int readDescriptionGuiVersion (const juce::String& text);
