#include "browser/ContentBrowser.h"
#include "editor/VelmoraEditor.h"
#include "gui/skin/Skin.h"

// The binding of a skin's elements: each skin applied is looked up whole
// (SkinElements::all), the editor's own components are placed in the new
// tree, and the sections are set to the current values. Before a tree goes,
// everything the editor holds of it is released.

using SkinElements::Kind;

namespace
{
template<size_t size>
constexpr bool allFound (const std::array<int, size>& indices)
{
    for (auto index : indices)
        if (index < 0)
            return false;

    return true;
}

/** The buttons whose clicks the editor acts on. */
constexpr std::array listenedButtons {
    VelmoraEditor::element ("Synthesis Save"),
    VelmoraEditor::element ("Insert Expand"),
    VelmoraEditor::element ("Insert Save"),
    VelmoraEditor::element ("Insert Save Alt"),
    VelmoraEditor::element ("Insert Collapse"),
    VelmoraEditor::element ("Pattern Export Alt"),
    VelmoraEditor::element ("Pattern Export"),
    VelmoraEditor::element ("Pattern Save"),
    VelmoraEditor::element ("Pattern Prev"),
    VelmoraEditor::element ("Pattern Next"),
    VelmoraEditor::element ("Pattern Length Down"),
    VelmoraEditor::element ("Pattern Length Up"),
    VelmoraEditor::element ("Pattern Shuffle Down"),
    VelmoraEditor::element ("Pattern Shuffle Up"),
    VelmoraEditor::element ("Pattern Step Length Down"),
    VelmoraEditor::element ("Pattern Step Length Up"),
    VelmoraEditor::element ("Randomizer Transpose Down"),
    VelmoraEditor::element ("Randomizer Transpose Up"),
};
static_assert (allFound (listenedButtons));

/** The plus and minus buttons of the pattern's numbers, which repeat while
    held. */
constexpr std::array repeatingButtons {
    VelmoraEditor::element ("Pattern Length Down"),      VelmoraEditor::element ("Pattern Length Up"),
    VelmoraEditor::element ("Pattern Shuffle Down"),     VelmoraEditor::element ("Pattern Shuffle Up"),
    VelmoraEditor::element ("Pattern Step Length Down"), VelmoraEditor::element ("Pattern Step Length Up"),
};
static_assert (allFound (repeatingButtons));

/** The switches the editor hears, none of them turned by the wheel. */
constexpr std::array listenedSwitches {
    VelmoraEditor::element ("InsertSelector"),
    VelmoraEditor::element ("InsertSelector Alt"),
    VelmoraEditor::element ("Seq Editor Mode"),
};
static_assert (allFound (listenedSwitches));

constexpr int initAndReload = PresetNameDisplay::commandInit | PresetNameDisplay::commandReload;
constexpr int saveInitAndReload = PresetNameDisplay::commandSave | initAndReload;

/** The preset name displays and the menu commands each offers. */
struct ListenedDisplay
{
    int index;
    int commands;
};

constexpr std::array<ListenedDisplay, 8> listenedDisplays { {
    { VelmoraEditor::element ("Synthesis Preset Name"), initAndReload },
    { VelmoraEditor::element ("DistortionModelName"), 0 },
    { VelmoraEditor::element ("InsertModelName"), initAndReload },
    { VelmoraEditor::element ("Calibration Preset Name"), saveInitAndReload },
    { VelmoraEditor::element ("InsertModelName Alt"), initAndReload },
    { VelmoraEditor::element ("Pattern Name Alt"), saveInitAndReload },
    { VelmoraEditor::element ("Pattern Name"), initAndReload },
    { VelmoraEditor::element ("Randomizer Preset"), saveInitAndReload },
} };

constexpr bool allFound (const std::array<ListenedDisplay, 8>& displays)
{
    for (const auto& display : displays)
        if (display.index < 0)
            return false;

    return true;
}
static_assert (allFound (listenedDisplays));

/** Moves the component into the new parent where it shows on screen now. */
void moveKeepingPlace (juce::Component& component, juce::Component& newParent)
{
    const auto area = newParent.getLocalArea (component.getParentComponent(), component.getBounds());
    newParent.addChildComponent (component);
    component.setBounds (area);
}

/** The area of the component in another component of its tree. */
juce::Rectangle<int> areaIn (const juce::Component& target, const juce::Component& component)
{
    return target.getLocalArea (component.getParentComponent(), component.getBounds());
}
} // namespace

juce::String VelmoraEditor::findMissingSkinElement (const Skin& skin) const
{
    return SkinElements::BoundSkinElements::findMissingRequired (skin);
}

void VelmoraEditor::prepareToUseSkin (Skin& skin, const juce::String&, const juce::String& theme)
{
    // The literal names, the keypad and the families, in the table's order.
    bound.bind (skin);
    keySelectors.bind (bound);
    listenToElements();

    // The tabs' pictures let clicks through to the selector under them.
    for (int position = 0; position < numEffects; ++position)
        for (const auto first : { element ("Insert1Type"), element ("Insert1Type Alt") })
            bound.at<Kind::imgAnim> (first, position)->setInterceptsMouseClicks (false, false);

    for (const auto index : { element ("InsertSelector"), element ("InsertSelector Alt") })
        bound.at<Kind::imgSwitch> (index, 0)->setRange (0.0, numEffects - 1.0, 1.0);

    bound.get<element ("InsertTypeLight")>()->setVisible (false);
    bound.get<element ("InsertTypeDark")>()->setVisible (false);

    auto* editorMode = bound.get<element ("Seq Editor Mode")>();
    editorMode->setRange (0.0, 1.0, 1.0);
    editorMode->setValue (patternEditor.isRandomizerEditMode() ? 1.0 : 0.0, juce::dontSendNotification);

    patternEditor.setTheme (theme);
    normalTextColour = bound.get<element ("Delay Left Nominator")>()->findColour (NumericDisplay::digitColourId, false);
    // The dark red reads on light displays, the light red on dark ones: the
    // displays' own text tells which they are (the product's are dark wells
    // in both themes, where the dark red would hardly show).
    alertTextColour =
        juce::Colour (normalTextColour.getPerceivedBrightness() > 0.5f ? alertColourDark : alertColourLight);

    placePatternAreas (skin);

    auto* coverAnimation = bound.get<element ("Cover")>();
    static_cast<AnimatedComponent&> (*coverAnimation).addListener (this);
    // The cover is a picture over the calibration knobs: it never takes
    // their clicks, also in the frames it is shown.
    coverAnimation->setInterceptsMouseClicks (false, false);

    if (auto* link = bound.get<element ("AccVol Link2")>(); link->getParentComponent() != nullptr)
        moveKeepingPlace (*link, *bound.get<element ("Calibration Panel")>());

    for (const auto index : { element ("InsertSelector"), element ("InsertSelector Alt"), element ("Seq Editor Mode"),
                              element ("Sequencer Mode") })
        bound.at<Kind::imgSwitch> (index, 0)->setScrollWheelEnabled (false);

    bound.get<element ("Insert Tabs Panel Alt")>()->setVisible (false);

    for (const auto index : repeatingButtons)
        bound.at<Kind::imgButton> (index, 0)->setRepeatSpeed (500, 100, -1);

    auto* externalPanel = bound.get<element ("External Bottom Panel")>();
    auto* internalPanel = bound.get<element ("Internal Bottom Panel")>();
    externalBottom = areaIn (*this, *externalPanel).getBottom();
    internalBottom = areaIn (*this, *internalPanel).getBottom();

    replayParameters();

    refreshPatternSection();
    updateSequencerView();
    updateInsertPanels();
    updateCalibrationCover (false);
    updateDelayWarnings();

    placeBrowsers();

    for (const auto& display : listenedDisplays)
        bound.at<Kind::presetNameDisplay> (display.index, 0)->addCommandFlags (display.commands);

    // The base offers Init and Reload on the scene's display.
    if (auto* display = getPresetNameDisplay())
        display->addCommandFlags (PresetNameDisplay::commandSave);

    bound.get<element ("Synthesis Save")>()->toFront (false);

    if (auto* liveModeSettings = bound.get<element ("Seq Live Mode Settings")>())
        liveModeSettings->onClick = [this] { showSeqLiveModeMenu(); };

    bound.get<element ("Synthesis Settings")>()->onClick = [this]
    {
        if (auto* button = bound.get<element ("Synthesis Settings")>())
            synthesisSettings.showRelativeTo (*this, *button);
    };

    // The window opens at the play mode's height, not at the whole tree's.
    resizer.handleUpdateNowIfNeeded();
}

void VelmoraEditor::listenToElements()
{
    for (const auto& display : listenedDisplays)
        bound.at<Kind::presetNameDisplay> (display.index, 0)->addListener (this);

    for (const auto index : listenedButtons)
        bound.at<Kind::imgButton> (index, 0)->juce::Button::addListener (this);

    for (const auto index : listenedSwitches)
        bound.at<Kind::imgSwitch> (index, 0)->juce::Slider::addListener (this);

    for (int position = 0; position < numEffects; ++position)
        for (const auto first : { element ("Insert1Active"), element ("Insert1Active Alt") })
            bound.at<Kind::imgButton> (first, position)->juce::Button::addListener (this);
}

void VelmoraEditor::placePatternAreas (Skin& skin)
{
    auto* internalPanel = bound.get<element ("Internal Bottom Panel")>();

    // The pattern editor takes the place the skin keeps for it.
    auto* editorPlace = bound.get<element ("Seq Editor Placeholder")>();
    patternEditor.setFont (skin.getTypeface ("font-library\\NorvikClassic.ttf"));
    editorPlace->getParentComponent()->addAndMakeVisible (patternEditor);
    patternEditor.setBounds (editorPlace->getBounds());
    editorPlace->setVisible (false);

    // Both layouts of the pattern selector: the numbered and the note-named
    // buttons of each slot.
    auto* selectorPlace = bound.get<element ("Pattern Drag Placeholder")>();
    patternSelectorDrag.setBounds (areaIn (*internalPanel, *selectorPlace));
    internalPanel->addAndMakeVisible (patternSelectorDrag);

    for (int slot = 0; slot < patternsPerBank; ++slot)
        for (const auto first : { element ("Select Pattern 01"), element ("Select Pattern C") })
            moveKeepingPlace (*bound.at<Kind::imgButton> (first, slot), patternSelectorDrag);

    patternSelectorDrag.toFront (false);
    selectorPlace->setVisible (false);

    bound.get<element ("Keyboard Drag Area Placeholder")>()->setVisible (false);
    bound.get<element ("Piano Roll Drag Area Placeholder")>()->setVisible (false);

    auto* exportPanel = bound.get<element ("SeqDragPanel")>();
    exportPanel->setInterceptsMouseClicks (false, true);

    // The pattern editor's drag area spans both views.
    auto* pianoRoll = bound.get<element ("Piano Roll Panel")>();
    auto* keyboard = bound.get<element ("Keyboard Panel")>();
    const auto pianoRollArea = areaIn (*internalPanel, *pianoRoll);
    const auto keyboardArea = areaIn (*internalPanel, *keyboard);
    patternEditorDrag.setBounds (pianoRollArea.isEmpty()  ? keyboardArea
                                 : keyboardArea.isEmpty() ? pianoRollArea
                                                          : pianoRollArea.getUnion (keyboardArea));
    internalPanel->addAndMakeVisible (patternEditorDrag);
    patternEditorDrag.setExportPanel (exportPanel);
    patternEditorDrag.setDragHandles (bound.get<element ("Seq Drag Midi")>(),
                                      bound.get<element ("Seq Drag Pattern")>());
    moveKeepingPlace (*pianoRoll, patternEditorDrag);
    moveKeepingPlace (*keyboard, patternEditorDrag);
    patternEditorDrag.toFront (false);

    bound.get<element ("Seq Drag Close")>()->onClick = [this] { patternEditorDrag.hideExportPanel(); };
}

void VelmoraEditor::replayParameters()
{
    // A background load drops the parameters' news for as long as it runs:
    // the mirrors are read again first, then the sections are set from the
    // values as they are now.
    for (const auto id : { ParamId::sequencerMode, ParamId::patternFollow, ParamId::seqView, ParamId::tuningExtended,
                           ParamId::playMode, ParamId::fxChainOrder, ParamId::selectedInsert, ParamId::delaySync })
        reactToParameter (id);

    buttonClicked (bound.get<element ("Insert Collapse")>());
}

void VelmoraEditor::releaseSkin()
{
    resizer.cancelPendingUpdate();

    if (auto* coverAnimation = bound.get<element ("Cover")>())
        static_cast<AnimatedComponent&> (*coverAnimation).removeListener (this);

    // The tree may outlive the editor (the base deletes it after this class
    // is gone): no element keeps a way back into it, whatever of it was
    // listened to or given a click action.
    for (int index = 0; index < SkinElements::BoundSkinElements::count; ++index)
    {
        auto* component = bound.component (index);

        if (auto* button = dynamic_cast<juce::Button*> (component))
        {
            button->removeListener (this);
            button->onClick = nullptr;
        }
        else if (auto* slider = dynamic_cast<juce::Slider*> (component))
        {
            slider->removeListener (this);
        }
        else if (auto* display = dynamic_cast<PresetNameDisplay*> (component))
        {
            display->removeListener (this);
        }
    }

    // The editor's own components leave the tree, and the skin's components
    // they hold go back to nobody: the tree deletes them.
    patternEditorDrag.release();
    patternSelectorDrag.release();

    for (auto* own :
         { static_cast<juce::Component*> (&patternEditor), static_cast<juce::Component*> (&patternEditorDrag),
           static_cast<juce::Component*> (&patternSelectorDrag) })
        if (auto* parent = own->getParentComponent())
            parent->removeChildComponent (own);

    keySelectors.release();
    bound.clear();
}

juce::Array<juce::Component*> VelmoraEditor::getSkinReferences() const
{
    auto references = keySelectors.getReferences();
    const auto add = [&references] (juce::Component* component)
    {
        if (component != nullptr)
            references.addIfNotAlreadyThere (component);
    };

    for (int index = 0; index < SkinElements::BoundSkinElements::count; ++index)
        add (bound.component (index));

    for (auto* child : patternEditorDrag.getChildren())
        if (child != &patternEditorDrag.getBackground())
            add (child);

    for (auto* child : patternSelectorDrag.getChildren())
        add (child);

    return references;
}
