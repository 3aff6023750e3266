#include "tools/skingen/SkinLayout.h"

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
            layout.strips.push_back (
                { tokens[1], attributes["kind"], attributes["w"].getIntValue(), attributes["h"].getIntValue() });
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
        juce::XmlElement* font = nullptr;

        for (const auto& key : line.attributes.getAllKeys())
        {
            auto value = line.attributes[key];

            if (value.startsWithChar ('@'))
            {
                const auto found = palette.find (value.substring (1));
                value = found != palette.end() ? found->second.toDisplayString (true) : juce::String ("FF000000");
            }

            if (key.startsWith ("font."))
            {
                if (font == nullptr)
                    font = element->createNewChildElement ("font");

                font->setAttribute (key.fromFirstOccurrenceOf (".", false, false), value);
            }
            else
            {
                element->setAttribute (key, value);
            }
        }

        parents.push_back (element);
    }

    return root;
}

juce::Image drawStrip (const Strip& strip, const std::map<juce::String, juce::Colour>& palette)
{
    const auto colour = [&palette] (const char* name)
    {
        const auto found = palette.find (name);
        return found != palette.end() ? found->second : juce::Colours::magenta;
    };

    const auto frames = frameCountOf (strip.entryName);
    const auto w = (float) strip.frameWidth;
    const auto h = (float) strip.frameHeight;
    juce::Image image (juce::Image::ARGB, strip.frameWidth, strip.frameHeight * frames, true);
    juce::Graphics g (image);

    for (int frame = 0; frame < frames; ++frame)
    {
        const juce::Rectangle<float> area (0.0f, h * (float) frame, w, h);
        const auto proportion = frames > 1 ? (float) frame / (float) (frames - 1) : 1.0f;

        if (strip.kind == "settings")
        {
            g.setColour (frame == 0 ? colour ("text") : colour ("accent"));

            for (int bar = 0; bar < 3; ++bar)
                g.fillRoundedRectangle (area.getX() + w * 0.15f, area.getY() + h * (0.22f + 0.25f * (float) bar),
                                        w * 0.7f, h * 0.1f, h * 0.05f);
        }
        else if (strip.kind == "led")
        {
            g.setColour (frame == 0 ? colour ("unlit") : colour ("lit"));
            g.fillEllipse (area.reduced (2.0f));
            g.setColour (colour ("frame"));
            g.drawEllipse (area.reduced (2.0f), 1.0f);
        }
        else // meter
        {
            g.setColour (colour ("unlit"));
            g.fillRect (area.reduced (1.0f));
            g.setColour (colour ("lit"));
            g.fillRect (area.reduced (1.0f).withWidth ((w - 2.0f) * proportion));
        }
    }

    return image;
}
} // namespace SkinLayout
