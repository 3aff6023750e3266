#include "editor/PatternEditorTestSupport.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/RenderedTextContrast.h"

namespace PatternEditorGalleryTest
{

// The pattern editor in both themes, in its three modes and at three
// lengths, written as PNGs into the build's gallery folder for a person to
// look at; every label and page number reads on its pixels at both sizes.

TEST (PatternEditorGallery, RendersEachModeAndLengthInBothThemes)
{
    PatternEditorOnInstrument fixture;
    auto& editor = fixture.editor;
    auto& randomizer = fixture.velmora.getContent().getRandomizer();

    // The randomizer's selections shown in its edit mode: a minor scale,
    // three octaves, no vibrato.
    for (auto note : { 1, 4, 6, 9, 11 })
        randomizer.setNoteAllowed (note, false);

    randomizer.setOctaveAllowed (6, false);
    randomizer.setOctaveAllowed (2, false);
    auto preset = randomizer.getPreset();
    preset.vibratoEnabled = false;
    randomizer.applyPreset (preset);

    const char* modes[] = { "sequencer", "arpeggiator", "randomizer" };

    for (const auto* theme : { "Light", "Dark" })
    {
        editor.setTheme (theme);

        for (int mode = 0; mode < 3; ++mode)
        {
            const auto arpeggiator = mode == 1;
            auto& pattern = arpeggiator ? fixture.arpeggiatorPattern() : fixture.sequencerPattern();
            editor.setArpeggiatorMode (arpeggiator);
            editor.setRandomizerEditMode (mode == 2);

            for (auto length : { 8, 20, 64 })
            {
                fillDemoPattern (pattern, length, arpeggiator);
                fixture.show (pattern);
                editor.setPlayingStep (5);

                const auto image = GuiTestSupport::renderComponent (editor);
                const auto name =
                    juce::String ("pattern-editor-") + theme + "-" + modes[mode] + "-" + juce::String (length);
                EXPECT_TRUE (GuiTestSupport::saveToGallery (image, name)) << name;
                EXPECT_EQ (GuiTestSupport::pixelAt (image, editor.getWidth() - 1, editor.getHeight() / 2),
                           editor.findColour (PatternEditorComp::backgroundColourId).getARGB())
                    << name;
                EXPECT_EQ (RenderedTextContrast::findUnreadable (
                               editor, editor.findColour (PatternEditorComp::backgroundColourId)),
                           "")
                    << name;
            }
        }
    }

    // Without a pattern: greyed over.
    editor.setRandomizerEditMode (false);
    editor.setArpeggiatorMode (false);
    editor.setTheme ("Light");
    editor.setPattern (nullptr);
    editor.setPlayingStep (-1);
    editor.layoutLanes();
    EXPECT_TRUE (GuiTestSupport::saveToGallery (GuiTestSupport::renderComponent (editor), "pattern-editor-Light-none"));
}

} // namespace PatternEditorGalleryTest
