/*
 * Shows one parameter with its MIDI controller and lets the user change the assignment in two
 * steps. Learn and Clear act on the plug-in's controller map at once and switch to confirm mode,
 * where OK keeps the result and Cancel undoes it. The learning flag tells which of the two is
 * being confirmed. The toggle state of expandButton is the expanded state itself; layout reads it
 * to place the controls and to size the popup.
 */
#include "gui/dialogs/ParameterInfo.h"

#include "framework/parameters/MidiControlMap.h"
#include "framework/parameters/Parameter.h"
#include "framework/parameters/ParameterManager.h"
#include "framework/plugin/BasePlugin.h"
#include "gui/drawing/DrawingHelpers.h"
#include "gui/drawing/EmbeddedDrawings.h"
#include "gui/fonts/EmbeddedFonts.h"

namespace
{
// The icon's margin of 8 and its width of 20, plus a gap of 6.
constexpr int nameLeft = 34;
constexpr int iconSize = 20;
constexpr int expandButtonSize = 16;
constexpr float nameNominalSize = 20.0f;

// Theme slots.
constexpr auto iconColourSlot = ThemeColour::text;
constexpr auto fieldOutlineSlot = ThemeColour::secondaryText;
constexpr auto learningColourSlot = ThemeColour::accent;
constexpr auto caretColourSlot = ThemeColour::accentText;
constexpr auto backgroundSlot = ThemeColour::windowBackground;
constexpr auto fieldBackgroundSlot = ThemeColour::fieldBackground;

// The colour goes in by replacing the drawing's black, so each colour needs a drawing of its own.
std::unique_ptr<juce::Drawable> caret (EmbeddedDrawings::Drawing drawing, juce::Colour colour)
{
    auto image = EmbeddedDrawings::create (drawing);
    image->replaceColour (juce::Colours::black, colour);
    return image;
}
} // namespace

// The parameter may be null for the name and the value field. The icons' initialisers already read
// theme, which therefore has to stay declared before them.
ParameterInfo::ParameterInfo (BasePlugin& owningPlugin, Parameter* shownParameter, bool expanded)
    : plugin (owningPlugin),
      parameter (shownParameter),
      nameLabel (shownParameter != nullptr ? shownParameter->getName() : juce::String()),
      parameterIcon (EmbeddedDrawings::create (EmbeddedDrawings::Drawing::dial), theme->getColour (iconColourSlot)),
      midiIcon (EmbeddedDrawings::create (EmbeddedDrawings::Drawing::midiConnector), theme->getColour (iconColourSlot))
{
    nameLabel.setFont (EmbeddedFonts::standardFontForSize (nameNominalSize));
    nameLabel.setJustificationType (juce::Justification::topLeft);
    nameLabel.setMaximumLines (2);
    nameLabel.setBorderSize ({});
    nameLabel.setTopLeftPosition (nameLeft, 7);
    addAndMakeVisible (nameLabel);
    parameterIcon.setBounds (innerMargin, 5, iconSize, iconSize);
    addAndMakeVisible (parameterIcon);

    setupField (valueLabel);
    const auto shown = parameter != nullptr && plugin.getParameterManager().isValueShown (*parameter);
    addChildComponent (valueLabel);
    // layout reads this visibility to decide whether the value takes up a row.
    valueLabel.setVisible (shown);

    upperLine.setMargins ({ 10, 0, 5, 0 });
    lowerLine.setMargins ({ 10, 0, 0, 0 });
    addAndMakeVisible (upperLine);
    addAndMakeVisible (lowerLine);

    ccCaption.setSize (100, 20);
    ccCaption.setJustificationType (juce::Justification::centredLeft);
    ccCaption.setBorderSize ({});
    addChildComponent (ccCaption);
    setupField (ccLabel);
    addAndMakeVisible (ccLabel);
    addAndMakeVisible (midiIcon);

    // All four start hidden; setConfirmMode chooses which pair shows.
    for (auto* button : { &learnButton, &clearButton, &okButton, &cancelButton })
    {
        button->setLookAndFeel (&buttonLookAndFeel);
        button->setWantsKeyboardFocus (false);
        button->addListener (this);
        button->setSize (buttonWidth, rowHeight);
        addChildComponent (button);
    }

    DrawingHelpers::applyButtonThemeColours (okButton, *theme);

    const auto caretColour = theme->getColour (caretColourSlot);
    const auto litCaret = caretColour.contrasting (0.95f);
    const auto down = caret (EmbeddedDrawings::Drawing::caretDown, caretColour);
    const auto downLit = caret (EmbeddedDrawings::Drawing::caretDown, litCaret);
    const auto up = caret (EmbeddedDrawings::Drawing::caretUp, caretColour);
    const auto upLit = caret (EmbeddedDrawings::Drawing::caretUp, litCaret);
    // The down caret stands for the collapsed state and the up caret for the expanded one, with
    // the contrasting colour under the mouse and while pressed. The button makes its own copies,
    // so these local drawings may go when the constructor ends.
    expandButton.setImages (down.get(), downLit.get(), downLit.get(), nullptr, up.get(), upLit.get(), upLit.get());
    expandButton.setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    expandButton.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
    expandButton.setClickingTogglesState (true);
    expandButton.setEdgeIndent (0);
    expandButton.setWantsKeyboardFocus (false);
    expandButton.setSize (expandButtonSize, expandButtonSize);
    // Set before the listener is added and without a notification; the layout call at the end
    // applies it.
    expandButton.setToggleState (expanded, juce::dontSendNotification);
    expandButton.addListener (this);
    addAndMakeVisible (expandButton);

    setConfirmMode (false);
    updateCcText();
    attachParameter (parameter);
    layout();
}

ParameterInfo::~ParameterInfo()
{
    stopTimer();
    // A session this popup started ends with it, as a cancel would end it:
    // nothing learned without a confirmation stays.
    stopOwnLearning (false);

    // The components let go of the look-and-feels, which are members of this popup, before any
    // member is destroyed.
    for (auto* button : { &learnButton, &clearButton, &okButton, &cancelButton })
        button->setLookAndFeel (nullptr);

    valueLabel.setLookAndFeel (nullptr);
    ccLabel.setLookAndFeel (nullptr);
}

void ParameterInfo::setupField (juce::Label& label)
{
    label.setLookAndFeel (&labelLookAndFeel);
    label.setJustificationType (juce::Justification::left);
    label.setColour (juce::Label::backgroundColourId, theme->getColour (fieldBackgroundSlot));
    label.setColour (juce::Label::outlineColourId, theme->getColour (fieldOutlineSlot));
}

// A negative number means no controller, while 0 is a real one and reads "#0". The learn timer
// calls this on each tick, which is how a newly learned number gets into the field.
void ParameterInfo::updateCcText()
{
    const auto controller = plugin.getMidiControlMap().getControllerFor (parameter);
    ccLabel.setText (controller >= 0 ? "#" + juce::String (controller) : juce::String ("# ---"),
                     juce::dontSendNotification);
}

void ParameterInfo::parameterValueChanged (Parameter& changed)
{
    valueLabel.setText (changed.getDisplayText(), juce::dontSendNotification);
}

// Collapsed, all four buttons are hidden. The expand button is disabled while a change waits for
// its answer, since collapsing would hide OK and Cancel.
void ParameterInfo::setConfirmMode (bool shouldConfirm)
{
    confirming = shouldConfirm;
    const auto expanded = isExpanded();
    learnButton.setVisible (expanded && ! confirming);
    clearButton.setVisible (expanded && ! confirming);
    okButton.setVisible (expanded && confirming);
    cancelButton.setVisible (expanded && confirming);
    expandButton.setEnabled (! confirming);
}

// Works from top to bottom, each row starting from the bottom edge of one already placed, so the
// order of the calls matters. The name comes first because its fitted height moves everything
// below it.
void ParameterInfo::layout()
{
    const auto expanded = isExpanded();
    const auto innerWidth = popupWidth - 2 * innerMargin;
    ccCaption.setVisible (expanded);
    setConfirmMode (confirming);

    nameLabel.fitToWidth (popupWidth - nameLeft - innerMargin);
    valueLabel.setBounds (innerMargin, nameLabel.getBottom() + verticalGap, innerWidth, rowHeight);
    upperLine.setWidthAndFit (innerWidth);
    // Without a value field the line moves up to the name and leaves no empty row.
    upperLine.setTopLeftPosition (innerMargin, valueLabel.isVisible() ? valueLabel.getBottom() : nameLabel.getBottom());
    midiIcon.setBounds (innerMargin, upperLine.getBottom() + (expanded ? 0 : 6), iconSize, iconSize);
    ccCaption.setTopLeftPosition (nameLeft, upperLine.getBottom());

    // Expanded, the field has a row to itself below the caption, 148 wide; collapsed, it stands
    // beside the MIDI icon, from 34 and 122 wide.
    if (expanded)
        ccLabel.setBounds (innerMargin, ccCaption.getBottom() + verticalGap, innerWidth, rowHeight);
    else
        ccLabel.setBounds (nameLeft, upperLine.getBottom() + 4, popupWidth - nameLeft - innerMargin, rowHeight);

    // Learn and Cancel share the left place, Clear and OK the right one, as only one pair shows at
    // a time. The right place starts at 164 - 8 - 70 = 86, which leaves 8 between the two.
    const auto buttonsY = ccLabel.getBottom() + 10;
    learnButton.setTopLeftPosition (innerMargin, buttonsY);
    cancelButton.setTopLeftPosition (innerMargin, buttonsY);
    clearButton.setTopLeftPosition (popupWidth - innerMargin - buttonWidth, buttonsY);
    okButton.setTopLeftPosition (popupWidth - innerMargin - buttonWidth, buttonsY);

    lowerLine.setWidthAndFit (innerWidth);
    lowerLine.setTopLeftPosition (innerMargin, expanded ? learnButton.getBottom() : ccLabel.getBottom());
    expandButton.setCentrePosition (innerMargin + innerWidth / 2, lowerLine.getBottom() + 10);
    setSize (popupWidth, expandButton.getBottom() + 4);
}

// Does nothing unless this popup is the one learning, so it may be called after a Clear as well.
void ParameterInfo::stopOwnLearning (bool keep)
{
    if (! learning)
        return;

    learning = false;
    stopTimer();
    auto& map = plugin.getMidiControlMap();

    // Another parameter may have become the learn target in the meantime; that session is left
    // running.
    if (map.isLearning() && map.getLearnTarget() == parameter)
        map.stopLearning (keep);

    midiIcon.setColour (juce::Colours::black);
}

void ParameterInfo::buttonClicked (juce::Button* button)
{
    auto& map = plugin.getMidiControlMap();

    if (button == &learnButton)
    {
        map.startLearning (parameter);
        // Read back from the map, so the flag is set only when the map really took this parameter
        // as its target.
        learning = map.getLearnTarget() == parameter;
        midiIcon.setColour (theme->getColour (learningColourSlot));
        setConfirmMode (true);
        startTimer (learnIntervalMs);
    }
    else if (button == &clearButton)
    {
        // The assignment is removed right away and the answer kept for Cancel: if assign returns
        // 74, Cancel assigns 74 again.
        previousController = map.assign (parameter, -1);
        updateCcText();
        setConfirmMode (true);
    }
    else if (button == &okButton)
    {
        // After a Clear this returns at once and the removal stands.
        stopOwnLearning (true);
        updateCcText();
        // The popup leaves confirm mode before the listeners are called, as no member may be
        // touched after them.
        setConfirmMode (false);
        // A listener may delete the popup.
        listeners.callChecked (juce::Component::BailOutChecker (this),
                               [this] (Listener& listener) { listener.parameterInfoCloseRequested (*this); });
    }
    else if (button == &cancelButton)
    {
        // A learn session is ended through the map, which undoes it; a Clear is undone by
        // assigning the stored controller.
        if (learning)
            stopOwnLearning (false);
        else
            map.assign (parameter, previousController);

        updateCcText();
        setConfirmMode (false);
    }
    else if (button == &expandButton)
    {
        // The click has already flipped the toggle state, so layout works with the new one. The
        // listeners come afterwards, when the popup has the size they are to place.
        layout();
        listeners.callChecked (juce::Component::BailOutChecker (this),
                               [this] (Listener& listener) { listener.parameterInfoChanged (*this); });
    }
}

void ParameterInfo::paint (juce::Graphics& g)
{
    g.fillAll (theme->getColour (backgroundSlot));
    // Drawn after the fill, which would otherwise cover the border.
    DrawingHelpers::strokeRectangle (g, getLocalBounds(), juce::Colours::black, 1);
}
