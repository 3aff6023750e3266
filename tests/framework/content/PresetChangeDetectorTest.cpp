/*
 * Checks the detector that puts "*" in front of a preset's name once one of its parameters is
 * edited. An edit on the message thread marks the preset at once, but the rename waits for the
 * message loop, so the tests pump messages before they look at the name. An edit on another thread
 * only leaves a flag, which dispatchPendingRename turns into the rename. suspend and reset frame
 * the loading of a preset, so that its own values do not count as edits.
 */
#include "framework/content/PresetChangeDetector.h"
#include "framework/parameters/ParameterManager.h"
#include "support/RecordingParameterListener.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace PresetChangeDetectorTest
{

namespace
{
const char* const definitions = R"(<PluginParameters application="Velmora2">
  <param name="Cutoff" index="0" type="float" min="0" max="100" value="25"/>
  <param name="Resonance" index="1" type="float" min="0" max="100" value="10"/>
  <param name="Sound Name" index="2" type="string" value="Init"/>
  <param name="Volume" index="3" type="float" min="0" max="100" value="50"/>
  <param name="Kept Out" index="4" type="float" min="0" max="100" value="0"/>
</PluginParameters>)";

// These repeat the index attributes in the definitions above, and the two must be changed
// together.
constexpr int cutoff = 0, resonance = 1, soundName = 2, volume = 3, keptOut = 4;

// Keeps "Kept Out" out of presets, as a product keeps its own list.
class Manager : public ParameterManager
{
public:
    Manager() : ParameterManager (definitions, (int) std::strlen (definitions)) { loadDefinitions(); }
    bool isExcludedFromPreset (int index) const override { return index == keptOut; }
};

// The end index is not part of the range: 0 and 2 cover Cutoff and Resonance. Sound Name, at 2,
// stays outside, so renaming the preset does not count as an edit of it.
ContentTypeInfo typeOf (int firstIndex, int endIndex, int nameIndex)
{
    ContentTypeInfo info;
    info.ranges.addRange ({ firstIndex, endIndex });
    info.nameParameterIndex = nameIndex;
    return info;
}

// Runs the loop for 20 milliseconds, which gives updates posted by the detector the chance to
// arrive.
void pumpMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

struct ChangeDetection : testing::Test
{
    ChangeDetection() { manager.getParameter (soundName)->addListener (&nameChanges); }
    // nameChanges is declared after manager and so is destroyed first; without this the parameter
    // would keep a pointer to a dead listener.
    ~ChangeDetection() override { manager.getParameter (soundName)->removeListener (&nameChanges); }

    juce::String currentName() const { return manager.getValueText (soundName); }

    Manager manager;
    RecordingParameterListener nameChanges;
};

// Edits on the message thread, each case from a fresh detector over Cutoff,
// Resonance and Kept Out, named by "Sound Name".
TEST_F (ChangeDetection, EditsOnTheMessageThreadMarkTheNameOnce)
{
    struct Case
    {
        const char* description;
        juce::String startName;
        // Gets the detector as well, since some cases suspend or reset it around the edit.
        std::function<void (PresetChangeDetector&, ParameterManager&)> edit;
        juce::String expectedName;
        int expectedRenames;
    };

    const Case cases[] = {
        { "two edits in a row rename once", "Init",
          [] (PresetChangeDetector&, ParameterManager& m)
          {
              // Both edits come before the message loop runs, so they share one pending rename and
              // give "*Init", not "**Init".
              m.setValueFromText (cutoff, "40");
              m.setValueFromText (resonance, "20");
          },
          "*Init", 1 },
        { "a name that already starts with * is left alone", "*Init",
          [] (PresetChangeDetector&, ParameterManager& m) { m.setValueFromText (cutoff, "40"); }, "*Init", 0 },
        { "a parameter of another type marks nothing", "Init",
          [] (PresetChangeDetector&, ParameterManager& m) { m.setValueFromText (volume, "10"); }, "Init", 0 },
        { "a parameter kept out of presets marks nothing", "Init",
          [] (PresetChangeDetector&, ParameterManager& m) { m.setValueFromText (keptOut, "10"); }, "Init", 0 },
        { "edits while suspended mark nothing", "Init",
          [] (PresetChangeDetector& d, ParameterManager& m)
          {
              // The edit itself still goes through; it only leaves no mark.
              d.suspend();
              m.setValueFromText (cutoff, "40");
          },
          "Init", 0 },
        { "a reset before the update arrives drops the rename", "Init",
          [] (PresetChangeDetector& d, ParameterManager& m)
          {
              // The rename is already pending here, so reset has to withdraw it as well as clear
              // the mark.
              m.setValueFromText (cutoff, "40");
              d.reset();
          },
          "Init", 0 },
        { "a value written without change notice marks nothing", "Init",
          [] (PresetChangeDetector&, ParameterManager& m) { m.getParameter (cutoff)->setValue (40.0f, false); }, "Init",
          0 },
    };

    for (const auto& c : cases)
    {
        // The start values are set before the detector exists, so they cannot mark anything. They
        // also put Cutoff back to 25, which makes the 40 in the cases a real change.
        manager.setValueFromText (soundName, c.startName);
        manager.setValueFromText (cutoff, "25");
        manager.setValueFromText (resonance, "10");
        PresetChangeDetector detector (typeOf (0, 2, soundName), manager);
        // Setting the start name may have been recorded too; from here on only renames by the
        // detector are counted.
        nameChanges.changedIndices.clear();
        // Kept Out is outside the detector's range and would not reach it. Attaching it by hand
        // makes the detector itself turn the edit down because of isExcludedFromPreset.
        manager.getParameter (keptOut)->addListener (&detector);

        c.edit (detector, manager);
        EXPECT_EQ (currentName(), c.startName) << c.description << ": the rename waits for the message loop";
        pumpMessages();

        EXPECT_EQ (currentName(), c.expectedName) << c.description;
        EXPECT_EQ (nameChanges.getNumChanges(), c.expectedRenames) << c.description;
        // Undoes the attachment made by hand before the detector goes out of scope at the end of
        // the round.
        manager.getParameter (keptOut)->removeListener (&detector);
    }
}

TEST_F (ChangeDetection, AfterAResetTheNextEditMarksAgain)
{
    manager.setValueFromText (soundName, "Init");
    PresetChangeDetector detector (typeOf (0, 2, soundName), manager);

    manager.setValueFromText (cutoff, "40");
    pumpMessages();
    // Later checks mean nothing unless the first edit has marked the name.
    ASSERT_EQ (currentName(), "*Init");

    // What applying a preset does: suspend, values and name in, reset.
    detector.suspend();
    manager.setValueFromText (cutoff, "70");
    manager.setValueFromText (soundName, "Acid");
    // Ends the suspension and clears the mark, so the edit of Resonance further down marks the new
    // name again.
    detector.reset();
    pumpMessages();
    EXPECT_EQ (currentName(), "Acid");
    EXPECT_FALSE (detector.isChanged());

    manager.setValueFromText (resonance, "5");
    pumpMessages();
    EXPECT_EQ (currentName(), "*Acid");
}

// Host automation arrives on the audio thread: no message may be posted
// there. The edit leaves a flag; pumping the message loop renames nothing
// until the owner's timer hands the flag to the message thread.
TEST_F (ChangeDetection, AnEditOffTheMessageThreadWaitsForTheOwnersTimer)
{
    manager.setValueFromText (soundName, "Init");
    PresetChangeDetector detector (typeOf (0, 2, soundName), manager);

    // The last argument asks for listeners to be told, so the detector is called on this thread.
    std::thread audio ([this] { manager.getParameter (cutoff)->setNormalisedValue (0.8f, true); });
    // Waits for the thread to finish, so its edit is complete before the flags are read.
    audio.join();

    EXPECT_TRUE (detector.isChanged());
    EXPECT_TRUE (detector.isRenamePending());
    pumpMessages();
    EXPECT_EQ (currentName(), "Init") << "nothing was posted from the other thread";

    // Stands in for the owner's timer: it runs on the test's own thread, renames directly and
    // needs no message loop. True means that a rename was due, and the flag is then used up.
    EXPECT_TRUE (detector.dispatchPendingRename());
    EXPECT_EQ (currentName(), "*Init");
    EXPECT_FALSE (detector.dispatchPendingRename()) << "one rename per edit burst";

    std::thread moreAutomation ([this] { manager.getParameter (resonance)->setNormalisedValue (0.3f, true); });
    moreAutomation.join();
    // The name has its "*" already, so another edit does not ask for a rename until a reset.
    EXPECT_FALSE (detector.isRenamePending()) << "still marked: nothing more to do";
}

TEST_F (ChangeDetection, WithoutAStringNameParameterEditsAreTrackedButNothingIsRenamed)
{
    // Three ways to have no usable name: no index, a parameter that is not a string, and an index
    // beyond the last parameter.
    for (const int nameIndex : { -1, volume, 999 })
    {
        manager.setValueFromText (soundName, "Init");
        PresetChangeDetector detector (typeOf (0, 2, nameIndex), manager);
        EXPECT_EQ (detector.getNameParameter(), nullptr) << nameIndex;

        // Gives 49, 53 and 1049, so the value differs in every round from the one before and each
        // round makes a change to track.
        manager.setValueFromText (cutoff, juce::String (nameIndex + 50));
        pumpMessages();
        EXPECT_TRUE (detector.isChanged()) << nameIndex;
        EXPECT_EQ (currentName(), "Init") << nameIndex;
    }
}

TEST_F (ChangeDetection, ADestroyedDetectorNoLongerListens)
{
    manager.setValueFromText (soundName, "Init");
    {
        PresetChangeDetector detector (typeOf (0, 2, soundName), manager);
        // Leaves a rename pending when the block ends and the detector is destroyed.
        manager.setValueFromText (cutoff, "45");
    }

    pumpMessages();
    EXPECT_EQ (currentName(), "Init") << "its pending update went with it";

    // A new listener shows that the parameter still calls its listeners properly after the
    // detector has left, and that the edit reaches this one exactly once.
    RecordingParameterListener stillThere;
    manager.getParameter (cutoff)->addListener (&stillThere);
    manager.setValueFromText (cutoff, "55");
    EXPECT_EQ (stillThere.getNumChanges(), 1);
    manager.getParameter (cutoff)->removeListener (&stillThere);
}
} // namespace

} // namespace PresetChangeDetectorTest
