#include "gui/support/GuiTestSupport.h"
#include "plugin/BundleWindowKit.h"

#include <mutex>
#include <vector>

namespace BundleProductEditorTest
{

// The product's editor as a host shows it, in the bundle's real window: both
// themes with their sections, a knob turned by the mouse reaching the host
// inside a gesture, and the host's window following the play mode.

namespace
{
using namespace BundleWindowKit;

struct BundleProductEditor : EditorWindowTest
{
};

/** What the host hears of one of its parameters, in order: "begin", the
    values, "end". The plug-in tells it from its own message thread. */
struct GestureRecorder : juce::AudioProcessorParameter::Listener
{
    explicit GestureRecorder (juce::AudioProcessorParameter& watched) : parameter (watched)
    {
        parameter.addListener (this);
    }

    ~GestureRecorder() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float value) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        events.push_back (juce::String (value));
    }

    void parameterGestureChanged (int, bool starting) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        events.push_back (starting ? "begin" : "end");
    }

    std::vector<juce::String> getEvents()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return events;
    }

    juce::AudioProcessorParameter& parameter;
    std::mutex mutex;
    std::vector<juce::String> events;
};

juce::AudioProcessorParameter* findHostParameter (HostedPlugin& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getInstance().getParameters())
        if (parameter->getName (64) == name)
            return parameter;

    return nullptr;
}
} // namespace

TEST_F (BundleProductEditor, OpensInARealWindowInBothThemesWithThePatternSection)
{
    for (const juce::String theme : { "Light", "Dark" })
    {
        SCOPED_TRACE (theme.toStdString());
        ASSERT_TRUE (selectTheme (*plugin, theme).wasOk());
        ASSERT_TRUE (waitFor ([&] { return backgroundPixel() == backgroundOf (theme); }));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

        // The default scene plays patterns: the window ends under them.
        EXPECT_EQ (window->editor->getWidth(), ProductEditorPoints::editorArea.getWidth());
        EXPECT_EQ (window->editor->getHeight(), ProductEditorPoints::editorArea.getHeight());
        const auto image = input->capture (pluginWindow);
        EXPECT_EQ (image.getHeight(), ProductEditorPoints::editorArea.getHeight());
        EXPECT_TRUE (GuiTestSupport::saveToGallery (image, "BundleProductEditor" + theme));
    }
}

TEST_F (BundleProductEditor, TurningAKnobShowsTheHostTheValueInsideAGesture)
{
    auto* envmod = findHostParameter (*plugin, "Envmod");
    ASSERT_NE (envmod, nullptr);
    const auto before = envmod->getValue();
    GestureRecorder recorder (*envmod);

    toFront();
    const auto knob = input->toScreen (pluginWindow, ProductEditorPoints::envmodKnob);
    input->moveTo (knob);
    input->pressLeftButton();

    // Upwards in steps, as a hand moves.
    for (int step = 1; step <= 8; ++step)
    {
        input->moveTo (knob - juce::Point<int> (0, 5 * step));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    input->releaseLeftButton();
    ASSERT_TRUE (waitFor (
        [&]
        {
            const auto events = recorder.getEvents();
            return ! events.empty() && events.back() == "end";
        }));

    const auto events = recorder.getEvents();
    ASSERT_GE (events.size(), 3u);
    EXPECT_EQ (events.front(), "begin");
    EXPECT_EQ (events.back(), "end");

    // Every value in between, and only there.
    for (size_t i = 1; i + 1 < events.size(); ++i)
        EXPECT_TRUE (events[i] != "begin" && events[i] != "end") << i << ": " << events[i];

    EXPECT_GT (envmod->getValue(), before) << "upwards turns it up";
}

TEST_F (BundleProductEditor, APlayModeChangeResizesTheHostsWindow)
{
    const auto heightOfWindow = [this] { return window->editor->getHeight(); };
    ASSERT_EQ (heightOfWindow(), ProductEditorPoints::editorArea.getHeight());

    const auto sequencerShown = input->capture (pluginWindow);
    clickAt (ProductEditorPoints::playModeExternal);
    EXPECT_TRUE (waitFor ([&] { return heightOfWindow() == ProductEditorPoints::externalEditorHeight; }))
        << heightOfWindow();
    // The X window itself, not only the host's component.
    EXPECT_TRUE (
        waitFor ([&] { return input->capture (pluginWindow).getHeight() == ProductEditorPoints::externalEditorHeight; }));
    // The switch shows its new segment, the window the External section.
    const auto switchArea =
        juce::Rectangle<int> (ProductEditorPoints::playModeExternal, ProductEditorPoints::playModeExternal).expanded (30, 6);
    EXPECT_TRUE (changesIn (sequencerShown, switchArea));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_TRUE (GuiTestSupport::saveToGallery (input->capture (pluginWindow), "BundleProductEditorExternal"));

    clickAt (ProductEditorPoints::playModeSequencer);
    EXPECT_TRUE (waitFor ([&] { return heightOfWindow() == ProductEditorPoints::editorArea.getHeight(); }))
        << heightOfWindow();
}
} // namespace BundleProductEditorTest
