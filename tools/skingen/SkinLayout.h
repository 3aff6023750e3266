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
    juce::String kind; // one of the kinds drawStrip knows
    int frameWidth = 0, frameHeight = 0;
    /** What each frame of a "glyphs" strip shows, frame 0 first; an empty
        item leaves its frame blank. */
    juce::StringArray glyphs;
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

/** The description as GUI description XML, colours of the palette filled in.
    A key with dots names child elements down to the attribute
    ("links.link.param" sets "param" of a "link" in a "links" child); a
    value of such a key with "|" between items gives one last child per
    item ("parameters.param.name=A|B": two "param" children). */
std::unique_ptr<juce::XmlElement> toXml (const Description& description,
                                         const std::map<juce::String, juce::Colour>& palette);

/** One strip drawn in the palette's colours: frames stacked top to bottom.
    Kinds: settings, led, meter, knob, thumb, button, switch, fader,
    picture, states, rocker, channel (disabled, all, channels 1 to 16),
    glyphs (the strip's glyph list) and font (printable ASCII from the space
    up, then the same inverted). */
juce::Image drawStrip (const Strip& strip, const std::map<juce::String, juce::Colour>& palette);

/** The frame count an entry name declares ("meter_16.png": 16). */
int frameCountOf (const juce::String& entryName);
} // namespace SkinLayout
