#include "tools/skingen/SkinLayout.h"

#include "gui/fonts/EmbeddedFonts.h"

namespace SkinLayout
{
namespace
{
juce::StringArray tokenise (const juce::String& line)
{
    juce::StringArray tokens;
    tokens.addTokens (line, " \t", "\"");
    tokens.removeEmptyStrings();
    return tokens;
}

void splitAttribute (const juce::String& token, juce::String& key, juce::String& value)
{
    key = token.upToFirstOccurrenceOf ("=", false, false);
    value = token.fromFirstOccurrenceOf ("=", false, false).unquoted();
}

int depthOf (const juce::String& line)
{
    int spaces = 0;

    while (spaces < line.length() && line[spaces] == ' ')
        ++spaces;

    return spaces / 2;
}
/** Sets the last item of the path as an attribute of the children the
    items before it name, made where missing. Items of a "|" list each go
    to a last child of their own, the first existing one reused. */
void setPathAttribute (juce::XmlElement& element, const juce::StringArray& path, const juce::String& value)
{
    if (path.size() == 1)
    {
        element.setAttribute (path[0], value);
        return;
    }

    auto* parent = &element;

    for (int depth = 0; depth < path.size() - 2; ++depth)
    {
        auto* child = parent->getChildByName (path[depth]);
        parent = child != nullptr ? child : parent->createNewChildElement (path[depth]);
    }

    const auto& childName = path[path.size() - 2];
    const auto items = path.size() > 2 ? juce::StringArray::fromTokens (value, "|", "") : juce::StringArray (value);
    auto* child = parent->getChildByName (childName);

    for (const auto& item : items)
    {
        if (child == nullptr)
            child = parent->createNewChildElement (childName);

        child->setAttribute (path[path.size() - 1], item);
        child = child->getNextElementWithTagName (childName);
    }
}
} // namespace

int frameCountOf (const juce::String& entryName)
{
    const auto base = entryName.upToLastOccurrenceOf (".", false, false);
    const auto count = base.fromLastOccurrenceOf ("_", false, false).getIntValue();
    return juce::jmax (1, count);
}

juce::Result parse (const juce::String& text, Layout& layout)
{
    Description* current = nullptr;
    int lineNumber = 0;

    for (const auto& rawLine : juce::StringArray::fromLines (text))
    {
        ++lineNumber;
        const auto trimmed = rawLine.trim();

        if (trimmed.isEmpty() || trimmed.startsWithChar ('#'))
            continue;

        const auto tokens = tokenise (trimmed);
        const auto keyword = tokens[0];
        const auto fail = [lineNumber] (const juce::String& why)
        { return juce::Result::fail ("line " + juce::String (lineNumber) + ": " + why); };

        juce::StringPairArray attributes;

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
            std::map<juce::String, juce::Colour> colours;

            for (const auto& key : attributes.getAllKeys())
                colours[key] = juce::Colour (attributes[key].getHexValue32());

            layout.palettes.emplace_back (tokens[1], colours);
        }
        else if (keyword == "strip")
        {
            layout.strips.push_back ({ tokens[1], attributes["kind"], attributes["w"].getIntValue(),
                                       attributes["h"].getIntValue(),
                                       juce::StringArray::fromTokens (attributes["glyphs"], "|", "") });
        }
        else if (keyword == "font")
        {
            layout.fonts.push_back ({ tokens[1], attributes["source"] });
        }
        else if (keyword == "skin")
        {
            layout.descriptions.push_back (
                { tokens[1], attributes["width"].getIntValue(), attributes["height"].getIntValue(), {} });
            current = &layout.descriptions.back();
        }
        else
        {
            if (current == nullptr)
                return fail ("an element before any \"skin\" line");

            attributes.set ("name", tokens[1]);
            current->lines.push_back ({ depthOf (rawLine), keyword, attributes });
        }
    }

    return juce::Result::ok();
}

std::unique_ptr<juce::XmlElement> toXml (const Description& description,
                                         const std::map<juce::String, juce::Colour>& palette)
{
    auto root = std::make_unique<juce::XmlElement> ("PluginEditor");
    root->setAttribute ("gui_ver", "10021");

    std::vector<juce::XmlElement*> parents { root.get() };

    for (const auto& line : description.lines)
    {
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
            auto value = line.attributes[key];

            if (value.startsWithChar ('@'))
            {
                const auto found = palette.find (value.substring (1));
                value = found != palette.end() ? found->second.toDisplayString (true) : juce::String ("FF000000");
            }

            setPathAttribute (*element, juce::StringArray::fromTokens (key, ".", ""), value);
        }

        parents.push_back (element);
    }

    return root;
}

namespace
{
using Palette = std::map<juce::String, juce::Colour>;

juce::Colour colourOf (const Palette& palette, const char* name)
{
    const auto found = palette.find (name);
    return found != palette.end() ? found->second : juce::Colours::magenta;
}

juce::Font glyphFont (float height)
{
    return EmbeddedFonts::defaultFont().withHeight (height).boldened();
}

/** One frame: its area in the strip, its index and the strip's count;
    proportion runs 0..1 over the frames. */
struct Frame
{
    juce::Rectangle<float> area;
    int index = 0, count = 1;

    float proportion() const { return count > 1 ? (float) index / (float) (count - 1) : 1.0f; }
};

void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Colour colour)
{
    g.setColour (colour);
    g.setFont (glyphFont (area.getHeight() * 0.8f));
    g.drawText (text, area, juce::Justification::centred, false);
}

// A knob turning through 270 degrees, its pointer lit.
void drawKnob (juce::Graphics& g, const Frame& frame, const Palette& palette)
{
    const auto body = frame.area.reduced (frame.area.getWidth() * 0.12f);
    const auto centre = body.getCentre();
    const auto radius = body.getWidth() * 0.5f;
    const auto angle = juce::MathConstants<float>::pi * (-0.75f + 1.5f * frame.proportion());

    juce::Path track;
    track.addCentredArc (centre.x, centre.y, radius + 2.5f, radius + 2.5f, 0.0f,
                         -0.75f * juce::MathConstants<float>::pi, angle, true);
    g.setColour (colourOf (palette, "lit"));
    g.strokePath (track, juce::PathStrokeType (2.0f));
    g.setColour (colourOf (palette, "frame"));
    g.fillEllipse (body);
    g.setColour (colourOf (palette, "panel"));
    g.fillEllipse (body.reduced (2.0f));
    g.setColour (colourOf (palette, "text"));
    g.drawLine (centre.x + std::sin (angle) * radius * 0.25f, centre.y - std::cos (angle) * radius * 0.25f,
                centre.x + std::sin (angle) * (radius - 3.0f), centre.y - std::cos (angle) * (radius - 3.0f), 2.5f);
}

void drawFrame (juce::Graphics& g, const Strip& strip, const Frame& frame, const Palette& palette)
{
    const auto& area = frame.area;
    const auto w = area.getWidth(), h = area.getHeight();
    const auto colour = [&palette] (const char* name) { return colourOf (palette, name); };

    if (strip.kind == "settings")
    {
        g.setColour (frame.index == 0 ? colour ("text") : colour ("accent"));

        for (int bar = 0; bar < 3; ++bar)
            g.fillRoundedRectangle (area.getX() + w * 0.15f, area.getY() + h * (0.22f + 0.25f * (float) bar), w * 0.7f,
                                    h * 0.1f, h * 0.05f);
    }
    else if (strip.kind == "led")
    {
        g.setColour (frame.index == 0 ? colour ("unlit") : colour ("lit"));
        g.fillEllipse (area.reduced (2.0f));
        g.setColour (colour ("frame"));
        g.drawEllipse (area.reduced (2.0f), 1.0f);
    }
    else if (strip.kind == "meter")
    {
        g.setColour (colour ("unlit"));
        g.fillRect (area.reduced (1.0f));
        g.setColour (colour ("lit"));
        g.fillRect (area.reduced (1.0f).withWidth ((w - 2.0f) * frame.proportion()));
    }
    else if (strip.kind == "knob")
    {
        drawKnob (g, frame, palette);
    }
    else if (strip.kind == "thumb")
    {
        g.setColour (colour ("frame"));
        g.fillRoundedRectangle (area.reduced (1.0f), 3.0f);
        g.setColour (colour ("accent"));
        g.fillRect (area.withSizeKeepingCentre (w - 6.0f, 2.0f));
    }
    else if (strip.kind == "button") // off, off pressed, on, on pressed
    {
        const auto on = frame.index >= 2;
        g.setColour (on ? colour ("lit") : colour ("unlit"));
        g.fillRoundedRectangle (area.reduced (1.0f), 4.0f);
        g.setColour (colour ("frame"));
        g.drawRoundedRectangle (area.reduced (1.0f), 4.0f, frame.index % 2 == 1 ? 2.0f : 1.0f);
        drawText (g, on ? "ON" : "OFF", area.reduced (2.0f), on ? colour ("panel") : colour ("text"));
    }
    else if (strip.kind == "switch") // a lever pointing left, up or right
    {
        const auto centre = area.getCentre();
        const auto angle = juce::MathConstants<float>::pi * (-0.5f + frame.proportion());
        const auto radius = juce::jmin (w, h) * 0.5f - 2.0f;
        g.setColour (colour ("frame"));
        g.fillEllipse (area.withSizeKeepingCentre (radius * 1.2f, radius * 1.2f));
        g.setColour (colour ("accent"));
        g.drawLine (centre.x, centre.y, centre.x + std::sin (angle) * radius, centre.y - std::cos (angle) * radius,
                    3.0f);
    }
    else if (strip.kind == "fader") // a slot with the cap at the value, bottom up
    {
        const auto capHeight = 8.0f;
        g.setColour (colour ("unlit"));
        g.fillRect (area.withSizeKeepingCentre (3.0f, h - 2.0f));
        g.setColour (colour ("lit"));
        g.fillRoundedRectangle (area.getX() + 1.0f, area.getBottom() - capHeight - (h - capHeight) * frame.proportion(),
                                w - 2.0f, capHeight, 2.0f);
    }
    else if (strip.kind == "picture")
    {
        g.setColour (colour ("accent"));
        g.fillRoundedRectangle (area, h * 0.3f);
        drawText (g, "V2", area, colour ("panel"));
    }
    else if (strip.kind == "states") // one lit segment per state
    {
        g.setColour (colour ("frame"));
        g.fillRoundedRectangle (area.reduced (1.0f), 3.0f);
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
        drawText (g, "+", upper, colour ("text"));
        drawText (g, "-", lower, colour ("text"));
    }
    else if (strip.kind == "channel") // disabled, all, then channels 1 to 16
    {
        g.setColour (colour ("frame"));
        g.fillRoundedRectangle (area.reduced (1.0f), 3.0f);
        const auto text = frame.index == 0   ? juce::String()
                          : frame.index == 1 ? juce::String ("ALL")
                                             : juce::String (frame.index - 1);
        drawText (g, text, area.reduced (2.0f), colour ("digit"));
    }
    else if (strip.kind == "glyphs")
    {
        drawText (g, strip.glyphs[frame.index], area, colour ("digit"));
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

        drawText (g, juce::String::charToString ((juce::juce_wchar) (' ' + frame.index % juce::jmax (1, glyphs))), area,
                  inverted ? colour ("panel") : colour ("digit"));
    }
    else
    {
        g.setColour (juce::Colours::magenta);
        g.fillRect (area);
    }
}
} // namespace

juce::Image drawStrip (const Strip& strip, const std::map<juce::String, juce::Colour>& palette)
{
    const auto frames = frameCountOf (strip.entryName);
    juce::Image image (juce::Image::ARGB, strip.frameWidth, strip.frameHeight * frames, true);
    juce::Graphics g (image);

    for (int index = 0; index < frames; ++index)
    {
        juce::Graphics::ScopedSaveState state (g);
        const Frame frame {
            juce::Rectangle<int> (0, strip.frameHeight * index, strip.frameWidth, strip.frameHeight).toFloat(), index,
            frames
        };
        g.reduceClipRegion (frame.area.toNearestInt());
        drawFrame (g, strip, frame, palette);
    }

    return image;
}
} // namespace SkinLayout
