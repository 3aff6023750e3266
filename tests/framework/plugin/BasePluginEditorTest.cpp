/*
 * Checks BasePluginEditor inside a PluginAudioProcessor built around a TestPlugin: what it paints,
 * how its display scale travels through a state element, and what becomes of scales that are out
 * of range or not finite. Each fixture holds its own processor and scratch folders, so a scale
 * reaches another editor only through the XML a test hands over. The rendering test also leaves
 * its snapshot in a gallery folder below the working directory.
 */
#include "support/TestPlugin.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
const char* definitions = R"(<PluginParameters application="TestProduct">
  <group name="Editor"><param name="Seq View" index="0" type="enum" enum="Piano Roll;Keyboard" value="Piano Roll"/></group>
</PluginParameters>)";

struct EditorFixture
{
    // The processor is given the address of folders.roots, so folders must stay declared before
    // processor: it is then constructed first and destroyed last.
    EditorFixture() : processor (stereoOutputOnly(), std::make_unique<TestPlugin> (definitions), &folders.roots) {}

    BasePluginEditor& editor() { return *processor.getPlugin().getEditorComponent(); }

    ScratchFolders folders;
    PluginAudioProcessor processor;
};
} // namespace

TEST (BasePluginEditor, RendersHeadlessAndWritesAGalleryImage)
{
    EditorFixture fixture;
    auto& editor = fixture.editor();
    const auto image = editor.createComponentSnapshot (editor.getLocalBounds());

    ASSERT_EQ (image.getWidth(), BasePluginEditor::defaultWidth);
    ASSERT_EQ (image.getHeight(), BasePluginEditor::defaultHeight);

    // The editor shows its background with one line of text in the middle:
    // the product name and version in the label colour, at 28 pixels.
    const auto background = editor.findColour (juce::ResizableWindow::backgroundColourId);
    const auto textColour = editor.findColour (juce::Label::textColourId);
    const juce::String line ("Test Product 2.1.0");
    const juce::Font font (28.0f);

    juce::Rectangle<int> ink;
    bool textColourSeen = false;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            if (pixel == background)
                continue;
            // Grows a bounding box around the pixels that differ from the background; the first
            // one starts it at 1 x 1. Pixels at (10, 5) and (12, 7) would give a box at (10, 5)
            // that is 3 wide and 3 high.
            ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });
            // One exact match is enough, because smoothed glyph edges blend the text colour with
            // the background.
            textColourSeen = textColourSeen || pixel == textColour;
        }

    ASSERT_FALSE (ink.isEmpty()) << "nothing but background";
    EXPECT_TRUE (textColourSeen);
    EXPECT_NEAR (ink.getCentreX(), image.getWidth() / 2, 3);
    EXPECT_NEAR (ink.getCentreY(), image.getHeight() / 2, 4);
    EXPECT_NEAR (ink.getWidth(), font.getStringWidthFloat (line), 4.0f);
    // The upper limit is one line height at 28 pixels, so a second line of text would fail here;
    // the lower one rules out a stray mark.
    EXPECT_LE (ink.getHeight(), (int) std::ceil (font.getHeight()));
    EXPECT_GE (ink.getHeight(), (int) (font.getAscent() * 0.6f));

    const auto gallery = juce::File::getCurrentWorkingDirectory().getChildFile ("gallery");
    gallery.createDirectory();
    juce::FileOutputStream stream (gallery.getChildFile ("BasePluginEditor.png"));
    // A juce::FileOutputStream opens an existing file at its end, so without the rewind and the
    // truncation a second run would append to the old image.
    stream.setPosition (0);
    stream.truncate();
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
}

TEST (BasePluginEditor, StateElementRoundTripsAndOtherElementsAreIgnored)
{
    EditorFixture source;
    source.editor().setDisplayScale (2.5f);
    const auto state = source.editor().createStateXml (false);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getTagName(), "Editor");

    EditorFixture target;
    target.editor().restoreStateXml (state.get());
    EXPECT_FLOAT_EQ (target.editor().getDisplayScale(), 2.5f);

    juce::XmlElement other ("NotTheEditor");
    other.setAttribute ("systemScale", 3.0);
    target.editor().restoreStateXml (&other);
    EXPECT_FLOAT_EQ (target.editor().getDisplayScale(), 2.5f);

    // Out-of-range scales are limited to 1..4.
    juce::XmlElement huge ("editor");
    // 40 comes back as 4, the upper limit. The lower-case tag also shows that the element's name
    // is matched without regard to case.
    huge.setAttribute ("systemScale", 40.0);
    target.editor().restoreStateXml (&huge);
    EXPECT_FLOAT_EQ (target.editor().getDisplayScale(), 4.0f);
}

TEST (BasePluginEditor, ScaleThatIsNotAFiniteNumberReadsAsOne)
{
    // "1e999" reads as infinity; JUCE reads "nan" and "inf" as what they say.
    for (const auto* text : { "nan", "-nan", "inf", "-inf", "1e999", "-1e999" })
    {
        EditorFixture fixture;
        auto& editor = fixture.editor();
        // Starting from 2 makes the expected 1 meaningful: an element that was merely ignored
        // would leave 2.
        editor.setDisplayScale (2.0f);

        juce::XmlElement element ("Editor");
        element.setAttribute ("systemScale", text);
        editor.restoreStateXml (&element);
        EXPECT_FLOAT_EQ (editor.getDisplayScale(), 1.0f) << text;

        // The host's window keeps the editor's own size instead of 0 x 0.
        std::unique_ptr<juce::AudioProcessorEditor> hostEditor (fixture.processor.createEditor());
        EXPECT_EQ (hostEditor->getWidth(), editor.getWidth()) << text;
        EXPECT_EQ (hostEditor->getHeight(), editor.getHeight()) << text;
    }

    EditorFixture fixture;
    for (const auto scale : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity() })
    {
        fixture.editor().setDisplayScale (scale);
        EXPECT_FLOAT_EQ (fixture.editor().getDisplayScale(), 1.0f) << scale;
    }
}
