#include "gui/skin/StandardControls.h"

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

std::unique_ptr<juce::Component> createLabel (const juce::ValueTree& element)
{
    auto label = std::make_unique<juce::Label> (text (element, "name"), text (element, "text"));
    placeAndSize (*label, element);

    if (element.hasProperty ("justification"))
        label->setJustificationType (GuiDescriptionText::parseJustification (text (element, "justification")));

    if (element.hasProperty ("txtCol"))
        label->setColour (juce::Label::textColourId, GuiDescriptionText::parseColour (text (element, "txtCol")));

    if (element.hasProperty ("bkgCol"))
        label->setColour (juce::Label::backgroundColourId, GuiDescriptionText::parseColour (text (element, "bkgCol")));

    auto font = label->getFont();
    font.setBold (flag (element, "bold"));
    font.setUnderline (flag (element, "underline"));
    font.setItalic (flag (element, "italic"));
    label->setFont (font);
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
// look-and-feel gives the text colour; JUCE's text editor colours its text
// when the text is set, so it is coloured again whenever its look changes.
class SkinTextEditor : public juce::TextEditor
{
public:
    using juce::TextEditor::TextEditor;

    void lookAndFeelChanged() override
    {
        juce::TextEditor::lookAndFeelChanged();
        applyColourToAllText (findColour (textColourId), true);
    }

    void parentHierarchyChanged() override { lookAndFeelChanged(); }
};

std::unique_ptr<juce::Component> createTextEditor (const juce::ValueTree& element)
{
    auto editor = std::make_unique<SkinTextEditor> (text (element, "name"));
    placeAndSize (*editor, element);
    editor->setText (text (element, "text"), false);
    editor->setTextToShowWhenEmpty (text (element, "placeholder"), juce::Colour (0xff808080));

    if (flag (element, "readOnly"))
    {
        editor->setReadOnly (true);
        editor->setCaretVisible (false);
        editor->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xffd3d3d3));
    }

    if (flag (element, "multiline"))
    {
        editor->setMultiLine (true, false);
        editor->setReturnKeyStartsNewLine (true);
    }

    const auto maximumLength = (int) element["inputLen"];
    const auto allowed = text (element, "inputChars");

    if (maximumLength > 0 || allowed.isNotEmpty())
        editor->setInputRestrictions (juce::jmax (0, maximumLength), allowed);

    editor->setSelectAllWhenFocused (flag (element, "selectAll"));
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

    placeAndSize (*plain, element);

    if (type == Types::treeView)
        plain->setColour (juce::TreeView::backgroundColourId, juce::Colour (0xffffffff));

    return plain;
}
