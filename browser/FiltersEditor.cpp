/*
 * Keeps a tag filter and the stored filter layers in step. A click in the filter runs
 * takeSelection, which hands the selected tags to the layers as the state design. The layers' two
 * show hooks carry the full design and its on tags back into the filter.
 */
#include "browser/FiltersEditor.h"

FiltersEditor::FiltersEditor (const juce::File& userFile) : layers (userFile)
{
    layers.onDesignLoaded = [this]
    {
        if (onDesignLoaded != nullptr)
            onDesignLoaded();
    };
    layers.onStateChanged = [this]
    {
        if (onStateChanged != nullptr)
            onStateChanged();
    };
    layers.onShowDesign = [this] { showDesign(); };
    layers.onShowStateTags = [this] { showStateTags(); };

    filterComp.onSelectionChanged = [this] { takeSelection(); };
    filterComp.onOperatorChanged = [this] { takeSelection(); };
    filterComp.setEditable (true);
    filterComp.setTagLists (true, false, {}, {}, {});
    filterComp.setShowOperators (true);
    filterComp.tagMenus = true;
    addAndMakeVisible (filterComp);

    // The layers read the user's file before these hooks were set.
    showDesign();
}

void FiltersEditor::takeSelection()
{
    // This is a restricted copy, so naming it leaves the filter's own design as it was.
    auto candidate = filterComp.getSelectedDesign();
    candidate.name = FilterLayers::stateDesignName;
    layers.setStateDesign (candidate);
}

void FiltersEditor::showDesign()
{
    filterComp.setDesign (layers.getShownDesign());
}

void FiltersEditor::showStateTags()
{
    filterComp.setTagLists (true, false, layers.getStateDesign().getAllTags(), {}, {});
}

void FiltersEditor::setBuiltInDesign (const FilterDesign& newDesign)
{
    // Set before the layers, so that a hook fired by the next call already finds the new protected
    // names.
    filterComp.builtInDesign = newDesign;
    layers.setBuiltInDesign (newDesign);
}

void FiltersEditor::setActive (bool shouldBeActive)
{
    filterComp.setEnabled (shouldBeActive);
    layers.setActive (shouldBeActive);
}

void FiltersEditor::restoreStateTree (const juce::ValueTree& tree)
{
    layers.restoreStateTree (tree);
    // Read back after the restore, because the tree may have changed the active flag.
    filterComp.setEnabled (layers.isActive());
}

void FiltersEditor::setWidth (int newWidth)
{
    if (newWidth == width)
        return;

    width = newWidth;
    layout();
}

void FiltersEditor::layout()
{
    filterComp.setWidth (width);
    filterComp.setTopLeftPosition (0, 0);
    setSize (width, filterComp.getBottom());
    repaint();
}

void FiltersEditor::childBoundsChanged (juce::Component* child)
{
    if (child == &filterComp)
        setSize (width, filterComp.getBottom());
}
