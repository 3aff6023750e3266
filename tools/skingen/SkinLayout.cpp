/*
 * Turns a text layout of palettes, scales, strips and indented element lines into a skin: an XML
 * tree plus the images it refers to. parse fills a Layout from the text; toXml then writes one
 * description as elements, while drawStrip and drawBackground paint the images with the same
 * palette and scale. hasBackgroundImage, isDrawnOnly and isGeneratorAttribute decide what becomes
 * pixels and what becomes XML, so both sides must keep agreeing with them. Sizes stay in unscaled
 * units until toXml multiplies them or a painter sets its transform. The describe functions run
 * the same painters as the draw functions and return the marks noted on the way.
 */
#include "tools/skingen/SkinLayout.h"

#include "gui/drawing/ColourContrast.h"
#include "gui/fonts/EmbeddedFonts.h"

#include <cmath>

namespace SkinLayout
{
namespace
{
juce::StringArray tokenise (const juce::String& line)
{
    // Naming the quote as a quote character keeps a spaced value in one piece: label="Main Level"
    // is a single token. The quotes stay in the token, so whoever reads a value has to strip them.
    juce::StringArray tokens;
    tokens.addTokens (line, " \t", "\"");
    tokens.removeEmptyStrings();
    return tokens;
}

void splitAttribute (const juce::String& token, juce::String& key, juce::String& value)
{
    // Splitting at the first "=" lets a value hold further ones: text="a=b" gives the key text and
    // the value a=b. A token without "=" comes back whole as the key with an empty value, which is
    // why parse tests for the sign itself.
    key = token.upToFirstOccurrenceOf ("=", false, false);
    value = token.fromFirstOccurrenceOf ("=", false, false).unquoted();
}

int depthOf (const juce::String& line)
{
    int spaces = 0;

    // Just spaces count, and a tab ends the count. Two spaces make one level and an odd one is
    // dropped, so three spaces are still depth 1.
    while (spaces < line.length() && line[spaces] == ' ')
        ++spaces;

    return spaces / 2;
}

/** Sets the last item of the path as an attribute of the children the
    items before it name, made where missing. Items of a "|" list each go
    to a last child of their own, the first existing one reused. */
void setPathAttribute (juce::XmlElement& element, const juce::StringArray& path, const juce::String& value)
{
    // A path has at least one item, since parse refuses an empty key. With one item the attribute
    // belongs to the element itself.
    if (path.size() == 1)
    {
        element.setAttribute (path[0], value);
        return;
    }

    auto* parent = &element;

    // Walks the items before the last two, reusing children already there, so that keys sharing a
    // prefix end up under the same child instead of in copies of it.
    for (int depth = 0; depth < path.size() - 2; ++depth)
    {
        auto* child = parent->getChildByName (path[depth]);
        parent = child != nullptr ? child : parent->createNewChildElement (path[depth]);
    }

    const auto& childName = path[path.size() - 2];
    // A list is split just for paths of three items or more. For "a.b.c" the value "1|2" gives two
    // b children with c set to 1 and 2, whereas "a.b" takes "1|2" whole, as one value.
    const auto items = path.size() > 2 ? juce::StringArray::fromTokens (value, "|", "") : juce::StringArray (value);
    auto* child = parent->getChildByName (childName);

    for (const auto& item : items)
    {
        if (child == nullptr)
            child = parent->createNewChildElement (childName);

        child->setAttribute (path[path.size() - 1], item);
        // After a newly made child this gives null, so the next item makes another. After an
        // existing one it moves to its next sibling of that name, so a second key such as "a.b.d"
        // fills the same children in the same order.
        child = child->getNextElementWithTagName (childName);
    }
}

/** Attributes that hold pixels: they grow with the scale. */
bool isGeometric (const juce::String& key)
{
    // Whole dotted keys are compared, with regard to case. A new attribute measured in pixels must
    // be listed here, or it keeps its unscaled value at scales above 1.
    static const juce::StringArray keys { "x",           "y",          "w",           "h",
                                          "left",        "top",        "width",       "height",
                                          "font.height", "size.width", "size.height", "gfx.fontHeight",
                                          "border" };
    return keys.contains (key);
}

/** Each number of a ";" list times the scale ("3;5" at 2: "6;10"). */
juce::String scaled (const juce::String& value, int scale)
{
    // Scale 1 hands the text back untouched, fractions included; other scales round each part to a
    // whole number.
    if (scale == 1)
        return value;

    juce::StringArray parts;

    for (const auto& part : juce::StringArray::fromTokens (value, ";", ""))
        parts.add (juce::String (juce::roundToInt (part.getDoubleValue() * scale)));

    return parts.joinIntoString (";");
}
} // namespace

const Strip* Layout::findStrip (const juce::String& entryName) const
{
    // The first strip of the name wins. The pointer refers into the layout's own list, so it must
    // not outlive that list or be kept while strips are added.
    for (const auto& strip : strips)
        if (strip.entryName == entryName)
            return &strip;

    return nullptr;
}

int frameCountOf (const juce::String& entryName)
{
    // The count is the number after the last underscore, before the extension: "knob_64.png" has
    // 64 frames. A name without such a number reads as 0 and is raised to 1, so callers can divide
    // the strip by the result.
    const auto base = entryName.upToLastOccurrenceOf (".", false, false);
    const auto count = base.fromLastOccurrenceOf ("_", false, false).getIntValue();
    return juce::jmax (1, count);
}

juce::String backgroundEntryOf (const juce::String& panelName)
{
    juce::String stem;

    // Lower case, with an underscore for whatever is neither letter nor digit: "Mixer 2" becomes
    // "bg_mixer_2_face.png". Names that differ just in case or punctuation therefore share one
    // entry. toXml writes this name into the panel, so the image has to be stored under the same
    // one.
    for (auto character : panelName.toLowerCase())
        stem += juce::CharacterFunctions::isLetterOrDigit (character) ? juce::String::charToString (character)
                                                                      : juce::String ("_");

    // Ends in a letter, so no frame count is read from the name.
    return "bg_" + stem + "_face.png";
}

namespace
{
juce::Colour colourOf (const Palette& palette, const char* name)
{
    // A name missing from the palette shows as magenta, so that it stands out in the drawn image
    // rather than stopping the run.
    const auto found = palette.find (name);
    return found != palette.end() ? found->second : juce::Colours::magenta;
}

/** An attribute's colour: "@name" from the palette, else hexadecimal ARGB;
    the fallback where the attribute is missing. */
juce::Colour colourOf (const Palette& palette, const juce::String& value, juce::Colour fallback)
{
    if (value.isEmpty())
        return fallback;

    if (value == "none")
        return juce::Colours::transparentBlack;

    // The temporary string lives until the call returns, which is long enough because the lookup
    // gives back a colour by value.
    if (value.startsWithChar ('@'))
        return colourOf (palette, value.substring (1).toRawUTF8());

    // The number includes alpha, so eight digits are needed for an opaque colour: "FF336699" is
    // opaque, while "336699" has alpha 0 and is invisible.
    return juce::Colour (value.getHexValue32());
}
} // namespace

bool hasBackgroundImage (const Description& description, const Description::Line& panel)
{
    const auto& a = panel.attributes;

    // A panel that sets its own background colour keeps it plain, whatever else it holds.
    if (a.containsKey ("bkgCol"))
        return false;

    if (a.containsKey ("title") || a.containsKey ("outline") || a.containsKey ("radius"))
        return true;

    // The lines after the panel are reached by pointer, so panel must be an item of
    // description.lines itself; a copy of the line would walk through foreign memory.
    const auto* first = &panel + 1;
    const auto* end = description.lines.data() + description.lines.size();

    // The subtree ends at the first line no deeper than the panel. Deeper descendants are passed
    // over, since paintBackground draws direct children and nothing below them. Whatever that
    // function learns to draw for a child must be tested here too, or a panel holding just that
    // gets no image.
    for (const auto* child = first; child < end && child->depth > panel.depth; ++child)
        if (child->depth == panel.depth + 1
            && (isDrawnOnly (*child) || child->attributes.containsKey ("label") || child->attributes["well"] == "1"))
            return true;

    return false;
}

bool isDrawnOnly (const Description::Line& line)
{
    // These types have no element of their own in the XML: toXml skips them and paintBackground
    // puts them into the panel's image.
    return line.type == "Text" || line.type == "Box";
}

bool isGeneratorAttribute (const juce::String& key)
{
    // Attributes the painters use up. toXml leaves them out, so a new one read by paintBackground
    // belongs in this list, or it would be written into the skin as well.
    static const juce::StringArray keys { "label", "title", "fill", "outline", "radius", "well", "labelCol" };
    return keys.contains (key);
}

juce::Result parse (const juce::String& text, Layout& layout)
{
    // Element lines go to the latest "skin" line of this call. Starting at null means a layout
    // filled by an earlier call is not continued by accident.
    Description* current = nullptr;
    int lineNumber = 0;

    for (const auto& rawLine : juce::StringArray::fromLines (text))
    {
        // Counted before blank and "#" lines are skipped, so that the number in a message matches
        // the line in the text.
        ++lineNumber;
        const auto trimmed = rawLine.trim();

        if (trimmed.isEmpty() || trimmed.startsWithChar ('#'))
            continue;

        const auto tokens = tokenise (trimmed);
        const auto keyword = tokens[0];
        // Returning a failure leaves what earlier lines added in the layout, so a caller should
        // not go on with it as if it were complete.
        const auto fail = [lineNumber] (const juce::String& why)
        { return juce::Result::fail ("line " + juce::String (lineNumber) + ": " + why); };

        juce::StringPairArray attributes;

        // Items 0 and 1 are the type and the name; the attributes start at 2. A key given twice
        // keeps its last value, and the array compares keys without regard to case.
        for (int i = 2; i < tokens.size(); ++i)
        {
            juce::String key, value;
            splitAttribute (tokens[i], key, value);

            if (key.isEmpty() || ! tokens[i].containsChar ('='))
                return fail ("\"" + tokens[i] + "\" is no key=value");

            attributes.set (key, value);
        }

        if (tokens.size() < 2)
            return fail ("a line names a type and a name");

        if (keyword == "palette")
        {
            Palette colours;

            for (const auto& key : attributes.getAllKeys())
                colours[key] = juce::Colour (attributes[key].getHexValue32());

            layout.palettes.emplace_back (tokens[1], colours);
        }
        else if (keyword == "scale")
        {
            const auto scale = tokens[1].getIntValue();

            // A word that is no number reads as 0 and is refused here too.
            if (scale < 1 || scale > 4)
                return fail ("a scale is 1 to 4");

            layout.scales.push_back (scale);
        }
        else if (keyword == "strip")
        {
            Strip strip;
            strip.entryName = tokens[1];
            strip.kind = attributes["kind"];
            strip.frameWidth = attributes["w"].getIntValue();
            strip.frameHeight = attributes["h"].getIntValue();
            // Empty items between bars are kept, so positions match frame indices: "A||C" leaves
            // frame 1 blank and puts C on frame 2. The looks below are split the same way.
            strip.glyphs = juce::StringArray::fromTokens (attributes["glyphs"], "|", "");
            strip.text = attributes["text"];
            strip.looks = juce::StringArray::fromTokens (attributes["looks"], "|", "");
            // Stored without the "@", because the painters use the tint directly as a palette
            // name.
            strip.tint = attributes["tint"].trimCharactersAtStart ("@");
            strip.textHeight = attributes["size"].getFloatValue();
            strip.rim = attributes["rim"];
            layout.strips.push_back (strip);
        }
        else if (keyword == "font")
        {
            layout.fonts.push_back ({ tokens[1], attributes["source"] });
        }
        else if (keyword == "skin")
        {
            layout.descriptions.push_back (
                { tokens[1], attributes["width"].getIntValue(), attributes["height"].getIntValue(), {} });
            // Taken anew after each push_back, as growing the list may move the descriptions
            // already in it.
            current = &layout.descriptions.back();
        }
        else
        {
            if (current == nullptr)
                return fail ("an element before any \"skin\" line");

            attributes.set ("name", tokens[1].unquoted());
            // The depth has to come from the raw line, since the trimmed one has lost its
            // indentation. The line number is kept so that later steps can still refer to the
            // text.
            current->lines.push_back ({ depthOf (rawLine), keyword, attributes, lineNumber });
        }
    }

    // A text without a "scale" line is still produced once, at its plain size.
    if (layout.scales.empty())
        layout.scales.push_back (1);

    return juce::Result::ok();
}

std::unique_ptr<juce::XmlElement> toXml (const Description& description, const Palette& palette, int scale)
{
    auto root = std::make_unique<juce::XmlElement> ("PluginEditor");
    root->setAttribute ("gui_ver", "10021");

    // The open elements by depth: item 0 is the root, and item d is the parent for a line of depth
    // d.
    std::vector<juce::XmlElement*> parents { root.get() };

    for (const auto& line : description.lines)
    {
        if (isDrawnOnly (line))
            continue;

        // Closes what lies deeper than this line's parent. After a panel at depth 0 the list is
        // root, panel; a line at depth 1 keeps both and goes into the panel, and the next line at
        // depth 0 cuts back to the root. This relies on a line being at most one level deeper than
        // the element written before it.
        parents.resize ((size_t) line.depth + 1);
        auto* parent = parents.back();

        // Children of a panel live in its "controls" element.
        if (parent != root.get())
        {
            auto* controls = parent->getChildByName ("controls");
            parent = controls != nullptr ? controls : parent->createNewChildElement ("controls");
        }

        auto* element = parent->createNewChildElement (line.type);

        for (const auto& key : line.attributes.getAllKeys())
        {
            if (isGeneratorAttribute (key))
                continue;

            auto value = line.attributes[key];

            if (value.startsWithChar ('@'))
            {
                const auto found = palette.find (value.substring (1));
                // Palette names are resolved here to eight digits with alpha. A missing one
                // becomes opaque black, unlike the magenta the painters use for it.
                value = found != palette.end() ? found->second.toDisplayString (true) : juce::String ("FF000000");
            }
            else if (isGeometric (key))
            {
                value = scaled (value, scale);
            }

            setPathAttribute (*element, juce::StringArray::fromTokens (key, ".", ""), value);
        }

        // A panel without its own bkgCol gets exactly one of the two: the name of its painted
        // image, or a plain colour from its fill, else from the palette's panel entry. The fill
        // was held back above as a generator attribute, so this is where it takes effect.
        if (line.type == "Panel" && ! line.attributes.containsKey ("bkgCol"))
        {
            if (hasBackgroundImage (description, line))
                element->setAttribute ("background", backgroundEntryOf (line.attributes["name"]));
            else
                element->setAttribute ("bkgCol", colourOf (palette, line.attributes["fill"], colourOf (palette, "panel"))
                                                     .toDisplayString (true));
        }

        parents.push_back (element);
    }

    return root;
}

juce::Rectangle<int> boundsOf (const Description::Line& line, const Layout& layout)
{
    const auto& a = line.attributes;
    juce::Rectangle<int> area (a["x"].getIntValue(), a["y"].getIntValue(), a["w"].getIntValue(), a["h"].getIntValue());

    // An element without a full size takes that of the strip it shows. Both sides are replaced, so
    // a lone "w" without "h" is dropped in favour of the strip's width.
    if (area.isEmpty())
        if (const auto* strip = layout.findStrip (a["img"]))
            area.setSize (strip->frameWidth, strip->frameHeight);

    return area;
}

juce::Font labelFont()
{
    // labelBoundsOf measures with this font and paintBackground draws with it. Both must use the
    // same one, or labels would be cut or sit off centre.
    return EmbeddedFonts::defaultFont().withHeight (11.0f).boldened();
}

juce::Rectangle<int> labelBoundsOf (const Description::Line& line, const Layout& layout)
{
    const auto text = line.attributes["label"];

    if (text.isEmpty())
        return {};

    const auto area = boundsOf (line, layout);
    // The label may be wider than its element; it is centred under it with a gap of one pixel.
    // Text 30.4 wide gives 31 + 2 = 33, and under a centre of 50 it starts at 50 - 16 = 34. The 2
    // spare pixels keep rounding from cutting the last letter, as Painter::text trims at the
    // width.
    const auto width = (int) std::ceil (labelFont().getStringWidthFloat (text)) + 2;
    return { area.getCentreX() - width / 2, area.getBottom() + 1, width, 13 };
}

std::vector<std::pair<juce::String, juce::String>> textColourPairs()
{
    // Names of palette entries, the ink first and the ground it lies on second, as the painters
    // combine them: title on the section bar, keyText on a key, litText on a lit one. The label
    // ink is listed on two grounds, panel and back.
    return { { "text", "back" },        { "label", "panel" }, { "title", "section" }, { "digit", "well" },
             { "keyText", "key" },      { "litText", "lit" }, { "label", "back" },    { "coverText", "cover" },
           };
}

double contrastRatio (juce::Colour a, juce::Colour b)
{
    // The toolkit's measure, so that skins and theme are held to one rule.
    return ColourContrast::ratio (a, b);
}

namespace
{
juce::Font glyphFont (float height)
{
    return EmbeddedFonts::defaultFont().withHeight (height).boldened();
}

/** Draws a frame's or a panel's body straight on g, and its marks through
    caption, text and glyph: drawn unless left out, and noted where a list
    is given, each with the box its pixels fall in. */
class Painter
{
public:
    Painter (juce::Graphics& graphics, MarkDrawing drawing, Marks* notes)
        : g (graphics), drawsMarks (drawing == MarkDrawing::withMarks), noted (notes)
    {
    }

    // Open for bodies, which are drawn whatever the mark setting. Anything that should vanish
    // without marks, or be listed, has to go through caption, text or glyph instead.
    juce::Graphics& g;

    /** A text of the height, squeezed rather than cut where it is wide. */
    void caption (const juce::String& text, juce::Rectangle<float> area, juce::Colour ink, float height,
                  juce::Justification justification = juce::Justification::centred, bool inactive = false)
    {
        const auto font = glyphFont (height);
        // The fitted drawing takes whole pixels, so the arrangement is laid out in the same
        // rounded box and with the same limits of one line and 0.8 squeeze. Otherwise the noted
        // box would not match the drawn text.
        const auto box = area.toNearestInt();
        juce::GlyphArrangement arrangement;
        arrangement.addFittedText (font, text, (float) box.getX(), (float) box.getY(), (float) box.getWidth(),
                                   (float) box.getHeight(), justification, 1, 0.8f);
        note (Mark::Kind::text, text, ink, arrangement.getBoundingBox (0, -1, true), inactive);

        if (drawsMarks)
        {
            g.setColour (ink);
            g.setFont (font);
            g.drawFittedText (text, box, justification, 1, 0.8f);
        }
    }

    /** A text in the font, on one line, cut where it is wider than the area. */
    void text (const juce::String& text, juce::Rectangle<float> area, juce::Colour ink, const juce::Font& font,
               juce::Justification justification = juce::Justification::centred)
    {
        juce::GlyphArrangement arrangement;
        // Laid out at the origin first and then moved into the area, cut without dots just as the
        // drawText call below does it.
        arrangement.addCurtailedLineOfText (font, text, 0.0f, 0.0f, area.getWidth(), false);
        arrangement.justifyGlyphs (0, arrangement.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(),
                                   area.getHeight(), justification);
        note (Mark::Kind::text, text, ink, arrangement.getBoundingBox (0, -1, true), false);

        if (drawsMarks)
        {
            g.setColour (ink);
            g.setFont (font);
            g.drawText (text, area, justification, false);
        }
    }

    /** A shape in one colour, all of it inside box: a glyph, or a text
        drawn as shapes. */
    void glyph (const juce::String& name, juce::Colour ink, juce::Rectangle<float> box,
                const std::function<void (juce::Graphics&)>& draw, Mark::Kind kind = Mark::Kind::glyph)
    {
        // The ink is set before draw runs, so the function passed in need not choose a colour. It
        // is called before this method returns and not kept, which lets callers capture their
        // locals by reference.
        note (kind, name, ink, box, false);

        if (drawsMarks)
        {
            g.setColour (ink);
            draw (g);
        }
    }

private:
    void note (Mark::Kind kind, const juce::String& what, juce::Colour ink, juce::Rectangle<float> box, bool inactive)
    {
        // Antialiasing reaches a pixel beyond the outline.
        if (noted != nullptr && what.trim().isNotEmpty() && ! box.isEmpty())
            noted->push_back ({ kind, what, ink, box.expanded (1.0f), inactive });
    }

    bool drawsMarks = true;
    // Not owned; the list must outlive the painter.
    Marks* noted = nullptr;
};

/** One frame: its area in the strip, its index and the strip's count;
    proportion runs 0..1 over the frames. */
struct Frame
{
    juce::Rectangle<float> area;
    int index = 0, count = 1;

    // Of 5 frames, index 1 gives 1 / 4 = 0.25 and the last gives 1. A single frame counts as full,
    // which also avoids dividing by zero.
    float proportion() const { return count > 1 ? (float) index / (float) (count - 1) : 1.0f; }
};

void drawText (Painter& p, const juce::String& text, juce::Rectangle<float> area, juce::Colour colour)
{
    // The letters take four fifths of the area's height, so 20 pixels give a text of 16; one that
    // is too wide is cut, not squeezed.
    p.text (text, area, colour, glyphFont (area.getHeight() * 0.8f));
}

/** A caption of a lone plus or minus, drawn as bars of whole pixels in the
    middle of the area: a font's minus at a small key's size is a smear of
    two grey pixels. */
void drawSign (Painter& p, const juce::String& sign, juce::Rectangle<float> area, juce::Colour ink)
{
    // Both sizes are doubled whole numbers, hence even, so the two bars share a centre and their
    // edges fall on whole pixels. A shorter side of 14 gives round(3.5) = 4, a length of 8 and a
    // thickness of 2.
    const auto length = 2.0f * std::round (juce::jmin (area.getWidth(), area.getHeight()) * 0.25f);
    const auto thickness = 2.0f * juce::jmax (1.0f, std::round (length / 8.0f));
    const juce::Rectangle<float> across (std::round (area.getCentreX() - length * 0.5f),
                                         std::round (area.getCentreY() - thickness * 0.5f), length, thickness);
    const auto upright = across.withSizeKeepingCentre (thickness, length);
    p.glyph (
        sign, ink, sign == "+" ? across.getUnion (upright) : across,
        [&] (juce::Graphics& g)
        {
            g.fillRect (across);

            if (sign == "+")
                g.fillRect (upright);
        },
        Mark::Kind::text);
}

bool isSign (const juce::String& caption)
{
    return caption == "-" || caption == "+";
}

/** The bounds of a line stroked at the thickness. */
juce::Rectangle<float> lineBounds (juce::Line<float> line, float thickness)
{
    // The expansion also gives a level or upright line a box with some area; without it the box
    // would be empty and the mark dropped.
    return juce::Rectangle<float> (line.getStart(), line.getEnd()).expanded (thickness * 0.5f);
}

// A knob turning through 270 degrees, the arc of its value in the accent
// colour, which stands out of the panel where the lit one does not.
void drawKnob (Painter& p, const Frame& frame, const Palette& palette)
{
    auto& g = p.g;
    // The margin has to hold the value arc, which reaches 3.5 beyond the body: 2.5 out plus half
    // of its stroke. 12 percent is enough from a frame width of 30, where it gives 3.6.
    const auto body = frame.area.reduced (frame.area.getWidth() * 0.12f);
    const auto centre = body.getCentre();
    const auto radius = body.getWidth() * 0.5f;
    const auto start = -0.75f * juce::MathConstants<float>::pi;
    // Angles run clockwise from straight up, from -135 to +135 degrees, so the middle of the
    // travel points up.
    const auto angle = juce::MathConstants<float>::pi * (-0.75f + 1.5f * frame.proportion());

    juce::Path track;
    track.addCentredArc (centre.x, centre.y, radius + 2.5f, radius + 2.5f, 0.0f, start, angle, true);

    const auto strokeTrack = [&track] (juce::Graphics& graphics)
    { graphics.strokePath (track, juce::PathStrokeType (2.0f)); };

    // Near the start of its travel the arc is a sliver of the value, shorter
    // than a stroke is wide: the pointer shows the value there.
    if ((angle - start) * (radius + 2.5f) >= 4.0f)
    {
        p.glyph ("value arc", colourOf (palette, "accent"), track.getBounds().expanded (1.0f), strokeTrack);
    }
    else if (angle > start)
    {
        g.setColour (colourOf (palette, "accent"));
        strokeTrack (g);
    }

    g.setColour (colourOf (palette, "frame"));
    g.fillEllipse (body);
    g.setColour (colourOf (palette, "panel"));
    g.fillEllipse (body.reduced (2.0f));
    // Sine for x and minus cosine for y, because y grows downwards. The pointer runs from a
    // quarter of the radius to 3 short of the rim, and is drawn last so that the body does not
    // cover it.
    const juce::Line<float> pointer (
        centre.x + std::sin (angle) * radius * 0.25f, centre.y - std::cos (angle) * radius * 0.25f,
        centre.x + std::sin (angle) * (radius - 3.0f), centre.y - std::cos (angle) * (radius - 3.0f));
    p.glyph ("pointer", colourOf (palette, "text"), lineBounds (pointer, 2.5f),
             [&pointer] (juce::Graphics& graphics) { graphics.drawLine (pointer, 2.5f); });
}

/** The looks of a key frame: lit, ringed as selected, pressed, greyed. */
struct KeyLook
{
    bool lit = false, selected = false, down = false, dim = false;

    // Read from the ends of the word, so looks combine: "ondown" is lit and pressed. Lit, selected
    // and dim exclude each other, as they are told apart by how the word starts. A word that
    // matches none is a key at rest.
    explicit KeyLook (const juce::String& look)
        : lit (look.startsWith ("on")), selected (look.startsWith ("sel")), down (look.endsWith ("down")),
          dim (look.startsWith ("dim"))
    {
    }
};

void drawKey (Painter& p, const Strip& strip, const Frame& frame, const Palette& palette)
{
    auto& g = p.g;
    // A frame beyond the list reads an empty look, which draws a key at rest.
    const KeyLook look (strip.looks[frame.index]);
    auto face = frame.area.reduced (1.0f);
    auto fill = look.lit ? colourOf (palette, "lit") : colourOf (palette, "key");
    auto ink = look.lit ? colourOf (palette, "litText") : colourOf (palette, "keyText");

    // Moves the ink 60 percent of the way to the fill. This comes before a pressed key is
    // darkened, so the mix uses the resting fill.
    if (look.dim)
        ink = ink.interpolatedWith (fill, 0.6f);

    if (look.down)
    {
        fill = fill.darker (0.25f);
        // Moves the top edge down by one pixel while the bottom stays where it was, so the key
        // seems to sink within its rim.
        face = face.translated (0.0f, 1.0f).withTrimmedBottom (1.0f);
    }

    const auto corner = juce::jmin (4.0f, face.getHeight() * 0.25f);

    // With this rim the ink colour rings the key up to the frame's edge, and so dims along with
    // the caption. The other rim is drawn half a pixel further in.
    if (strip.rim == "ink")
    {
        g.setColour (ink);
        g.fillRoundedRectangle (frame.area, corner + 1.0f);
        g.setColour (fill);
        g.fillRoundedRectangle (face, corner);
    }
    else
    {
        g.setColour (colourOf (palette, "frame"));
        g.fillRoundedRectangle (frame.area.reduced (0.5f), corner + 0.5f);
        g.setColour (fill);
        g.fillRoundedRectangle (face.reduced (0.5f), corner);
    }

    if (look.selected)
    {
        g.setColour (colourOf (palette, "accent"));
        g.drawRoundedRectangle (face.reduced (1.5f), corner, 2.0f);
    }

    // A face of 18 gives a height of 9; faces of 22 and more stop at 13.
    const auto height = juce::jlimit (8.0f, 13.0f, face.getHeight() - 9.0f);
    // Without glyphs the one text serves all frames, and the frames differ just in their looks.
    const auto caption = strip.glyphs.isEmpty() ? strip.text : strip.glyphs[frame.index];

    if (isSign (caption))
        drawSign (p, caption, face, ink);
    else
        p.caption (caption, face.reduced (3.0f, 0.0f), ink, height, juce::Justification::centred, look.dim);
}

/** Captioned segments side by side, the frame's own lit. */
void drawSegments (Painter& p, const Strip& strip, const Frame& frame, const Palette& palette)
{
    auto& g = p.g;
    // The frame count doubles as the number of segments: frame 1 of 3 shows three segments with
    // the middle one lit.
    const auto segments = juce::jmax (1, frame.count);
    const auto width = frame.area.getWidth() / (float) segments;
    auto height = juce::jlimit (8.0f, 12.0f, frame.area.getHeight() - 10.0f);

    // One size for all captions, the largest at which the widest fits.
    for (const auto& caption : strip.glyphs)
        while (height > 7.0f && glyphFont (height).getStringWidthFloat (caption) > width - 6.0f)
            height -= 0.5f;

    g.setColour (colourOf (palette, "frame"));
    g.fillRoundedRectangle (frame.area.reduced (0.5f), 4.0f);

    for (int segment = 0; segment < segments; ++segment)
    {
        const juce::Rectangle<float> cell (frame.area.getX() + width * (float) segment, frame.area.getY(), width,
                                           frame.area.getHeight());
        const auto lit = segment == frame.index;
        g.setColour (lit ? colourOf (palette, "lit") : colourOf (palette, "key"));
        g.fillRoundedRectangle (cell.reduced (1.5f), 3.0f);
        p.caption (strip.glyphs[segment], cell.reduced (3.0f, 0.0f),
                   lit ? colourOf (palette, "litText") : colourOf (palette, "keyText"), height);
    }
}

/** The numbers of the 16 steps the frame shows, one over each step key. */
void drawStepNumbers (Painter& p, const Frame& frame, const Palette& palette)
{
    const auto width = frame.area.getWidth() / 16.0f;

    for (int step = 0; step < 16; ++step)
        p.caption (juce::String (frame.index * 16 + step + 1),
                   { frame.area.getX() + width * (float) step, frame.area.getY(), width, frame.area.getHeight() },
                   colourOf (palette, "label"), juce::jmin (11.0f, frame.area.getHeight() - 2.0f));
}

/** The face of the closed calibration cover, slid up by the frame's share
    of its height: frame 0 closed, the last frame open. */
void drawCover (Painter& p, const Strip& strip, const Frame& frame, const Palette& palette)
{
    auto& g = p.g;
    const auto lift = frame.area.getHeight() * frame.proportion();
    // The raised face reaches over the frame above it in the strip; the clip set in paintStrip
    // keeps it inside its own frame.
    const auto face = frame.area.translated (0.0f, -lift);
    g.setColour (colourOf (palette, "cover"));
    g.fillRoundedRectangle (face, 4.0f);
    g.setColour (colourOf (palette, "coverText").withAlpha (0.25f));

    for (auto x = face.getX() + 10.0f; x < face.getRight() - 10.0f; x += 8.0f)
        g.drawLine (x, face.getBottom() - 14.0f, x + 6.0f, face.getBottom() - 6.0f, 1.5f);

    // The caption keeps to the upper 70 percent, to leave the lower edge to the hatching.
    p.caption (strip.text, face.withTrimmedBottom (face.getHeight() * 0.3f), colourOf (palette, "coverText"), 15.0f);
}

bool drawProductFrame (Painter& p, const Strip& strip, const Frame& frame, const Palette& palette)
{
    if (strip.kind == "key")
        drawKey (p, strip, frame, palette);
    else if (strip.kind == "segments")
        drawSegments (p, strip, frame, palette);
    else if (strip.kind == "steps")
        drawStepNumbers (p, frame, palette);
    else if (strip.kind == "cover")
        drawCover (p, strip, frame, palette);
    else
        return false;

    // The result tells drawFrame whether the kind was known, so a new kind needs a branch here or
    // there.
    return true;
}

void drawFrame (Painter& p, const Strip& strip, const Frame& frame, const Palette& palette)
{
    auto& g = p.g;
    const auto& area = frame.area;
    const auto w = area.getWidth(), h = area.getHeight();
    const auto colour = [&palette] (const char* name) { return colourOf (palette, name); };

    if (strip.kind == "settings")
    {
        // The box spans the three bars: they start at 0.22, 0.47 and 0.72 of the height and the
        // last is 0.1 high, ending at 0.82, which is 0.22 + 0.6.
        const juce::Rectangle<float> bars (area.getX() + w * 0.15f, area.getY() + h * 0.22f, w * 0.7f, h * 0.6f);
        p.glyph ("menu bars", frame.index == 0 ? colour ("text") : colour ("accent"), bars,
                 [&] (juce::Graphics& graphics)
                 {
                     for (int bar = 0; bar < 3; ++bar)
                         graphics.fillRoundedRectangle (area.getX() + w * 0.15f,
                                                        area.getY() + h * (0.22f + 0.25f * (float) bar), w * 0.7f,
                                                        h * 0.1f, h * 0.05f);
                 });
    }
    else if (strip.kind == "led")
    {
        g.setColour (frame.index == 0 ? colour ("unlit")
                                      : colourOf (palette, strip.tint.isEmpty() ? "lit" : strip.tint.toRawUTF8()));
        g.fillEllipse (area.reduced (2.0f));
        g.setColour (colour ("frame"));
        g.drawEllipse (area.reduced (2.0f), 1.0f);
    }
    else if (strip.kind == "meter")
    {
        g.setColour (colour ("unlit"));
        g.fillRect (area.reduced (1.0f));
        g.setColour (colour ("lit"));
        // With a width of 102 and 11 frames, frame 5 fills 100 * 0.5 = 50 pixels.
        g.fillRect (area.reduced (1.0f).withWidth ((w - 2.0f) * frame.proportion()));
    }
    else if (strip.kind == "knob")
    {
        drawKnob (p, frame, palette);
    }
    else if (strip.kind == "thumb")
    {
        g.setColour (colour ("frame"));
        g.fillRoundedRectangle (area.reduced (1.0f), 3.0f);
        const auto line = area.withSizeKeepingCentre (w - 6.0f, 2.0f);
        p.glyph ("grip", colour ("accent"), line, [line] (juce::Graphics& graphics) { graphics.fillRect (line); });
    }
    else if (strip.kind == "button") // off, off pressed, on, on pressed
    {
        // Indices 2 and 3 are on; the odd ones are pressed and get the thicker outline.
        const auto on = frame.index >= 2;
        g.setColour (on ? colour ("lit") : colour ("unlit"));
        g.fillRoundedRectangle (area.reduced (1.0f), 4.0f);
        g.setColour (colour ("frame"));
        g.drawRoundedRectangle (area.reduced (1.0f), 4.0f, frame.index % 2 == 1 ? 2.0f : 1.0f);
        drawText (p, on ? "ON" : "OFF", area.reduced (2.0f), on ? colour ("litText") : colour ("text"));
    }
    else if (strip.kind == "switch") // a lever pointing left, up or right
    {
        const auto centre = area.getCentre();
        // From -90 to +90 degrees: three frames point left, up and right, while two would point
        // left and right.
        const auto angle = juce::MathConstants<float>::pi * (-0.5f + frame.proportion());
        const auto radius = juce::jmin (w, h) * 0.5f - 2.0f;
        g.setColour (colour ("frame"));
        g.fillEllipse (area.withSizeKeepingCentre (radius * 1.2f, radius * 1.2f));
        const juce::Line<float> lever (centre.x, centre.y, centre.x + std::sin (angle) * radius,
                                       centre.y - std::cos (angle) * radius);
        p.glyph ("lever", colour ("accent"), lineBounds (lever, 3.0f),
                 [lever] (juce::Graphics& graphics) { graphics.drawLine (lever, 3.0f); });
    }
    else if (strip.kind == "fader") // a slot with the cap at the value, bottom up
    {
        const auto capHeight = 8.0f;
        g.setColour (colour ("unlit"));
        g.fillRect (area.withSizeKeepingCentre (3.0f, h - 2.0f));
        g.setColour (colour ("lit"));
        // The cap travels the height less its own, so it stays inside at both ends. At a height of
        // 100 and half way, its top is 8 + 46 = 54 above the bottom, which centres it.
        g.fillRoundedRectangle (area.getX() + 1.0f, area.getBottom() - capHeight - (h - capHeight) * frame.proportion(),
                                w - 2.0f, capHeight, 2.0f);
    }
    else if (strip.kind == "picture")
    {
        g.setColour (colour ("accent"));
        g.fillRoundedRectangle (area, h * 0.3f);
        drawText (p, "V2", area, colour ("panel"));
    }
    else if (strip.kind == "states") // one lit segment per state
    {
        g.setColour (colour ("frame"));
        g.fillRoundedRectangle (area.reduced (1.0f), 3.0f);
        // The margin of 2 on either side comes off first: a width of 64 with 3 states gives cells
        // of 20.
        const auto cell = (w - 4.0f) / (float) frame.count;

        for (int state = 0; state < frame.count; ++state)
        {
            g.setColour (state == frame.index ? colour ("lit") : colour ("unlit"));
            g.fillRect (
                juce::Rectangle<float> (area.getX() + 2.0f + cell * (float) state, area.getY() + 2.0f, cell, h - 4.0f)
                    .reduced (1.0f, 0.0f));
        }
    }
    else if (strip.kind == "rocker") // less pressed, rest, more pressed
    {
        const auto upper = area.withHeight (h * 0.5f).reduced (1.0f);
        const auto lower = upper.translated (0.0f, h * 0.5f);
        g.setColour (frame.index == 2 ? colour ("lit") : colour ("unlit"));
        g.fillRoundedRectangle (upper, 3.0f);
        g.setColour (frame.index == 0 ? colour ("lit") : colour ("unlit"));
        g.fillRoundedRectangle (lower, 3.0f);
        drawSign (p, "+", upper, colour ("text"));
        drawSign (p, "-", lower, colour ("text"));
    }
    else if (strip.kind == "channel") // disabled, all, then channels 1 to 16
    {
        g.setColour (colour ("frame"));
        g.fillRoundedRectangle (area.reduced (1.0f), 3.0f);
        // Index 2 is channel 1 and index 17 is channel 16. The blank text of index 0 leaves no
        // mark.
        const auto text = frame.index == 0   ? juce::String()
                          : frame.index == 1 ? juce::String ("ALL")
                                             : juce::String (frame.index - 1);
        drawText (p, text, area.reduced (2.0f), colour ("digit"));
    }
    else if (strip.kind == "glyphs")
    {
        const auto ink = colourOf (palette, strip.tint.isEmpty() ? "digit" : strip.tint.toRawUTF8());

        // A given size is kept and a wide glyph squeezed; without one the height follows the frame
        // and a wide glyph is cut.
        if (strip.textHeight > 0.0f)
            p.caption (strip.glyphs[frame.index], area, ink, strip.textHeight);
        else
            drawText (p, strip.glyphs[frame.index], area, ink);
    }
    else if (strip.kind == "font") // the upper half as is, the lower half inverted
    {
        const auto glyphs = frame.count / 2;
        const auto inverted = frame.index >= glyphs;

        if (inverted)
        {
            g.setColour (colour ("digit"));
            g.fillRect (area);
        }

        // Characters run from the space upwards and start over for the inverted half: with 128
        // frames, index 65 is 65 % 64 = 1, an inverted "!". The lower bound of 1 keeps a strip of
        // one frame from taking a remainder by zero.
        drawText (p, juce::String::charToString ((juce::juce_wchar) (' ' + frame.index % juce::jmax (1, glyphs))), area,
                  inverted ? colour ("panel") : colour ("digit"));
    }
    else if (! drawProductFrame (p, strip, frame, palette))
    {
        // A kind no branch knows is filled with magenta, to be noticed in the image.
        g.setColour (juce::Colours::magenta);
        g.fillRect (area);
    }
}

/** Draws every frame of the strip into its image, noting each frame's
    marks where asked. */
juce::Image paintStrip (const Strip& strip, const Palette& palette, int scale, MarkDrawing drawing,
                        std::vector<Marks>* described)
{
    const auto frames = frameCountOf (strip.entryName);
    // Frames are stacked from top to bottom on a cleared, transparent image. The transform below
    // lets the painters work in unscaled units at any scale, so marks come out unscaled too.
    juce::Image image (juce::Image::ARGB, strip.frameWidth * scale, strip.frameHeight * frames * scale, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) scale));

    for (int index = 0; index < frames; ++index)
    {
        // Restores the clip after each frame. Clips intersect, so without this the second frame
        // would be left with nothing to draw on.
        juce::Graphics::ScopedSaveState state (g);
        const Frame frame {
            juce::Rectangle<int> (0, strip.frameHeight * index, strip.frameWidth, strip.frameHeight).toFloat(), index,
            frames
        };
        g.reduceClipRegion (frame.area.toNearestInt());
        Marks marks;
        Painter painter (g, drawing, &marks);
        drawFrame (painter, strip, frame, palette);

        if (described != nullptr)
        {
            // In the frame's own coordinates, clipped to it as the drawing is.
            for (auto& mark : marks)
                mark.box = mark.box.getIntersection (frame.area).translated (0.0f, -frame.area.getY());

            described->push_back (std::move (marks));
        }
    }

    return image;
}

juce::Image paintBackground (const Description& description, size_t panelIndex, const Layout& layout,
                             const Palette& palette, int scale, MarkDrawing drawing, Marks* described)
{
    const auto& panel = description.lines[panelIndex];
    const auto& a = panel.attributes;
    const auto width = a["w"].getIntValue(), height = a["h"].getIntValue();
    // At least one pixel either way, so that a panel without a size still gives a valid image.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, width * scale), juce::jmax (1, height * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) scale));
    Painter p (g, drawing, described);

    const juce::Rectangle<float> area (0.0f, 0.0f, (float) width, (float) height);
    const auto radius = a["radius"].getFloatValue();
    g.setColour (colourOf (palette, a["fill"], colourOf (palette, "panel")));
    g.fillRoundedRectangle (area, radius);

    if (const auto outline = colourOf (palette, a["outline"], juce::Colours::transparentBlack); ! outline.isTransparent())
    {
        g.setColour (outline);
        // Half a pixel inwards puts the one pixel stroke on whole pixels inside the edge.
        g.drawRoundedRectangle (area.reduced (0.5f), radius, 1.0f);
    }

    if (const auto title = a["title"]; title.isNotEmpty())
    {
        // The bar is 16 high after the margin, and its corners are one less than the panel's, to
        // follow them from inside.
        const auto bar = area.withHeight (18.0f).reduced (1.0f, 1.0f);
        g.setColour (colourOf (palette, "section"));
        g.fillRoundedRectangle (bar, juce::jmax (0.0f, radius - 1.0f));
        p.caption (title, bar.withTrimmedLeft (8.0f), colourOf (palette, "title"), 12.0f,
                   juce::Justification::centredLeft);
    }

    // Children are painted in the order of their lines, so a box must stand before the text that
    // lies on it. Their positions count from the panel's corner, which is the image's origin.
    for (auto index = panelIndex + 1; index < description.lines.size(); ++index)
    {
        const auto& child = description.lines[index];

        if (child.depth <= panel.depth)
            break;

        // Deeper lines belong to a nested element and have positions relative to that one.
        if (child.depth != panel.depth + 1)
            continue;

        const auto& c = child.attributes;
        const auto bounds = boundsOf (child, layout).toFloat();

        if (child.type == "Box")
        {
            g.setColour (colourOf (palette, c["fill"], colourOf (palette, "well")));
            g.fillRoundedRectangle (bounds, c.containsKey ("radius") ? c["radius"].getFloatValue() : 3.0f);

            if (const auto outline = colourOf (palette, c["outline"], juce::Colours::transparentBlack);
                ! outline.isTransparent())
            {
                g.setColour (outline);
                g.drawRoundedRectangle (bounds.reduced (0.5f), 3.0f, 1.0f);
            }
        }
        else if (child.type == "Text")
        {
            const auto justification = c["just"] == "left"    ? juce::Justification::centredLeft
                                       : c["just"] == "right" ? juce::Justification::centredRight
                                                              : juce::Justification::centred;
            p.caption (c["text"], bounds, colourOf (palette, c["col"], colourOf (palette, "label")),
                       c.containsKey ("size") ? c["size"].getFloatValue() : 11.0f, justification);
        }

        // The well is the sunken ground behind a child that is itself an XML element. It reaches
        // one pixel below the bounds, just to where the label begins, so the two do not overlap.
        if (c["well"] == "1")
        {
            g.setColour (colourOf (palette, "well"));
            g.fillRoundedRectangle (bounds.expanded (3.0f, 1.0f), 3.0f);
        }

        if (const auto label = labelBoundsOf (child, layout); ! label.isEmpty())
            p.text (c["label"], label.toFloat(), colourOf (palette, c["labelCol"], colourOf (palette, "label")),
                    labelFont());
    }

    return image;
}
} // namespace

juce::Image drawStrip (const Strip& strip, const Palette& palette, int scale, MarkDrawing marks)
{
    return paintStrip (strip, palette, scale, marks, nullptr);
}

std::vector<Marks> describeStrip (const Strip& strip, const Palette& palette)
{
    std::vector<Marks> described;
    // The image is painted in full and dropped: running the same code as drawStrip is what makes
    // the marks agree with the picture. Scale 1 is enough, since the boxes do not depend on it.
    paintStrip (strip, palette, 1, MarkDrawing::withMarks, &described);
    return described;
}

juce::Image drawBackground (const Description& description, size_t panelIndex, const Layout& layout,
                            const Palette& palette, int scale, MarkDrawing marks)
{
    return paintBackground (description, panelIndex, layout, palette, scale, marks, nullptr);
}

Marks describeBackground (const Description& description, size_t panelIndex, const Layout& layout,
                          const Palette& palette)
{
    Marks described;
    // These boxes count from the panel's corner and, unlike those of a strip, are not clipped, so
    // a label that hangs over the edge keeps its full box.
    paintBackground (description, panelIndex, layout, palette, 1, MarkDrawing::withMarks, &described);
    return described;
}
} // namespace SkinLayout
