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

/** What the open browser's type held when it was shown. A pattern or
    randomizer browser's load writes the live content and its reference copy
    ("Reload" goes back to the copy), so both are kept: restoring only the
    live one would leave "Reload" on the item that was cancelled, and
    applying the live one as an item would make an edit made before the
    show part of the reference. */
struct VelmoraEditor::CancelSnapshots
{
    ScenePreset scene;
    std::array<Preset, (size_t) VelmoraContentTypes::sequencerPatterns - 1> presets;
    PatternBank patterns { {} }, referencePatterns { {} };
    RandomizerPreset randomizer, referenceRandomizer;

    /** The type's preset snapshot, the scene's for type 0; null above 8. */
    Preset* presetOf (int type)
    {
        if (type == VelmoraContentTypes::scene)
            return &scene;

        return type > 0 && type < VelmoraContentTypes::sequencerPatterns ? &presets[(size_t) type - 1] : nullptr;
    }
};

VelmoraEditor::VelmoraEditor (Velmora& instrument)
    : BasePluginEditor (instrument), velmora (instrument), snapshots (std::make_unique<CancelSnapshots>())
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

void VelmoraEditor::browserShown (ContentBrowser& browser)
{
    using namespace VelmoraContentTypes;
    const auto type = browser.getContentType();
    openBrowserType = type;

    if (auto* preset = snapshots->presetOf (type))
    {
        preset->clearValues();
        plugin.storeStateToPreset (preset, type);
    }
    else if (type == sequencerPatterns || type == arpeggiatorPatterns)
    {
        const auto sequencer = type == sequencerPatterns;
        snapshots->patterns.copyPatternsFrom (sequencer ? velmora.getSequencerBank() : velmora.getArpeggiatorBank());
        snapshots->referencePatterns.copyPatternsFrom (sequencer ? velmora.getSequencerBackupBank()
                                                                 : velmora.getArpeggiatorBackupBank());
    }
    else if (type == randomizerPresets)
    {
        snapshots->randomizer = velmora.getRandomizerPreset();
        snapshots->referenceRandomizer = velmora.getBackupRandomizerPreset();
    }
}

void VelmoraEditor::browserClosed (ContentBrowser& browser, bool accepted)
{
    using namespace VelmoraContentTypes;
    openBrowserType = -1;

    if (accepted)
        return;

    // The browser has loaded the item current at show again; what the type
    // held beyond that item (edits after its load, a scene's banks) comes
    // back from the snapshot.
    const auto type = browser.getContentType();

    if (auto* preset = snapshots->presetOf (type))
    {
        plugin.loadPreset (preset, type, true);
        preset->clearValues();
    }
    else if (type == sequencerPatterns || type == arpeggiatorPatterns)
    {
        const auto sequencer = type == sequencerPatterns;
        (sequencer ? velmora.getSequencerBank() : velmora.getArpeggiatorBank()).copyPatternsFrom (snapshots->patterns);
        (sequencer ? velmora.getSequencerBackupBank() : velmora.getArpeggiatorBackupBank())
            .copyPatternsFrom (snapshots->referencePatterns);
        velmora.raiseContentFlag (type);
    }
    else if (type == randomizerPresets)
    {
        velmora.restoreRandomizerPresets (snapshots->randomizer, snapshots->referenceRandomizer);
    }
}
