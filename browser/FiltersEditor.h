#pragma once

#include "browser/FilterComp.h"
#include "framework/content/FilterLayers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The "Filter" block of the browser's left pane: the tag filter over the
    browser's filter design (the built-in design with the user's groups from
    "User.filter", FilterLayers) with the selected tags of the state design
    shown as on. Selecting tags or switching All/Any changes only the state
    design; edits of groups and tags reach the browser through the filter's
    callbacks, and the browser stores them with setDesign (design, true).

    Its height follows the filter's. Message thread only. */
class FiltersEditor : public juce::Component
{
public:
    explicit FiltersEditor (const juce::File& userFile);

    /** The browser's: the design was (re)read; the state design or the
        active flag changed. */
    std::function<void()> onDesignLoaded, onStateChanged;

    void setBuiltInDesign (const FilterDesign& newDesign);
    void setDesign (const FilterDesign& newDesign, bool save) { layers.setDesign (newDesign, save); }
    void setStateDesign (const FilterDesign& candidate) { layers.setStateDesign (candidate); }
    /** Off disables the filter; the browser then filters by nothing. */
    void setActive (bool shouldBeActive);
    FilterDesign getActiveDesign() const { return layers.getActiveDesign(); }
    void setWidth (int newWidth);

    juce::ValueTree createStateTree() const { return layers.createStateTree(); }
    void restoreStateTree (const juce::ValueTree& tree);

    const FilterLayers& getLayers() const noexcept { return layers; }
    /** The browser sets the filter's edit callbacks and opens its prompts. */
    FilterComp& getFilterComp() noexcept { return filterComp; }

    void enablementChanged() override { repaint(); }
    void paint (juce::Graphics&) override {}
    void childBoundsChanged (juce::Component* child) override;

private:
    void takeSelection();
    void showDesign();
    void showStateTags();
    void layout();

    FilterComp filterComp;
    FilterLayers layers;
    int width = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FiltersEditor)
};
