#pragma once

#include "framework/parameters/ParameterController.h"
#include "gui/dialogs/DialogLookAndFeels.h"
#include "gui/theme/GlobalGuiTheme.h"
#include "gui/widgets/HorizontalLine.h"
#include "gui/widgets/Icon.h"
#include "gui/widgets/MultiLineText.h"

#include <juce_gui_basics/juce_gui_basics.h>

class BasePlugin;
class Parameter;

/** The popup the editor shows over a widget whose parameter can take a MIDI
    controller: the parameter's name and value, its controller ("#74", or
    "# ---"), and, expanded, the buttons that learn a controller from
    incoming MIDI or clear the assignment, each then confirmed (OK) or
    undone (Cancel). The assignments live in the plug-in's controller map;
    the popup only drives it. While learning, a 50 ms timer shows the
    controller that the audio thread assigned.

    A popup deleted while it learns ends the learn session and restores the
    map as it was when learning started. Listeners may delete the popup when
    asked to close it. Message thread only. */
class ParameterInfo : public juce::Component,
                      public ParameterController,
                      public juce::Button::Listener,
                      private juce::Timer
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The popup changed its size and wants placing again. */
        virtual void parameterInfoChanged (ParameterInfo&) {}
        /** The user confirmed; the owner hides (and may delete) the popup. */
        virtual void parameterInfoCloseRequested (ParameterInfo&) {}
    };

    static constexpr int popupWidth = 164;
    static constexpr int innerMargin = 8;
    static constexpr int verticalGap = 5;
    static constexpr int rowHeight = 25;
    static constexpr int buttonWidth = 70;
    static constexpr int learnIntervalMs = 50;

    ParameterInfo (BasePlugin& plugin, Parameter* parameter, bool expanded);
    ~ParameterInfo() override;

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    void updateCcText();
    void layout();
    bool isExpanded() const { return expandButton.getToggleState(); }
    bool isConfirming() const noexcept { return confirming; }

    juce::Label& getValueLabel() noexcept { return valueLabel; }
    juce::Label& getCcLabel() noexcept { return ccLabel; }
    juce::TextButton& getLearnButton() noexcept { return learnButton; }
    juce::TextButton& getClearButton() noexcept { return clearButton; }
    juce::TextButton& getOkButton() noexcept { return okButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }
    juce::DrawableButton& getExpandButton() noexcept { return expandButton; }
    MultiLineText& getNameLabel() noexcept { return nameLabel; }
    HorizontalLine& getUpperLine() noexcept { return upperLine; }
    Icon& getMidiIcon() noexcept { return midiIcon; }

    void paint (juce::Graphics& g) override;
    void parameterValueChanged (Parameter& parameter) override;
    void buttonClicked (juce::Button* button) override;
    /** The learn timer's work, callable by a test in place of a tick. */
    void timerCallback() override { updateCcText(); }

private:
    void setConfirmMode (bool confirming);
    void stopOwnLearning (bool keep);
    void setupField (juce::Label& label);

    BasePlugin& plugin;
    Parameter* parameter;
    DialogButtonLF buttonLookAndFeel;
    DialogLabelLF labelLookAndFeel;
    SharedGuiTheme theme;
    MultiLineText nameLabel;
    juce::Label valueLabel, ccCaption { {}, "MIDI CC" }, ccLabel { {}, "unassigned" };
    HorizontalLine upperLine;
    juce::TextButton learnButton { "Learn" }, clearButton { "Clear" }, okButton { "OK" }, cancelButton { "Cancel" };
    HorizontalLine lowerLine;
    juce::DrawableButton expandButton { {}, juce::DrawableButton::ImageFitted };
    Icon parameterIcon, midiIcon;
    juce::ListenerList<Listener> listeners;
    int previousController = -1;
    bool learning = false, confirming = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterInfo)
};
