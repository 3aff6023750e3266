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
    for (const auto kind : ContentKinds::all)
    {
        auto& browser = browsers[ContentKinds::indexOf (kind)];
        const auto& resources = browserResources[ContentKinds::indexOf (kind)];

        if (kind == ContentKind::scene)
            browser = std::make_unique<SceneBrowser> (plugin, kind, resources);
        else if (kind == ContentKind::sequencerPatterns)
            browser = std::make_unique<SequencerBrowser> (plugin, kind, resources);
        else
            browser = std::make_unique<ContentBrowser> (plugin, kind, resources);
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

ContentBrowser* VelmoraEditor::getContentBrowser (ContentTypeId contentType) const
{
    // The framework's own types have no browser here: the scene's stands in.
    return browsers[ContentKinds::indexOf (VelmoraContent::kindOf (contentType).value_or (ContentKind::scene))].get();
}

void VelmoraEditor::initializeBrowsers()
{
    // The randomizer draws from the seed the state holds.
    reactToParameter (ParamId::randomizerSeed);

    for (const auto kind : ContentKinds::all)
        initializeBrowser (kind);
}

void VelmoraEditor::initializeBrowser (ContentKind kind)
{
    auto& browser = *browsers[ContentKinds::indexOf (kind)];
    browser.setLookAndFeel (&getBrowserLookAndFeel());
    addChildComponent (browser);

    // A browser's state is part of the plug-in's: the host hears the
    // project changed.
    browser.onStateChanged = [this] (ContentBrowser&) { plugin.notifyHostOfChanges(); };
    browser.onShow = [this] (ContentBrowser& shown) { browserShown (shown); };
    browser.onClose = [this] (ContentBrowser& closed, bool accepted) { browserClosed (closed, accepted); };

    // Distortion models are chosen by name and stay with the instrument.
    if (kind == ContentKind::distortion)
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

std::unique_ptr<Preset> VelmoraEditor::createStateSnapshot (ContentTypeId type)
{
    // A scene carries the banks and the randomizer preset as well.
    if (type == ContentKind::scene)
        return std::make_unique<ScenePreset>();

    return BasePluginEditor::createStateSnapshot (type);
}

void VelmoraEditor::browserShown (ContentBrowser& browser)
{
    const auto type = browser.getContentType();
    const auto kind = VelmoraContent::kindOf (type);
    openBrowserType = type;

    if (auto* live = kind ? velmora.getContent().liveBankOf (*kind) : nullptr)
    {
        auto& snapshot = getReferencedSnapshot();
        snapshot.patterns.copyPatternsFrom (*live);
        snapshot.referencePatterns.copyPatternsFrom (*velmora.getContent().backupBankOf (*kind));
    }
    else if (kind == ContentKind::randomizer)
    {
        auto& snapshot = getReferencedSnapshot();
        snapshot.randomizer = velmora.getContent().getRandomizerPreset();
        snapshot.referenceRandomizer = velmora.getContent().getBackupRandomizerPreset();
    }
    else
    {
        takeStateSnapshot (type);
    }
}

void VelmoraEditor::browserClosed (ContentBrowser& browser, bool accepted)
{
    openBrowserType = {};
    updateEditorHeight();

    if (accepted)
        return;

    // The browser has loaded the item current at show again; what the type
    // held beyond that item (edits after its load, a scene's banks) comes
    // back from the snapshot.
    const auto type = browser.getContentType();
    const auto kind = VelmoraContent::kindOf (type);
    const auto* snapshot = referencedSnapshot.get();

    if (auto* live = kind ? velmora.getContent().liveBankOf (*kind) : nullptr; live != nullptr && snapshot != nullptr)
    {
        live->copyPatternsFrom (snapshot->patterns);
        velmora.getContent().backupBankOf (*kind)->copyPatternsFrom (snapshot->referencePatterns);
        velmora.getContent().raiseContentFlag (*kind);
    }
    else if (kind == ContentKind::randomizer && snapshot != nullptr)
    {
        velmora.getContent().restoreRandomizerPresets (snapshot->randomizer, snapshot->referenceRandomizer);
    }
    else
    {
        // Nothing for a type no snapshot was taken of.
        restoreStateSnapshot (type);
    }
}
