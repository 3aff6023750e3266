#include "browser/SceneBrowser.h"
#include "browser/SequencerBrowser.h"
#include "editor/VelmoraEditor.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"
#include "instrument/VelmoraContentTypes.h"

// The product editor's twelve content browsers: their names for the kinds,
// their owner callbacks and their part in the editor's state.

namespace
{
const ContentBrowser::Resources browserResources[VelmoraEditor::numBrowsers] = {
    { "scene", "preset", "presets" },         { "synthesis", "preset", "presets" },
    { "calibration", "preset", "presets" },   { "distortion", "preset", "presets" },
    { "equalizer", "preset", "presets" },     { "delay", "model", "models" },
    { "reverb", "preset", "presets" },        { "chorus", "preset", "presets" },
    { "limiter", "preset", "presets" },       { "sequencer", "pattern", "patterns" },
    { "arpeggiator", "pattern", "patterns" }, { "randomizer", "preset", "presets" },
};
} // namespace

VelmoraEditor::VelmoraEditor (Velmora& velmora) : BasePluginEditor (velmora)
{
    using namespace VelmoraContentTypes;

    for (int type = 0; type < numBrowsers; ++type)
    {
        auto& browser = browsers[(size_t) type];
        const auto& resources = browserResources[type];

        if (type == scene)
            browser = std::make_unique<SceneBrowser> (*this, type, resources);
        else if (type == sequencerPatterns)
            browser = std::make_unique<SequencerBrowser> (*this, type, resources);
        else
            browser = std::make_unique<ContentBrowser> (*this, type, resources);
    }
}

VelmoraEditor::~VelmoraEditor()
{
    for (auto& browser : browsers)
    {
        removeChildComponent (browser.get());
        browser->setLookAndFeel (nullptr);
    }
}

ContentBrowser* VelmoraEditor::getContentBrowser (int contentType) const
{
    if (contentType < 0 || contentType >= numBrowsers)
        contentType = VelmoraContentTypes::scene;

    return browsers[(size_t) contentType].get();
}

void VelmoraEditor::initializeBrowsers()
{
    for (int type = 0; type < numBrowsers; ++type)
        initializeBrowser (type);
}

void VelmoraEditor::initializeBrowser (int type)
{
    auto& browser = *browsers[(size_t) type];
    browser.setLookAndFeel (&getBrowserLookAndFeel());
    addChildComponent (browser);

    // A browser's state is part of the plug-in's: the host hears the
    // project changed.
    browser.onStateChanged = [this] (ContentBrowser&) { plugin.notifyHostOfChanges(); };

    // Distortion models are chosen by name and stay with the instrument.
    if (type == VelmoraContentTypes::distortionPresets)
        browser.setDragOptions (false, false);
}

void VelmoraEditor::closeProductBrowsers()
{
    for (auto& browser : browsers)
        browser->close (true);
}
