/*
 * Turns the changes of one parameter into a label sized to its text and placed through the
 * editor's front window stack. Colours and placement are read once, in the constructor, before the
 * parameter is attached; after that the value and gesture callbacks do the work.
 */
#include "editor/ParameterTooltip.h"

#include "editor/BasePluginEditor.h"
#include "gui/dialogs/ScaledGUI.h"
#include "gui/fonts/EmbeddedFonts.h"

#include <utility>

ParameterTooltip::ParameterTooltip (BasePluginEditor& owner, Parameter* parameter, juce::Component& widget)
    : editor (owner), target (&widget)
{
    label.setColour (juce::Label::backgroundColourId, editor.getTooltipBackgroundColour());
    label.setColour (juce::Label::textColourId, editor.getTooltipTextColour());
    label.setColour (juce::Label::outlineColourId, editor.getTooltipOutlineColour());
    label.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (label);

    if (parameter != nullptr)
    {
        placement = editor.getTooltipPlacement (parameter->getIndex());
        // The tooltip is held by the side facing the widget: placed at its right, it is anchored
        // by its own left edge.
        ownAnchor = mirror (placement);
    }

    ScaledGUI::getInstance().applyTransform (*this);
    attachParameter (parameter);
}

ParameterTooltip::~ParameterTooltip()
{
    FrontWindow::hideComponent (&editor, this);
}

int ParameterTooltip::mirror (int flags) noexcept
{
    using J = juce::Justification;
    // Tests read the incoming flags, not the result, or a swapped side would be swapped back. Left
    // and top become right and bottom.
    auto mirrored = flags & (J::horizontallyCentred | J::verticallyCentred);

    if ((flags & J::left) != 0)
        mirrored |= J::right;
    if ((flags & J::right) != 0)
        mirrored |= J::left;
    if ((flags & J::top) != 0)
        mirrored |= J::bottom;
    if ((flags & J::bottom) != 0)
        mirrored |= J::top;

    return mirrored;
}

void ParameterTooltip::parameterValueChanged (Parameter& parameter)
{
    const auto text = editor.getParameterInfoText (parameter);
    label.setText (text, juce::dontSendNotification);

    if (text.isEmpty())
        setSize (0, 0);
    else
        setSize (EmbeddedFonts::standardFontForSize (fontNominalSize).getStringWidth (text) + extraWidth, height);

    // The exchange stands first so that the flag is cleared even without a target. The first
    // change therefore just sets text and size. A widget deleted meanwhile reads as null and
    // nothing is shown.
    if (! std::exchange (firstUpdate, false) && target != nullptr)
        FrontWindow::showComponentRelative (&editor, this, target.getComponent(), FrontWindow::AnchorFlags (placement),
                                            FrontWindow::OwnFlags (ownAnchor),
                                            editor.getTooltipOffset (parameter.getIndex()), FrontWindow::transientMode);
}

void ParameterTooltip::parameterGestureEnd (Parameter*)
{
    FrontWindow::hideComponent (&editor, this);

    // The callback may delete this tooltip, and with it the member that
    // holds the callback: it runs from a local copy, as the last thing.
    if (auto finished = std::exchange (onFinished, nullptr))
        finished();
}
