#include "gui/support/GuiTestSupport.h"
#include "plugin/BundleWindowKit.h"
#include "tools/hostkit/HostPlayHead.h"

namespace BundlePatternSectionTest
{

// The pattern section of the bundle's editor in a real window, as a host
// and its user drive it: the playing step moving with the host's transport
// (a PNG series, gui-gallery/BundlePlayStep1..6.png) and a pattern button
// clicked with the X server's pointer, read back from the host's state.

namespace
{
using namespace BundleWindowKit;
namespace Points = ProductEditorPoints;

struct BundlePatternSection : EditorWindowTest
{
    /** The value text of a parameter in the host's state of the plug-in. */
    juce::String stateValue (const juce::String& name)
    {
        const auto xml = readStateXml (*plugin);

        const auto* found = xml != nullptr ? findParameter (*xml, name) : nullptr;
        return found != nullptr ? found->getStringAttribute ("value") : juce::String();
    }

    static const juce::XmlElement* findParameter (const juce::XmlElement& element, const juce::String& name)
    {
        for (const auto* child : element.getChildIterator())
        {
            if (child->getStringAttribute ("name") == name && child->hasAttribute ("value"))
                return child;

            if (const auto* found = findParameter (*child, name))
                return found;
        }

        return nullptr;
    }
};
} // namespace

TEST_F (BundlePatternSection, ThePlayingStepMovesWithTheHostsTransport)
{
    HostPlayHead playHead;
    playHead.setSampleRate (48000.0);
    playHead.setPlaying (true);
    plugin->getInstance().setPlayHead (&playHead);
    juce::AudioBuffer<float> audio (plugin->getNumOutputChannels(), 512);
    juce::MidiBuffer midi;
    juce::Image previous;
    auto changes = 0;

    // A sixteenth at 120 BPM lasts about 12 blocks: a frame every 9 blocks.
    for (int frame = 0; frame < 6; ++frame)
    {
        for (int block = 0; block < 9; ++block)
        {
            audio.clear();
            midi.clear();
            plugin->processBlock (audio, midi);
            playHead.advance (512);
        }

        // The window repaints on the editor's next refresh tick and the X
        // server's next frame: wait for a change, two seconds at most.
        const auto differsFromPrevious = [&previous] (const juce::Image& image)
        {
            if (! previous.isValid())
                return false;

            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    if (image.getPixelAt (x, y) != previous.getPixelAt (x, y))
                        return true;

            return false;
        };

        juce::Image image;
        const auto deadline = juce::Time::getMillisecondCounter() + 2000;

        do
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (40);
            image = input->capture (pluginWindow).getClippedImage (Points::patternEditorArea);
            ASSERT_TRUE (image.isValid());
        } while (previous.isValid() && ! differsFromPrevious (image) && juce::Time::getMillisecondCounter() < deadline);

        EXPECT_TRUE (GuiTestSupport::saveToGallery (image, "BundlePlayStep" + juce::String (frame + 1)));
        changes += differsFromPrevious (image) ? 1 : 0;
        previous = image.createCopy();
    }

    plugin->getInstance().setPlayHead (nullptr);
    EXPECT_GE (changes, 4) << "the step indicator moved between the frames";
}

TEST_F (BundlePatternSection, ClickingAPatternButtonSelectsItInTheHostsState)
{
    ASSERT_EQ (stateValue ("Selected Pattern"), "0");
    // A click as quick as the X server makes it: its press and release
    // reach the editor's parameters before the editor hears of either.
    clickAt (Points::thirdPatternButton);
    EXPECT_TRUE (waitFor ([&] { return stateValue ("Selected Pattern") == "2"; })) << stateValue ("Selected Pattern");
}
} // namespace BundlePatternSectionTest
