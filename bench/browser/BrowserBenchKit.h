#pragma once

#include "browser/ContentBrowserHost.h"
#include "support/BenchPlugin.h"

// What the browser benchmarks stand on: a plug-in of two parameters with one
// content type of both, and a browser window that asks nothing.
namespace BrowserBenchKit
{
using BrowserBenchPlugin = BenchPlugin<2>;
constexpr ContentTypeId contentType = BrowserBenchPlugin::contentType;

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
