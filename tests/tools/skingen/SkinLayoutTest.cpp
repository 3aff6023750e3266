#include "tools/skingen/SkinLayout.h"

#include <gtest/gtest.h>

namespace
{
std::unique_ptr<juce::XmlElement> firstElementOf (const juce::String& layoutText)
{
    SkinLayout::Layout layout;
    const auto parsed = SkinLayout::parse (layoutText, layout);
    EXPECT_TRUE (parsed.wasOk()) << parsed.getErrorMessage();

    if (layout.descriptions.empty())
        return nullptr;

    const std::map<juce::String, juce::Colour> palette { { "text", juce::Colour (0xff123456) } };
    auto root = SkinLayout::toXml (layout.descriptions.front(), palette);
    return std::make_unique<juce::XmlElement> (*root->getFirstChildElement());
}
} // namespace

TEST (SkinLayout, DottedKeysBuildTheChildElementsTheWidgetsRead)
{
    struct Case
    {
        const char* line;
        const char* xml;
    };

    const Case cases[] = {
        { "Label A font.name=x.ttf font.height=22", R"(<Label name="A"><font name="x.ttf" height="22"/></Label>)" },
        { "Rocker B gfx.resource=r.png gfx.framesNum=3",
          R"(<Rocker name="B"><gfx resource="r.png" framesNum="3"/></Rocker>)" },
        { "NoteDisplay C links.link.as=connectedTo links.link.param=\"Play Mode\"",
          R"(<NoteDisplay name="C"><links><link as="connectedTo" param="Play Mode"/></links></NoteDisplay>)" },
        { "NoteDisplay D gfx.notes.resource=n.png gfx.tones.resource=t.png",
          R"(<NoteDisplay name="D"><gfx><notes resource="n.png"/><tones resource="t.png"/></gfx></NoteDisplay>)" },
        { "ImgMixer E parameters.param.name=\"Gain A|Gain B|Gain C\"",
          R"(<ImgMixer name="E"><parameters><param name="Gain A"/><param name="Gain B"/><param name="Gain C"/></parameters></ImgMixer>)" },
        // A one-level key is a plain attribute even with a bar in it; colours fill in.
        { "TextDisplay F text=a|b txtCol=@text", R"(<TextDisplay name="F" text="a|b" txtCol="FF123456"/>)" },
    };

    for (const auto& testCase : cases)
    {
        const auto element = firstElementOf (juce::String ("skin main.nvkgui width=10 height=10\n") + testCase.line);
        ASSERT_NE (element, nullptr) << testCase.line;
        const auto expected = juce::parseXML (testCase.xml);
        ASSERT_NE (expected, nullptr) << testCase.xml;
        EXPECT_TRUE (element->isEquivalentTo (expected.get(), true))
            << testCase.line << "\n"
            << element->toString (juce::XmlElement::TextFormat().singleLine());
    }
}

TEST (SkinLayout, GlyphStripsDrawOneFramePerItemAndLeaveEmptyItemsBlank)
{
    SkinLayout::Layout layout;
    ASSERT_TRUE (SkinLayout::parse ("strip digits_3.png kind=glyphs w=16 h=24 glyphs=\"|8|#\"", layout).wasOk());
    ASSERT_EQ (layout.strips.size(), 1u);
    EXPECT_EQ (layout.strips.front().glyphs, juce::StringArray ({ "", "8", "#" }));

    const std::map<juce::String, juce::Colour> palette { { "digit", juce::Colours::white } };
    const auto image = SkinLayout::drawStrip (layout.strips.front(), palette);
    ASSERT_EQ (image.getHeight(), 3 * 24);

    const auto inkIn = [&image] (int frame)
    {
        int ink = 0;

        for (int y = frame * 24; y < (frame + 1) * 24; ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                ink += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

        return ink;
    };

    EXPECT_EQ (inkIn (0), 0);
    EXPECT_GT (inkIn (1), 10);
    EXPECT_GT (inkIn (2), 10);
}
