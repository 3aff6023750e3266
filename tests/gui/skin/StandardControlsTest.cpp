/*
 * Checks the controls that createStandardControl builds from property trees: which class each
 * element type gives, where it is placed, which properties reach it and which colours it shows.
 * The trees come from element(), so no skin has to be loaded. The first two tests inspect controls
 * that stand alone. The last two put controls under a parent with a DefaultLookAndFeel, switch the
 * shared theme and compare colours or count rendered pixels. In those two the control stays owned
 * by the test while the parent refers to it, so it is taken out of the parent before the end.
 */
#include "gui/skin/StandardControls.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/widgets/CheckBox.h"
#include "gui/widgets/ColourEditor.h"

#include <gtest/gtest.h>

namespace StandardControlsTest
{

namespace
{
// Turns a braced list of name and value pairs into a tree without children. A name given twice
// would keep its last value, because setProperty overwrites.
juce::ValueTree element (const char* type, std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    juce::ValueTree tree (type);

    // The null argument is the undo manager: these changes are not recorded for undo.
    for (const auto& [name, value] : properties)
        tree.setProperty (name, value, nullptr);

    return tree;
}

template<typename Kind>
bool isKind (const juce::Component* component)
{
    // A null component gives false here, as dynamic_cast passes null through, so callers may skip
    // a separate null check. Subclasses of Kind also pass.
    return dynamic_cast<const Kind*> (component) != nullptr;
}
} // namespace

TEST (StandardControls, EachTypeBuildsItsControlNamedAndPlaced)
{
    using Check = bool (*) (const juce::Component*);
    // Each type is paired with an instance of isKind, which fits the plain function pointer Check.
    // The test accepts subclasses, so the ListBox check would also pass for a TableListBox; the
    // Table row is the stricter of the two.
    const std::pair<const char*, Check> types[] = {
        { "CheckBox", isKind<CheckBox> },           { "ComboBox", isKind<juce::ComboBox> },
        { "Label", isKind<juce::Label> },           { "ListBox", isKind<juce::ListBox> },
        { "TextButton", isKind<juce::TextButton> }, { "TextEditor", isKind<juce::TextEditor> },
        { "Table", isKind<juce::TableListBox> },    { "TreeView", isKind<juce::TreeView> },
    };

    for (const auto& [type, check] : types)
    {
        const auto control = createStandardControl (
            element (type, { { "name", "widget" }, { "x", 12 }, { "y", 34 }, { "w", 56 }, { "h", 20 } }));
        // A fatal check, since the lines below dereference the control. The type is streamed into
        // each message because the loop would otherwise hide which row failed.
        ASSERT_NE (control, nullptr) << type;
        EXPECT_TRUE (check (control.get())) << type;
        EXPECT_EQ (control->getName(), "widget") << type;
        // The four numbers differ from each other, so a swap of x with y or of width with height
        // would show up here.
        EXPECT_EQ (control->getBounds(), juce::Rectangle<int> (12, 34, 56, 20)) << type;
    }

    // A colour editor keeps its own size.
    const auto editor = createStandardControl (element ("ColourEditor", { { "x", 5 }, { "y", 6 }, { "w", 1 } }));
    ASSERT_TRUE (isKind<ColourEditor> (editor.get()));
    // The position 5, 6 is taken from the element, but the width of 1 is not: the size must be the
    // class's own default in both directions.
    EXPECT_EQ (editor->getBounds(),
               juce::Rectangle<int> (5, 6, ColourEditor::defaultWidth, ColourEditor::defaultHeight));

    // Types that must build nothing: known names in the wrong case, such as "label" for "Label",
    // and names that are not standard controls. A ValueTree needs a non-empty type name, so the
    // empty entry is tried as "-" instead; in a failure message it still prints as an empty
    // string.
    for (const auto* other : { "label", "Textbutton", "Panel", "ImgKnob", "Slider", "" })
        EXPECT_EQ (createStandardControl (juce::ValueTree (other[0] == 0 ? "-" : other)), nullptr) << other;

    // The braces give a default, invalid tree, which has no type at all. It must yield null as
    // well.
    EXPECT_EQ (createStandardControl ({}), nullptr);
}

TEST (StandardControls, TypeSpecificPropertiesAreRead)
{
    // The values vary in form on purpose of coverage: one colour has a leading # and the other has
    // none, while bold is a real boolean and italic the string "1". No underline property is
    // given, so the font must report false for it.
    const auto label = createStandardControl (element ("Label", { { "text", "Cutoff" },
                                                                  { "justification", "centredRight" },
                                                                  { "txtCol", "FF102030" },
                                                                  { "bkgCol", "#80FFFFFF" },
                                                                  { "bold", true },
                                                                  { "italic", "1" } }));
    auto* asLabel = dynamic_cast<juce::Label*> (label.get());
    ASSERT_NE (asLabel, nullptr);
    EXPECT_EQ (asLabel->getText(), "Cutoff");
    // JUCE justification flags are bits: right is 2 and vertically centred is 32, so
    // "centredRight" must give 34.
    EXPECT_EQ (asLabel->getJustificationType().getFlags(), 34);
    EXPECT_EQ (asLabel->findColour (juce::Label::textColourId).getARGB(), 0xff102030u);
    EXPECT_EQ (asLabel->findColour (juce::Label::backgroundColourId).getARGB(), 0x80ffffffu);
    EXPECT_TRUE (asLabel->getFont().isBold());
    EXPECT_TRUE (asLabel->getFont().isItalic());
    EXPECT_FALSE (asLabel->getFont().isUnderlined());

    // The property toggleState is checked through getClickingTogglesState: it decides whether a
    // click flips the button, and the test makes no claim about the button being on.
    const auto button = createStandardControl (
        element ("TextButton", { { "text", "Go" }, { "toggleState", true }, { "keyboardFocus", false } }));
    auto* asButton = dynamic_cast<juce::TextButton*> (button.get());
    ASSERT_NE (asButton, nullptr);
    EXPECT_EQ (asButton->getButtonText(), "Go");
    EXPECT_TRUE (asButton->getClickingTogglesState());
    EXPECT_FALSE (asButton->getWantsKeyboardFocus());

    // The text has three characters and inputLen is 5, so the limit leaves "abc" whole. The
    // selectAll property is passed along but has no check of its own below.
    const auto editor = createStandardControl (element ("TextEditor", { { "text", "abc" },
                                                                        { "placeholder", "type here" },
                                                                        { "readOnly", true },
                                                                        { "multiline", true },
                                                                        { "inputLen", 5 },
                                                                        { "selectAll", true } }));
    auto* asEditor = dynamic_cast<juce::TextEditor*> (editor.get());
    ASSERT_NE (asEditor, nullptr);
    EXPECT_EQ (asEditor->getText(), "abc");
    EXPECT_EQ (asEditor->getTextToShowWhenEmpty(), "type here");
    EXPECT_TRUE (asEditor->isReadOnly());
    // Being read-only has two visible effects besides blocking input: the caret is hidden and the
    // field turns an opaque grey, with 0xd3 (211) in each channel.
    EXPECT_FALSE (asEditor->isCaretVisible());
    EXPECT_EQ (asEditor->findColour (juce::TextEditor::backgroundColourId).getARGB(), 0xffd3d3d3u);
    EXPECT_TRUE (asEditor->isMultiLine());
    // No property asks for this directly; it has to follow from multiline, so that Return adds a
    // line.
    EXPECT_TRUE (asEditor->getReturnKeyStartsNewLine());

    const auto box = createStandardControl (element ("CheckBox", { { "text", "Sync" } }));
    ASSERT_NE (dynamic_cast<CheckBox*> (box.get()), nullptr);
    EXPECT_EQ (dynamic_cast<CheckBox*> (box.get())->getButtonText(), "Sync");
}

TEST (StandardControls, ATextEditorShowsItsTextInTheColourOfTheTreeItJoins)
{
    SharedGuiTheme theme;
    theme->setTheme ("Light");
    // Declared before the component that uses it, so it is destroyed after that component. A JUCE
    // component does not own its look and feel.
    DefaultLookAndFeel lookAndFeel;
    juce::Component editor;
    editor.setLookAndFeel (&lookAndFeel);
    editor.setSize (200, 30);

    const auto control = createStandardControl (
        element ("TextEditor", { { "text", "Init patch" }, { "x", 0 }, { "y", 0 }, { "w", 200 }, { "h", 30 } }));
    ASSERT_NE (control, nullptr);
    // The parent takes no ownership; the unique_ptr keeps it. The text was set before this point,
    // while the control had no parent to take a look and feel from.
    editor.addAndMakeVisible (control.get());

    // Light theme: black text on a white field.
    const auto image = GuiTestSupport::renderComponent (editor);
    // The alpha test is needed because a transparent black pixel has brightness 0 and would
    // otherwise count as dark text.
    const auto dark = [] (juce::Colour c) { return c.getAlpha() > 0x80 && c.getBrightness() < 0.3f; };
    // More than 20 dark pixels are asked for, not an exact number, so the result does not hang on
    // how a font is rasterised.
    EXPECT_GT (GuiTestSupport::countPixels (image, image.getBounds(), dark), 20);
    editor.removeChildComponent (control.get());
    editor.setLookAndFeel (nullptr);
}

// In the dark theme nothing stays white: the fields, lists, tables and trees
// take the theme's field colour, a read-only field its own grey, the text
// the theme's text colour; and they change with the theme.
TEST (StandardControls, FieldsListsTablesAndTreesFollowTheTheme)
{
    SharedGuiTheme theme;
    theme->setTheme ("Dark");
    DefaultLookAndFeel lookAndFeel;
    juce::Component editor;
    editor.setLookAndFeel (&lookAndFeel);
    editor.setSize (400, 300);

    // Each row names the colour ids to query and the theme slot expected behind them. A table is a
    // list box, so it uses the list box ids; the tree view's text is looked up under the label's
    // id. TextEditor comes twice because a read-only field takes a different background slot.
    const struct
    {
        const char* type;
        int backgroundId, textId;
        ThemeColour backgroundSlot;
        bool readOnly;
    } cases[] = {
        { "ComboBox", juce::ComboBox::backgroundColourId, juce::ComboBox::textColourId, ThemeColour::fieldBackground,
          false },
        { "ListBox", juce::ListBox::backgroundColourId, juce::ListBox::textColourId, ThemeColour::fieldBackground,
          false },
        { "Table", juce::ListBox::backgroundColourId, juce::ListBox::textColourId, ThemeColour::fieldBackground,
          false },
        { "TreeView", juce::TreeView::backgroundColourId, juce::Label::textColourId, ThemeColour::fieldBackground,
          false },
        { "TextEditor", juce::TextEditor::backgroundColourId, juce::TextEditor::textColourId,
          ThemeColour::fieldBackground, false },
        { "TextEditor", juce::TextEditor::backgroundColourId, juce::TextEditor::textColourId,
          ThemeColour::readOnlyBackground, true },
    };

    // Runs parallel to cases: controls[i] is built from cases[i], and the checks below rely on
    // that shared index.
    std::vector<std::unique_ptr<juce::Component>> controls;

    for (const auto& c : cases)
    {
        controls.push_back (createStandardControl (element (
            c.type,
            { { "text", "Text" }, { "readOnly", c.readOnly }, { "x", 0 }, { "y", 0 }, { "w", 100 }, { "h", 40 } })));
        ASSERT_NE (controls.back(), nullptr) << c.type;
        editor.addAndMakeVisible (controls.back().get());
    }

    // The theme is already Dark, so the first pass checks the colours the controls joined with and
    // the second checks that they move with a change.
    for (const auto* scheme : { "Dark", "Light" })
    {
        theme->setTheme (scheme);

        for (size_t index = 0; index < std::size (cases); ++index)
        {
            const auto& c = cases[index];
            auto& control = *controls[index];
            // The colours are read back at once, so the control is told of the change directly
            // before the query.
            control.sendLookAndFeelChange();
            EXPECT_EQ (control.findColour (c.backgroundId), theme->getColour (c.backgroundSlot))
                << c.type << " " << scheme;
            EXPECT_EQ (control.findColour (c.textId), theme->getColour (ThemeColour::text)) << c.type << " " << scheme;
        }
    }

    // The editor's text is drawn in the theme's colour, not in the colour
    // its text had when it was set before the editor joined the tree.
    theme->setTheme ("Dark");
    // Index 4 is the editable TextEditor row; index 5 is the read-only one. Adding or moving a row
    // above it in cases means changing this number.
    auto& field = *controls[4];
    field.sendLookAndFeelChange();
    const auto image = GuiTestSupport::renderComponent (field);
    // The reverse of the light theme test: here the text must be bright, above 0.8, so text left
    // in black would give no matching pixels.
    const auto lightText = [] (juce::Colour c) { return c.getBrightness() > 0.8f; };
    EXPECT_GT (GuiTestSupport::countPixels (image, image.getBounds(), lightText), 20);

    for (auto& control : controls)
        editor.removeChildComponent (control.get());

    editor.setLookAndFeel (nullptr);
    theme->setTheme ("Light");
}

} // namespace StandardControlsTest
