/*
 * Matches clicks, presses and slider moves against the components the bound skin elements resolve
 * to, and turns each match into an editor action. Button clicks go through a table first and reach
 * the inserts' on/off buttons when no entry matches. Moving an insert takes three callbacks that
 * share insertDrag and draggedEffect: the press records the effect, value changes move it, and the
 * end of the drag clears the flag. Resetting a pattern number stands apart: it reads the backup
 * bank instead of the parameter's own stored value.
 */
#include "browser/ContentBrowser.h"
#include "editor/VelmoraEditor.h"
#include "instrument/VelmoraContentTypes.h"

// The skin's own controls that are not a parameter's: the buttons the
// editor listens to (one table of element and action), the mouse on the
// calibration cover and the insert tabs, the insert selectors' drag, and a
// widget's reset of the pattern's numbers.

using SkinElements::Kind;

namespace
{
// The numbers of the current pattern: note rate, scale, length, shuffle and
// step length.
constexpr ParamRange patternNumbers { ParamId::patternNoteRate, ParamId::patternStepLength };

// Play modes other than the sequencer's give the arpeggiator patterns, so the external mode lands
// there too.
ContentKind patternTypeOf (int playMode)
{
    return playMode == Sequencer::sequencerPlayMode ? ContentKind::sequencerPatterns : ContentKind::arpeggiatorPatterns;
}

// As the pattern name display's arrows: from the loaded pattern on.
void stepPatternBrowser (VelmoraEditor& editor, int step)
{
    editor.getContentBrowser (patternTypeOf (editor.getPlayMode()))->stepFromLoadedItem (step);
}
} // namespace

/** What a click on one of the skin's buttons does. */
struct VelmoraEditor::ButtonAction
{
    int element;
    // A plain function pointer, so the lambdas in the table cannot capture anything; the editor
    // they act on comes in as the argument.
    void (*act) (VelmoraEditor& editor);
};

// The entries initialise a static member of the editor, which lets their lambdas use its
// non-public members. An element with an "Alt" twin needs an entry for both, since a click is
// matched by component. If two entries resolved to one component, the earlier would win.
const VelmoraEditor::ButtonAction VelmoraEditor::buttonActions[] = {
    { element ("Pattern Save"), [] (VelmoraEditor& e) { e.saveCurrentContent (patternTypeOf (e.playMode)); } },
    { element ("Pattern Prev"), [] (VelmoraEditor& e) { stepPatternBrowser (e, -1); } },
    { element ("Pattern Next"), [] (VelmoraEditor& e) { stepPatternBrowser (e, 1); } },
    { element ("Pattern Length Down"),
      [] (VelmoraEditor& e) { e.parameterManager->incrementIntValue (ParamId::patternLength, -1); } },
    { element ("Pattern Length Up"),
      [] (VelmoraEditor& e) { e.parameterManager->incrementIntValue (ParamId::patternLength, 1); } },
    { element ("Pattern Shuffle Down"),
      [] (VelmoraEditor& e) { e.parameterManager->incrementIntValue (ParamId::patternShuffle, -1); } },
    { element ("Pattern Shuffle Up"),
      [] (VelmoraEditor& e) { e.parameterManager->incrementIntValue (ParamId::patternShuffle, 1); } },
    { element ("Pattern Step Length Down"),
      [] (VelmoraEditor& e) { e.parameterManager->incrementIntValue (ParamId::patternStepLength, -1); } },
    { element ("Pattern Step Length Up"),
      [] (VelmoraEditor& e) { e.parameterManager->incrementIntValue (ParamId::patternStepLength, 1); } },
    { element ("Pattern Export"), [] (VelmoraEditor& e) { e.showExportPanel(); } },
    { element ("Pattern Export Alt"), [] (VelmoraEditor& e) { e.showExportPanel(); } },
    { element ("Insert Save"),
      [] (VelmoraEditor& e) { e.saveCurrentContent (ContentKinds::inserts[(size_t) e.selectedInsert]); } },
    { element ("Insert Save Alt"),
      [] (VelmoraEditor& e) { e.saveCurrentContent (ContentKinds::inserts[(size_t) e.selectedInsert]); } },
    { element ("Synthesis Save"), [] (VelmoraEditor& e) { e.saveCurrentContent (ContentKind::synthesis); } },
    { element ("Insert Expand"),
      [] (VelmoraEditor& e)
      {
          auto* expanded = e.bound.get<element ("Insert Tabs Panel Alt")>();
          // Visible first, then raised above its siblings; the false keeps the keyboard focus
          // where it is.
          expanded->setVisible (true);
          expanded->toFront (false);
      } },
    { element ("Insert Collapse"),
      [] (VelmoraEditor& e) { e.bound.get<element ("Insert Tabs Panel Alt")>()->setVisible (false); } },
    { element ("Randomizer Transpose Down"),
      [] (VelmoraEditor& e)
      {
          e.randomizer.transposeAllowedNotes (-1);
          e.patternEditor.layoutLanes();
      } },
    { element ("Randomizer Transpose Up"),
      [] (VelmoraEditor& e)
      {
          e.randomizer.transposeAllowedNotes (1);
          e.patternEditor.layoutLanes();
      } },
};

void VelmoraEditor::buttonClicked (juce::Button* button)
{
    // Without this, a null button would match the first element whose lookup gives null.
    if (button == nullptr)
        return;

    for (const auto& action : buttonActions)
    {
        if (bound.component (action.element) == button)
        {
            action.act (*this);
            return;
        }
    }

    // The on/off buttons of the inserts, by their place in the chain.
    for (int position = 0; position < numEffects; ++position)
        for (const auto first : { element ("Insert1Active"), element ("Insert1Active Alt") })
            if (bound.at<Kind::imgButton> (first, position) == button)
                velmoraParameters.setEffectAtPositionActive (position, button->getToggleState(), true);
}

//==============================================================================
void VelmoraEditor::mouseDown (const juce::MouseEvent& event)
{
    BasePluginEditor::mouseDown (event);

    // The component that was really hit, even when the event reaches the editor through a listener
    // on a parent.
    auto* clicked = event.originalComponent;

    if (clicked == nullptr)
        return;

    if (event.mods.isLeftButtonDown())
    {
        auto* openButton = bound.get<element ("Open Calibration")>();

        if (clicked == openButton || clicked == bound.get<element ("Close Calibration")>())
        {
            // The comparison is the value stored: the open button writes true, the close button
            // false. The parameter is set before the cover is updated.
            parameterManager->setBoolValue (ParamId::calibrationCoverOpenState, clicked == openButton);
            updateCalibrationCover (mayAnimateCalibrationCover());
            return;
        }

        for (const auto index : { element ("InsertSelector"), element ("InsertSelector Alt") })
        {
            if (auto* selector = bound.at<Kind::imgSwitch> (index, 0); selector == clicked)
            {
                // Arms sliderValueChanged, which ignores the selectors otherwise. The selector's
                // value is read as a position in the chain, but the effect found there is what is
                // kept, because the position changes while the drag goes on.
                insertDrag = true;
                draggedEffect = velmoraParameters.getEffectAtPosition (juce::roundToInt (selector->getValue()));
                parameterManager->setIntValue (ParamId::selectedInsert, draggedEffect);
                return;
            }
        }
    }
    else if (event.mods.isRightButtonDown())
    {
        // The position counts on from the first insert's button, in both sets of elements, so
        // either button of an insert opens the information of the same parameter.
        for (int position = 0; position < numEffects; ++position)
            for (const auto first : { element ("Insert1Active"), element ("Insert1Active Alt") })
                if (auto* button = bound.at<Kind::imgButton> (first, position); button == clicked)
                    openParameterInfo (velmoraParameters.getEffectActiveParameter (position), *button);
    }
}

void VelmoraEditor::sliderValueChanged (juce::Slider* slider)
{
    if (slider == nullptr)
        return;

    if (slider == bound.get<element ("Seq Editor Mode")>())
    {
        updateSeqEditorMode();
        return;
    }

    // Each value change during a drag moves the same effect to the rounded position, so the chain
    // follows the mouse step by step. Without the flag, a value set by other means would reorder
    // the chain too.
    for (const auto index : { element ("InsertSelector"), element ("InsertSelector Alt") })
        if (slider == bound.component (index) && insertDrag)
            velmoraParameters.moveEffect (draggedEffect, juce::roundToInt (slider->getValue()));
}

void VelmoraEditor::sliderDragEnded (juce::Slider* slider)
{
    // Clearing the flag is enough: draggedEffect may keep its old value, as it is read here only
    // while the flag is set.
    for (const auto index : { element ("InsertSelector"), element ("InsertSelector Alt") })
        if (slider != nullptr && slider == bound.component (index))
            insertDrag = false;
}

//==============================================================================
void VelmoraEditor::showExportPanel()
{
    // In the other play modes, or without a current pattern, the export buttons do nothing.
    if (currentPattern != nullptr && playMode == Sequencer::sequencerPlayMode)
        patternEditorDrag.showExportPanel();
}

void VelmoraEditor::revertParameter (Parameter& parameter)
{
    const auto id = paramIdAt (parameter.getIndex());

    if (! patternNumbers.contains (id))
    {
        BasePluginEditor::revertParameter (parameter);
        return;
    }

    // These parameters show the current pattern; the scene stores whatever
    // they held when it was saved, not the pattern's numbers. The pattern as
    // it was loaded (the reference "Reload" goes back to) holds them.
    const Pattern* reference = nullptr;

    // The current pattern is looked up in both live banks, and its slot number then picks the
    // pattern of the same slot in the matching backup bank.
    for (const auto type : { ContentKind::sequencerPatterns, ContentKind::arpeggiatorPatterns })
        if (const auto slot = velmora.getContent().liveBankOf (type)->indexOf (currentPattern); slot >= 0)
            reference = velmora.getContent().backupBankOf (type)->getPattern (slot);

    // A pattern found in neither bank has no reference, and the parameter keeps its value.
    if (reference == nullptr)
        return;

    // The order must be that of the parameters in patternNumbers, since the offset into that range
    // is the index: patternNoteRate reads entry 0, the rate, and patternStepLength entry 4, the
    // step length.
    const int numbers[] = { reference->getRate(), reference->getModifier(), reference->getLength(),
                            reference->getShuffle(), reference->getStepLength() };
    parameterManager->setIntValue (id, numbers[patternNumbers.offsetOf (id)]);
}
