/*
 * Walks a component tree and records each text its rules report, with its colour, the colour
 * behind it and their contrast ratio. An Auditor holds the rules; for each component walk() makes
 * a Reader and offers it to the rules until one accepts. The rule reads the component's colours
 * and tells the Reader what is filled and which texts lie on it. The resulting background is
 * handed down to the children, so a component without a rule passes on what it received.
 * describeUnreadable then turns the entries below the minimum ratio into a report.
 */
#include "gui/support/ContrastAudit.h"

#include "gui/dialogs/PopupMenuEx.h"
#include "gui/dialogs/WindowComponent.h"
#include "gui/drawing/ColourContrast.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"
#include "gui/widgets/CheckBox.h"
#include "gui/widgets/ComboBoxEx.h"
#include "gui/widgets/EnumDisplay.h"
#include "gui/widgets/FrameComponent.h"
#include "gui/widgets/ModulationSlider.h"
#include "gui/widgets/NumericDisplay.h"
#include "gui/widgets/TextDisplay.h"

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace ContrastAudit
{
// Both beneath and background start as the colour handed down; fill() changes background and
// leaves beneath as it was. The list of texts is shared by the whole walk, so it must outlive the
// Reader.
Reader::Reader (juce::Component& componentToRead, juce::Colour beneathIt, juce::String pathToIt,
                std::vector<Text>& textsFound)
    : component (componentToRead),
      beneath (beneathIt),
      background (beneathIt),
      path (std::move (pathToIt)),
      texts (textsFound)
{
}

void Reader::fill (juce::Colour colour)
{
    // Lays the colour over the current background, so several fills stack in call order. A rule
    // has to fill before it reports text, because text() uses the background as it stands at that
    // moment.
    background = ColourContrast::over (colour, background);
}

// The single place where entries are made; the four public text methods differ in the background
// they pass and in whether a disabled component counts. In JUCE a component is also disabled when
// a parent is, so disabling a panel drops the ordinary texts inside it.
void Reader::add (const juce::String& what, juce::Colour colour, juce::Colour under, bool evenWhenDisabled)
{
    if (! evenWhenDisabled && ! component.isEnabled())
        return;

    texts.push_back ({ path + " " + what, colour, under, ColourContrast::ratio (colour, under) });
}

void Reader::text (const juce::String& what, juce::Colour colour)
{
    add (what, colour, background, false);
}

// For text on a patch of its own, such as a button face or a selection. The patch is laid over the
// background for this entry alone; the background the children will get stays unchanged.
void Reader::textOn (const juce::String& what, juce::Colour colour, juce::Colour ownBackground)
{
    add (what, colour, ColourContrast::over (ownBackground, background), false);
}

// For text that has to stay readable while its component is disabled: the entry is kept where
// text() would drop it.
void Reader::informationText (const juce::String& what, juce::Colour colour)
{
    add (what, colour, background, true);
}

void Reader::informationTextOn (const juce::String& what, juce::Colour colour, juce::Colour ownBackground)
{
    add (what, colour, ColourContrast::over (ownBackground, background), true);
}

// Gives one child a different background from its siblings. The colour is combined with the
// background at the time of the call, so a fill() made afterwards does not reach it. walk() looks
// the child up by pointer.
void Reader::placeChildOn (juce::Component& child, juce::Colour colour)
{
    childBackgrounds.emplace_back (&child, ColourContrast::over (colour, background));
}

//==============================================================================
namespace
{
juce::String nameOf (juce::Component& component)
{
    if (component.getName().isNotEmpty())
        return component.getName();

    int status = 0;
    // Demangling returns a buffer from malloc, which the caller must free. The String copies the
    // characters first, and free accepts the null returned on failure; in that case the raw type
    // name is used.
    auto* demangled = abi::__cxa_demangle (typeid (component).name(), nullptr, nullptr, &status);
    const juce::String name (status == 0 && demangled != nullptr ? demangled : typeid (component).name());
    std::free (demangled);
    return name;
}

juce::Colour colourOf (const juce::Component& component, int colourId)
{
    // findColour looks at colours set on the component itself, then at the look and feel in force
    // for it, so an override on a single widget is audited too.
    return component.findColour (colourId);
}

void readLabel (juce::Label& label, Reader& reader)
{
    reader.fill (colourOf (label, juce::Label::backgroundColourId));

    // While a label is edited, its text is shown by a TextEditor child. That child is reached by
    // the walk and read by its own rule, so the label's text is left out here.
    if (! label.isBeingEdited() && label.getText().isNotEmpty())
        reader.text ("text \"" + label.getText() + "\"", colourOf (label, juce::Label::textColourId));
}

void readTextEditor (juce::TextEditor& editor, Reader& reader)
{
    reader.fill (colourOf (editor, juce::TextEditor::backgroundColourId));

    // An empty editor shows its placeholder, so that is judged instead, in its own colour; with no
    // placeholder either, nothing is recorded for it.
    if (editor.isEmpty())
    {
        if (editor.getTextToShowWhenEmpty().isNotEmpty())
            reader.text ("placeholder \"" + editor.getTextToShowWhenEmpty() + "\"",
                         colourOf (editor, DefaultLookAndFeel::placeholderTextColourId));
    }
    else
    {
        reader.text ("text \"" + editor.getText() + "\"", colourOf (editor, juce::TextEditor::textColourId));
    }

    // The selection colours are recorded whether or not anything is selected now, since the user
    // can select text at any time.
    if (! editor.isReadOnly())
        reader.textOn ("selected text", colourOf (editor, juce::TextEditor::highlightedTextColourId),
                       colourOf (editor, juce::TextEditor::highlightColourId));

    // The editor's inner viewport and text holder are part of this reading and need no entries of
    // their own.
    reader.skipChildren();
}

void readTextButton (juce::TextButton& button, Reader& reader)
{
    if (button.getButtonText().isEmpty())
        return;

    const auto caption = "\"" + button.getButtonText() + "\"";
    // Both toggle states are recorded whatever state the button is in, so one walk covers the look
    // it would have after a click.
    reader.textOn ("off " + caption, colourOf (button, juce::TextButton::textColourOffId),
                   colourOf (button, juce::TextButton::buttonColourId));
    reader.textOn ("on " + caption, colourOf (button, juce::TextButton::textColourOnId),
                   colourOf (button, juce::TextButton::buttonOnColourId));
}

// JUCE's combo box and the program's menu box read the same ids.
void readComboBox (juce::Component& box, Reader& reader)
{
    reader.fill (colourOf (box, juce::ComboBox::backgroundColourId));
    reader.text ("text", colourOf (box, juce::ComboBox::textColourId));

    // The menu is not open during the walk, so its colours come from the look and feel. With an
    // empty prefix the rows are called " row" and " highlighted row", which gives "menu row" and
    // "menu highlighted row" here.
    for (const auto& row : Auditor::readMenuColours (box.getLookAndFeel(), {}))
        reader.textOn ("menu" + row.where, row.colour, row.background);

    // JUCE's combo box shows its text in a child label; walking into it would report the same text
    // again.
    reader.skipChildren();
}
} // namespace

//==============================================================================
Auditor::Auditor()
{
    // Later rules are tried first, because addRule puts them at the front. A rule for a subclass
    // must therefore be added after the one for its base, or the base rule would take the
    // component. The same order lets a caller override a built-in rule by adding its own.
    addRule (ruleFor<juce::Label> (readLabel));
    addRule (ruleFor<juce::TextEditor> (readTextEditor));
    addRule (ruleFor<juce::TextButton> (readTextButton));
    addRule (ruleFor<juce::ToggleButton> (
        [] (juce::ToggleButton& button, Reader& reader)
        {
            if (button.getButtonText().isNotEmpty())
                reader.text ("\"" + button.getButtonText() + "\"", colourOf (button, juce::ToggleButton::textColourId));
        }));
    addRule (ruleFor<CheckBox> (
        [] (CheckBox& box, Reader& reader)
        {
            if (box.getButtonText().isNotEmpty())
                reader.text ("\"" + box.getButtonText() + "\"", colourOf (box, juce::Label::textColourId));
        }));
    addRule (ruleFor<juce::ComboBox> (readComboBox));
    // Children are not skipped, so a table's header is still visited and read by the rule for
    // TableHeaderComponent.
    addRule (ruleFor<juce::ListBox> (
        [] (juce::ListBox& list, Reader& reader)
        {
            reader.fill (colourOf (list, juce::ListBox::backgroundColourId));
            reader.text ("rows", colourOf (list, juce::ListBox::textColourId));
        }));
    addRule (ruleFor<juce::TableHeaderComponent> (
        [] (juce::TableHeaderComponent& header, Reader& reader)
        {
            reader.fill (colourOf (header, juce::TableHeaderComponent::backgroundColourId));
            reader.text ("columns", colourOf (header, juce::TableHeaderComponent::textColourId));
        }));
    addRule (ruleFor<juce::TreeView> (
        [] (juce::TreeView& tree, Reader& reader)
        {
            reader.fill (colourOf (tree, juce::TreeView::backgroundColourId));
            // Its items draw their text in the main text colour.
            reader.text ("items", colourOf (tree, juce::Label::textColourId));
        }));
    addRule (ruleFor<WindowComponent> (
        [] (WindowComponent& window, Reader& reader)
        {
            // This has to come before placeChildOn: the title label sits on the frame colour laid
            // over the window background, while the other children get the window background
            // alone.
            reader.fill (colourOf (window, DefaultLookAndFeel::windowBackgroundColourId));

            if (window.isTitleVisible())
                reader.placeChildOn (window.getTitleLabel(),
                                     colourOf (window, DefaultLookAndFeel::windowFrameColourId));
        }));
    addRule (ruleFor<FrameComponent> (
        [] (FrameComponent& frame, Reader& reader)
        {
            reader.fill (colourOf (frame, FrameComponent::backgroundColourId));

            // The header text lies on a strip in the border colour. textOn keeps that strip out of
            // the background handed to the frame's children.
            if (frame.hasHeader())
                reader.textOn ("header \"" + frame.getHeaderText() + "\"",
                               colourOf (frame, FrameComponent::textColourId),
                               colourOf (frame, FrameComponent::borderColourId));
        }));
    addRule (ruleFor<TextDisplay> (
        [] (TextDisplay& display, Reader& reader)
        {
            reader.fill (colourOf (display, TextDisplay::backgroundColourId));
            reader.text ("text", colourOf (display, TextDisplay::textColourId));
        }));
    addRule (ruleFor<EnumDisplay> (
        [] (EnumDisplay& display, Reader& reader)
        {
            reader.fill (colourOf (display, EnumDisplay::backgroundColourId));

            // With an image strip the value is shown as a picture, so there is no text colour to
            // judge.
            if (! display.getImageStrip().hasImage())
                reader.text ("text", colourOf (display, EnumDisplay::textColourId));
        }));
    addRule (ruleFor<NumericDisplay> (
        [] (NumericDisplay& display, Reader& reader)
        {
            reader.fill (colourOf (display, juce::TextEditor::backgroundColourId));
            reader.text ("digits", colourOf (display, NumericDisplay::digitColourId));
        }));
    addRule (ruleFor<ComboBoxEx> ([] (ComboBoxEx& box, Reader& reader) { readComboBox (box, reader); }));
    // No fill here: the scale is judged against whatever lies beneath the slider.
    addRule (ruleFor<ModulationSlider> ([] (ModulationSlider& slider, Reader& reader)
                                        { reader.text ("scale", slider.getScaleColour()); }));
    addRule (ruleFor<PopupMenuEx::Window> (
        [] (PopupMenuEx::Window& window, Reader& reader)
        {
            for (const auto& row : readMenuColours (window.getLookAndFeel(), {}))
                reader.textOn ("menu" + row.where, row.colour, row.background);
        }));
}

void Auditor::addRule (Rule rule)
{
    // Inserting at the front makes the newest rule win in walk(), which stops at the first match.
    rules.insert (rules.begin(), std::move (rule));
}

// Returns two entries, a normal and a highlighted row. The highlight is laid over the menu's
// background before it is measured, as it may be translucent. The rules above take over the names
// and colours, and textOn works out the ratio afresh.
std::vector<Text> Auditor::readMenuColours (juce::LookAndFeel& lookAndFeel, const juce::String& where)
{
    const auto background = lookAndFeel.findColour (juce::PopupMenu::backgroundColourId);
    const auto highlight =
        ColourContrast::over (lookAndFeel.findColour (juce::PopupMenu::highlightedBackgroundColourId), background);
    const auto text = lookAndFeel.findColour (juce::PopupMenu::textColourId);
    const auto highlightedText = lookAndFeel.findColour (juce::PopupMenu::highlightedTextColourId);
    return { { where + " row", text, background, ColourContrast::ratio (text, background) },
             { where + " highlighted row", highlightedText, highlight,
               ColourContrast::ratio (highlightedText, highlight) } };
}

// Reads a component before its children, since the children need the background its rule leaves
// behind. If no rule accepts the component, that background is still the one passed in.
void Auditor::walk (juce::Component& component, juce::Colour beneath, const juce::String& path,
                    std::vector<Text>& texts) const
{
    Reader reader (component, beneath, path, texts);

    for (const auto& rule : rules)
        if (rule (component, reader))
            break;

    if (reader.childrenSkipped)
        return;

    for (auto* child : component.getChildren())
    {
        // A hidden child is left out with its whole subtree. The test is made on children, so the
        // root is read even when it is not visible.
        if (! child->isVisible())
            continue;

        auto under = reader.background;

        // If a rule placed the same child twice, the later entry wins, as the loop does not stop
        // at a match.
        for (const auto& [placed, colour] : reader.childBackgrounds)
            if (placed == child)
                under = colour;

        // Paths grow by one name per level, such as "Window/Title", and Reader::add appends the
        // text's description after a space.
        walk (*child, under, path + "/" + nameOf (*child), texts);
    }
}

std::vector<Text> Auditor::read (juce::Component& root, juce::Colour rootBackground) const
{
    std::vector<Text> texts;
    // The root background is made opaque so that translucent fills end up on a solid colour and
    // the ratios have a definite meaning.
    walk (root, rootBackground.withAlpha (1.0f), nameOf (root), texts);
    return texts;
}

juce::String Auditor::findUnreadable (juce::Component& root, juce::Colour rootBackground) const
{
    return describeUnreadable (read (root, rootBackground));
}

// Gives one line per failing text and an empty string when none fails, so a test can compare the
// result with "". A ratio equal to the minimum passes. Text colours are printed with alpha, as in
// FF000000, and backgrounds without it, as in FFFFFF. Ratios are rounded to two decimals, so one
// just below the minimum may print as the minimum itself.
juce::String describeUnreadable (const std::vector<Text>& texts)
{
    juce::String report;

    for (const auto& text : texts)
        if (text.ratio < ColourContrast::minimumTextRatio)
            report << text.where << ": " << text.colour.toDisplayString (true) << " on "
                   << text.background.toDisplayString (false) << " reads at " << juce::String (text.ratio, 2) << ":1\n";

    return report;
}
} // namespace ContrastAudit
