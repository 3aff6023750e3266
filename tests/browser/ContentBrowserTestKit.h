#pragma once

#include "browser/ContentBrowser.h"
#include "editor/VelmoraEditor.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"
#include "support/TestPlugin.h"

#include <memory>
#include <vector>

/** The real instrument with its editor, both roots in a scratch folder, and
    the build's factory packages (signed with the build's key) in its
    application data, so that every content type has its real user folder
    and factory package. The test plays the editor's part with the editor's
    own calls: it adds a browser as a hidden child, lends it the browsers'
    look-and-feel and records the owner callbacks. */
namespace ContentBrowserTestKit
{
constexpr ContentKind synthesis = ContentKind::synthesis;

struct Instrument
{
    Instrument();
    ~Instrument();

    BasePluginEditor& editor();
    Velmora& velmora();
    /** The plug-in's state of the content type as a preset's text: every
        parameter of the type, with the current item's name. */
    juce::String stateOf (ContentTypeId type);

    ScratchFolders folders;
    std::unique_ptr<PluginAudioProcessor> processor;
};

struct Window : Instrument
{
    explicit Window (ContentTypeId type = synthesis,
                     ContentBrowser::Resources resources = { "synthesis", "preset", "presets" });
    ~Window();

    ContentItem* factoryItem (const juce::String& name);
    ContentItem* userItem (const juce::String& name);
    /** Selects as a click does: the browser loads it. */
    void click (const juce::String& name);
    /** Writes user presets with the plug-in's current state. */
    void saveUserItems (const juce::StringArray& names);

    ContentBrowserLAF lookAndFeel;
    std::unique_ptr<ContentBrowser> browser;
    int shows = 0;
    juce::Array<bool> closes;
};
} // namespace ContentBrowserTestKit
