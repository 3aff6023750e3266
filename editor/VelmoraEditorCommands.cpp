/*
 * Turns what the user does on a preset name display into work on the matching content browser. The
 * display's component ID, with the play mode or selected insert where one display serves several
 * kinds, decides the content kind, and the kind picks the browser, the name proposed on saving and
 * the area covered. Showing and closing meet in openBrowserType, which browserShown sets and
 * browserClosed clears. The areas are measured from the bound skin's two bottom panels, so they
 * hold only for the panels' current positions.
 */
#include "browser/ContentBrowser.h"
#include "browser/ResultsList.h"
#include "editor/VelmoraEditor.h"
#include "framework/parameters/ParameterManager.h"
#include "gui/dialogs/ScaledGUI.h"
#include "gui/skin/Skin.h"
#include "instrument/VelmoraContentTypes.h"
#include "instrument/sequencer/Sequencer.h"

#include <VelmoraParameterIds.h>

// What the product editor's preset name displays do with the browsers: the
// display's commands, showing a browser in place over its section, saving.

ContentKind VelmoraEditor::getContentTypeOfDisplay (const juce::Component* display) const
{
    if (display == nullptr)
        return ContentKind::scene;

    const auto name = display->getComponentID();

    if (name == "Synthesis Preset Name")
        return ContentKind::synthesis;
    if (name == "Calibration Preset Name")
        return ContentKind::calibration;
    if (name == "DistortionModelName")
        return ContentKind::distortion;
    // Both insert displays follow the selected insert. The value is clamped before it indexes the
    // array, so -1 picks the first insert kind and a value past the end picks the last.
    if (name == "InsertModelName" || name == "InsertModelName Alt")
        return ContentKinds::inserts[(size_t) juce::jlimit (0, (int) ContentKinds::inserts.size() - 1,
                                                            parameterManager->getIntValue (ParamId::selectedInsert))];
    // This display shows whichever pattern type the play mode uses, while its Alt twin stays with
    // the sequencer's patterns in either mode.
    if (name == "Pattern Name")
        return parameterManager->getIntValue (ParamId::playMode) == Sequencer::sequencerPlayMode
                   ? ContentKind::sequencerPatterns
                   : ContentKind::arpeggiatorPatterns;
    if (name == "Pattern Name Alt")
        return ContentKind::sequencerPatterns;
    if (name == "Randomizer Preset")
        return ContentKind::randomizer;

    // An ID matched by no test above lands on the scene, so renaming an element in the skin
    // without changing it here makes its commands act on scenes.
    return ContentKind::scene;
}

void VelmoraEditor::presetNameDisplayCommand (PresetNameDisplay* display, int command)
{
    const auto type = getContentTypeOfDisplay (display);
    auto& browser = *getContentBrowser (type);

    switch (command)
    {
        case PresetNameDisplay::commandPrevious: browser.stepFromLoadedItem (-1); break;
        case PresetNameDisplay::commandNext: browser.stepFromLoadedItem (1); break;
        case PresetNameDisplay::commandBrowse: internalBrowserShow (type); break;
        case PresetNameDisplay::commandSave: saveCurrentContent (type); break;
        case PresetNameDisplay::commandInit: loadDefaultItem (type); break;
        case PresetNameDisplay::commandReload: plugin.getContentTypes().revert (type); break;
        default: break;
    }
}

void VelmoraEditor::internalBrowserShow (ContentTypeId type)
{
    // A second Browse on the same display closes its browser. It closes as accepted, so
    // browserClosed returns before it restores any snapshot.
    if (type == openBrowserType)
    {
        closeProductBrowsers();
        return;
    }

    const auto kind = VelmoraContent::kindOf (type);

    if (! kind)
        return;

    // Outside developer mode the distortion models are picked from a menu
    // of their names.
    if (kind == ContentKind::distortion && ! plugin.getFolders().isDeveloperMode())
    {
        showDistortionModelMenu();
        return;
    }

    // Must come before the show: it closes each browser, so run afterwards it would close the new
    // one too.
    closeProductBrowsers();

    auto& browser = *browsers[ContentKinds::indexOf (*kind)];
    ScaledGUI::getInstance().setScaledBounds (browser, getBrowserArea (*kind));
    browser.show (false, nullptr);
    updateEditorHeight();
}

void VelmoraEditor::saveCurrentContent (ContentTypeId type)
{
    const auto kind = VelmoraContent::kindOf (type);
    juce::String proposal;

    // The pattern the editor shows.
    if (kind && ContentKinds::isPatterns (*kind))
        proposal = currentPattern != nullptr ? currentPattern->getName() : juce::String();
    else if (kind == ContentKind::randomizer)
        proposal = velmora.getContent().getRandomizerPreset().name;
    else
        proposal = plugin.getContentTypes().getCurrentItemName (type);

    // The proposal is empty when a pattern is to be saved and none is current.
    getContentBrowser (type)->saveCurrentAs (proposal);
}

juce::Rectangle<int> VelmoraEditor::getBrowserArea (ContentTypeId type) const
{
    const auto width = getWidth();
    auto* internalBottomPanel = bound.get<element ("Internal Bottom Panel")>();
    auto* externalBottomPanel = bound.get<element ("External Bottom Panel")>();

    // The sections are the skin's: before one is bound a browser covers the
    // whole editor rather than nothing.
    const auto kind = VelmoraContent::kindOf (type);

    if (! kind)
        return {};

    if (! ContentKinds::isPatterns (*kind) && *kind != ContentKind::randomizer)
    {
        if (internalBottomPanel == nullptr)
            return getLocalBounds();

        // The panel's bounds are relative to its parent, so they are converted to the editor's
        // coordinates. Only the vertical extent is kept: a panel at x 20, y 300, 250 high gives a
        // browser at x 0, y 300, 250 high, over the full width.
        const auto area = getLocalArea (internalBottomPanel->getParentComponent(), internalBottomPanel->getBounds());
        return { 0, area.getY(), width, juce::jmax (0, area.getHeight()) };
    }

    if (externalBottomPanel == nullptr)
        return getLocalBounds();

    const auto area = getLocalArea (externalBottomPanel->getParentComponent(), externalBottomPanel->getBounds());
    // Pattern and randomizer browsers fill the space above the external panel: with its top at y
    // 400 they are 400 high. A top above the editor's edge gives height zero, not a negative one.
    return { 0, 0, width, juce::jmax (0, area.getY()) };
}

void VelmoraEditor::placeBrowsers()
{
    for (const auto kind : ContentKinds::all)
        ScaledGUI::getInstance().setScaledBounds (*browsers[ContentKinds::indexOf (kind)], getBrowserArea (kind));
}
