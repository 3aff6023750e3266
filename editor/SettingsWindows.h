#pragma once

#include "gui/dialogs/WindowComponent.h"
#include "gui/widgets/HorizontalLine.h"
#include "gui/widgets/NumericDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Velmora;

/** The two small windows for settings that have no place on the skin, built
    in code so that they look the same in every skin: labels and value
    displays on a grid, in the window's look-and-feel colours (the displays'
    skin colours removed), the displays centred and dragged by their units.
    The displays follow their parameters at all times.

    The editor owns one of each for its whole life, adds them as hidden
    children sized with fitToContent, and shows them in its front stack
    (showRelativeTo); their close buttons hide them. Message thread. */

/** The MIDI note velocities the sequencer sends and the velocity from which
    an incoming note counts as accented. */
class NoteVelocitySettings : public WindowComponent
{
public:
    static constexpr int contentWidth = 260;
    static constexpr int contentHeight = 179;

    explicit NoteVelocitySettings (Velmora& velmora);
    ~NoteVelocitySettings() override;

    /** At the GUI scale, centred on the anchor (the editor's settings
        button), in the editor's front stack as a transient window. */
    void showRelativeTo (juce::Component& editor, juce::Component& anchor);

    void getContentSize (int& width, int& height) override;
    void resized() override;

    NumericDisplay& getAccentedVelocityDisplay() noexcept { return accentedDisplay; }
    NumericDisplay& getNonAccentedVelocityDisplay() noexcept { return nonAccentedDisplay; }
    NumericDisplay& getAccentThresholdDisplay() noexcept { return thresholdDisplay; }

private:
    juce::Label sequencerTitle { {}, "Sequencer mode" };
    juce::Label accentedLabel { {}, "Accented note velocity" };
    juce::Label nonAccentedLabel { {}, "Non-accented note velocity" };
    juce::Label externalTitle { {}, "External mode" };
    juce::Label thresholdLabel { {}, "Accent velocity threshold" };
    HorizontalLine separator;
    NumericDisplay accentedDisplay { {} };
    NumericDisplay nonAccentedDisplay { {} };
    NumericDisplay thresholdDisplay { {} };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoteVelocitySettings)
};

/** The pitch-bend range. */
class SynthesisSettings : public WindowComponent
{
public:
    static constexpr int contentWidth = 220;
    static constexpr int contentHeight = 25;

    explicit SynthesisSettings (Velmora& velmora);
    ~SynthesisSettings() override;

    /** At the GUI scale, its top centre 10 pixels below the anchor's (the
        "Synthesis Settings" button's) bottom centre, in the editor's front
        stack as a transient window. */
    void showRelativeTo (juce::Component& editor, juce::Component& anchor);

    void getContentSize (int& width, int& height) override;
    void resized() override;

    NumericDisplay& getPitchBendRangeDisplay() noexcept { return pitchBendDisplay; }

private:
    juce::Label pitchBendLabel { {}, "Pitch bend range" };
    NumericDisplay pitchBendDisplay { {} };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SynthesisSettings)
};
