/*
 * Keeps the browser's content side in step through names and pending values rather than held
 * records. Saving runs from saveCurrentAs through the answers in alertWindowResult to saveItemAs,
 * importing through importFiles, and both leave only names behind. The next sourcesChanged
 * completes the filter design, refreshes the results and the item pane, and then turns those names
 * into a selection. Filter edits go through scheduleFilterDesign. State loading and saving have
 * two paths, one for built panes and one for the tree held until then.
 */
#include "browser/ContentBrowser.h"

#include "framework/content/PackageContent.h"
#include "framework/plugin/BasePlugin.h"
#include "gui/widgets/CharactersInputFilter.h"

// What the browser keeps: its state tree, the filter designs (the factory
// package's ".filter", the user's "User.filter" and the deferred store of
// every edit), the refresh after a change of the sources, saving the
// plug-in's state as an item and importing dropped files.

namespace
{
// The result that alertWindowResult takes as a yes, from both the name prompt and the overwrite
// question; any other value counts as a refusal.
constexpr int okCode = 3;

// For message texts only; saving uses the full name. A name of 64 characters is shown whole, one
// of 65 becomes its first 63 followed by three dots.
juce::String shortenedName (const juce::String& name)
{
    return name.length() <= ContentBrowser::longestShownName
               ? name
               : name.substring (0, ContentBrowser::longestShownName - 1) + "...";
}
} // namespace

//==============================================================================
juce::ValueTree ContentBrowser::saveState() const
{
    // The copy matters: a ValueTree shares its data between handles, so handing out pendingState
    // itself would let a caller change what the panes are later given.
    if (panes == nullptr)
        return pendingState.isValid() ? pendingState.createCopy() : createInitialState();

    auto& panel = *panes->contentPanel;
    auto& info = panes->itemInfo;

    juce::ValueTree tree ("ContentBrowser");
    tree.setProperty ("name", plugin.getContentTypes().getTypeName (contentType), nullptr);
    tree.setProperty ("leftPane", leftPaneWidth, nullptr);
    tree.setProperty ("rightPane", rightPaneWidth, nullptr);
    tree.setProperty ("sourcesExpanded", panel.getSourcesHeader().getCollapseButton().getToggleState(), nullptr);
    tree.setProperty ("filtersExpanded", panel.getFilterHeader().getCollapseButton().getToggleState(), nullptr);
    tree.setProperty ("tagsExpanded", info.getTagsHeader().getCollapseButton().getToggleState(), nullptr);
    tree.setProperty ("authorExpanded", info.getAuthorHeader().getCollapseButton().getToggleState(), nullptr);
    tree.setProperty ("descExpanded", info.getDescriptionHeader().getCollapseButton().getToggleState(), nullptr);

    // These three are written only when set. loadState reads a missing one as empty or off, so
    // loading such a tree also clears a search or toggle that is on at the time.
    if (panes->searchInput.getText().isNotEmpty())
        tree.setProperty ("search", panes->searchInput.getText(), nullptr);
    if (panes->pinnedButton.getToggleState())
        tree.setProperty ("pinned", true, nullptr);
    if (panes->favoriteButton.getToggleState())
        tree.setProperty ("favorite", true, nullptr);

    tree.appendChild (panes->sourcesManager.createState(), nullptr);
    tree.appendChild (panes->filtersEditor.createStateTree(), nullptr);
    return tree;
}

// Stands in for saveState while there are neither panes nor a loaded state, so a property that
// saveState writes unconditionally belongs here too, under the same key.
juce::ValueTree ContentBrowser::createInitialState() const
{
    // What the panes save right after they are built: their blocks expanded,
    // no search or toggles, and the filter's state as it first reads.
    juce::ValueTree tree ("ContentBrowser");
    tree.setProperty ("name", plugin.getContentTypes().getTypeName (contentType), nullptr);
    tree.setProperty ("leftPane", leftPaneWidth, nullptr);
    tree.setProperty ("rightPane", rightPaneWidth, nullptr);

    for (const auto* key : { "sourcesExpanded", "filtersExpanded", "tagsExpanded", "authorExpanded", "descExpanded" })
        tree.setProperty (key, true, nullptr);

    tree.appendChild (SourcesManager::createStateOf (getInitialSources()), nullptr);
    // A temporary FilterLayers on the user's filter file gives the filter's state without building
    // the filter pane.
    tree.appendChild (FilterLayers (settingsFolder.getChildFile (userFilterFileName)).createStateTree(), nullptr);
    return tree;
}

// Widths are taken in either case; the rest goes to the panes if they exist and is otherwise held.
// With panes, the sources and the filter are restored before sourcesChanged, because that refresh
// reads both.
void ContentBrowser::loadState (const juce::ValueTree& tree)
{
    // A project's state is outside input: another kind's state, or none,
    // changes nothing at all.
    if (! tree.hasType ("ContentBrowser")
        || tree.getProperty ("name").toString() != plugin.getContentTypes().getTypeName (contentType))
        return;

    // A stored width is clamped to 150..300, so 500 becomes 300 and 20 becomes 150. A missing one
    // leaves the present width alone.
    for (auto [key, width] : { std::pair<const char*, int*> { "leftPane", &leftPaneWidth },
                               std::pair<const char*, int*> { "rightPane", &rightPaneWidth } })
        if (tree.hasProperty (key))
            *width = juce::jlimit (minimumPaneWidth, maximumPaneWidth, (int) tree.getProperty (key));

    if (panes == nullptr)
    {
        // The sources hold their part (enabled, pinned items) whether or not
        // the browser is built; the panes take the rest when they are.
        pendingState = tree.createCopy();
        SourcesManager::restoreStateOf (getInitialSources(), tree.getChildWithName ("SourcesManager"));
        return;
    }

    getPanes().searchInput.setText (tree.getProperty ("search").toString(), true);
    // The toggles are set silently because sourcesChanged below refreshes the results once, after
    // everything they depend on has been restored.
    getPanes().pinnedButton.setToggleState ((bool) tree.getProperty ("pinned", false), juce::dontSendNotification);
    getPanes().favoriteButton.setToggleState ((bool) tree.getProperty ("favorite", false), juce::dontSendNotification);

    // A tree without this part, or without the filter part below, leaves that pane as it is
    // instead of resetting it.
    const auto sources = tree.getChildWithName ("SourcesManager");
    if (sources.isValid())
        getPanes().sourcesManager.restoreState (sources);

    const auto filters = tree.getChildWithName ("FiltersEditor");
    if (filters.isValid())
    {
        getPanes().filtersEditor.restoreStateTree (filters);
        // The header's button has to follow the restored layers; the notification lets its
        // listeners react as they would to a click.
        getPanes().contentPanel->getFilterHeader().getActivityButton().setToggleState (
            getPanes().filtersEditor.getLayers().isActive(), juce::sendNotification);
    }

    sourcesChanged();
    resized();

    auto& panel = *getPanes().contentPanel;
    const std::pair<const char*, juce::Button*> collapses[] = {
        { "sourcesExpanded", &panel.getSourcesHeader().getCollapseButton() },
        { "filtersExpanded", &panel.getFilterHeader().getCollapseButton() },
        { "tagsExpanded", &getPanes().itemInfo.getTagsHeader().getCollapseButton() },
        { "authorExpanded", &getPanes().itemInfo.getAuthorHeader().getCollapseButton() },
        { "descExpanded", &getPanes().itemInfo.getDescriptionHeader().getCollapseButton() }
    };

    // Blocks absent from the tree open expanded. Listeners are notified so that each block really
    // folds or unfolds, which is why the layout is run once more afterwards.
    for (const auto& [key, button] : collapses)
        button->setToggleState ((bool) tree.getProperty (key, true), juce::sendNotification);

    resized();
}

//==============================================================================
FilterDesign ContentBrowser::readBuiltInDesign (PackageContent& source)
{
    if (auto stream = source.getPackage().openEntry (builtInFilterEntry))
        return FilterDesign::fromXmlText (stream->readEntireStreamAsString());

    return {};
}

void ContentBrowser::scheduleFilterDesign (const FilterDesign& design)
{
    // The design has to be in place before the notification. A second call before the callback
    // runs replaces the first design, so callers must pass a complete design and not just their
    // change.
    filterDesignUpdate.design = design;
    filterDesignUpdate.notify();
}

// Wires one filter's edits to the stored design. The callbacks keep references to the filter and
// to this browser, so both must be alive whenever one is called. Each passes on the whole design
// of the filter that was edited.
void ContentBrowser::installFilterCallbacks (FilterComp& filter, bool isTagEditor)
{
    filter.onTagsAdded = [this, &filter, isTagEditor] (const FilterComp&, juce::StringRef text)
    {
        scheduleFilterDesign (filter.getDesign());

        // The new tag is switched on, so it applies to the items being edited.
        if (isTagEditor)
            filter.selectTag (juce::String (text));
    };
    filter.onTagRenamed = [this, &filter] (const FilterComp&, juce::StringRef oldTag, juce::StringRef newTag)
    {
        // Copied before the sources rename the tag, so nothing that the rename sets off can alter
        // it. Scheduling it last makes it win over a design scheduled during the rename.
        const auto design = filter.getDesign();
        getPanes().sourcesManager.renameTag (juce::String (oldTag), juce::String (newTag));
        scheduleFilterDesign (design);
    };
    filter.onTagMoved = [this, &filter] (const FilterComp&, juce::StringRef, juce::StringRef targetGroup)
    {
        auto design = filter.getDesign();

        // An empty target group means the tag went to the nameless group. The sources' missing
        // tags are added before the check below, so that the nameless group is judged with
        // whatever they brought in.
        if (juce::String (targetGroup).isEmpty())
            design.addMissingTags (getPanes().sourcesManager.getAllTags(), {});

        design.removeGroupIfEmpty ({});
        scheduleFilterDesign (design);
    };
    // Group edits leave the items' tags alone, so storing the design is all that this callback and
    // the next three have to do.
    filter.onGroupAdded = [this, &filter] (const FilterComp&) { scheduleFilterDesign (filter.getDesign()); };
    filter.onGroupRenamed = [this, &filter] (const FilterComp&, juce::StringRef, juce::StringRef)
    { scheduleFilterDesign (filter.getDesign()); };
    filter.onGroupMoved = [this, &filter] (const FilterComp&, juce::StringRef)
    { scheduleFilterDesign (filter.getDesign()); };
    filter.onGroupRemoved = [this, &filter] (const FilterComp&, juce::StringRef)
    { scheduleFilterDesign (filter.getDesign()); };
}

//==============================================================================
void ContentBrowser::sourcesChanged()
{
    // Unbuilt panes read the sources as they are when built.
    if (panes == nullptr)
        return;

    // Starts from a copy of the built-in design and adds the user's groups to it, giving the
    // design that the sources' tags are measured against.
    auto candidate = builtInDesign;
    for (const auto& group : getPanes().filtersEditor.getLayers().getUserDesign().groups)
        candidate.addGroup (group.name, group.tags, group.matchAll);

    const auto sourceTags = getPanes().sourcesManager.getAllTags();
    const auto designTags = candidate.getAllTags();

    int held = 0;
    for (const auto& tag : sourceTags)
        if (designTags.contains (tag))
            ++held;

    const auto shownTags = getPanes().filtersEditor.getFilterComp().getDesign().getAllTags();

    // A new design is needed when a source tag is in no group, or when the filter shows more tags
    // than the sources have. With Bass, Lead and Pad in the sources but only Bass and Lead in the
    // design, held is 2 against 3, so Pad is added. Otherwise nothing is scheduled, and a mere
    // refresh does not store the design again.
    if (held != sourceTags.size() || shownTags.size() > sourceTags.size())
    {
        auto completed = candidate;
        completed.addMissingTags (sourceTags, {});
        scheduleFilterDesign (completed);
    }

    updateResults();
    // Items that no source holds any more must leave the pane here, before anything uses their
    // pointers again.
    getPanes().itemInfo.retainItems (getPanes().sourcesManager.getAllItems());
    // The item pane may have lost its items with the change.
    resized();

    // Set by saveItemAs. It has to wait until updateResults has listed the saved item, and it is
    // cleared even when the item is not found, so that a later change does not move the selection
    // unexpectedly.
    if (nameToSelect.isNotEmpty())
    {
        if (auto* target = getPanes().sourcesManager.getFirstWritableSource())
            if (auto* item = target->findItemPreferringCase (nameToSelect))
                getPanes().resultsList.selectItem (item, true, true);

        nameToSelect.clear();
    }

    // Without a writable source the names stay for a later change. An import in which every file
    // failed leaves no names and so brings no message.
    if (! importedNames.isEmpty())
        if (auto* target = getPanes().sourcesManager.getFirstWritableSource())
        {
            juce::Array<ContentItem*> imported;
            for (const auto& name : importedNames)
                if (auto* item = target->findItemPreferringCase (name))
                    imported.add (item);

            getPanes().resultsList.selectItems (imported, true);

            // Three files that all came in read "3"; if one of them failed, the text is "2 of 3".
            const int n = importedNames.size();
            const auto count =
                n == importAttempts ? juce::String (n) : juce::String (n) + " of " + juce::String (importAttempts);
            // Closes the old report before the new one opens; assignment alone would create the
            // new window first.
            reportWindow.reset();
            reportWindow = Norvik::AlertWindow::showMessage (this, "Import completed",
                                                             count + " item(s) successfully imported.", nullptr);
            importedNames.clear();
        }

    // Comes last so that an import report goes first; while that is showing, the call returns at
    // once.
    reportFilesKeptAside();
}

void ContentBrowser::reportFilesKeptAside()
{
    // Left with the sources while another report shows: the next change
    // tells of them.
    if (reportWindow != nullptr)
        return;

    juce::StringArray lines;
    // Taking the list hands each copy over once, so this must not run unless the message can be
    // shown. The original name is the copy's name without its last extension: "x.xml.bad" is
    // reported as "x.xml".
    for (auto* source : getPanes().sourcesManager.getSources())
        for (const auto& copy : source->takeFilesKeptAside())
            lines.add ("'" + copy.getFileNameWithoutExtension() + "' could not be read; it was kept as '"
                       + copy.getFileName() + "' and a new one was written.");

    if (! lines.isEmpty())
        reportWindow =
            Norvik::AlertWindow::showMessage (this, "Damaged file kept", lines.joinIntoString ("\n"), nullptr);
}

//==============================================================================
void ContentBrowser::saveCurrentAs (const juce::String& suggestedName)
{
    // With nowhere to save, no prompt opens. Otherwise the answer arrives later in
    // alertWindowResult.
    if (getPanes().sourcesManager.getFirstWritableSource() == nullptr)
        return;

    const auto title = "Save " + resources.kindName + " " + resources.itemNoun;
    // Only the modification mark the plug-in puts in front goes; a "*"
    // inside a name is the user's.
    const auto initialText = suggestedName.startsWith ("*") ? suggestedName.substring (1) : suggestedName;

    nameWindow.reset();
    nameWindow = Norvik::InputTextWindow::show (this, title, "Enter name:", initialText, {}, "File already exists.",
                                                false, std::make_unique<FileNameInputFilter>(), nullptr);
}

void ContentBrowser::showOverwriteConfirmation (const juce::String& name)
{
    // The answer comes after this method has returned, so the full name is kept here; the message
    // shows only the shortened one.
    pendingSaveName = name;
    overwriteWindow.reset();
    overwriteWindow = Norvik::AlertWindow::showOkCancel (
        this, "Overwrite confirmation", "'" + shortenedName (name) + "'  already exists.\nDo you want to overwrite it?",
        nullptr);
}

void ContentBrowser::alertWindowResult (Norvik::AlertWindow* window, int result)
{
    // The windows are told apart by address, and an unopened one is null. A null argument would
    // match an unopened name prompt and the text would be read through a null pointer.
    if (window == nullptr)
        return;

    if (window == nameWindow.get())
    {
        // The text must be read first, since the reset destroys the window that holds it.
        const auto name = nameWindow->getText();
        nameWindow.reset();

        if (result != okCode)
            return;

        // Looked up again because the sources may have changed while the prompt was open.
        if (auto* target = getPanes().sourcesManager.getFirstWritableSource())
        {
            // Names compare ignoring letter case, as the sources find items:
            // saving "Bass" where "bass" exists overwrites it, so it asks.
            if (target->findItem (name) != nullptr)
                showOverwriteConfirmation (name);
            else
                saveItemAs (name);
        }
    }
    else if (window == overwriteWindow.get())
    {
        overwriteWindow.reset();

        if (getPanes().sourcesManager.getFirstWritableSource() == nullptr)
            return;

        // A refusal reopens the name prompt with the same name, so the user can change it instead
        // of typing it again.
        if (result == okCode)
            saveItemAs (pendingSaveName);
        else
            saveCurrentAs (pendingSaveName);
    }
    else if (window == reportWindow.get())
    {
        reportWindow.reset();
    }
}

// Asks nothing about an item that already has the name; alertWindowResult does that before it
// calls this.
void ContentBrowser::saveItemAs (const juce::String& name)
{
    auto* target = getPanes().sourcesManager.getFirstWritableSource();

    if (target == nullptr)
        return;

    if (target->saveItem (name))
    {
        // Only a successful save leaves a name, which the next sourcesChanged selects.
        nameToSelect = name;
        return;
    }

    // The user would otherwise take the closed prompt for a saved item.
    reportWindow.reset();
    reportWindow = Norvik::AlertWindow::showMessage (this, "Save failed",
                                                     "'" + shortenedName (name) + "' could not be saved.", nullptr);
}

//==============================================================================
bool ContentBrowser::isInTemporaryFolder (const juce::File& file) const
{
    // Drag exports are written to this folder, so leaving its files out keeps an item dropped back
    // on the list from being imported as a duplicate. An empty folder path excludes nothing.
    const auto folder = getTemporaryFolder();
    return folder != juce::File() && file.isAChildOf (folder);
}

juce::StringArray ContentBrowser::getTargetExtensions (ContentSource& target) const
{
    const auto extensions = target.getFileExtension();
    const auto separator = foreignFilePattern.isNotEmpty() || extensions.isNotEmpty() ? ";" : "";
    // The array holds a single string with both lists joined, because hasFileExtension itself
    // splits at ";".
    return { foreignFilePattern + separator + extensions };
}

bool ContentBrowser::isInterestedInFiles (const juce::StringArray& paths)
{
    auto* target = getPanes().sourcesManager.getFirstWritableSource();

    if (target == nullptr || ! target->canImportFiles())
        return false;

    const auto pattern = getTargetExtensions (*target)[0];

    // One suitable file is enough to accept the drop; importFiles passes over the others.
    for (const auto& path : paths)
    {
        const juce::File file (path);

        if (! isInTemporaryFolder (file) && file.hasFileExtension (pattern))
            return true;
    }

    return false;
}

// The drop position is not used. True means the drop was handled, even if no file came in; the
// outcome is reported by the next sourcesChanged.
bool ContentBrowser::importFiles (const juce::StringArray& paths, int, int)
{
    auto* target = getPanes().sourcesManager.getFirstWritableSource();

    if (target == nullptr || ! target->canImportFiles())
        return false;

    // Starts a new count; names of an earlier import that are still unreported are dropped.
    importedNames.clear();
    importAttempts = 0;

    for (const auto& path : paths)
    {
        const juce::File file (path);

        if (isInTemporaryFolder (file))
            continue;

        // Tested before the foreign pattern, so a file that matches both goes to the source.
        if (file.hasFileExtension (target->getFileExtension()))
        {
            ++importAttempts;
            // An empty name stands for a failed import: the attempt still counts, which produces
            // the "2 of 3" form of the report.
            const auto name = target->importFile (file);
            if (name.isNotEmpty())
                importedNames.add (name);
        }
        else if (file.hasFileExtension (foreignFilePattern))
        {
            // Foreign files enter neither the attempts nor the names, so the import report does
            // not cover them.
            importForeignFile (path);
        }
    }

    return true;
}
