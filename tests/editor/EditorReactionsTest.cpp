#include "editor/AboutWindow.h"
#include "editor/EditorTestSupport.h"
#include "gui/dialogs/ScaledGUI.h"
#include "gui/support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace EditorReactionsTest
{

// The editor base's reactions to parameter changes, wherever they come
// from: the host is told of what it shows but cannot follow, and the
// common buttons work from a host or a MIDI controller.

namespace
{
const char* definitions = R"(<PluginParameters application="TestProduct">
  <group name="Synthesis">
    <param name="Cutoff" index="0" type="float" min="0" max="100" value="50" auto="1"/>
    <param name="Glide" index="1" type="float" min="0" max="100" value="0"/>
  </group>
  <group name="Settings">
    <param name="Bend Range" index="2" type="int" min="0" max="24" value="2"/>
    <param name="Seq View" index="3" type="enum" enum="Piano Roll;Keyboard" value="Piano Roll"/>
    <param name="Processing Quality" index="4" type="enum" value="Normal" enum="Draft;Normal;High;Ultra"/>
    <param name="Level" index="5" type="float" min="0" max="1" value="1"/>
  </group>
</PluginParameters>)";

/** Cutoff and Glide are the sound (Cutoff automatable), Bend Range is kept
    out of presets, Seq View is the editor's. */
void defineTypes (EditorTestPlugin& plugin)
{
    juce::SparseSet<int> sound, kept, editor;
    sound.addRange ({ 0, 2 });
    kept.addRange ({ 2, 3 });
    editor.addRange ({ 3, 4 });
    plugin.getContentTypes().define (sound, -1, ContentTypes::mainType, "1.0");
    plugin.getContentTypes().defineNotPresetable (kept);
    plugin.getContentTypes().defineEditor (editor);
}

struct Fixture
{
    Fixture() : fixture (1200, "", {}, definitions, defineTypes)
    {
        // No skin sets the process-wide GUI scale here: the one a test
        // before this one in the process left would stand.
        ScaledGUI::getInstance().scale = 1.0f;
        editor().setHostRefreshCallback ([this] { ++hostRefreshes; });
        editor().setSize (1000, 400);
    }

    FixtureEditor& editor() { return dynamic_cast<FixtureEditor&> (fixture.editor()); }
    Parameter& parameter (int index) { return *fixture.parameters().getParameter (index); }

    /** Sets the value from another thread (a host's or the audio thread)
        and lets the asynchronous notifications arrive. */
    void setFromAnotherThread (int index, float normalised)
    {
        EXPECT_TRUE (changeAndWaitForListeners (parameter (index),
                                                [this, index, normalised]
                                                {
                                                    std::thread writer (
                                                        [this, index, normalised]
                                                        { parameter (index).setNormalisedValue (normalised, true); });
                                                    writer.join();
                                                }));
    }

    EditorFixture fixture;
    int hostRefreshes = 0;
};
} // namespace

TEST (EditorReactions, TheHostIsToldOfWhatItShowsButCannotFollowExceptInAbletonLive)
{
    struct Case
    {
        int index;
        const char* what;
        int refreshes;
    };

    const Case cases[] = {
        { 0, "an automatable sound parameter: the host follows it", 0 },
        { 1, "a sound parameter the host cannot automate", 1 },
        { 2, "a parameter kept out of presets", 1 },
        { 3, "an editor parameter", 1 },
        { BasePlugin::realtimeQualityIndex, "the real-time quality", 1 },
        { BasePlugin::offlineQualityIndex, "the offline quality", 1 },
        { 5, "a parameter of no content", 0 },
        { ParameterManager::presetNextIndex, "a preset button", 0 },
    };

    for (const auto host : { juce::PluginHostType::BitwigStudio, juce::PluginHostType::AbletonLive11,
                             juce::PluginHostType::AbletonLiveGeneric, juce::PluginHostType::UnknownHost })
    {
        const auto live =
            host == juce::PluginHostType::AbletonLive11 || host == juce::PluginHostType::AbletonLiveGeneric;
        Fixture fixture;
        fixture.editor().setHostType (host);

        for (const auto& c : cases)
        {
            fixture.hostRefreshes = 0;
            auto& parameter = fixture.parameter (c.index);
            fixture.setFromAnotherThread (c.index, parameter.getNormalisedValue() < 0.5f ? 1.0f : 0.0f);
            EXPECT_EQ (fixture.hostRefreshes, live ? 0 : c.refreshes) << c.what << " in host " << (int) host;
        }
    }
}

TEST (EditorReactions, AboutFromAHostOrAControllerOpensTheBoxAndTurnsItselfOff)
{
    Fixture fixture;
    auto& editor = fixture.editor();
    auto& about = fixture.parameter (ParameterManager::aboutIndex);

    fixture.setFromAnotherThread (ParameterManager::aboutIndex, 1.0f);
    auto* box = editor.getAboutWindow();
    ASSERT_NE (box, nullptr);
    EXPECT_FALSE (about.getBoolValue());
    EXPECT_TRUE (editor.containsComponent (box, FrontWindow::modalMode));
    // The about area at GUI scale 1, centred.
    EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (25, 40, 950, 320));

    // Again: a new box takes the old one's place.
    juce::Component::SafePointer<juce::Component> first (box);
    auto& map = fixture.fixture.plugin().getMidiControlMap();
    map.assign (&about, 20);
    EXPECT_TRUE (changeAndWaitForListeners (about,
                                            [&map]
                                            {
                                                std::thread audio ([&map] { map.handleControllerMessage (20, 127); });
                                                audio.join();
                                            }));
    EXPECT_EQ (first, nullptr);
    ASSERT_NE (editor.getAboutWindow(), nullptr);
    EXPECT_EQ (editor.getNumEntries(), 1);
    EXPECT_FALSE (about.getBoolValue());

    // Off (as the editor left it) does nothing.
    editor.handleParameterChange (ParameterManager::aboutIndex);
    EXPECT_EQ (editor.getNumEntries(), 1);
}

TEST (EditorReactions, ThePresetButtonsSendTheirCommandsWhenTheyTurnOn)
{
    struct Case
    {
        int index, command;
    };

    const Case cases[] = {
        { ParameterManager::presetPreviousIndex, PresetNameDisplay::commandPrevious },
        { ParameterManager::presetNextIndex, PresetNameDisplay::commandNext },
        { ParameterManager::presetBrowseIndex, PresetNameDisplay::commandBrowse },
        { ParameterManager::presetInitIndex, PresetNameDisplay::commandInit },
        { ParameterManager::presetReloadIndex, PresetNameDisplay::commandReload },
        { ParameterManager::presetSaveIndex, PresetNameDisplay::commandSave },
    };

    Fixture fixture;
    auto& editor = fixture.editor();

    for (const auto& c : cases)
    {
        editor.presetCommands.clear();
        fixture.setFromAnotherThread (c.index, 1.0f);
        fixture.setFromAnotherThread (c.index, 0.0f);
        // Without a skin there is no display: the command still goes out.
        EXPECT_EQ (editor.presetCommands, juce::StringArray (juce::String (c.command) + " without display")) << c.index;
    }

    // The same reactions for a change the product passes on by index.
    editor.presetCommands.clear();
    fixture.parameter (ParameterManager::presetNextIndex).setBoolValue (true, false);
    editor.handleParameterChange (ParameterManager::presetNextIndex);
    EXPECT_EQ (editor.presetCommands, juce::StringArray ("2 without display"));
}

TEST (EditorReactions, TheAboutAreaFollowsTheGuiScaleOfEachSkin)
{
    EditorFixture fixture (1180, "Light", lightAndDark);
    auto& editor = fixture.editor();
    auto window = fixture.openWindow();
    EXPECT_EQ (editor.getAboutArea(), juce::Rectangle<int> (0, 0, 950, 320));

    editor.requestSkin ({ "Light", "1416" }, false, false, false);
    ASSERT_TRUE (fixture.waitForLoad());
    const auto scale = 1416.0f / 1180.0f;
    EXPECT_EQ (editor.getAboutArea(),
               juce::Rectangle<int> (0, 0, (int) std::ceil (950 * scale), (int) std::ceil (320 * scale)));

    // The box covers the area, drawing itself at the GUI scale.
    editor.showAbout();
    auto* box = editor.getAboutWindow();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getWidth(), 950);
    EXPECT_TRUE (box->getTransform() == juce::AffineTransform::scale (scale));
    EXPECT_NEAR (box->getBoundsInParent().getCentreX(), editor.getWidth() / 2, 3);
    EXPECT_TRUE (GuiTestSupport::saveToGallery (editor.createComponentSnapshot (editor.getLocalBounds()),
                                                "EditorAboutBoxAt1416"));
}
} // namespace EditorReactionsTest
