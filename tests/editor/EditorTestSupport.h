#pragma once

#include "editor/BasePluginEditor.h"
#include "editor/EditorWidgetFactory.h"
#include "gui/skin/PackageSkin.h"
#include "gui/support/SkinPackageFixture.h"
#include "support/TestPlugin.h"

/** An editor base that opens skins signed with the fixture's test key,
    with the base width and default theme a test chooses. */
class FixtureEditor : public BasePluginEditor
{
public:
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

private:
    PackageKey key;
    int baseWidth;
    juce::String defaultTheme;
};

/** A test product whose editor is a FixtureEditor. */
class EditorTestPlugin : public TestPlugin
{
public:
    EditorTestPlugin (const juce::String& definitions, const PackageKey& testKey, int width, const juce::String& theme)
        : TestPlugin (definitions), key (testKey), baseWidth (width), defaultTheme (theme)
    {
    }

    PluginEditorInterface* createEditor() override { return new FixtureEditor (*this, key, baseWidth, defaultTheme); }

private:
    PackageKey key;
    int baseWidth;
    juce::String defaultTheme;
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
