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

int VelmoraEditor::getContentTypeOfDisplay (const juce::Component* display) const
{
    using namespace VelmoraContentTypes;

    if (display == nullptr)
        return scene;

    const auto name = display->getComponentID();
    const auto selectedInsertType = equalizerPresets + parameterManager->getIntValue (ParamId::selectedInsert);

    if (name == "Synthesis Preset Name")
        return synthesisPresets;
    if (name == "Calibration Preset Name")
        return calibrationPresets;
    if (name == "DistortionModelName")
        return distortionPresets;
    if (name == "InsertModelName" || name == "InsertModelName Alt")
        return selectedInsertType;
    if (name == "Pattern Name")
        return parameterManager->getIntValue (ParamId::playMode) == Sequencer::sequencerPlayMode ? sequencerPatterns
                                                                                                 : arpeggiatorPatterns;
    if (name == "Pattern Name Alt")
        return sequencerPatterns;
    if (name == "Randomizer Preset")
        return randomizerPresets;

    return scene;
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
        case PresetNameDisplay::commandReload: plugin.revertContent (type); break;
        default: break;
    }
}

void VelmoraEditor::internalBrowserShow (int type)
{
    if (type == openBrowserType)
    {
        closeProductBrowsers();
        return;
    }

    if (type < 0 || type >= numBrowsers)
        return;

    // Outside developer mode the distortion models are picked from a menu
    // of their names.
    if (type == VelmoraContentTypes::distortionPresets && ! plugin.getFolders().isDeveloperMode())
    {
        showDistortionModelMenu();
        return;
    }

    closeProductBrowsers();

    auto& browser = *browsers[(size_t) type];
    ScaledGUI::getInstance().setScaledBounds (browser, getBrowserArea (type));
    browser.show (false, nullptr);
    updateEditorHeight();
}

void VelmoraEditor::saveCurrentContent (int type)
{
    using namespace VelmoraContentTypes;
    juce::String proposal;

    // The pattern the editor shows.
    if (type == sequencerPatterns || type == arpeggiatorPatterns)
        proposal = currentPattern != nullptr ? currentPattern->getName() : juce::String();
    else if (type == randomizerPresets)
        proposal = velmora.getRandomizerPreset().name;
    else
        proposal = plugin.getCurrentItemName (type);

    getContentBrowser (type)->saveCurrentAs (proposal);
}

juce::Rectangle<int> VelmoraEditor::getBrowserArea (int type) const
{
    const auto width = getWidth();
    auto* internalBottomPanel = bound.get<element ("Internal Bottom Panel")>();
    auto* externalBottomPanel = bound.get<element ("External Bottom Panel")>();

    // The sections are the skin's: before one is bound a browser covers the
    // whole editor rather than nothing.
    if (type >= 0 && type < VelmoraContentTypes::sequencerPatterns)
    {
        if (internalBottomPanel == nullptr)
            return getLocalBounds();

        const auto area = getLocalArea (internalBottomPanel->getParentComponent(), internalBottomPanel->getBounds());
        return { 0, area.getY(), width, juce::jmax (0, area.getHeight()) };
    }

    if (type >= VelmoraContentTypes::sequencerPatterns && type < numBrowsers)
    {
        if (externalBottomPanel == nullptr)
            return getLocalBounds();

        const auto area = getLocalArea (externalBottomPanel->getParentComponent(), externalBottomPanel->getBounds());
        return { 0, 0, width, juce::jmax (0, area.getY()) };
    }

    return {};
}

void VelmoraEditor::placeBrowsers()
{
    for (int type = 0; type < numBrowsers; ++type)
        ScaledGUI::getInstance().setScaledBounds (*browsers[(size_t) type], getBrowserArea (type));
}
