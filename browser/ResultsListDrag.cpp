/*
 * Moves items across the border of the results list in both directions. Incoming drops are handed
 * to the host unchanged. An outgoing drag starts in startItemDrag, which has createDragImage paint
 * the selected names and leave the matching offset in dragImageOffset, and then starts JUCE's
 * drag. If that drag leaves the program, shouldDropFilesWhenDraggedExternally reads the selection
 * again and supplies the files.
 */
#include "browser/ResultsList.h"

#include "gui/dialogs/ScaledGUI.h"
#include "gui/fonts/EmbeddedFonts.h"

// Files in and out of the results list: drops go to the window's import, a
// drag of the selection carries its image, and a drag that leaves the
// program offers copies exported into the instance's temporary folder.
namespace
{
const juce::Colour dragImageColour = juce::Colour (0xffffa500).withAlpha (0.75f);
} // namespace

bool ResultsList::isInterestedInFileDrag (const juce::StringArray& files)
{
    return host.isInterestedInFiles (files);
}

void ResultsList::filesDropped (const juce::StringArray& files, int x, int y)
{
    host.importFiles (files, x, y);
}

bool ResultsList::shouldDropFilesWhenDraggedExternally (const juce::DragAndDropTarget::SourceDetails&,
                                                        juce::StringArray& files, bool& canMoveFiles)
{
    // Set ahead of the early returns, so that the answer holds on every path: the receiving
    // program may copy the files but not move them.
    canMoveFiles = false;

    if (! host.isItemDragAllowed() || ! host.isFileExportAllowed())
        return false;

    const auto selected = getSelectedItems();
    const auto folder = host.getTemporaryFolder();

    if (selected.isEmpty() || ! folder.isDirectory())
        return false;

    for (auto* item : selected)
    {
        const auto copy = item->exportTo (folder);

        // Names come from files and packages: only a copy that landed inside
        // the instance's folder is offered, whatever a source made of it.
        if (copy.existsAsFile() && copy.isAChildOf (folder))
            files.addIfNotAlreadyThere (copy.getFullPathName());
    }

    // An item whose export gave no usable file is left out silently, and the drag goes on with the
    // rest.
    return ! files.isEmpty();
}

juce::Image ResultsList::createDragImage()
{
    const auto selected = getSelectedItems();

    if (selected.isEmpty())
        return {};

    juce::StringArray names;

    for (auto* item : selected)
        names.add (item->name);

    // Natural order puts "Kick 2" before "Kick 10", whatever order the items were selected in.
    names.sortNatural();
    const auto count = names.size();
    const auto shownNames = juce::jmin (count, dragImageMaximumNames);
    const auto scale = ScaledGUI::getInstance().scale;
    const auto tileHeight = rowHeight;
    const auto tileWidth = columnWidth;
    const auto row = juce::roundToInt ((float) tileHeight * scale);
    const auto font = EmbeddedFonts::defaultFont().withHeight (EmbeddedFonts::defaultFont().getHeight() * scale);
    // The scaled column width is the minimum. The loop below widens it to the longest shown name
    // plus 10 px, which are the 5 px left free on each side when drawing.
    auto width = juce::roundToInt ((float) tileWidth * scale);

    for (int index = 0; index < shownNames; ++index)
        width = juce::jmax (width, font.getStringWidth (names[index]) + 10);

    // One extra row holds the count of the rest: with a limit of 10 and 13 names there are 11
    // rows, the last reading "+ 3 more".
    const auto rows = count > dragImageMaximumNames ? shownNames + 1 : shownNames;
    juce::Image image (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, rows * row), true);
    juce::Graphics g (image);
    g.fillAll (dragImageColour);
    g.setColour (juce::Colours::black);
    g.setFont (font);

    for (int index = 0; index < shownNames; ++index)
        g.drawText (names[index], 5, index * row, width - 10, row, juce::Justification::centredLeft, false);

    if (count > dragImageMaximumNames)
        g.drawText ("+ " + juce::String (count - dragImageMaximumNames) + " more", 5, shownNames * row, width - 10, row,
                    juce::Justification::centredLeft, false);

    // Puts the bottom centre of the image at the pointer: an image of 200 by 60 gets the offset
    // (-100, -60).
    dragImageOffset = { -image.getWidth() / 2, -image.getHeight() };
    return image;
}

// Tells whether a drag really began. Item::mouseDrag keeps the result, so after a refusal the next
// mouse movement tries again.
bool ResultsList::startItemDrag()
{
    if (selection.empty() || ! host.isItemDragAllowed())
        return false;

    const auto image = createDragImage();

    if (! image.isValid())
        return false;

    if (onDragStarting)
        onDragStarting (image);

    startDragging (dragDescription, this, juce::ScaledImage (image, 1.0), true, &dragImageOffset);
    return true;
}
