/*
 * Tests the browser's small controls: the search field, the block headers, the icon buttons, the
 * input filter and the icon cache. The tests drive the components directly with key presses,
 * simulated mouse events and triggered clicks, without a window. Clicks and several callbacks
 * arrive through the message queue, so a test pumps messages before it compares what was reported.
 * Layout tests check pixel positions worked out from a component's height.
 */
#include "browser/BrowserIcons.h"
#include "browser/BrowserStyle.h"
#include "browser/ClickableLabel.h"
#include "browser/IconButton.h"
#include "browser/PaneBlockHeader.h"
#include "browser/SearchInput.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/WidgetTestSupport.h"
#include "gui/widgets/CharactersInputFilter.h"

#include <gtest/gtest.h>

#include <vector>

namespace BrowserControlsTest
{

using WidgetTestSupport::Mouse;

namespace
{
/** The search field's callbacks in the order they came. */
struct SearchRecorder
{
    // The callbacks capture this, so the recorder has to stay at its address for as long as the
    // field may call them.
    explicit SearchRecorder (SearchInput& search)
    {
        search.onSearchChange = [this] { calls.push_back ("change"); };
        search.onSearchCommit = [this] { calls.push_back ("commit"); };
        search.onSearchFocusLost = [this] { calls.push_back ("focus lost"); };
    }

    // Pumps first so that queued callbacks arrive, then empties the list: each call returns only
    // what came since the previous one, in order.
    std::vector<std::string> take()
    {
        GuiTestSupport::pumpMessages (20);
        return std::exchange (calls, {});
    }

    std::vector<std::string> calls;
};

// Hands the key press straight to the editor, so no keyboard focus is needed. The character serves
// as key code and as text.
void type (juce::TextEditor& editor, juce::juce_wchar character)
{
    editor.keyPressed (juce::KeyPress (character, 0, character));
}

using Calls = std::vector<std::string>;
} // namespace

TEST (BrowserStyle, SharedSizes)
{
    EXPECT_FLOAT_EQ (BrowserStyle::textHeight, 13.6f);
    EXPECT_EQ (BrowserStyle::frameLineThickness, 1.0f);
    EXPECT_EQ (BrowserStyle::frameCornerSize, 4.0f);
    EXPECT_EQ (BrowserStyle::buttonRowHeight, 25);
}

// Follows one field through typing, Return, deletion and clearing. The expected lists are exact,
// so an extra, missing or swapped callback fails as well.
TEST (SearchInput, EditsReturnAndEscapeCallInOrder)
{
    DefaultLookAndFeel lookAndFeel;
    SearchInput search ("Find preset...");
    search.setLookAndFeel (&lookAndFeel);
    search.setSize (200, 30);
    SearchRecorder recorder (search);
    auto& clear = search.getClearButton();

    EXPECT_EQ (search.getTextToShowWhenEmpty(), "Find preset...");
    EXPECT_FALSE (clear.isVisible());

    type (search, 'a');
    EXPECT_EQ (recorder.take(), Calls ({ "change" }));
    EXPECT_TRUE (clear.isVisible());
    type (search, 'b');
    EXPECT_EQ (recorder.take(), Calls ({ "change" }));

    search.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (recorder.take(), Calls ({ "commit" }));
    EXPECT_EQ (search.getText(), "ab");

    // Two deletions take "ab" to empty and must report two changes, even though both happen before
    // the messages are pumped.
    search.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
    search.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
    EXPECT_EQ (recorder.take(), Calls ({ "change", "change" }));
    EXPECT_FALSE (clear.isVisible());

    struct Case
    {
        const char* label;
        std::function<void()> escape;
    };

    // Escape and the clear button must behave alike, so both run through the same checks.
    const Case cases[] = {
        { "Escape", [&] { search.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); } },
        { "clear button", [&] { clear.triggerClick(); } },
    };

    for (const auto& test : cases)
    {
        SCOPED_TRACE (test.label);
        type (search, 'x');
        // Discards the change reported for the typed "x", so that the list below holds the calls
        // of the clearing alone.
        recorder.take();
        test.escape();
        EXPECT_EQ (search.getText(), "x") << "arrives asynchronously, like a key press";
        // Clearing commits as well, so the empty search takes effect without a press of Return.
        EXPECT_EQ (recorder.take(), Calls ({ "change", "commit" }));
        EXPECT_TRUE (search.isEmpty());
        EXPECT_FALSE (clear.isVisible());
        // The cleared text must not come back through undo, and the attempt must not report a
        // change either.
        search.undo();
        EXPECT_TRUE (search.isEmpty());
        EXPECT_TRUE (recorder.take().empty());
    }

    search.setLookAndFeel (nullptr);
}

// The clear button scales with the field, and the text borders have to leave room for it.
TEST (SearchInput, ClearButtonAndBordersFollowTheHeight)
{
    struct Case
    {
        int height;
        juce::Rectangle<int> button;
        int left, right;
    };

    // With button size b and margin m, the button starts at 200 - b - m and the right border is b
    // + m: at height 30 that gives 200 - 21 - 4 = 175 and 21 + 4 = 25. The margin is (height - b)
    // / 2 rounded down, here 4.5 to 4.
    const Case cases[] = {
        { 30, { 175, 4, 21, 21 }, 4, 25 }, // b = 21, m = 4
        { 24, { 180, 4, 16, 16 }, 4, 20 }, // b = 16, m = 4
        { 21, { 183, 3, 14, 14 }, 3, 17 }, // b = 14, m = 3
    };

    for (const auto& test : cases)
    {
        SearchInput search ("Find preset...");
        search.setSize (200, test.height);
        EXPECT_EQ (search.getClearButton().getBounds(), test.button) << test.height;
        EXPECT_EQ (search.getBorder().getLeft(), test.left) << test.height;
        EXPECT_EQ (search.getBorder().getRight(), test.right) << test.height;
    }
}

// The caret's box is a square of the header's height moved left by the indent, and the title
// starts at its right edge: at height 20 the box spans -4 to 16 and the title begins at 16.
TEST (PaneBlockHeader, CaretAndTitleSitAtTheIndentOfTheHeight)
{
    struct Case
    {
        int height;
        int indent;
    };

    // 20 x 0.225 = 4.5 rounds to even; 22 x 0.225 = 4.95.
    for (const auto& test : { Case { 20, 4 }, Case { 22, 5 } })
    {
        PaneBlockHeader header ("Sources");
        header.setSize (250, test.height);
        EXPECT_EQ (header.getCollapseButton().getEdgeIndent(), test.indent);
        EXPECT_EQ (header.getCollapseButton().getBounds(),
                   juce::Rectangle<int> (-test.indent, 0, test.height, test.height));
        EXPECT_EQ (header.getTitleLabel().getX(), test.height - test.indent);
        EXPECT_GT (header.getTitleLabel().getWidth(), 0);
    }
}

// A click handler is set on purpose: a plain header must ignore hover and press even when somebody
// listens.
TEST (PaneBlockHeader, APlainTitleIsInertAndTheCaretReportsExpansion)
{
    PaneBlockHeader header ("Sources");
    header.setSize (250, 20);
    int titleClicks = 0;
    std::vector<bool> expanded;
    header.onTitleClick = [&] { ++titleClicks; };
    header.onExpandedChange = [&] (bool state) { expanded.push_back (state); };

    auto& title = header.getTitleLabel();
    const auto colour = title.findColour (juce::Label::textColourId);
    WidgetTestSupport::send (title, Mouse::enter, { 5, 5 });
    EXPECT_EQ (title.findColour (juce::Label::textColourId), colour);
    WidgetTestSupport::send (title, Mouse::down, { 5, 5 });
    EXPECT_EQ (titleClicks, 0);

    EXPECT_TRUE (header.getCollapseButton().getToggleState());
    // The header starts expanded, so two clicks report false and then true. Both are queued before
    // the pump and must not merge into one.
    header.getCollapseButton().triggerClick();
    header.getCollapseButton().triggerClick();
    GuiTestSupport::pumpMessages (20);
    EXPECT_EQ (expanded, std::vector<bool> ({ false, true }));
}

// The header starts active, and each case clicks the switch once, so the cases depend on their
// order: the first turns it off, the second on again.
TEST (ActivityHeader, TheSwitchMakesTheTitleClickableAndReportsOnce)
{
    SharedGuiTheme theme;
    ActivityHeader header ("Filter");
    header.setSize (250, 20);
    int changes = 0, titleClicks = 0;
    header.onActivityChange = [&] (ActivityHeader& changed)
    {
        EXPECT_EQ (&changed, &header);
        ++changes;
    };
    header.onTitleClick = [&] { ++titleClicks; };
    auto& title = header.getTitleLabel();

    EXPECT_TRUE (header.isActive());
    EXPECT_TRUE (title.clickable);
    // The switch is a square at the right end: 250 - 20 = 230.
    EXPECT_EQ (header.getActivityButton().getBounds(), juce::Rectangle<int> (230, 0, 20, 20));
    EXPECT_EQ (header.getActivityButton().getEdgeIndent(), 3);

    struct Case
    {
        bool active;
        int titleClicksAfterPress;
        juce::Colour hoverColour;
    };

    for (const auto& test : { Case { false, 0, theme->getColour (ThemeColour::text) },
                              Case { true, 1, theme->getColour (ThemeColour::accentText) } })
    {
        SCOPED_TRACE (test.active);
        header.getActivityButton().triggerClick();
        GuiTestSupport::pumpMessages (20);
        EXPECT_EQ (header.isActive(), test.active);
        EXPECT_EQ (title.clickable, test.active);
        WidgetTestSupport::send (title, Mouse::enter, { 5, 5 });
        EXPECT_EQ (title.findColour (juce::Label::textColourId), test.hoverColour);
        WidgetTestSupport::send (title, Mouse::exit, { 5, 5 });
        EXPECT_EQ (title.findColour (juce::Label::textColourId), theme->getColour (ThemeColour::text));
        // Reset for each case, so that the count below belongs to this press alone.
        titleClicks = 0;
        WidgetTestSupport::send (title, Mouse::down, { 5, 5 });
        EXPECT_EQ (titleClicks, test.titleClicksAfterPress);
    }

    // One report for each of the two clicks; hovering and pressing the title must add none.
    EXPECT_EQ (changes, 2);
}

TEST (IconButton, ARecolouredIconFollowsTheThemeFromItsCurrentColour)
{
    SharedGuiTheme theme;
    theme->setTheme ("Light");
    const auto lightAccent = theme->getColour (ThemeColour::accentText);
    IconButton button (BrowserIcons::get (BrowserIcons::Icon::pin));
    button.setSize (30, 30);
    EXPECT_EQ (button.getEdgeIndent(), 6);

    theme->setTheme ("Dark");
    // The button has no parent that could pass the change on, so the test sends it.
    button.sendLookAndFeelChange();
    const auto darkAccent = theme->getColour (ThemeColour::accentText);
    // With equal accents the pixel counts below could not tell a recoloured icon from a stale one.
    ASSERT_NE (lightAccent, darkAccent);
    EXPECT_EQ (button.getIconColour(), darkAccent);

    const auto image = GuiTestSupport::renderComponent (button);
    // Matches only opaque pixels of exactly the wanted colour, so the blended pixels along
    // antialiased edges count for no colour.
    const auto near = [] (juce::Colour wanted)
    { return [wanted] (juce::Colour pixel) { return pixel.getAlpha() == 255 && pixel == wanted; }; };
    EXPECT_GT (GuiTestSupport::countPixels (image, image.getBounds(), near (darkAccent)), 20);
    // Neither the previous theme's accent nor plain black may remain in the drawing.
    EXPECT_EQ (GuiTestSupport::countPixels (image, image.getBounds(), near (lightAccent)), 0);
    EXPECT_EQ (GuiTestSupport::countPixels (image, image.getBounds(), near (juce::Colours::black)), 0);
    theme->setTheme ("Light");
}

TEST (CharactersInputFilter, RemovesRefusedCharactersAndSaysSo)
{
    struct Case
    {
        juce::String input, expected;
        bool refused;
    };

    // The second input loses nine characters but must report one refusal: the callback comes once
    // for each filtered text, not for each character.
    const Case cases[] = {
        { "Acid Bass", "Acid Bass", false },
        { "a|b;c,d/e\\f'g\"h<i>j", "abcdefghij", true },
        { "x:y", "x:y", false }, // a tag's ":" is refused when confirmed, not while typed
        { "", "", false },
    };

    TagAndGroupNamesInputFilter filter;
    juce::TextEditor editor;
    int refusals = 0;
    filter.onRefused = [&refusals] { ++refusals; };

    for (const auto& test : cases)
    {
        refusals = 0;
        EXPECT_EQ (filter.filterNewText (editor, test.input), test.expected);
        EXPECT_EQ (refusals, test.refused ? 1 : 0) << test.input;
    }

    // The editor takes ownership of this filter, so it gets one from the heap rather than the
    // local one used above.
    editor.setInputFilter (new TagAndGroupNamesInputFilter(), true);
    editor.insertTextAtCaret ("My <Tag>");
    EXPECT_EQ (editor.getText(), "My Tag");
}

// Each build makes 12 sets of five controls, 60 in all, yet the first may leave the parse count at
// 10 at most and the second must not raise it. The controls are deleted when build returns, so the
// parsed icons have to outlive them.
TEST (BrowserIcons, EachIsParsedOnceWhateverTheNumberOfControls)
{
    const auto build = []
    {
        juce::OwnedArray<juce::Component> controls;

        for (int browser = 0; browser < 12; ++browser)
        {
            controls.add (new ActivityHeader ("Filter"))->sendLookAndFeelChange();
            controls.add (new PaneBlockHeader ("Sources"))->sendLookAndFeelChange();
            controls.add (new IconButton (BrowserIcons::get (BrowserIcons::Icon::pin)));
            controls.add (new SearchInput ("Find preset..."));
            controls.add (new ClickableLabel ("Title"));
        }
    };

    build();
    const auto parses = BrowserIcons::getNumberOfParses();
    EXPECT_LE (parses, 10);
    build();
    EXPECT_EQ (BrowserIcons::getNumberOfParses(), parses);
}

} // namespace BrowserControlsTest
