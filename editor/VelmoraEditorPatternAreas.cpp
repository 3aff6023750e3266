#include "editor/VelmoraEditor.h"

// The bottom section's own parts: the step keypad's elements and their
// lights, and the two areas the binding moves the pattern selector and the
// pattern editor's views into.

using SkinElements::Kind;

void VelmoraEditor::KeySelectors::bind (const SkinElements::BoundSkinElements& elements)
{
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
}

void VelmoraEditor::KeySelectors::release()
{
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
    add (std::array<juce::Component*, 2> { stepNumbers, autoIncrement });
    return references;
}

void VelmoraEditor::KeySelectors::setCurrentStep (int step)
{
    if (pattern == nullptr)
        return;

    step = juce::jlimit (0, pattern->getLength() - 1, step);

    if (step == currentStep)
        return;

    currentStep = step;
    stepInPart = step % numSteps;
    shownPart = step / numSteps;
    refresh();
}

void VelmoraEditor::KeySelectors::refresh()
{
    // A shorter pattern moves the current step back into it.
    setCurrentStep (currentStep);

    for (int i = 0; i < numSteps; ++i)
    {
        const auto step = shownPart * numSteps + i;
        const auto lit = (shownPart == currentStep / numSteps && i == stepInPart) || step == playStep;

        if (auto* button = stepButtons[(size_t) i])
        {
            button->setFrameState (lit ? 1 : 0);

            if (pattern != nullptr)
                button->setEnabled (step < pattern->getLength());
        }
    }

    for (int i = 0; i < numParts; ++i)
    {
        if (auto* button = partButtons[(size_t) i])
        {
            button->setFrameState (i == shownPart ? 1 : 0);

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

    const auto word = pattern->getStep (currentStep).load();
    const auto note = getStepNote (word);
    const auto octave = getStepOctave (word);
    constexpr int lit = 2;

    for (int i = 0; i < numNoteKeys; ++i)
        if (auto* key = noteKeys[(size_t) i])
            key->setFrameState (note == i ? lit : 0);

    // The keys stand for the octaves 2 ("-1") to 6 ("+3").
    constexpr int lowestOctave = 2;

    for (int i = 0; i < numOctaveKeys; ++i)
        if (auto* key = octaveKeys[(size_t) i])
            key->setFrameState (octave == i + lowestOctave ? lit : 0);

    const int flags[] = { StepBits::accent, StepBits::slide, StepBits::vibrato };

    for (int i = 0; i < numAttributeKeys; ++i)
        if (auto* key = attributeKeys[(size_t) i])
            key->setFrameState ((word & flags[i]) != 0 ? lit : 0);
}

//==============================================================================
void VelmoraEditor::PatternSelectorDrag::resized()
{
    constexpr int columns = 4, rows = 3;
    cellHeight = (float) getHeight() / (float) rows;
    cellWidth = (float) getWidth() / (float) columns;
    verticalOffset = -0.025f * cellHeight;
}

//==============================================================================
void VelmoraEditor::PatternEditorDrag::Background::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (0.5f));
}

VelmoraEditor::PatternEditorDrag::PatternEditorDrag (VelmoraEditor& editorOwner) : owner (editorOwner)
{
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
}

void VelmoraEditor::PatternEditorDrag::setDropArea (juce::Rectangle<int> area)
{
    dropArea = area;
    background.setBounds (area);

    if (exportPanel != nullptr)
        exportPanel->setCentreRelative (0.5f, 0.5f);
}

void VelmoraEditor::PatternEditorDrag::showExportPanel()
{
    panelShown = true;
    background.setVisible (true);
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

    for (int i = getNumChildComponents(); --i >= 0;)
        if (auto* child = getChildComponent (i); child != &background)
            removeChildComponent (child);

    exportPanel = nullptr;
    midiHandle = patternHandle = nullptr;
    hover = false;
}
