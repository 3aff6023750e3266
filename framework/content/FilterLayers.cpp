/*
 * Merges the built-in design with the user's groups, and keeps the selected tags in step with the
 * result. Edits and reloads both pass through setDesign, which stores the design, writes the user
 * part if asked, and then cuts the state design down to the tags that are left. The hooks run
 * synchronously after the fields they report on are set, so a listener can read the new values
 * from the getters.
 */
#include "framework/content/FilterLayers.h"

#include "framework/content/UserFilterFile.h"
#include "framework/threads/ThreadRole.h"

namespace
{
const juce::Identifier editorType ("FiltersEditor");
const juce::Identifier filterType ("Filter");
const juce::Identifier activeProperty ("active");
const juce::Identifier nameProperty ("name");

// Takes out of the user's groups whatever the built-in design holds: its tags
// everywhere, and the groups it names (exactly; a namesake in another letter
// case is dropped when merged).
void removeBuiltInParts (FilterDesign& user, const FilterDesign& builtIn)
{
    // Tags are compared exactly here: a built-in "dark" takes out the user's "dark" but leaves
    // "Dark".
    const auto builtInTags = builtIn.getAllTags();

    for (auto& group : user.groups)
        for (const auto& tag : builtInTags)
            group.tags.removeString (tag);

    user.removeGroupsNamed (builtIn.getGroupNames());
}
} // namespace

FilterLayers::FilterLayers (const juce::File& file) : stateDesign { stateDesignName, {} }, userFile (file)
{
    // Runs in the body because it reads userFile; builtInDesign is still empty, so the first
    // design holds the user's groups alone.
    loadUserDesign();
}

void FilterLayers::call (const std::function<void()>& hook)
{
    if (hook)
        hook();
}

void FilterLayers::loadUserDesign()
{
    ThreadRole::assertMessageThread();
    userDesign = UserFilterFile::read (userFile);
    removeBuiltInParts (userDesign, builtInDesign);

    // Built-in groups go in first, so addGroup decides each clash in their favour: with a built-in
    // "Mood", a user group "mood" is dropped and "Own" is appended.
    auto candidate = builtInDesign;

    for (const auto& group : userDesign.groups)
        candidate.addGroup (group.name, group.tags, group.matchAll);

    setDesign (candidate, false);
    // Called even when the merged design equals the current one, where setDesign returns without
    // calling a hook.
    call (onDesignLoaded);
    call (onShowDesign);
}

void FilterLayers::saveUserDesign()
{
    userDesign = design;
    removeBuiltInParts (userDesign, builtInDesign);
    // The unnamed group only gathers tags that no named group holds, so it is not stored as the
    // user's.
    userDesign.removeGroupsNamed ({ juce::String() });
    // A failed write keeps the design in memory as edited; the next edit tries again.
    UserFilterFile::write (userFile, userDesign);
}

void FilterLayers::setBuiltInDesign (const FilterDesign& newDesign)
{
    ThreadRole::assertMessageThread();

    // equals leaves the name out, so it is compared separately.
    if (newDesign.equals (builtInDesign) && newDesign.name == builtInDesign.name)
        return;

    builtInDesign = newDesign;
    loadUserDesign();
}

void FilterLayers::setDesign (const FilterDesign& newDesign, bool save)
{
    ThreadRole::assertMessageThread();

    if (newDesign.equals (design))
        return;

    design = newDesign;

    if (save)
        saveUserDesign();

    reconcileState();
    call (onShowDesign);
}

void FilterLayers::reconcileState()
{
    // With "dark" and "warm" selected, an edit that removes "warm" leaves "dark", and a group left
    // empty goes.
    setStateDesign (stateDesign.restrictToTags (design.getAllTags(), true));
    call (onShowStateTags);
}

void FilterLayers::setStateDesign (const FilterDesign& candidate)
{
    ThreadRole::assertMessageThread();
    auto restricted = candidate.restrictToTags (design.getAllTags(), true);
    // restoreStateTree accepts only a child of this name, whatever name the candidate came with.
    restricted.name = stateDesignName;

    if (restricted.equals (stateDesign))
        return;

    stateDesign = restricted;
    call (onStateChanged);
}

void FilterLayers::setActive (bool shouldBeActive)
{
    ThreadRole::assertMessageThread();

    if (shouldBeActive == active)
        return;

    active = shouldBeActive;
    call (onStateChanged);
}

FilterDesign FilterLayers::getActiveDesign() const
{
    return active ? stateDesign : FilterDesign {};
}

juce::ValueTree FilterLayers::createStateTree() const
{
    juce::ValueTree tree (editorType);
    tree.setProperty (activeProperty, active, nullptr);
    tree.appendChild (stateDesign.toValueTree(), nullptr);
    return tree;
}

void FilterLayers::restoreStateTree (const juce::ValueTree& tree)
{
    ThreadRole::assertMessageThread();

    if (! tree.hasType (editorType))
        return;

    const auto child = tree.getChildWithName (filterType);

    if (child.isValid() && child.getProperty (nameProperty).toString() == stateDesign.name)
    {
        // Tags the current design lacks are dropped here, so the design has to be loaded before a
        // state is restored.
        setStateDesign (FilterDesign::fromValueTree (child));
        call (onShowDesign);
        call (onShowStateTags);
    }

    setActive (static_cast<bool> (tree.getProperty (activeProperty, true)));
}
