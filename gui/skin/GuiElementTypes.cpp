/*
 * Defines the names that GUI descriptions are matched against and converts version texts to packed
 * integers. The code's own version is written in dotted decimal and a description's in
 * hexadecimal, so each has its own reader; both end in the same packed form and can be compared as
 * plain integers.
 */
#include "gui/skin/GuiElementTypes.h"

namespace GuiElementTypes
{
// These identifiers are built during static initialisation, so static objects in other source
// files must not use them in their constructors.
const juce::Identifier guiVersion ("gui_ver");
const juce::Identifier checkBox ("CheckBox"), colourEditor ("ColourEditor"), comboBox ("ComboBox"), label ("Label"),
    listBox ("ListBox"), textButton ("TextButton"), textEditor ("TextEditor"), table ("Table"), treeView ("TreeView");
const juce::Identifier enumDisplay ("EnumDisplay"), imgAnim ("ImgAnim"), imgButton ("ImgButton"), imgKnob ("ImgKnob"),
    imgMixer ("ImgMixer"), imgPictureDisplay ("ImgPictureDisplay"), imgSlider ("ImgSlider"), imgSwitch ("ImgSwitch"),
    include ("Include"), numericDisplay ("NumericDisplay"), panel ("Panel"), presetNameDisplay ("PresetNameDisplay"),
    roomVisualizer ("RoomVisualizer"), textDisplay ("TextDisplay");
const juce::Identifier multiStateButton ("MultiStateButton"), display ("Display"), displayFloat ("DisplayFloat"),
    rocker ("Rocker"), noteDisplay ("NoteDisplay"), patternNumberDisplay ("PatternNumberDisplay"),
    pitchBender ("PitchBender"), modWheel ("ModWheel"), modulationMatrix ("ModulationMatrix"),
    midiChannelDisplay ("MidiChannelDisplay");
const juce::Identifier container ("Container");
const juce::Identifier frameContainer ("Frame"), linearScaleContainer ("LinearScale"),
    circularScaleContainer ("CircularScale");
const char* const rootTag = "PluginEditor";
const char* const descriptionExtension = ".nvkgui";
const char* const skinExtension = ".nvkskin";
} // namespace GuiElementTypes

int parseGuiVersion (const juce::String& text)
{
    const auto firstDot = text.indexOfChar ('.');
    const auto secondDot = firstDot >= 0 ? text.indexOfChar (firstDot + 1, '.') : -1;

    const auto major = firstDot >= 0 ? text.substring (0, firstDot) : text;
    const auto minor = firstDot >= 0
                           ? (secondDot >= 0 ? text.substring (firstDot + 1, secondDot) : text.substring (firstDot + 1))
                           : juce::String();
    const auto patch = secondDot >= 0 ? text.substring (secondDot + 1) : juce::String();

    // Major sits highest, so integer order is version order. The mask keeps a part out of its
    // neighbour's bits, at the price that 256 wraps to 0.
    return ((major.getIntValue() & 0xff) << 16) | ((minor.getIntValue() & 0xff) << 8) | (patch.getIntValue() & 0xff);
}

int getCodeGuiVersion()
{
    return parseGuiVersion ("1.0.33");
}

int readDescriptionGuiVersion (const juce::String& text)
{
    // Dotted decimal does not belong here: "1.0.33" would read as 0x1033, not as 0x10021.
    return text.getHexValue32();
}
