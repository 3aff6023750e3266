#pragma once

#include "browser/ContentBrowserHost.h"
#include "framework/plugin/BasePlugin.h"

// What the browser benchmarks stand on: a plug-in of a few parameters with
// one content type of all of them, and a browser window that asks nothing.
namespace BrowserBenchKit
{
constexpr int contentType = 1;

class BenchPlugin : public BasePlugin
{
public:
    BenchPlugin() : BasePlugin (makeManager())
    {
        juce::SparseSet<int> all;
        all.addRange ({ 0, 2 });
        defineContentType (all, -1, contentType, "1.0");
    }

    juce::String getProductName() const override { return "Bench"; }
    juce::String getMakerName() const override { return "Norvik"; }
    juce::String getCategory() const override { return "Bench"; }
    juce::String getVersion() const override { return "2.1.0"; }
    juce::String getWebAddress() const override { return {}; }
    juce::String getReleaseYear() const override { return "2022"; }
    juce::String getBuildDate() const override { return {}; }
    juce::String getProductId() const override { return "Bench"; }
    bool hasGenericPresets() const override { return false; }
    BasePluginCore* getCore() override { return nullptr; }

private:
    static std::unique_ptr<ParameterManager> makeManager()
    {
        // The manager keeps a pointer to the text.
        static const juce::String definitions = R"(<PluginParameters application="Bench">
  <group name="Synthesis">
    <param name="Cutoff" index="0" type="float" min="0" max="100" value="25" auto="1"/>
    <param name="Resonance" index="1" type="float" min="0" max="100" value="10" auto="1"/>
  </group>
</PluginParameters>)";
        return std::make_unique<ParameterManager> (definitions.toRawUTF8(), (int) definitions.getNumBytesAsUTF8());
    }
};

struct NullHost : ContentBrowserHost
{
    bool isItemDragAllowed() const override { return true; }
    bool isFileExportAllowed() const override { return true; }
    bool isInterestedInFiles (const juce::StringArray&) override { return false; }
    bool importFiles (const juce::StringArray&, int, int) override { return false; }
    juce::File getTemporaryFolder() const override { return {}; }
    bool isDeveloperMode() const override { return false; }
    std::unique_ptr<juce::Component> createItemExtraInfo (const ContentItem&) override { return nullptr; }
};
} // namespace BrowserBenchKit
