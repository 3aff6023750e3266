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

/** The value text of a parameter anywhere in a state. */
juce::String valueIn (const juce::XmlElement& state, const juce::String& name)
{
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

    const auto* found = find (state);
    return found != nullptr ? found->getStringAttribute ("value") : juce::String();
}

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
        return xml != nullptr ? valueIn (*xml, name) : juce::String();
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

//==============================================================================
// The group "Pattern Main" shows the selected pattern (of the play mode's
// bank) from the instance's start and after every restore: opening the
// editor, which shows that pattern too, changes nothing a host keeps, and
// does not mark the project changed.

namespace
{
/** What the state's "Pattern Main" values show and what the selected
    pattern of the state's banks holds, each as one line of the six. */
struct PatternMainInState
{
    juce::String shown, selected;
};

PatternMainInState patternMainIn (const juce::XmlElement& state)
{
    PatternMainInState result;

    for (const auto* name : { "Pattern Name", "Pattern Note Rate", "Pattern Note Scale", "Pattern Length",
                              "Pattern Shuffle", "Pattern Step Length" })
        result.shown << valueIn (state, name) << " | ";

    const auto bank = valueIn (state, "Play Mode") == "Arpeggio" ? "Arpeggiator" : "Sequencer";
    const auto* patterns = state.getChildByName ("ParametersState");
    for (const auto* name : { "Preset", "ExtraData", bank, "Patterns" })
        patterns = patterns != nullptr ? patterns->getChildByName (name) : nullptr;

    if (const auto* pattern = patterns != nullptr
                                  ? patterns->getChildElement (valueIn (state, "Selected Pattern").getIntValue())
                                  : nullptr)
    {
        const auto length = juce::StringArray::fromTokens (pattern->getStringAttribute ("steps"), "|", {}).size();

        for (const auto& text : { pattern->getStringAttribute ("name"), pattern->getStringAttribute ("rate"),
                                  pattern->getStringAttribute ("modifier"), juce::String (length),
                                  pattern->getStringAttribute ("shuffle"), pattern->getStringAttribute ("steplen") })
            result.selected << text << " | ";
    }

    return result;
}

/** A loaded bundle whose editor opens in a host's window only when a test
    asks, so that its state can be read before the window first shows. */
struct BundleEditorOpening : XServerTest
{
    void SetUp() override
    {
        XServerTest::SetUp();

        if (! IsSkipped())
            ASSERT_TRUE (input.isAvailable()) << "the X server has no XTest extension";
    }

    /** Opens the editor in a window and waits until its skin shows, then a
        second for whatever the editor does after. */
    void openAndClose (HostedPlugin& plugin)
    {
        BundleWindow window (plugin);
        const auto pluginWindow = window.findPluginWindow (input);
        ASSERT_NE (pluginWindow, 0u);
        ASSERT_TRUE (waitFor (
            [&]
            {
                const auto image = input.capture (pluginWindow);
                return image.isValid()
                       && image.getPixelAt (4, Points::editorArea.getBottom() - 4) == backgroundOf ("Light");
            }));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);
    }

    XTestInput input;
    ScratchHome home;
};
} // namespace

TEST_F (BundleEditorOpening, OpeningTheEditorChangesNoByteOfTheStateAndMarksNoChange)
{
    enum class Start
    {
        fresh,
        restored,
        fromUserDefault
    };

    struct Project
    {
        const char* what;
        Start start;
        const char* playMode;
        const char* selectedPattern;
    };

    // Other patterns than the first, the Arpeggiator bank's included.
    const Project projects[] = {
        { "a fresh instance", Start::fresh, nullptr, nullptr },
        { "a restored project", Start::restored, "Sequencer", "1" },
        { "a restored project in Arpeggio mode", Start::restored, "Arpeggio", "0" },
        { "an instance started from the user's default state", Start::fromUserDefault, "Sequencer", "2" },
    };

    const auto userDefault = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                                 .getChildFile ("Norvik/Velmora 2/Velmora 2.ini");

    for (const auto& project : projects)
    {
        SCOPED_TRACE (project.what);
        juce::MemoryBlock other;

        if (project.start != Start::fresh)
        {
            auto source = loadBuiltBundle();
            ASSERT_NE (source, nullptr);
            ASSERT_TRUE (setParameterInState (*source, "Play Mode", project.playMode).wasOk());
            ASSERT_TRUE (setParameterInState (*source, "Selected Pattern", project.selectedPattern).wasOk());
            other = source->getState();

            if (project.start == Start::fromUserDefault)
                ASSERT_TRUE (userDefault.create().wasOk()
                             && userDefault.replaceWithText (readStateXml (*source)->toString()));
        }

        HostNotices notices;
        auto plugin = loadBuiltBundle();
        ASSERT_NE (plugin, nullptr);
        userDefault.deleteFile();
        plugin->prepare (48000.0, 512, false);

        if (project.start == Start::restored)
            ASSERT_TRUE (plugin->setState (other).wasOk());

        const auto before = plugin->getState();
        const auto xml = readStateXml (*plugin);
        ASSERT_NE (xml, nullptr);
        ASSERT_EQ (valueIn (*xml, "Selected Pattern"),
                   project.selectedPattern != nullptr ? project.selectedPattern : "0");
        const auto patternMain = patternMainIn (*xml);
        ASSERT_TRUE (patternMain.selected.isNotEmpty());
        EXPECT_EQ (patternMain.shown, patternMain.selected);

        plugin->getInstance().addListener (&notices);

        for (const auto* opening : { "first opening", "second opening" })
        {
            openAndClose (*plugin);
            EXPECT_TRUE (plugin->getState() == before)
                << opening << ": " << patternMainIn (*readStateXml (*plugin)).shown;
        }

        EXPECT_EQ (notices.dirtyMarks, 0);
        plugin->getInstance().removeListener (&notices);
    }
}
} // namespace BundleProjectChangesTest
