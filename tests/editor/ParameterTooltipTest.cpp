/*
 * Checks a tooltip that shows a parameter's display text while the parameter is being changed,
 * with a real processor and editor behind it. The fixture loads a plugin with one float parameter
 * and puts a bare component into the editor as the widget. Each gesture test changes the
 * parameter, pumps messages so that the tooltip can react, then reads the editor's entries and a
 * SafePointer, which turns null once the tooltip is deleted. The test owns the tooltip and deletes
 * it from onFinished.
 */
#include "editor/ParameterTooltip.h"
#include "editor/EditorTestSupport.h"
#include "framework/parameters/ParameterManager.h"
#include "gui/support/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace ParameterTooltipTest
{

namespace
{
const char* definitions = R"(<PluginParameters application="TestProduct">
  <group name="Synth"><param name="Cutoff" index="0" type="float" min="0" max="1" value="0.5"/></group>
</PluginParameters>)";

struct Fixture
{
    Fixture()
    {
        processor = std::make_unique<PluginAudioProcessor> (
            stereoOutputOnly(), std::make_unique<EditorTestPlugin> (definitions, packages.getPublicKey(), 1200, ""),
            &folders.roots);
        // Spans 300 to 340 both ways, so its top centre is (320, 300), the point the placement
        // checks expect.
        knob.setBounds (300, 300, 40, 40);
        editor().addAndMakeVisible (knob);
    }

    // A destructor's body runs before the members are destroyed, so the processor still has its
    // editor when the knob is taken out of it.
    ~Fixture() { editor().removeChildComponent (&knob); }

    BasePluginEditor& editor()
    {
        return *dynamic_cast<BasePluginEditor*> (processor->getPlugin().getEditorComponent());
    }

    Parameter& cutoff() { return *processor->getPlugin().getParameterManager().getParameterByName ("Cutoff"); }

    // Members are destroyed in reverse order: the processor goes before the folders, whose roots
    // it was given by pointer.
    SkinPackageFixture packages;
    ScratchFolders folders;
    std::unique_ptr<PluginAudioProcessor> processor;
    juce::Component knob;
};
} // namespace

TEST (ParameterTooltip, MirrorsItsPlacement)
{
    using J = juce::Justification;
    // Each side swaps with its opposite on both axes, and a centred axis stays as it is: topLeft
    // becomes bottomRight.
    const std::pair<int, int> cases[] = { { J::centredTop, J::centredBottom },
                                          { J::centredRight, J::centredLeft },
                                          { J::topLeft, J::bottomRight },
                                          { J::centred, J::centred } };

    for (const auto& [placement, mirrored] : cases)
        EXPECT_EQ (ParameterTooltip::mirror (placement), mirrored) << placement;
}

TEST (ParameterTooltip, ShowsFromTheSecondValueAboveTheWidgetAndLeavesWhenTheGestureEnds)
{
    Fixture fixture;
    auto& editor = fixture.editor();
    auto tooltip = std::make_unique<ParameterTooltip> (editor, &fixture.cutoff(), fixture.knob);
    juce::Component::SafePointer<ParameterTooltip> watched (tooltip.get());
    tooltip->onFinished = [&tooltip] { tooltip.reset(); };

    // The value at construction sets the text only.
    EXPECT_EQ (tooltip->getLabel().getText(), fixture.cutoff().getDisplayText());
    // The tooltip exists but is not an entry of the editor until a value arrives after
    // construction.
    EXPECT_EQ (editor.getNumEntries(), 0);
    EXPECT_EQ (tooltip->getPlacement(), juce::Justification::centredTop);

    fixture.cutoff().beginGesture();
    fixture.cutoff().setValue (0.75f, true);
    GuiTestSupport::pumpMessages (60);
    // Fatal, because the next lines dereference the tooltip, which would be null had onFinished
    // already run.
    ASSERT_NE (watched, nullptr);
    EXPECT_EQ (tooltip->getLabel().getText(), fixture.cutoff().getDisplayText());
    EXPECT_TRUE (editor.containsComponent (tooltip.get(), FrontWindow::transientMode));
    // Its bottom centre on the knob's top centre.
    EXPECT_EQ (tooltip->getBoundsInParent().getBottom(), 300);
    EXPECT_NEAR (tooltip->getBoundsInParent().getCentreX(), 320, 1);
    EXPECT_EQ (tooltip->getHeight(), ParameterTooltip::height);

    fixture.cutoff().endGesture();
    GuiTestSupport::pumpMessages (60);
    EXPECT_EQ (watched, nullptr);
    EXPECT_EQ (editor.getNumEntries(), 0);
}

// The owner's callback deletes the tooltip: the callback it runs must not
// be the tooltip's own member, or it is destroyed while it runs.
TEST (ParameterTooltip, TheCallbackThatDeletesTheTooltipIsNotDestroyedWhileItRuns)
{
    // Destroyed while the call is on: the copy of the callback that runs
    // died under it.
    struct Witness
    {
        // Every copy of the witness points at the same two flags, and the || keeps a recorded hit.
        // Copies that die while the lambda is being stored do not count, since calling is still
        // false then.
        const bool* calling;
        bool* destroyedWhileCalling;
        ~Witness() { *destroyedWhileCalling = *destroyedWhileCalling || *calling; }
    };

    Fixture fixture;
    auto tooltip = std::make_unique<ParameterTooltip> (fixture.editor(), &fixture.cutoff(), fixture.knob);
    juce::Component::SafePointer<ParameterTooltip> watched (tooltip.get());
    bool calling = false, destroyedWhileCalling = false;
    int calls = 0;
    tooltip->onFinished = [&, witness = Witness { &calling, &destroyedWhileCalling }]
    {
        juce::ignoreUnused (witness);
        calling = true;
        ++calls;
        // The next line still writes through the closure's captured references, so the closure has
        // to outlive the tooltip destroyed here.
        tooltip.reset();
        calling = false;
    };

    fixture.cutoff().beginGesture();
    fixture.cutoff().setValue (0.25f, true);
    fixture.cutoff().endGesture();
    GuiTestSupport::pumpMessagesUntil ([&watched] { return watched == nullptr; }, 5000);

    EXPECT_EQ (watched, nullptr);
    EXPECT_EQ (calls, 1);
    EXPECT_FALSE (destroyedWhileCalling);
    EXPECT_EQ (fixture.editor().getNumEntries(), 0);
}

} // namespace ParameterTooltipTest
