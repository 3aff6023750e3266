/*
 * Turns one element of a GUI description into a ready JUCE component, picked by the element's
 * type. createStandardControl hands labels, text buttons and text editors to their own builders
 * and makes the simpler controls itself; the caller owns the result. Attributes are read through
 * text and flag, and placeAndSize sets the bounds for all but the colour editor. Labels and text
 * editors are subclasses that work out their colours again when their look or their parents
 * change, because a control is built before it has a parent to take a look-and-feel from.
 */
#include "gui/skin/StandardControls.h"

#include "gui/drawing/ColourContrast.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"
#include "gui/skin/GuiDescriptionText.h"
#include "gui/skin/GuiElementTypes.h"
#include "gui/widgets/CheckBox.h"
#include "gui/widgets/ColourEditor.h"

namespace
{
juce::String text (const juce::ValueTree& element, const char* property)
{
    return element[property].toString();
}

bool flag (const juce::ValueTree& element, const char* property)
{
    return (bool) element[property];
}

void placeAndSize (juce::Component& component, const juce::ValueTree& element)
{
    component.setTopLeftPosition ((int) element["x"], (int) element["y"]);
    component.setSize ((int) element["w"], (int) element["h"]);
}

// A skin label that gives a background but no text colour: the theme's text
// colour may not read on that background (light text on a light fill in the
// dark theme), so the text becomes black or white there.
class SkinLabel : public juce::Label
{
public:
    using juce::Label::Label;

    bool textFollowsBackground = false;

    void lookAndFeelChanged() override
    {
        juce::Label::lookAndFeelChanged();

        // The theme's text colour is asked of the look-and-feel, not of the label: setColour
        // stores the result on the label, so the label's own findColour would return the previous
        // answer instead.
        if (textFollowsBackground)
            setColour (textColourId, ColourContrast::readableOn (findColour (backgroundColourId),
                                                                 getLookAndFeel().findColour (textColourId)));
    }

    // JUCE doesn't report a look change when a component is only added to a parent, yet
    // getLookAndFeel may then find another one through the new parents, so the colour is worked
    // out again here.
    void parentHierarchyChanged() override { lookAndFeelChanged(); }
};

std::unique_ptr<juce::Component> createLabel (const juce::ValueTree& element)
{
    auto label = std::make_unique<SkinLabel> (text (element, "name"), text (element, "text"));
    placeAndSize (*label, element);

    if (element.hasProperty ("justification"))
        label->setJustificationType (GuiDescriptionText::parseJustification (text (element, "justification")));

    if (element.hasProperty ("txtCol"))
        label->setColour (juce::Label::textColourId, GuiDescriptionText::parseColour (text (element, "txtCol")));

    if (element.hasProperty ("bkgCol"))
    {
        label->setColour (juce::Label::backgroundColourId, GuiDescriptionText::parseColour (text (element, "bkgCol")));
        // An explicit txtCol wins: with both colours given the flag stays false and the text keeps
        // the colour from the description.
        label->textFollowsBackground = ! element.hasProperty ("txtCol");
    }

    auto font = label->getFont();
    font.setBold (flag (element, "bold"));
    font.setUnderline (flag (element, "underline"));
    font.setItalic (flag (element, "italic"));
    label->setFont (font);
    label->lookAndFeelChanged();
    return label;
}

std::unique_ptr<juce::Component> createTextButton (const juce::ValueTree& element)
{
    auto button = std::make_unique<juce::TextButton> (text (element, "name"));
    placeAndSize (*button, element);
    button->setButtonText (text (element, "text"));
    button->setClickingTogglesState (flag (element, "toggleState"));
    button->setWantsKeyboardFocus (flag (element, "keyboardFocus"));
    return button;
}

// A skin's controls are built before their tree joins the editor, whose
// look-and-feel gives the colours; JUCE's text editor colours its text when
// the text is set (and keeps that colour as its own), so text, placeholder
// and a read-only field's background are taken from the look-and-feel again
// whenever the look changes.
class SkinTextEditor : public juce::TextEditor
{
public:
    using juce::TextEditor::TextEditor;

    juce::String placeholder;

    void lookAndFeelChanged() override
    {
        juce::TextEditor::lookAndFeelChanged();
        auto& look = getLookAndFeel();
        // A look-and-feel that doesn't define one of the program's own ids must not be asked for
        // it, since findColour would then assert and give black; the grey passed in is used
        // instead.
        const auto programColour = [&look] (int id, juce::Colour otherwise)
        { return look.isColourSpecified (id) ? look.findColour (id) : otherwise; };

        if (isReadOnly())
            setColour (backgroundColourId,
                       programColour (DefaultLookAndFeel::readOnlyFieldBackgroundColourId, juce::Colour (0xffd3d3d3)));

        applyColourToAllText (look.findColour (textColourId), true);
        // JUCE takes the placeholder's text and colour in one call, which is why the text is kept
        // as a member: a new colour can't be set without it.
        setTextToShowWhenEmpty (placeholder,
                                programColour (DefaultLookAndFeel::placeholderTextColourId, juce::Colour (0xff808080)));
    }

    void parentHierarchyChanged() override { lookAndFeelChanged(); }
};

std::unique_ptr<juce::Component> createTextEditor (const juce::ValueTree& element)
{
    auto editor = std::make_unique<SkinTextEditor> (text (element, "name"));
    placeAndSize (*editor, element);
    editor->setText (text (element, "text"), false);
    editor->placeholder = text (element, "placeholder");

    if (flag (element, "readOnly"))
    {
        editor->setReadOnly (true);
        editor->setCaretVisible (false);
    }

    if (flag (element, "multiline"))
    {
        editor->setMultiLine (true, false);
        editor->setReturnKeyStartsNewLine (true);
    }

    const auto maximumLength = (int) element["inputLen"];
    const auto allowed = text (element, "inputChars");

    // JUCE reads length 0 as no limit and an empty set as every character, so either limit works
    // alone: inputLen -5 with inputChars "0123" becomes 0 and filters characters only.
    if (maximumLength > 0 || allowed.isNotEmpty())
        editor->setInputRestrictions (juce::jmax (0, maximumLength), allowed);

    editor->setSelectAllWhenFocused (flag (element, "selectAll"));
    // Runs last because it reads the read-only state and the placeholder; called earlier, a
    // read-only field would keep the ordinary background until the next look change.
    editor->lookAndFeelChanged();
    return editor;
}
} // namespace

std::unique_ptr<juce::Component> createStandardControl (const juce::ValueTree& element)
{
    namespace Types = GuiElementTypes;
    const auto type = element.getType();

    if (! element.isValid())
        return nullptr;

    if (type == Types::checkBox)
    {
        auto box = std::make_unique<CheckBox> (text (element, "name"));
        placeAndSize (*box, element);
        box->setButtonText (text (element, "text"));
        return box;
    }

    if (type == Types::colourEditor)
    {
        auto editor = std::make_unique<ColourEditor> (text (element, "name"));
        // w and h aren't read for this type; the size is left to ColourEditor.
        editor->setTopLeftPosition ((int) element["x"], (int) element["y"]);
        return editor;
    }

    if (type == Types::label)
        return createLabel (element);

    if (type == Types::textButton)
        return createTextButton (element);

    if (type == Types::textEditor)
        return createTextEditor (element);

    std::unique_ptr<juce::Component> plain;

    // These get a name and bounds only; items, rows and models are not set here.
    if (type == Types::comboBox)
        plain = std::make_unique<juce::ComboBox> (text (element, "name"));
    else if (type == Types::listBox)
        plain = std::make_unique<juce::ListBox> (text (element, "name"));
    else if (type == Types::table)
        plain = std::make_unique<juce::TableListBox> (text (element, "name"));
    else if (type == Types::treeView)
        plain = std::make_unique<juce::TreeView> (text (element, "name"));
    else
        return nullptr;

    // Their colours come from the look-and-feel, so they follow the theme.
    placeAndSize (*plain, element);
    return plain;
}
