/*
 * Shows a note as three side-by-side cells and edits it by vertical dragging. readFromXml fixes
 * the strips and cell sizes, and paint picks a frame or a fallback text for each cell from the
 * note and the lit state. Values from the parameter enter through parameterValueChanged, which
 * just stores and repaints, while a drag goes through setNote, which also writes back. mouseDown
 * must accept the press before drag and release do anything.
 */
#include "gui/widgets/NoteDisplay.h"

#include "framework/parameters/NoteNames.h"
#include "gui/fonts/EmbeddedFonts.h"
#include "gui/skin/GuiElementTypes.h"
#include "gui/skin/Skin.h"
#include "gui/widgets/WidgetMouse.h"

namespace
{
// Frames per strip: unlit, then letters C..B (and one never shown); unlit,
// sharp, natural; unlit, octaves 0..10 (and one never shown).
constexpr int stripFrames[] = { 9, 3, 13 };
} // namespace

NoteDisplay::NoteDisplay (const juce::String& name) : juce::Component (name)
{
}

NoteDisplay::~NoteDisplay() = default;

void NoteDisplay::readFromXml (const juce::XmlElement& element, Skin& skin)
{
    GUIController::readFromXml (element, skin);

    if (element.getTagName() != GuiElementTypes::noteDisplay.toString())
        return;

    if (const auto* size = element.getChildByName ("size"))
    {
        // The skin gives the width of the three cells together: 36 gives 12 for each, and a
        // remainder is dropped.
        cellSize = { size->getIntAttribute ("width") / 3, size->getIntAttribute ("height") };

        for (auto& cell : cells)
            cell = { 0, 0, cellSize.x, cellSize.y };
    }

    if (const auto* graphics = element.getChildByName ("gfx"))
    {
        const char* const names[] = { "notes", "tones", "octaves" };

        for (size_t index = 0; index < strips.size(); ++index)
        {
            if (const auto* child = graphics->getChildByName (names[index]))
            {
                strips[index] = skin.getImage (child->getStringAttribute ("resource"));

                // A loaded strip overrides the size set above: a "notes" strip 180 high holds 9
                // frames and gives a cell 20 high.
                if (strips[index].isValid())
                    cells[index].setSize (strips[index].getWidth(), strips[index].getHeight() / stripFrames[index]);
            }
        }
    }

    // The positions depend on the final widths, so they are set after the strips are read.
    cells[signCell].setX (cells[letterCell].getWidth());
    cells[octaveCell].setX (cells[letterCell].getWidth() + cells[signCell].getWidth());

    setBounds (element.getIntAttribute ("x"), element.getIntAttribute ("y"), element.getIntAttribute ("w"),
               element.getIntAttribute ("h"));
    // Replaces the w and h just read; of the element's bounds, x and y remain.
    setSize (cells[octaveCell].getRight(),
             juce::jmax (cells[0].getHeight(), cells[1].getHeight(), cells[2].getHeight()));
}

void NoteDisplay::parameterValueChanged (Parameter& changed)
{
    const auto newNote = juce::jlimit (0, 127, changed.getIntValue());

    if (newNote != note)
    {
        note = newNote;
        repaint();
    }
}

void NoteDisplay::setNote (int newNote, bool notify)
{
    newNote = juce::jlimit (0, 127, newNote);

    if (newNote == note)
        return;

    // Stored before the parameter is written, so a report back through parameterValueChanged finds
    // the same note and stops there.
    note = newNote;

    if (notify)
    {
        if (auto* connected = getParameter())
        {
            connected->setIntValue (note, true);
            notifyValueChanged();
        }
    }

    repaint();
}

bool NoteDisplay::isLit() const
{
    return isEnabled() && ! (isBlinking() && isBlinkPhaseDark());
}

int NoteDisplay::getCellFrame (int cell) const
{
    if (! isLit())
        return 0;

    switch (cell)
    {
        // Adding 1 skips the unlit frame 0.
        case letterCell: return naturalNoteIndex (note) + 1;
        case signCell: return isSharpNote (note) ? 1 : 2;
        default: return noteOctave (note) + 1;
    }
}

void NoteDisplay::blinkStateChanged()
{
    repaint();
}

void NoteDisplay::paint (juce::Graphics& g)
{
    for (int cell = 0; cell < 3; ++cell)
    {
        const auto& area = cells[(size_t) cell];
        const auto& strip = strips[(size_t) cell];

        if (strip.isValid())
        {
            // In a "tones" strip 48 high a frame is 16 high, so the natural sign, frame 2, starts
            // at row 32.
            const auto frameHeight = strip.getHeight() / stripFrames[cell];
            g.drawImage (strip, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0,
                         getCellFrame (cell) * frameHeight, strip.getWidth(), frameHeight);
            continue;
        }

        g.setColour (juce::Colours::white);
        g.fillRect (area);

        if (! isLit())
            continue;

        const juce::String texts[] = { noteLetter (note), isSharpNote (note) ? "#" : "-",
                                       juce::String (noteOctave (note)) };
        g.setColour (juce::Colours::black);
        g.setFont (EmbeddedFonts::defaultFont().withHeight (juce::jmax (1.0f, 0.8f * (float) area.getHeight())));
        g.drawText (texts[cell], area, juce::Justification::centred, true);
    }
}

void NoteDisplay::mouseDown (const juce::MouseEvent& event)
{
    // Returning here leaves dragging false, so the drag and release that follow are ignored too.
    if (WidgetMouse::isEditorGesture (event))
        return;

    if (auto* connected = getParameter())
    {
        connected->beginGesture();
        notifyGestureStarted();
    }

    dragging = true;
    dragStartNote = note;
    dragStep = 1.0;
    pixelsPerStep = 20;
}

void NoteDisplay::mouseDrag (const juce::MouseEvent& event)
{
    if (! dragging)
        return;

    // Integer division truncates towards zero: 45 pixels up is -45 / 20 = -2 steps, so note 60
    // becomes 62. Counting from the start note means that dragging back restores it.
    const auto steps = (int) (event.getDistanceFromDragStartY() / pixelsPerStep);
    setNote ((int) (dragStartNote - steps * dragStep), true);
}

void NoteDisplay::mouseUp (const juce::MouseEvent&)
{
    if (! dragging)
        return;

    if (auto* connected = getParameter())
    {
        connected->endGesture();
        notifyGestureEnded();
    }

    dragging = false;
}
