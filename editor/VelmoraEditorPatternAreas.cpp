/*
 * Keeps the step keypad in line with the pattern being edited, and manages the drop and export
 * layers over the pattern areas. The keypad separates the step being edited from the part on show:
 * a part button changes the view alone, while moving to a step changes both. Key presses arrive as
 * parameter toggles, change the current step's word, light the keys again and mark the pattern
 * modified if something changed. The bound pointers are valid between bind and release; the
 * drawing code tests them for null and can run without them.
 */
#include "editor/VelmoraEditor.h"
#include "gui/drawing/Cursors.h"

// The bottom section's own parts: the step keypad's elements and their
// lights, and the two areas the binding moves the pattern selector and the
// pattern editor's views into.

using SkinElements::Kind;

namespace
{
// The keypad's parameters: the twelve notes from C, the octaves from -1 to
// +3, then accent, slide and vibrato.
constexpr ParamRange noteKeyParameters { ParamId::patternToggleNoteC, ParamId::patternToggleNoteB };
// Both ends and the order matter: the offset of a parameter in its range is used as a number, here
// the octave above the lowest.
constexpr ParamRange octaveKeyParameters { ParamId::patternToggleOctaveMinus1, ParamId::patternToggleOctavePlus3 };
constexpr ParamRange attributeKeyParameters { ParamId::patternToggleAccent, ParamId::patternToggleVibrato };
} // namespace

void VelmoraEditor::KeySelectors::bind (const SkinElements::BoundSkinElements& elements)
{
    // Fills an array from consecutive elements, starting at the given one, so the skin's element
    // order has to match the order of the buttons.
    const auto take = [&elements] (auto& buttons, int first)
    {
        for (size_t i = 0; i < buttons.size(); ++i)
            buttons[i] = elements.at<Kind::imgButton> (first, (int) i);
    };

    take (stepButtons, element ("Pattern Step 01"));
    take (partButtons, element ("Pattern Part 1"));
    take (noteKeys, element ("Pattern Key C"));
    take (octaveKeys, element ("Pattern Octave Minus 1"));
    take (attributeKeys, element ("Pattern Accent"));
    stepNumbers = elements.get<element ("Pattern Step Numbers")>();
    autoIncrement = elements.get<element ("Pattern Step Auto Inc")>();

    // The keys reach the editor through their parameters; the step and part
    // buttons have none.
    for (auto* button : stepButtons)
        button->juce::Button::addListener (this);

    // The qualified call picks juce::Button's own addListener, even where a derived class declares
    // the same name.
    for (auto* button : partButtons)
        button->juce::Button::addListener (this);
}

void VelmoraEditor::KeySelectors::release()
{
    // What bind heard: a released tree may outlive the keypad's skin.
    for (auto* button : stepButtons)
        if (button != nullptr)
            button->juce::Button::removeListener (this);

    for (auto* button : partButtons)
        if (button != nullptr)
            button->juce::Button::removeListener (this);

    // Cleared after the listeners are removed, since the loops above still need the pointers.
    stepButtons.fill (nullptr);
    partButtons.fill (nullptr);
    noteKeys.fill (nullptr);
    octaveKeys.fill (nullptr);
    attributeKeys.fill (nullptr);
    stepNumbers = nullptr;
    autoIncrement = nullptr;
}

juce::Array<juce::Component*> VelmoraEditor::KeySelectors::getReferences() const
{
    juce::Array<juce::Component*> references;
    const auto add = [&references] (const auto& buttons)
    {
        for (auto* button : buttons)
            if (button != nullptr)
                references.add (button);
    };

    add (stepButtons);
    add (partButtons);
    add (noteKeys);
    add (octaveKeys);
    add (attributeKeys);
    // Held as two plain component pointers so that the same lambda can skip whichever is null.
    add (std::array<juce::Component*, 2> { stepNumbers, autoIncrement });
    return references;
}

void VelmoraEditor::KeySelectors::setCurrentStep (int step)
{
    if (pattern == nullptr)
        return;

    // With a length of 16, a request for step 20 ends at 15. The limits need a length of at least
    // 1.
    step = juce::jlimit (0, pattern->getLength() - 1, step);

    if (step == currentStep)
        return;

    moveToStep (step);
    refresh();
}

// Sets the three numbers together, so that stepInPart belongs to currentStep. With 16 steps to a
// part, step 18 gives stepInPart 2 and shownPart 1. It does not redraw, which lets
// keepWithinLength use it from inside a refresh.
void VelmoraEditor::KeySelectors::moveToStep (int step) noexcept
{
    currentStep = step;
    stepInPart = step % numSteps;
    shownPart = step / numSteps;
}

void VelmoraEditor::KeySelectors::keepWithinLength() noexcept
{
    if (pattern == nullptr)
        return;

    // With 16 steps to a part, a length of 20 and current step 5, a view of part 2 starts at step
    // 32, past the end, and goes back to part 0.
    const auto length = pattern->getLength();

    // A shorter pattern moves the current step back into it, and a part
    // shown past its end back to the current step's.
    if (currentStep >= length)
        moveToStep (length - 1);
    else if (shownPart * numSteps >= length)
        shownPart = currentStep / numSteps;
}

void VelmoraEditor::KeySelectors::refresh()
{
    // Only here, never through setCurrentStep: a refresh lights the keys
    // once, whatever the pattern's length did.
    keepWithinLength();

    for (int i = 0; i < numSteps; ++i)
    {
        // The button's step in the whole pattern; buttons past the pattern's end are disabled.
        // Without a pattern the enabled states stay as they were.
        const auto step = shownPart * numSteps + i;
        if (auto* button = stepButtons[(size_t) i])
        {
            button->setFrameState (isStepLit (i) ? 1 : 0);

            if (pattern != nullptr)
                button->setEnabled (step < pattern->getLength());
        }
    }

    for (int i = 0; i < numParts; ++i)
    {
        if (auto* button = partButtons[(size_t) i])
        {
            button->setFrameState (i == shownPart ? 1 : 0);

            // Compares with the last part in use: at 16 steps to a part, length 16 gives 0 and
            // length 17 gives 1, which enables the second button.
            if (pattern != nullptr)
                button->setEnabled ((pattern->getLength() - 1) / numSteps >= i);
        }
    }

    if (stepNumbers != nullptr)
        stepNumbers->setFrameIndex (shownPart);

    refreshKeys();
}

void VelmoraEditor::KeySelectors::refreshKeys()
{
    if (pattern == nullptr)
        return;

    // Loaded once, so that note, octave and flags come from the same state of the step.
    const auto word = pattern->getStep (currentStep).load();
    const auto note = getStepNote (word);
    const auto octave = getStepOctave (word);
    constexpr int lit = 2;

    for (int i = 0; i < numNoteKeys; ++i)
        if (auto* key = noteKeys[(size_t) i])
            key->setFrameState (note == i ? lit : 0);

    // The keys stand for the octaves 2 ("-1") to 6 ("+3").
    constexpr int lowestOctave = 2;

    // A step in octave 2 lights the first key and one in octave 6 the fifth; an octave outside
    // these lights none.
    for (int i = 0; i < numOctaveKeys; ++i)
        if (auto* key = octaveKeys[(size_t) i])
            key->setFrameState (octave == i + lowestOctave ? lit : 0);

    // The order has to match both the attribute keys and their parameters; handlePatternToggle
    // uses the same one.
    const int flags[] = { StepBits::accent, StepBits::slide, StepBits::vibrato };

    for (int i = 0; i < numAttributeKeys; ++i)
        if (auto* key = attributeKeys[(size_t) i])
            key->setFrameState ((word & flags[i]) != 0 ? lit : 0);
}

bool VelmoraEditor::KeySelectors::isStepLit (int button) const noexcept
{
    // Lit for either of two reasons: it is the current step and its part is on show, or it is the
    // step being played. A playStep of -1 matches no button, as the sum is never negative.
    return (shownPart == currentStep / numSteps && button == stepInPart) || shownPart * numSteps + button == playStep;
}

void VelmoraEditor::KeySelectors::nextStep()
{
    // Wraps from the pattern's last step to its first.
    if (pattern != nullptr)
        setCurrentStep (currentStep >= pattern->getLength() - 1 ? 0 : currentStep + 1);
}

void VelmoraEditor::KeySelectors::setPlayStep (int step)
{
    if (step == playStep)
        return;

    const auto previous = playStep;
    // Has to change before the loop, because isStepLit reads it. The old step's button then goes
    // dark unless it is also the current step.
    playStep = step;

    // Only the two step buttons whose light changes.
    for (const auto changed : { previous, step })
    {
        // With 16 steps to a part and part 1 on show, step 20 is button 4; step 3 gives -13 and is
        // skipped.
        const auto i = changed - shownPart * numSteps;

        if (changed < 0 || i < 0 || i >= numSteps)
            continue;

        if (auto* button = stepButtons[(size_t) i])
            button->setFrameState (isStepLit (i) ? 1 : 0);
    }
}

void VelmoraEditor::KeySelectors::buttonClicked (juce::Button* button)
{
    for (int i = 0; i < numSteps; ++i)
    {
        if (button == stepButtons[(size_t) i])
        {
            setCurrentStep (shownPart * numSteps + i);
            return;
        }
    }

    for (int i = 0; i < numParts; ++i)
    {
        if (button == partButtons[(size_t) i])
        {
            // Changes the view and not the current step, so the keys go on showing and editing the
            // same step until a step button is clicked.
            shownPart = i;
            refresh();
            return;
        }
    }
}

// Handles the press and the release of a keypad parameter. The heldNote is the key whose preview
// is sounding, and advancingNote the key whose release moves on with auto increment. With C
// entered on step 3 and still held, pressing E sets slide on step 3 and puts E on step 4. Letting
// go of C then does nothing, and letting go of E moves to step 5.
void VelmoraEditor::KeySelectors::handlePatternToggle (ParamId key, bool pressed)
{
    if (pattern == nullptr)
        return;

    const auto isNoteKey = noteKeyParameters.contains (key);
    const auto noteKey = isNoteKey ? noteKeyParameters.offsetOf (key) : -1;
    const auto autoIncrementOn = owner.parameterManager->getBoolValue (ParamId::stepAutoIncrement);
    auto& preview = owner.velmora.getProcessor().getNotePreview();

    if (! pressed)
    {
        if (! isNoteKey)
            return;

        // A key let go after a newer one was pressed must not stop the newer one's preview.
        if (heldNote == noteKey)
        {
            preview.requestStop();
            heldNote = -1;
        }

        // Only the release of the note entered last moves on: a key let go
        // after a legato note was entered on the next step has no step left
        // to leave.
        if (noteKey == advancingNote)
        {
            advancingNote = -1;

            if (autoIncrementOn)
                nextStep();
        }

        return;
    }

    switch (key)
    {
        // Going back from the first step wraps to the last.
        case ParamId::patternPrevStep:
            setCurrentStep (currentStep == 0 ? pattern->getLength() - 1 : currentStep - 1);
            return;
        case ParamId::patternNextStep: nextStep(); return;
        case ParamId::patternClear:
        // The step's contents are not touched here; the keypad just returns to the start.
        case ParamId::patternPaste: setCurrentStep (0); return;
        default: break;
    }

    // Kept to tell at the end whether the edit changed the step, so that a press without effect
    // does not mark the pattern modified.
    const auto before = pattern->getStep (currentStep).load();

    if (isNoteKey)
    {
        // Set before the choice below, so the release moves on after a note was cleared as well as
        // after one was entered.
        advancingNote = noteKey;

        // Pressing the key of the note already in the step removes it, without a preview.
        if (getStepNote (before) == noteKey)
        {
            clearStepNote (pattern->getStep (currentStep));
        }
        else
        {
            auto changed = false;

            // Legato: the held note slides into this one on the next step.
            if (heldNote >= 0 && autoIncrementOn)
            {
                setStepFlags (pattern->getStep (currentStep), StepBits::slide, true);
                // Compared before nextStep, while currentStep still names the step that got the
                // slide.
                changed = pattern->getStep (currentStep).load() != before;
                nextStep();
            }

            // Fetched after the possible move. If the step has changed, the earlier word no longer
            // serves for comparison, so this path reads its own and returns before the check at
            // the end.
            auto& step = pattern->getStep (currentStep);
            const auto previous = step.load();
            setStepNote (step, noteKey);
            changed = changed || step.load() != previous;
            preview.post (&step);
            heldNote = noteKey;
            refreshKeys();

            if (changed)
                pattern->markModified();

            return;
        }
    }
    else if (octaveKeyParameters.contains (key))
    {
        // The first octave key stands for octave 2, the same base as lowestOctave in refreshKeys;
        // the two must change together.
        setStepOctave (pattern->getStep (currentStep), octaveKeyParameters.offsetOf (key) + 2);
    }
    else if (attributeKeyParameters.contains (key))
    {
        const int flags[] = { StepBits::accent, StepBits::slide, StepBits::vibrato };
        const auto flag = flags[attributeKeyParameters.offsetOf (key)];
        // Inverts the flag as it was before the press.
        setStepFlags (pattern->getStep (currentStep), flag, (before & flag) == 0);
    }
    else
    {
        return;
    }

    refreshKeys();

    if (pattern->getStep (currentStep).load() != before)
        pattern->markModified();
}

//==============================================================================
void VelmoraEditor::PatternSelectorDrag::resized()
{
    constexpr int columns = 4, rows = 3;
    cellHeight = (float) getHeight() / (float) rows;
    cellWidth = (float) getWidth() / (float) columns;
    // The grid sits a little above the even division: at a height of 300 a cell is 100 high and
    // the offset is -2.5. The drop highlights are drawn with it.
    verticalOffset = -0.025f * cellHeight;
}

//==============================================================================
void VelmoraEditor::PatternEditorDrag::Background::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (0.5f));
}

VelmoraEditor::PatternEditorDrag::PatternEditorDrag (VelmoraEditor& editorOwner)
    : owner (editorOwner), draggingHand (Cursors::createDraggingHand())
{
    // Added without being made visible; showExportPanel reveals it.
    addChildComponent (background);
}

void VelmoraEditor::PatternEditorDrag::setExportPanel (Panel* panel)
{
    exportPanel = panel;

    if (exportPanel != nullptr)
        addChildComponent (exportPanel);
}

void VelmoraEditor::PatternEditorDrag::setDragHandles (ImgAnim* midi, ImgAnim* pattern)
{
    midiHandle = midi;
    patternHandle = pattern;

    // The handles' mouse events come to this object's own mouse callbacks, with the handle as
    // eventComponent; false leaves out the handles' children.
    for (auto* handle : { midiHandle, patternHandle })
        if (handle != nullptr)
            handle->addMouseListener (this, false);
}

void VelmoraEditor::PatternEditorDrag::setDropArea (juce::Rectangle<int> area)
{
    dropArea = area;
    background.setBounds (area);

    // Centred in the whole component, not in the drop area.
    if (exportPanel != nullptr)
        exportPanel->setCentreRelative (0.5f, 0.5f);
}

void VelmoraEditor::PatternEditorDrag::showExportPanel()
{
    panelShown = true;
    background.setVisible (true);
    // The background is raised first and the panel after it, so the panel ends up on top of the
    // shade.
    background.toFront (false);

    if (exportPanel != nullptr)
    {
        exportPanel->setVisible (true);
        exportPanel->toFront (false);
    }

    repaint();
}

void VelmoraEditor::PatternEditorDrag::hideExportPanel()
{
    panelShown = false;
    background.setVisible (false);

    if (exportPanel != nullptr)
        exportPanel->setVisible (false);

    repaint();
}

void VelmoraEditor::PatternEditorDrag::release()
{
    hideExportPanel();

    // Counts down because removing a child shifts those after it. The background stays, as it is
    // added once, in the constructor.
    for (int i = getNumChildComponents(); --i >= 0;)
        if (auto* child = getChildComponent (i); child != &background)
            removeChildComponent (child);

    for (auto* handle : { midiHandle, patternHandle })
        if (handle != nullptr)
            handle->removeMouseListener (this);

    // Cleared last: hiding the panel and removing the listeners still need the pointers.
    exportPanel = nullptr;
    midiHandle = patternHandle = nullptr;
    hover = false;
}
