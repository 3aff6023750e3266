#include "plugin/BundleWindowKit.h"

#include <atomic>
#include <functional>

namespace BundleProjectChangesTest
{

// What a host hears when the user changes the project in ways its parameters
// do not show (a pattern drawn, a slot chosen, the play mode switched): the
// project is marked changed, so that closing it asks to save it. A restored
// project is not.
//
// The host is JUCE's: its VST3 host context is the plug-in's component
// handler, and it turns IComponentHandler2::setDirty into a notice of a
// changed state other than parameters, and restartComponent (with flags) into
// one of changed programs and parameter information.

namespace
{
using namespace BundleWindowKit;
namespace Points = ProductEditorPoints;

/** Counts the host's notices; told on the plug-in's message thread. */
struct HostNotices final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.nonParameterStateChanged)
            ++dirtyMarks;
        else
            ++restarts;
    }

    void reset()
    {
        dirtyMarks = 0;
        restarts = 0;
    }

    std::atomic<int> dirtyMarks { 0 };
    std::atomic<int> restarts { 0 };
};

// A stroke over the notes lane on the row of F#, from the first step to the
// eighth; the pattern of the default scene has no F#.
constexpr int strokeSteps = 8;
constexpr int fSharp = 6;

bool isFSharp (const juce::String& word)
{
    return (word.getHexValue32() & 0xf8) == (fSharp << 4 | 8);
}

struct BundleProjectChanges : EditorWindowTest
{
    void SetUp() override
    {
        EditorWindowTest::SetUp();

        if (plugin != nullptr)
            plugin->getInstance().addListener (&notices);
    }

    void TearDown() override
    {
        if (plugin != nullptr)
            plugin->getInstance().removeListener (&notices);

        // These tests resize the host's window (the External section), and
        // JUCE's embedding component posts messages that point at it when it
        // is resized: they run while it still exists.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
        EditorWindowTest::TearDown();
    }

    /** The value text of a parameter in the host's state of the plug-in. */
    juce::String textInState (const juce::String& name)
    {
        const auto xml = readStateXml (*plugin);
        const std::function<const juce::XmlElement*(const juce::XmlElement&)> find =
            [&] (const juce::XmlElement& element) -> const juce::XmlElement*
        {
            for (const auto* child : element.getChildIterator())
            {
                if (child->getStringAttribute ("name") == name && child->hasAttribute ("value"))
                    return child;

                if (const auto* found = find (*child))
                    return found;
            }

            return nullptr;
        };

        const auto* found = xml != nullptr ? find (*xml) : nullptr;
        return found != nullptr ? found->getStringAttribute ("value") : juce::String();
    }

    /** The step words of a pattern of the Sequencer bank in the host's state. */
    juce::StringArray stepsInState (int slot)
    {
        const auto xml = readStateXml (*plugin);
        const auto* patterns = xml != nullptr ? xml->getChildByName ("ParametersState") : nullptr;

        for (const auto* name : { "Preset", "ExtraData", "Sequencer", "Patterns" })
            patterns = patterns != nullptr ? patterns->getChildByName (name) : nullptr;

        const auto* pattern = patterns != nullptr ? patterns->getChildElement (slot) : nullptr;
        return pattern != nullptr ? juce::StringArray::fromTokens (pattern->getStringAttribute ("steps"), "|", {})
                                  : juce::StringArray();
    }

    /** One move from the first step to the eighth: the lane writes the
        eight steps at once, each telling the pattern's bank. */
    void stroke()
    {
        toFront();
        input->moveTo (input->toScreen (pluginWindow, Points::noteLaneFirstStep));
        input->pressLeftButton();
        input->moveTo (input->toScreen (pluginWindow, Points::noteLaneEighthStep));
        input->releaseLeftButton();
    }

    bool strokeIsInState()
    {
        const auto steps = stepsInState (0);
        for (int step = 0; step < strokeSteps; ++step)
            if (! isFSharp (steps[step]))
                return false;
        return true;
    }

    HostNotices notices;
};

} // namespace

TEST_F (BundleProjectChanges, AStrokeASlotChoiceAndAPlayModeChangeEachMarkTheProjectChanged)
{
    struct Action
    {
        const char* what;
        std::function<void()> act;
        std::function<bool()> done;
    };

    const Action actions[] = {
        { "a stroke over eight steps", [this] { stroke(); }, [this] { return strokeIsInState(); } },
        { "a pattern slot chosen", [this] { clickAt (Points::thirdPatternButton); },
          [this] { return textInState ("Selected Pattern") == "2"; } },
        { "the play mode switched", [this] { clickAt (Points::playModeExternal); },
          [this] { return textInState ("Play Mode") == "External"; } },
    };

    // The mark is awaited before the state is read: a host that reads the
    // state has the change, and the plug-in does not mark it again.
    for (const auto& action : actions)
    {
        notices.reset();
        action.act();
        EXPECT_TRUE (waitFor ([this] { return notices.dirtyMarks > 0; })) << action.what;
        EXPECT_TRUE (waitFor (action.done)) << action.what << " had no effect";
    }
}

TEST_F (BundleProjectChanges, AStrokesStepsMarkTheProjectChangedTogether)
{
    notices.reset();
    stroke();
    ASSERT_TRUE (waitFor ([this] { return notices.dirtyMarks > 0; }));
    // The rest of the stroke's notices, had they come one a step.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);

    EXPECT_LT (notices.dirtyMarks, strokeSteps) << "one mark a step";
    EXPECT_EQ (notices.restarts, 0) << "nothing for the host to read again";
    EXPECT_TRUE (strokeIsInState());
}

TEST_F (BundleProjectChanges, ARestoredProjectIsNotMarkedChanged)
{
    // Another project: a different play mode and pattern, which the editor
    // follows with the same reactions as a user's changes.
    auto source = loadBuiltBundle();
    ASSERT_NE (source, nullptr);
    ASSERT_TRUE (setParameterInState (*source, "Play Mode", "External").wasOk());
    ASSERT_TRUE (setParameterInState (*source, "Selected Pattern", "3").wasOk());
    const auto project = source->getState();

    notices.reset();
    ASSERT_TRUE (plugin->setState (project).wasOk());
    // The editor followed: its window shrank to the External section.
    ASSERT_TRUE (waitFor ([this] { return window->editor->getHeight() == Points::externalEditorHeight; }));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);

    EXPECT_EQ (notices.dirtyMarks, 0);
}
} // namespace BundleProjectChangesTest
