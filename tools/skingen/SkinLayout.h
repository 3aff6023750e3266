#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <vector>

/** The compact layout source of the product's skins (tools/skingen/
    Layout.txt) and what it turns into: one GUI description per "skin"
    section, the image strips to draw, the fonts to copy and one palette
    per theme. The format is described at the top of the layout file. */
namespace SkinLayout
{
struct Strip
{
    juce::String entryName; // "led_2.png": the frame count is in the name
    juce::String kind; // settings, led or meter
    int frameWidth = 0, frameHeight = 0;
};

struct Font
{
    juce::String entryName; // may hold a backslash, as the font library's names do
    juce::String sourceFileName;
};

struct Description
{
    juce::String entryName;
    int width = 0, height = 0;
    /** Lines of the section: indent depth, type and attributes (colours
        still as "@name"). */
    struct Line
    {
        int depth = 0;
        juce::String type;
        juce::StringPairArray attributes;
    };
    std::vector<Line> lines;
};

struct Layout
{
    std::vector<std::pair<juce::String, std::map<juce::String, juce::Colour>>> palettes; // theme, colours
    std::vector<Strip> strips;
    std::vector<Font> fonts;
    std::vector<Description> descriptions;
};

/** Reads the layout text; a failed result names the line it stopped at. */
juce::Result parse (const juce::String& text, Layout& layout);

/** The description as GUI description XML, colours of the palette filled in. */
std::unique_ptr<juce::XmlElement> toXml (const Description& description,
                                         const std::map<juce::String, juce::Colour>& palette);

/** One strip drawn in the palette's colours: frames stacked top to bottom. */
juce::Image drawStrip (const Strip& strip, const std::map<juce::String, juce::Colour>& palette);

/** The frame count an entry name declares ("meter_16.png": 16). */
int frameCountOf (const juce::String& entryName);
} // namespace SkinLayout
