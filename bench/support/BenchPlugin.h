#pragma once

#include "framework/plugin/BasePlugin.h"

// What the content benchmarks list, load and save presets for: a plug-in of
// float parameters "Parameter 0" ... with one content type (1) of all of them.

/** A definition table of float parameters "Parameter 0" ... at indices 0 ... */
inline juce::String benchParameterDefinitions (int numParameters)
{
    juce::String text ("<PluginParameters application=\"Bench\">\n");

    for (int i = 0; i < numParameters; ++i)
        text << "<param name=\"Parameter " << i << "\" index=\"" << i
             << "\" type=\"float\" min=\"0\" max=\"100\" value=\"50\"/>\n";

    return text + "</PluginParameters>\n";
}

template<int numParameters>
class BenchPlugin : public BasePlugin
{
public:
    static constexpr ContentTypeId contentType { 1 };

    BenchPlugin() : BasePlugin (makeManager())
    {
        juce::SparseSet<int> all;
        all.addRange ({ 0, numParameters });
        getContentTypes().define (all, -1, contentType, "1.0");
    }

    juce::String getProductName() const override { return "Bench"; }
    juce::String getMakerName() const override { return "Norvik"; }
    juce::String getCategory() const override { return "Bench"; }
    juce::String getVersion() const override { return "2.1.0"; }
    juce::String getWebAddress() const override { return {}; }
    juce::String getReleaseYear() const override { return "2022"; }
    juce::String getBuildDate() const override { return {}; }
    juce::String getProductId() const override { return "Bench"; }
    BasePluginCore* getCore() override { return nullptr; }

private:
    static std::unique_ptr<ParameterManager> makeManager()
    {
        // The manager keeps a pointer to the text.
        static const auto definitions = benchParameterDefinitions (numParameters);
        return std::make_unique<ParameterManager> (definitions.toRawUTF8(), (int) definitions.getNumBytesAsUTF8());
    }
};
