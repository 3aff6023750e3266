#include "browser/SceneBrowser.h"
#include "browser/SequencerBrowser.h"
#include "editor/VelmoraEditor.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"
#include "instrument/VelmoraContentTypes.h"
#include "instrument/scenes/ScenePreset.h"

// The product editor's twelve content browsers: their names for the kinds,
// their owner callbacks, what "Cancel" brings back and their part in the
// editor's state.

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

void VelmoraEditor::createBrowsers()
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

void VelmoraEditor::deleteBrowsers()
{
    for (auto& browser : browsers)
    {
        removeChildComponent (browser.get());
        browser->setLookAndFeel (nullptr);
        browser.reset();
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
    // The randomizer draws from the seed the state holds.
    reactToParameter (ParamId::randomizerSeed);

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
    browser.onShow = [this] (ContentBrowser& shown) { browserShown (shown); };
    browser.onClose = [this] (ContentBrowser& closed, bool accepted) { browserClosed (closed, accepted); };

    // Distortion models are chosen by name and stay with the instrument.
    if (type == VelmoraContentTypes::distortionPresets)
        browser.setDragOptions (false, false);

    browser.setTitleVisible (true);
    browser.setCloseButtonVisible (true);
}

void VelmoraEditor::closeProductBrowsers()
{
    for (auto& browser : browsers)
        browser->close (true);
}

VelmoraEditor::ReferencedSnapshot& VelmoraEditor::getReferencedSnapshot()
{
    // Made on the first show of a pattern or randomizer browser: most
    // instances never open one.
    if (referencedSnapshot == nullptr)
        referencedSnapshot = std::make_unique<ReferencedSnapshot>();

    return *referencedSnapshot;
}

std::unique_ptr<Preset> VelmoraEditor::createStateSnapshot (int type)
{
    // A scene carries the banks and the randomizer preset as well.
    if (type == VelmoraContentTypes::scene)
        return std::make_unique<ScenePreset>();

    return BasePluginEditor::createStateSnapshot (type);
}

void VelmoraEditor::browserShown (ContentBrowser& browser)
{
    const auto type = browser.getContentType();
    openBrowserType = type;

    if (auto* live = velmora.liveBankOf (type))
    {
        auto& snapshot = getReferencedSnapshot();
        snapshot.patterns.copyPatternsFrom (*live);
        snapshot.referencePatterns.copyPatternsFrom (*velmora.backupBankOf (type));
    }
    else if (type == VelmoraContentTypes::randomizerPresets)
    {
        auto& snapshot = getReferencedSnapshot();
        snapshot.randomizer = velmora.getRandomizerPreset();
        snapshot.referenceRandomizer = velmora.getBackupRandomizerPreset();
    }
    else
    {
        takeStateSnapshot (type);
    }
}

void VelmoraEditor::browserClosed (ContentBrowser& browser, bool accepted)
{
    openBrowserType = -1;
    updateEditorHeight();

    if (accepted)
        return;

    // The browser has loaded the item current at show again; what the type
    // held beyond that item (edits after its load, a scene's banks) comes
    // back from the snapshot.
    const auto type = browser.getContentType();
    const auto* snapshot = referencedSnapshot.get();

    if (auto* live = velmora.liveBankOf (type); live != nullptr && snapshot != nullptr)
    {
        live->copyPatternsFrom (snapshot->patterns);
        velmora.backupBankOf (type)->copyPatternsFrom (snapshot->referencePatterns);
        velmora.raiseContentFlag (type);
    }
    else if (type == VelmoraContentTypes::randomizerPresets && snapshot != nullptr)
    {
        velmora.restoreRandomizerPresets (snapshot->randomizer, snapshot->referenceRandomizer);
    }
    else
    {
        // Nothing for a type no snapshot was taken of.
        restoreStateSnapshot (type);
    }
}
