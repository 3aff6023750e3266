#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <vector>

/** The compact layout source of the product's skins (tools/skingen/
    Layout.txt) and what it turns into: one GUI description per "skin"
    section, the image strips to draw, the panels' background images, the
    fonts to copy and one palette per theme, each at every scale the layout
    names. The format is described at the top of the layout file.

    Everything is laid out in the coordinates of scale 1; a skin of scale 2
    doubles every position, size and font height of its description and
    draws its images at twice the pixels, so it is sharp on a high-density
    screen rather than scaled up. */
namespace SkinLayout
{
using Palette = std::map<juce::String, juce::Colour>;

struct Strip
{
    juce::String entryName; // "led_2.png": the frame count is in the name
    juce::String kind; // one of the kinds drawStrip knows
    int frameWidth = 0, frameHeight = 0; // at scale 1
    /** What each frame of a "glyphs" strip shows, frame 0 first; an empty
        item leaves its frame blank. The captions of a "segments" strip; a
        "key" strip's caption frame by frame, where they differ. */
    juce::StringArray glyphs;
    /** The caption of a "key" strip or a cover. */
    juce::String text;
    /** How each frame of a "key" strip looks ("off", "down", "on", "sel",
        "dim" and their combinations such as "ondown"), frame 0 first. */
    juce::StringArray looks;
    /** The palette colour of a lit LED or of a glyph strip's text. */
    juce::String tint;
    /** The text height of a glyph strip, 0 for 0.8 of the frame. */
    float textHeight = 0.0f;
    /** A key's rim: "ink" draws it crisp in the caption's colour, which
        parts the key from a background of its own fill (a lit key on a lit
        tab); otherwise it is the palette's frame colour. */
    juce::String rim;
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
        int lineNumber = 0;
    };
    std::vector<Line> lines;
};

struct Layout
{
    std::vector<std::pair<juce::String, Palette>> palettes; // theme, colours
    std::vector<Strip> strips;
    std::vector<Font> fonts;
    std::vector<Description> descriptions;
    /** The scales to build, 1 when the layout names none. */
    std::vector<int> scales;

    const Strip* findStrip (const juce::String& entryName) const;
};

/** Reads the layout text; a failed result names the line it stopped at. */
juce::Result parse (const juce::String& text, Layout& layout);

/** Lines that only draw into their panel's background ("Text", "Box") and
    build no element of the description. */
bool isDrawnOnly (const Description::Line& line);

/** Whether a panel's look needs an image (a title, an outline, rounded
    corners, labels or drawn lines); a plain one is filled with its colour. */
bool hasBackgroundImage (const Description& description, const Description::Line& panel);

/** The attributes that only the generator reads: they shape the panels'
    backgrounds and stay out of the description. */
bool isGeneratorAttribute (const juce::String& key);

/** The description as GUI description XML at the scale, colours of the
    palette filled in. A key with dots names child elements down to the
    attribute ("links.link.param" sets "param" of a "link" in a "links"
    child); a value of such a key with "|" between items gives one last
    child per item ("parameters.param.name=A|B": two "param" children).
    Every panel names its background image. */
std::unique_ptr<juce::XmlElement> toXml (const Description& description, const Palette& palette, int scale = 1);

/** Something a frame or a background draws that must be read: a text, or
    a glyph (a symbol drawn as a shape: a knob's pointer and value arc, the
    menu's bars, a plus or minus bar), in one opaque colour. Its box holds
    every pixel it draws, in the frame's (or the panel's) coordinates at
    scale 1. The skin lint measures each against what the skin draws behind
    it. */
struct Mark
{
    enum class Kind
    {
        text,
        glyph
    };

    Kind kind = Kind::text;
    juce::String what; // the text, or the glyph's name
    juce::Colour ink;
    juce::Rectangle<float> box;
    /** Greyed: the control does nothing in the state this frame shows, so
        the mark need not stand out. */
    bool inactive = false;
};

using Marks = std::vector<Mark>;

/** Whether a drawing includes its marks; without them it shows what lies
    behind them, pixel for pixel the same elsewhere. */
enum class MarkDrawing
{
    withMarks,
    withoutMarks
};

/** One strip drawn in the palette's colours at the scale: frames stacked
    top to bottom. Kinds: settings, led, meter, knob, thumb, button, switch,
    fader, picture, states, rocker, channel (disabled, all, channels 1 to
    16), glyphs (the strip's glyph list), font (printable ASCII from the
    space up, then the same inverted), key (a captioned key in its looks; a
    lone "-" or "+" caption drawn as bars of whole pixels),
    segments (one lit segment per frame, captioned), steps (the numbers of
    16 steps, 16 more per frame) and cover (the calibration cover sliding
    open from frame 0 to the last). */
juce::Image drawStrip (const Strip& strip, const Palette& palette, int scale = 1,
                       MarkDrawing marks = MarkDrawing::withMarks);

/** The marks drawStrip draws in each frame, frame 0 first. */
std::vector<Marks> describeStrip (const Strip& strip, const Palette& palette);

/** The frame count an entry name declares ("meter_16.png": 16). */
int frameCountOf (const juce::String& entryName);

/** The entry name of a panel's background image. */
juce::String backgroundEntryOf (const juce::String& panelName);

/** The area of a line's element in its parent's coordinates at scale 1:
    its x and y with its "w" and "h", or the frame size of its "img" strip
    where it names no size. */
juce::Rectangle<int> boundsOf (const Description::Line& line, const Layout& layout);

/** Where the caption of a line's "label" is drawn: under its element,
    centred on it, in its parent's coordinates at scale 1. Empty without a
    label. */
juce::Rectangle<int> labelBoundsOf (const Description::Line& line, const Layout& layout);

/** The font the backgrounds draw labels in; headers and drawn texts take
    their own heights. */
juce::Font labelFont();

/** The background of the panel on line panelIndex: its fill and outline,
    its title bar, the labels of its direct children and its drawn-only
    lines, at the scale. */
juce::Image drawBackground (const Description& description, size_t panelIndex, const Layout& layout,
                            const Palette& palette, int scale = 1, MarkDrawing marks = MarkDrawing::withMarks);

/** The marks drawBackground draws for the panel on line panelIndex: its
    title, its labels and its drawn texts. */
Marks describeBackground (const Description& description, size_t panelIndex, const Layout& layout,
                          const Palette& palette);

/** The pairs of palette colours (text, background) that the skins draw
    text in; each must read at a contrast ratio of 4.5 or more. */
std::vector<std::pair<juce::String, juce::String>> textColourPairs();

/** The contrast ratio of two colours by their relative luminance, 1..21. */
double contrastRatio (juce::Colour a, juce::Colour b);
} // namespace SkinLayout
