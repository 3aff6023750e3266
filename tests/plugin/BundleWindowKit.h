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

    /** The bundle's own window inside the host's. */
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
                                                   ProductEditorPoints::editorArea.getWidth())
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
} // namespace BundleWindowKit
