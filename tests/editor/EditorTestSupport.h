#pragma once

#include "editor/BasePluginEditor.h"
#include "editor/EditorWidgetFactory.h"
#include "gui/skin/PackageSkin.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/SkinPackageFixture.h"
#include "support/TestPlugin.h"

#include <gtest/gtest.h>

#include <functional>

/** An editor base that opens skins signed with the fixture's test key,
    with the base width and default theme a test chooses. */
class FixtureEditor : public BasePluginEditor
{
public:
    using BasePluginEditor::handleParameterChange;

    FixtureEditor (BasePlugin& plugin, const PackageKey& testKey, int width, const juce::String& theme)
        : BasePluginEditor (plugin), key (testKey), baseWidth (width), defaultTheme (theme)
    {
    }

    int getBaseWidth() const override { return baseWidth; }
    juce::String getDefaultTheme() const override { return defaultTheme; }

    std::unique_ptr<PackageSkin> openSkin (const juce::File& file) override
    {
        return std::make_unique<PackageSkin> (file, parameterManager, key, getEditorWidgetFactory());
    }

    void setHostType (juce::PluginHostType::HostType type) { hostType.type = type; }

    /** What the editor sent to the "PresetName" display's command handler,
        as "<command>" or "<command> without display". */
    juce::StringArray presetCommands;
    void presetNameDisplayCommand (PresetNameDisplay* display, int command) override
    {
        presetCommands.add (juce::String (command) + (display == nullptr ? " without display" : ""));
        BasePluginEditor::presetNameDisplayCommand (display, command);
    }

    juce::Array<int> resetParameters;
    void parameterReset (Parameter& parameter) override { resetParameters.add (parameter.getIndex()); }

private:
    PackageKey key;
    int baseWidth;
    juce::String defaultTheme;
};

/** A test product whose editor is a FixtureEditor; tests may make its
    editor themselves. */
class EditorTestPlugin : public TestPlugin
{
public:
    EditorTestPlugin (const juce::String& definitions, const PackageKey& testKey, int width, const juce::String& theme)
        : TestPlugin (definitions), key (testKey), baseWidth (width), defaultTheme (theme)
    {
    }

    PluginEditorInterface* createEditor() override
    {
        if (editorFactory)
            return editorFactory (*this);

        return new FixtureEditor (*this, key, baseWidth, defaultTheme);
    }

    std::function<PluginEditorInterface*(EditorTestPlugin&)> editorFactory;

    const PackageKey key;
    const int baseWidth;
    const juce::String defaultTheme;
};

/** A GUI description whose root panel is width x height. */
inline juce::String describeSkin (int width, int height, const juce::String& guiVersion = "10021",
                                  bool withPanel = true)
{
    juce::String text;
    text << "<PluginEditor gui_ver=\"" << guiVersion << "\">";

    if (withPanel)
        text << "<Panel name=\"Root\" w=\"" << width << "\" h=\"" << height << "\"><controls>"
             << "<ImgAnim name=\"Settings\" x=\"4\" y=\"4\"/></controls></Panel>";

    text << "</PluginEditor>";
    return text;
}

/** Pumps the message loop until the editor loads no skin (at most 5 s). */
inline bool waitForSkinLoad (BasePluginEditor& editor)
{
    // One turn first: a load asked for just now may not have begun.
    GuiTestSupport::pumpMessages (20);
    GuiTestSupport::pumpMessagesUntil ([&editor] { return ! editor.isLoadingSkin() && ! editor.isUpdatePending(); },
                                       5000);
    return ! editor.isLoadingSkin();
}

/** Makes the change (on any thread) and runs the message loop until the
    parameter's asynchronous listeners have heard of it, at most 2 s: a
    probe that joins them last hears first, the others in the same turn. */
inline bool changeAndWaitForListeners (Parameter& parameter, const std::function<void()>& change)
{
    struct Probe : Parameter::Listener
    {
        void parameterChanged (Parameter*) override { heard = true; }
        bool heard = false;
    } probe;

    parameter.addAsyncListener (&probe);
    change();
    GuiTestSupport::pumpMessagesUntil ([&probe] { return probe.heard; }, 2000);
    parameter.removeAsyncListener (&probe);
    return probe.heard;
}

/** Two editor parameters: an enumeration and a string. */
inline const char* const editorTestDefinitions = R"(<PluginParameters application="TestProduct">
  <group name="Editor"><param name="Seq View" index="0" type="enum" enum="Piano Roll;Keyboard" value="Piano Roll"/>
  <param name="Preset" index="1" type="string" value="Init"/></group>
</PluginParameters>)";

/** A test product in a scratch folder whose Skins folder the test fills
    before the plug-in starts; setUp runs on the plug-in before it starts. */
struct EditorFixture
{
    explicit EditorFixture (int baseWidth = 1180, const juce::String& theme = "Light",
                            const std::function<void (EditorFixture&)>& fillSkins = {},
                            const juce::String& definitions = editorTestDefinitions,
                            const std::function<void (EditorTestPlugin&)>& setUp = {})
    {
        folders.roots.appDataIsBundleResources = true;
        skins().createDirectory();

        if (fillSkins)
            fillSkins (*this);

        auto product = std::make_unique<EditorTestPlugin> (definitions, packages.getPublicKey(), baseWidth, theme);

        if (setUp)
            setUp (*product);

        processor = std::make_unique<PluginAudioProcessor> (stereoOutputOnly(), std::move (product), &folders.roots);
    }

    juce::File skins() const { return folders.roots.appDataRoot.getChildFile ("Skins"); }

    /** Packs the description as <theme>/<name>.nvkskin. */
    void addSkin (const juce::String& theme, const juce::String& name, const juce::String& description)
    {
        packages.addText ("main.nvkgui", description);
        const auto packed = packages.pack (name + ".nvkskin");
        auto target = skins().getChildFile (theme).getChildFile (name + ".nvkskin");
        target.getParentDirectory().createDirectory();
        ASSERT_TRUE (packed.copyFileTo (target));
    }

    /** An empty file where a skin would be: listed, never loadable. */
    void addSkinFile (const juce::String& theme, const juce::String& name)
    {
        auto target = skins().getChildFile (theme).getChildFile (name + ".nvkskin");
        target.getParentDirectory().createDirectory();
        target.create();
    }

    BasePlugin& plugin() { return processor->getPlugin(); }
    ParameterManager& parameters() { return plugin().getParameterManager(); }

    BasePluginEditor& editor() { return *dynamic_cast<BasePluginEditor*> (plugin().getEditorComponent()); }

    /** The host's window, which builds the first skin at once. */
    std::unique_ptr<juce::AudioProcessorEditor> openWindow()
    {
        return std::unique_ptr<juce::AudioProcessorEditor> (processor->createEditor());
    }

    bool waitForLoad() { return waitForSkinLoad (editor()); }

    SkinPackageFixture packages;
    ScratchFolders folders;
    std::unique_ptr<PluginAudioProcessor> processor;
};

/** Light and Dark skins 1180 wide, and a Light one 1416 wide. */
inline void lightAndDark (EditorFixture& fixture)
{
    fixture.addSkin ("Light", "1180", describeSkin (1180, 700));
    fixture.addSkin ("Dark", "1180", describeSkin (1180, 700));
    fixture.addSkin ("Light", "1416", describeSkin (1416, 840));
}
