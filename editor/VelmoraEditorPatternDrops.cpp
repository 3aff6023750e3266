/*
 * Carries patterns between files, the browser and the banks. A drag over the selector records a
 * count and a cell for the highlight; the drop hands its cell to a loader, which fills slots one
 * after another and marks each pattern it changed as modified. The pattern views take one file
 * into the current pattern. In the other direction, pressing an export handle writes a temporary
 * file first and then starts an external drag with it.
 */
#include "browser/ContentBrowser.h"
#include "browser/ResultsList.h"
#include "editor/VelmoraEditor.h"
#include "framework/content/ContentItem.h"
#include "framework/xml/SafeXml.h"
#include "instrument/VelmoraContentTypes.h"

// Patterns in and out of the editor as files: pattern files and browser
// items dropped on the pattern selector fill slots of the shown bank, a file
// dropped on the pattern views loads into the current pattern, and the
// export panel's handles drag the current pattern out as a MIDI or pattern
// file.

namespace
{
bool hasPatternExtension (const VelmoraEditor& editor, const juce::String& path)
{
    // Not a full path (a name typed elsewhere) is no file here.
    return juce::File::isAbsolutePath (path) && juce::File (path).hasFileExtension (editor.getPatternFileWildcard());
}

/** The browser of the pattern kinds that the drag's source belongs to;
    null for any other source. */
ResultsList* patternResultsOf (const VelmoraEditor& editor, juce::Component* source)
{
    // Gives null for a null source and for one of another type, so callers need a single test.
    auto* results = dynamic_cast<ResultsList*> (source);

    if (results == nullptr)
        return nullptr;

    // Other browsers have results lists too, so the type alone is not enough: the list must sit
    // inside one of the two pattern browsers.
    for (const auto type : { ContentKind::sequencerPatterns, ContentKind::arpeggiatorPatterns })
        if (editor.getContentBrowser (type)->isParentOf (results))
            return results;

    return nullptr;
}
} // namespace

//==============================================================================
juce::String VelmoraEditor::getPatternFileWildcard() const
{
    if (playMode == Sequencer::arpeggioPlayMode)
        return velmora.getContentTypes().getExtension (ContentKind::arpeggiatorPatterns);

    // A list separated by semicolons, which hasFileExtension tests entry by entry. Outside the
    // arpeggio mode two further extensions are accepted besides the sequencer's own.
    return velmora.getContentTypes().getExtension (ContentKind::sequencerPatterns) + ";.vlptr;.pat";
}

void VelmoraEditor::loadPatternFilesIntoSlots (const juce::StringArray& files, int cell)
{
    if (playMode == externalPlayMode)
        return;

    // With 12 patterns to a bank, cell 3 of bank 1 is slot 15. Counting goes on from there, past
    // the end of the bank on show if need be, up to the last slot.
    const auto first = cell + patternsPerBank * shownBank;
    auto slot = first;

    for (const auto& path : files)
    {
        if (slot >= PatternBank::numPatterns)
            break;

        // A drop is an edit of the slot: the pattern shows it and tells the
        // scene and the host, as every edit does.
        if (auto* pattern = bankOfPlayMode().getPattern (slot); pattern != nullptr && pattern->loadFromFile (path))
            pattern->markModified();

        // Moves on even when a file fails to load, so the files after it still land in the cells
        // that were highlighted for them.
        ++slot;
    }

    refreshPatternView();

    // While the sequencer runs, a drop leaves the selected pattern alone.
    if (! sequencer.isRunning())
    {
        selectPatternSlot (first);
        updatePatternSelectors();
    }
}

void VelmoraEditor::loadBrowserItemsIntoSlots (int cell)
{
    if (playMode == externalPlayMode)
        return;

    const auto type =
        playMode == Sequencer::sequencerPlayMode ? ContentKind::sequencerPatterns : ContentKind::arpeggiatorPatterns;
    const auto items = getContentBrowser (type)->getResultsList().getSelectedItems();
    const auto first = cell + patternsPerBank * shownBank;
    auto slot = first;

    for (auto* item : items)
    {
        if (slot >= PatternBank::numPatterns)
            break;

        // The slot is used up whether or not the item can be read, as with files.
        auto* pattern = bankOfPlayMode().getPattern (slot++);
        // Kept in a local so that the characters stay alive while the parser reads them.
        const auto text = item->getText().toStdString();
        const auto xml = SafeXml::parse (text.data(), text.size());

        if (pattern != nullptr && xml != nullptr && pattern->readCompactTree (juce::ValueTree::fromXml (*xml)))
        {
            // Named before being marked, so whatever reacts to the change finds the new name.
            pattern->setName (item->name);
            pattern->markModified();
        }
    }

    refreshPatternView();

    if (! sequencer.isRunning())
    {
        selectPatternSlot (first);
        updatePatternSelectors();
    }
}

void VelmoraEditor::loadPatternFileIntoCurrent (const juce::String& path)
{
    // A file that fails to load does not mark the pattern modified or refresh the view.
    if (currentPattern == nullptr || ! currentPattern->loadFromFile (path))
        return;

    currentPattern->markModified();
    refreshPatternView();
}

//==============================================================================
void VelmoraEditor::PatternSelectorDrag::paintOverChildren (juce::Graphics& g)
{
    if (hoverCount <= 0 || hoverColumn < 0 || hoverRow < 0)
        return;

    g.setColour (juce::Colour (highlightColour));
    // A fifth of the cell's height on each side, used across as well; the limits at 0 below keep
    // very narrow cells from getting a negative width.
    const auto inset = 0.2f * cellHeight;
    auto column = hoverColumn, row = hoverRow;

    // One ellipse per dragged pattern, in reading order. With 4 columns, three patterns held over
    // column 3 of row 0 mark that cell and the first two of row 1; what would fall below the last
    // row is not drawn.
    for (int i = 0; i < hoverCount && row < rows; ++i)
    {
        g.fillEllipse ((float) column * cellWidth + inset, (float) row * cellHeight + verticalOffset + inset,
                       juce::jmax (0.0f, cellWidth - 2.0f * inset), juce::jmax (0.0f, cellHeight - 2.0f * inset));

        if (++column == columns)
        {
            column = 0;
            ++row;
        }
    }
}

void VelmoraEditor::PatternSelectorDrag::hoverAt (int x, int y)
{
    // The size test avoids a division by zero before the first layout. The limits keep the far
    // edge inside: an x equal to the full width would otherwise give a column one too high.
    hoverColumn = cellWidth > 0.0f ? juce::jlimit (0, columns - 1, (int) ((float) x / cellWidth)) : 0;
    hoverRow = cellHeight > 0.0f ? juce::jlimit (0, rows - 1, (int) ((float) y / cellHeight)) : 0;
    repaint();
}

bool VelmoraEditor::PatternSelectorDrag::isInterestedInFileDrag (const juce::StringArray& files)
{
    // The first file decides for the whole drag; the others are left to loadFromFile, which can
    // turn them down one by one.
    return ! files.isEmpty() && hasPatternExtension (owner, files[0]);
}

void VelmoraEditor::PatternSelectorDrag::fileDragEnter (const juce::StringArray& files, int x, int y)
{
    if (files.isEmpty())
        return;

    hoverCount = files.size();
    hoverAt (x, y);
}

void VelmoraEditor::PatternSelectorDrag::fileDragMove (const juce::StringArray&, int x, int y)
{
    hoverAt (x, y);
}

void VelmoraEditor::PatternSelectorDrag::fileDragExit (const juce::StringArray&)
{
    hoverCount = 0;
    repaint();
}

void VelmoraEditor::PatternSelectorDrag::filesDropped (const juce::StringArray& files, int x, int y)
{
    hoverAt (x, y);
    // Removes the highlight but leaves the column and row that hoverAt has just set for the drop.
    hoverCount = 0;
    repaint();
    owner.loadPatternFilesIntoSlots (files, getHoverCell());
}

bool VelmoraEditor::PatternSelectorDrag::isInterestedInDragSource (const SourceDetails& details)
{
    return patternResultsOf (owner, details.sourceComponent.get()) != nullptr;
}

void VelmoraEditor::PatternSelectorDrag::itemDragEnter (const SourceDetails& details)
{
    auto* results = patternResultsOf (owner, details.sourceComponent.get());

    // A list without a selection starts no highlight.
    if (results == nullptr || results->getSelectedItems().isEmpty())
        return;

    hoverCount = results->getSelectedItems().size();
    itemDragMove (details);
}

void VelmoraEditor::PatternSelectorDrag::itemDragMove (const SourceDetails& details)
{
    hoverAt (details.localPosition.x, details.localPosition.y);
}

void VelmoraEditor::PatternSelectorDrag::itemDragExit (const SourceDetails&)
{
    hoverCount = 0;
    repaint();
}

void VelmoraEditor::PatternSelectorDrag::itemDropped (const SourceDetails& details)
{
    hoverAt (details.localPosition.x, details.localPosition.y);
    hoverCount = 0;
    repaint();
    // The dragged items are not passed on: the loader reads the selection of the browser that
    // belongs to the play mode.
    owner.loadBrowserItemsIntoSlots (getHoverCell());
}

//==============================================================================
void VelmoraEditor::PatternEditorDrag::mouseEnter (const juce::MouseEvent& event)
{
    // The component gets its own mouse events here as well as the handles'; just the latter change
    // cursor and frame.
    if (auto* component = event.eventComponent; component != nullptr && component != this)
    {
        component->setMouseCursor (draggingHand);

        if (auto* handle = dynamic_cast<ImgAnim*> (component))
            handle->setFrameIndex (1);
    }
}

void VelmoraEditor::PatternEditorDrag::mouseExit (const juce::MouseEvent& event)
{
    if (auto* component = event.eventComponent; component != nullptr && component != this)
    {
        component->setMouseCursor (juce::MouseCursor::NormalCursor);

        if (auto* handle = dynamic_cast<ImgAnim*> (component))
            handle->setFrameIndex (0);
    }
}

void VelmoraEditor::PatternEditorDrag::mouseDown (const juce::MouseEvent& event)
{
    auto* pattern = owner.currentPattern;
    auto* handle = event.eventComponent;

    if (pattern == nullptr || handle == nullptr || (handle != midiHandle && handle != patternHandle))
        return;

    // The handle that was pressed chooses the format, and the play mode chooses the extension
    // passed along.
    const auto format = handle == midiHandle ? Pattern::exportAsMidiFile : Pattern::exportAsPatternFile;
    const auto type = owner.playMode == Sequencer::arpeggioPlayMode ? ContentKind::arpeggiatorPatterns
                                                                    : ContentKind::sequencerPatterns;
    auto& parameters = *owner.parameterManager;
    constexpr int vibratoControllerValue = 127;
    const auto file = pattern->exportToFile (
        owner.velmora.getFolders().getTemporaryFolder(), format, owner.velmora.getContentTypes().getExtension (type),
        parameters.getIntValue (ParamId::accentedNoteVelocity),
        parameters.getIntValue (ParamId::nonAccentedNoteVelocity), vibratoControllerValue);

    // An export that left no file starts no drag.
    if (! file.existsAsFile())
        return;

    setMouseCursor (draggingHand);
    // The drag's end may come after this component is gone; the safe pointer is null by then and
    // the callback returns.
    const juce::Component::SafePointer<PatternEditorDrag> self (this);
    auto ended = [self]
    {
        if (self == nullptr)
            return;

        for (auto* each : { self->midiHandle, self->patternHandle })
            if (each != nullptr)
                each->setFrameIndex (0);
    };

    // A starter that has been set takes the place of JUCE's own drag. The false there tells the
    // receiver it may not move the file.
    if (externalDragStarter)
        externalDragStarter ({ file.getFullPathName() }, std::move (ended));
    else
        performExternalDragDropOfFiles ({ file.getFullPathName() }, false, nullptr, std::move (ended));
}

void VelmoraEditor::PatternEditorDrag::paintOverChildren (juce::Graphics& g)
{
    // Nothing is drawn while the export panel is open, which also turns file drags away.
    if (! hover || panelShown)
        return;

    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRect (dropArea);
    g.setColour (juce::Colours::white);
    g.setFont ((float) getHeight() * 0.1f);
    g.drawText ("Drop here to load", dropArea, juce::Justification::centred, true);
}

bool VelmoraEditor::PatternEditorDrag::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (panelShown || files.isEmpty() || ! hasPatternExtension (owner, files[0]))
        return false;

    // The editor's own exports go out, not back in.
    return ! juce::File (files[0]).isAChildOf (owner.velmora.getFolders().getTemporaryFolder());
}

void VelmoraEditor::PatternEditorDrag::fileDragEnter (const juce::StringArray&, int x, int y)
{
    // The hint follows the mouse: it appears inside the drop area and goes when the drag leaves
    // that area, even within the component.
    hover = dropArea.contains (x, y);
    repaint();
}

void VelmoraEditor::PatternEditorDrag::fileDragMove (const juce::StringArray& files, int x, int y)
{
    fileDragEnter (files, x, y);
}

void VelmoraEditor::PatternEditorDrag::fileDragExit (const juce::StringArray&)
{
    hover = false;
    repaint();
}

void VelmoraEditor::PatternEditorDrag::filesDropped (const juce::StringArray& files, int, int)
{
    hover = false;
    repaint();

    // There is one current pattern to fill, so further files in the drop are ignored.
    if (! files.isEmpty())
        owner.loadPatternFileIntoCurrent (files[0]);
}
