#pragma once

#include "framework/content/FilterDesign.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <functional>

/** The three layers of one browser's filter design, without the view:
    - the built-in design, from the content type's factory package, which the
      user cannot change;
    - the user design, the user's own groups and tags, kept in "User.filter"
      (UserFilterFile) without any built-in group or tag;
    - the state design, named "State": the selected tags of each group that
      has some, with the group's All/Any choice. It is what filters the
      results and lives in the browser state, never in the file.
    The design shown is the built-in design with the user's groups merged in
    (addGroup's rule: a user group named like a built-in one in any letter
    case, or sharing a tag with an earlier group, is dropped).

    The filters editor owns one and draws what the hooks tell it to show.
    Message thread only. */
class FilterLayers
{
public:
    static constexpr const char* stateDesignName = "State";

    /** Reads the user file at once (the hooks are still empty then). */
    explicit FilterLayers (const juce::File& userFile);

    /** The owner's: the design was read; the state design or the active flag
        changed; the view should show the design (with the state's modes); the
        view should show the state's tags as selected. */
    std::function<void()> onDesignLoaded, onStateChanged, onShowDesign, onShowStateTags;

    /** A new built-in design reloads the user design on top of it. */
    void setBuiltInDesign (const FilterDesign& newDesign);
    /** An edited design; with save, its user part is written to the file. The
        state keeps only the tags the design still holds. Nothing happens for
        a design equal to the current one (its name does not count). */
    void setDesign (const FilterDesign& newDesign, bool save);
    /** Keeps only the tags that the design holds, in groups that keep some. */
    void setStateDesign (const FilterDesign& candidate);
    void setActive (bool shouldBeActive);

    /** The state design while active, else an empty design. */
    FilterDesign getActiveDesign() const;
    /** The tags the user cannot rename, move or remove: the built-in design's. */
    juce::StringArray getLockedTags() const { return builtInDesign.getAllTags(); }

    const FilterDesign& getBuiltInDesign() const noexcept { return builtInDesign; }
    const FilterDesign& getUserDesign() const noexcept { return userDesign; }
    const FilterDesign& getDesign() const noexcept { return design; }
    const FilterDesign& getStateDesign() const noexcept { return stateDesign; }
    /** The design to show: the design with the state design's modes. */
    FilterDesign getShownDesign() const { return design.withModesFrom (stateDesign); }
    bool isActive() const noexcept { return active; }
    const juce::File& getUserFile() const noexcept { return userFile; }

    /** "FiltersEditor" with "active" and the state design as its "Filter" child. */
    juce::ValueTree createStateTree() const;
    /** Ignores another tree, and a "Filter" child not named "State"; a missing
        "active" counts as true. */
    void restoreStateTree (const juce::ValueTree& tree);

    /** Rereads the user file and merges it into the built-in design. */
    void loadUserDesign();

private:
    void saveUserDesign();
    void reconcileState();
    static void call (const std::function<void()>& hook);

    FilterDesign builtInDesign, userDesign, design, stateDesign;
    const juce::File userFile;
    bool active = true;
};
