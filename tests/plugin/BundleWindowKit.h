#pragma once

#include "plugin/BundleFixture.h"
#include "support/ProductEditorPoints.h"
#include "support/XServerTest.h"
#include "support/XTestInput.h"
#include "tools/hostkit/StateParameters.h"

/** What the host-level tests that drive the bundle's editor in a real
    window share: the host's view of the parameters, the skin a project
    restores, a scratch home folder, the editor's window with its X window
    found, and reading its pixels back. */
namespace BundleWindowKit
{
/** Every host parameter as "name = text". */
inline juce::StringArray parameterTexts (const HostedPlugin& plugin)
{
    juce::StringArray texts;

    for (const auto& parameter : plugin.listParameters())
        texts.add (parameter.name + " = " + parameter.currentText);

    return texts;
}

/** The project's editor skin, as a host's project restores it. */
inline juce::Result selectTheme (HostedPlugin& plugin, const juce::String& theme)
{
    return editStateXml (plugin,
                         [&theme] (juce::XmlElement& state)
                         {
                             auto* editor = state.getChildByName ("Editor");
                             if (editor == nullptr)
                                 editor = state.createNewChildElement ("Editor");

                             auto* skin = editor->getChildByName ("Skin");
                             if (skin == nullptr)
                                 skin = editor->createNewChildElement ("Skin");

                             skin->setAttribute ("theme", theme);
                             skin->setAttribute ("name", "1180");
                             return juce::Result::ok();
                         });
}

/** A scratch home folder for the bundle's user folders, so that no item
    another test saved joins the lists; the earlier home comes back after. */
struct ScratchHome
{
    ScratchHome() : earlier (juce::SystemStats::getEnvironmentVariable ("HOME", {}))
    {
        folder.createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScratchHome()
    {
        setenv ("HOME", earlier.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    juce::String earlier;
    juce::File folder { juce::File::createTempFile ("home") };
};

struct BundleWindow
{
    explicit BundleWindow (HostedPlugin& hosted) : editor (hosted.getInstance().createEditor())
    {
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
    }

    /** The bundle's own window inside the host's, once the bundle made it:
        the host's window holds the window it embeds the bundle's in, of the
        same width. */
    unsigned long findPluginWindow (XTestInput& input)
    {
        unsigned long found = 0;
        XServerTest::waitFor (
            [&]
            {
                auto* peer = editor->getPeer();
                found =
                    peer != nullptr
                        ? input.findWindowOfWidth ((unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle(),
                                                   ProductEditorPoints::editorArea.getWidth(), 2)
                        : 0;
                return found != 0;
            });
        return found;
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

inline void click (XTestInput& input, unsigned long window, juce::Point<int> position)
{
    input.moveTo (input.toScreen (window, position));
    input.pressLeftButton();
    input.releaseLeftButton();
}

/** Whether any pixel of the area differs between the window now and an
    earlier capture of it. */
inline bool differs (const XTestInput& input, unsigned long window, const juce::Image& earlier,
                     juce::Rectangle<int> area)
{
    const auto now = input.capture (window);

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (now.getPixelAt (x, y) != earlier.getPixelAt (x, y))
                return true;

    return false;
}

/** The skins' background colour in each theme. */
inline juce::Colour backgroundOf (const juce::String& theme)
{
    return juce::Colour (theme == "Dark" ? 0xff1e1e1e : 0xffe6e6e6);
}

/** The bundle's editor in a real window with the skin of the first theme
    shown, its X window found, the pointer and keys of the X server's XTest
    extension, a scratch home, and the host's side of the plug-in. */
struct EditorWindowTest : XServerTest
{
    void SetUp() override
    {
        XServerTest::SetUp();

        if (IsSkipped())
            return;

        ASSERT_TRUE (input->isAvailable()) << "the X server has no XTest extension";
        plugin = loadBuiltBundle();
        ASSERT_NE (plugin, nullptr);
        plugin->prepare (48000.0, 512, false);
        window = std::make_unique<BundleWindow> (*plugin);
        pluginWindow = window->findPluginWindow (*input);
        ASSERT_NE (pluginWindow, 0u);
        // The skin shows, in its first theme.
        ASSERT_TRUE (waitFor ([this] { return backgroundPixel() == backgroundOf ("Light"); }));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    }

    juce::Colour backgroundPixel()
    {
        const auto image = input->capture (pluginWindow);
        return image.isValid() ? image.getPixelAt (4, ProductEditorPoints::editorArea.getBottom() - 4) : juce::Colour();
    }

    void TearDown() override
    {
        window.reset();
        plugin.reset();
        // The pointer goes back before another test may take its turn.
        input.reset();
        XServerTest::TearDown();
    }

    juce::String textOf (const juce::String& name) const
    {
        for (const auto& parameter : plugin->listParameters())
            if (parameter.name == name)
                return parameter.currentText;

        return {};
    }

    /** One block of the audio callback with the messages at its start. */
    void sendMidi (std::initializer_list<juce::MidiMessage> messages)
    {
        juce::AudioBuffer<float> audio (plugin->getNumOutputChannels(), 512);
        audio.clear();
        juce::MidiBuffer midi;

        for (const auto& message : messages)
            midi.addEvent (message, 0);

        plugin->processBlock (audio, midi);
    }

    /** Other tests' windows may open over this one: the host's window comes
        to the front, with the keyboard focus, before each input. */
    void toFront()
    {
        window->editor->toFront (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    void clickAt (juce::Point<int> position)
    {
        toFront();
        click (*input, pluginWindow, position);
    }

    /** The screen where the editor's window and its menus show: from the
        window's top-left corner to the screen's right edge. */
    juce::Image captureEditorScreenArea() const
    {
        const auto screen = input->captureScreen();
        const auto topLeft = input->toScreen (pluginWindow, {});
        const auto bottom = input->toScreen (pluginWindow, { 0, ProductEditorPoints::editorArea.getBottom() }).y;
        return screen.getClippedImage (
            juce::Rectangle<int>::leftTopRightBottom (topLeft.x, topLeft.y, screen.getWidth(), bottom));
    }

    bool changesIn (const juce::Image& earlier, juce::Rectangle<int> area)
    {
        return waitFor ([&] { return differs (*input, pluginWindow, earlier, area); });
    }

    /** Runs the message loop until the captured image has held still for
        steadyMilliseconds, at most 5 s: a window or a menu that answered
        an input may still be drawing the rest of its answer. */
    static bool waitUntilSteady (const std::function<juce::Image()>& capture, int steadyMilliseconds = 100)
    {
        auto last = capture();
        auto stillSince = juce::Time::getMillisecondCounter();

        return pumpUntil (
            [&]
            {
                auto now = capture();
                const auto counter = juce::Time::getMillisecondCounter();

                if (! sameImage (now, last))
                {
                    last = now;
                    stillSince = counter;
                }

                return counter - stillSince >= (juce::uint32) steadyMilliseconds;
            },
            5000);
    }

    static bool sameImage (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return false;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }

    std::unique_ptr<XTestInput> input = std::make_unique<XTestInput>();
    ScratchHome home;
    std::unique_ptr<HostedPlugin> plugin;
    std::unique_ptr<BundleWindow> window;
    unsigned long pluginWindow = 0;
};
} // namespace BundleWindowKit
