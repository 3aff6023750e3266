#include "gui/dialogs/AlertWindow.h"
#include "gui/dialogs/FrontWindow.h"
#include "gui/dialogs/InputTextWindow.h"
#include "gui/dialogs/ModalComponent.h"
#include "gui/dialogs/ScaledGUI.h"
#include "gui/dialogs/TimeLimitedAlert.h"
#include "gui/support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace AlertWindowTest
{

namespace
{
// Plays every role a window looks for at once: the component it lies on, the FrontWindow that
// lists it, the caller that gets the answer and the desktop of a ModalComponent. Passing &editor
// as the caller is therefore enough for an alert to find a place to show.
struct Editor : juce::Component, FrontWindow, Norvik::AlertWindow::Caller, ModalComponent::Desktop
{
    // Bases are built in the order they are listed, so the Component part already exists when
    // FrontWindow receives a reference to it. Keep juce::Component first in that list.
    Editor() : FrontWindow (static_cast<juce::Component&> (*this)) { setSize (800, 600); }

    void alertWindowResult (Norvik::AlertWindow* window, int code) override
    {
        // Both vectors grow together, so index i in each belongs to the same answer.
        results.push_back (code);
        windows.push_back (window);
    }

    // The height of 0 does not limit the cover: the ModalComponent test still finds it over the
    // full 800 by 600 of the editor.
    juce::Rectangle<int> getDesktopSize() override { return { 0, 0, getWidth(), 0 }; }

    std::vector<int> results;
    std::vector<Norvik::AlertWindow*> windows;
};

// Neither a component nor a FrontWindow, so an alert given this caller has nowhere to show.
struct PlainCaller : Norvik::AlertWindow::Caller
{
    void alertWindowResult (Norvik::AlertWindow* window, int code) override
    {
        // The code is stored before the window is deleted. After the reset the pointer argument
        // dangles, so nothing may be read through it.
        results.push_back (code);
        owned.reset(); // the caller deletes the window it was given
        juce::ignoreUnused (window);
    }

    std::vector<int> results;
    std::unique_ptr<Norvik::AlertWindow> owned;
};

juce::KeyPress escape()
{
    return juce::KeyPress (juce::KeyPress::escapeKey);
}
} // namespace

// Button 0 is the left one. The last button touches the right and bottom edges of the content
// area, and the others follow to its left with a gap of 10 pixels.
TEST (AlertWindow, OkCancelButtonsLieRightAlignedAndAnswerTheirCodes)
{
    Editor editor;
    auto window = Norvik::AlertWindow::showOkCancel (&editor, "Title", "Message", nullptr);
    ASSERT_EQ (window->getNumButtons(), 2);
    EXPECT_EQ (window->getButton (0)->getButtonText(), "Cancel");
    EXPECT_EQ (window->getButton (1)->getButtonText(), "OK");
    EXPECT_EQ (window->getDefaultButton(), window->getButton (1));
    EXPECT_EQ (window->getEscapeButton(), window->getButton (0));
    EXPECT_TRUE (editor.containsComponent (window.get(), FrontWindow::modalMode));
    EXPECT_GE (window->getWidth(), 250);
    EXPECT_GE (window->getHeight(), 80);

    const auto area = window->getContentArea();
    EXPECT_EQ (window->getButton (1)->getRight(), area.getRight());
    EXPECT_EQ (window->getButton (0)->getRight() + 10, window->getButton (1)->getX());
    EXPECT_EQ (window->getButton (1)->getBottom(), area.getBottom());

    // Escape acts as a click on the escape button, here Cancel, so it answers 0 and takes the
    // window off the editor.
    EXPECT_TRUE (window->keyPressed (escape()));
    EXPECT_EQ (editor.results, std::vector<int> { 0 });
    EXPECT_FALSE (editor.containsComponent (window.get(), FrontWindow::modalMode));

    // The unique_ptr keeps the window alive after it was taken off, and it still answers each
    // click: 0 for the close button and 3 for OK, added to the 0 from Escape.
    window->buttonClicked (&window->getCloseButton());
    window->buttonClicked (window->getButton (1));
    EXPECT_EQ (editor.results, (std::vector<int> { 0, 0, 3 }));
}

TEST (AlertWindow, WithoutEscapeButtonEscapeDoesNothingAndCloseAnswersCancelWithoutFinishing)
{
    struct Hooked : Norvik::AlertWindow
    {
        using AlertWindow::AlertWindow;
        // Counts the results that pass through the hook. The close button must answer its caller
        // without coming through here.
        void resultHook (int) override { ++hooks; }
        int hooks = 0;
    };

    Editor editor;
    Hooked window (&editor, "T", "M");
    // The only button is not an escape button, so keyPressed has nothing to trigger and returns
    // false, leaving the key to others.
    window.addButton (3, false, true);
    window.showOver (&editor);
    EXPECT_FALSE (window.keyPressed (escape()));
    EXPECT_TRUE (editor.results.empty());

    window.buttonClicked (&window.getCloseButton());
    // The answer is 0 although no button with that code was added: closing counts as Cancel
    // whatever buttons exist.
    EXPECT_EQ (editor.results, std::vector<int> { 0 });
    EXPECT_EQ (window.hooks, 0);
    EXPECT_FALSE (window.isVisible());
}

TEST (AlertWindow, CaptionsCodesAndTabOrder)
{
    // 14 and -1 have no caption and give an empty string, so a caller can look up a code without
    // checking its range first.
    EXPECT_EQ (Norvik::AlertWindow::getCaption (5), "SaveAs");
    EXPECT_EQ (Norvik::AlertWindow::getCaption (13), "Rename");
    EXPECT_EQ (Norvik::AlertWindow::getCaption (14), "");
    EXPECT_EQ (Norvik::AlertWindow::getCaption (-1), "");

    Editor editor;
    // The -1 ends the list. Three codes stand before it, so three buttons appear and the 3 behind
    // it is never read.
    const int codes[] = { 2, 1, 0, -1, 3 };
    auto window = Norvik::AlertWindow::show (&editor, "T", "M", codes, 0, 2, nullptr);
    ASSERT_EQ (window->getNumButtons(), 3);
    // Tab order is a ring over the buttons: after the last comes the first, and back. Starting
    // from the window itself enters the ring at either end, and no button is offered as the
    // default focus.
    auto traverser = window->createKeyboardFocusTraverser();
    auto* first = window->getButton (0);
    auto* last = window->getButton (2);
    EXPECT_EQ (traverser->getNextComponent (last), first);
    EXPECT_EQ (traverser->getPreviousComponent (first), last);
    EXPECT_EQ (traverser->getNextComponent (window.get()), first);
    EXPECT_EQ (traverser->getPreviousComponent (window.get()), last);
    EXPECT_EQ (traverser->getDefaultComponent (window.get()), nullptr);
}

TEST (AlertWindow, TheWindowCapsItsMessageAtTenLines)
{
    Editor editor;
    juce::StringArray lines;

    for (int i = 0; i < 30; ++i)
        lines.add ("Line " + juce::String (i));

    auto shortWindow = Norvik::AlertWindow::showMessage (&editor, "T", lines.joinIntoString ("\n", 0, 10), nullptr);
    auto longWindow = Norvik::AlertWindow::showMessage (&editor, "T", lines.joinIntoString ("\n"), nullptr);
    EXPECT_EQ (longWindow->getMessage().getHeight(), shortWindow->getMessage().getHeight());
    EXPECT_EQ (longWindow->getHeight(), shortWindow->getHeight());
    // Equal heights alone would also hold with a cap of five lines. Being taller than nine font
    // heights shows that the tenth line has room.
    EXPECT_GT (longWindow->getMessage().getHeight(), 9 * longWindow->getMessage().getFont().getHeight());
}

TEST (AlertWindow, AnAlertThatCanShowNowhereAnswersItsCallerInsteadOfVanishing)
{
    PlainCaller caller;
    // The answer must not come from inside showOkCancel: the callback resets `owned`, which is
    // filled only once the call has returned. Hence no result before the message loop runs, and
    // then a 0 that deletes the window.
    caller.owned = Norvik::AlertWindow::showOkCancel (&caller, "T", "M", nullptr);
    EXPECT_EQ (caller.owned->getParentComponent(), nullptr);
    EXPECT_TRUE (caller.results.empty());
    GuiTestSupport::pumpMessages (20);
    EXPECT_EQ (caller.results, std::vector<int> { 0 });
    EXPECT_EQ (caller.owned, nullptr);

    caller.owned = Norvik::AlertWindow::showMessage (&caller, "T", "M", nullptr);
    GuiTestSupport::pumpMessages (20);
    EXPECT_EQ (caller.results, (std::vector<int> { 0, 3 }));
}

TEST (DialogLookAndFeels, FixedTextHeightsWhateverTheComponentSize)
{
    DialogButtonLF buttonLook;
    DialogLabelLF labelLook;
    juce::TextButton button ("OK");
    juce::Label label ({}, "1.0");

    // The outline colour changes together with the height, so neither a taller component nor a
    // visible outline may alter the font.
    for (const auto height : { 20, 40 })
    {
        EXPECT_FLOAT_EQ (buttonLook.getTextButtonFont (button, height).getHeight(), 14.5f);
        label.setSize (100, height);
        label.setColour (juce::Label::outlineColourId,
                         height > 20 ? juce::Colours::red : juce::Colours::transparentBlack);
        EXPECT_FLOAT_EQ (labelLook.getLabelFont (label).getHeight(), 14.0f);
    }
}

TEST (ScaledGUI, ScaledBoundsCoverTheAreaAtTheScale)
{
    auto& scaled = ScaledGUI::getInstance();
    // The scale belongs to an instance shared by the whole program, so it is put back at the end.
    // EXPECT carries on after a failure and still reaches that line, which an ASSERT would not.
    const auto previous = scaled.scale;
    scaled.scale = 1.5f;
    juce::Component component;
    scaled.setScaledBounds (component, { 30, 30, 100, 50 });
    // Position 30 / 1.5 is 20. The size is rounded up so that no edge stays bare: 100 / 1.5 = 66.7
    // gives 67 and 50 / 1.5 = 33.3 gives 34. Scaled back, 67 * 1.5 = 100.5 becomes 101.
    EXPECT_EQ (component.getBounds(), juce::Rectangle<int> (20, 20, 67, 34));
    EXPECT_TRUE (component.getTransform() == juce::AffineTransform::scale (1.5f));
    EXPECT_EQ (scaled.scaleCeil (component), 101);
    scaled.scale = previous;
}

TEST (ModalComponent, ShowsInACoveringWindowOfTheNearestDesktopAndHidesBehind)
{
    Editor editor;
    juce::Component holder;
    holder.setBounds (100, 100, 200, 200);
    editor.addAndMakeVisible (holder);
    ModalComponent modal;
    modal.setSize (50, 40);
    holder.addAndMakeVisible (modal);

    // The point is relative to the holder at (100, 100), so (10, 20) becomes (110, 120) on the
    // editor, the nearest desktop among the holder's parents.
    modal.showAt ({ 10, 20 }, &holder);
    auto& cover = modal.getCoveringWindow();
    EXPECT_EQ (cover.getParentComponent(), &editor);
    EXPECT_EQ (modal.getParentComponent(), &cover);
    EXPECT_TRUE (cover.isVisible());
    EXPECT_EQ (cover.getBounds(), editor.getLocalBounds());
    EXPECT_EQ (modal.getModalPosition(), juce::Point<int> (110, 120));
    EXPECT_EQ (modal.getBounds().getPosition(), juce::Point<int> (110, 120));

    modal.hideModal();
    EXPECT_FALSE (cover.isVisible());
    EXPECT_FALSE (modal.isVisible());
    // The cover remains a child of the editor after hiding, moved to index 0, behind all its
    // siblings.
    EXPECT_EQ (editor.getIndexOfChildComponent (&cover), 0);

    // Without a desktop only the component shows, where it is.
    ModalComponent alone;
    alone.setTopLeftPosition (3, 4);
    alone.showAt ({ 50, 50 }, nullptr);
    EXPECT_TRUE (alone.isVisible());
    EXPECT_EQ (alone.getPosition(), juce::Point<int> (3, 4));
}

TEST (TimeLimitedAlert, CountsDownTickByTickAndAnswersCancelAtZero)
{
    Editor editor;
    Norvik::TimeLimitedAlert alert (&editor, "T", "Keep?", 15, nullptr);
    EXPECT_TRUE (editor.containsComponent (&alert, FrontWindow::modalMode));
    EXPECT_EQ (alert.getMessage().getText(), "Keep? 15 seconds.");

    // Ticks are called by hand and no message loop runs in between, so the count is exact: 15 - 13
    // leaves 2 seconds. The 14th tick switches to the singular, and the 15th reaches zero and
    // answers.
    for (int tick = 1; tick <= 13; ++tick)
        alert.timerCallback();

    EXPECT_EQ (alert.getMessage().getText(), "Keep? 2 seconds.");
    alert.timerCallback();
    EXPECT_EQ (alert.getMessage().getText(), "Keep? 1 second.");
    EXPECT_TRUE (editor.results.empty());
    alert.timerCallback();
    EXPECT_EQ (editor.results, std::vector<int> { 0 });
    EXPECT_FALSE (alert.isCounting());
    EXPECT_FALSE (editor.containsComponent (&alert, FrontWindow::modalMode));
}

TEST (TimeLimitedAlert, OkBeforeTheTimeoutStopsTheCountdown)
{
    Editor editor;
    Norvik::TimeLimitedAlert alert (&editor, "T", "Keep?", 1, nullptr);
    EXPECT_EQ (alert.getMessage().getText(), "Keep? 1 second.");
    alert.buttonClicked (alert.getDefaultButton());
    EXPECT_EQ (editor.results, std::vector<int> { 3 });
    EXPECT_FALSE (alert.isCounting());
}

TEST (InputTextWindow, AcceptsNewNamesAndTheInitialOneInAnyCase)
{
    struct Case
    {
        const char* initial;
        const char* typed;
        bool caseSensitive;
        bool acceptable;
        const char* hint;
    };

    // Existing names are "Bass" and "Lead". "bass" collides unless case counts or it is the
    // initial name again in other letters. Surrounding spaces are ignored, so "Lead  " collides
    // too, while blanks alone are refused with an empty hint.
    const Case cases[] = {
        { "", "bass", false, false, "Name exists" },
        { "", "Bass2", false, true, "" },
        { "BASS", "bass", false, true, "" },
        { "", "bass", true, true, "" },
        { "", "   ", false, false, "" },
        { "", "Lead  ", false, false, "Name exists" },
    };

    Editor editor;

    for (const auto& c : cases)
    {
        auto window = Norvik::InputTextWindow::show (&editor, "Name", "Enter a name", c.initial, { "Bass", "Lead" },
                                                     "Name exists", c.caseSensitive, nullptr, nullptr);
        // Passing false sets the text without telling the listeners, so the change handler is
        // called by hand on the next line.
        window->getField().setText (c.typed, false);
        window->textEditorTextChanged (window->getField());
        EXPECT_EQ (window->isTextAcceptable(), c.acceptable) << c.typed;
        EXPECT_EQ (window->getDefaultButton()->isEnabled(), c.acceptable) << c.typed;
        EXPECT_EQ (window->getHintLabel().isVisible(), ! c.acceptable) << c.typed;
        if (! c.acceptable)
            EXPECT_EQ (window->getHintLabel().getText(), juce::String (c.hint)) << c.typed;
        editor.hideAll();
    }
}

TEST (InputTextWindow, RefusedCharactersAndLeadingSpacesLeaveTheFieldAtOnce)
{
    Editor editor;
    auto window = Norvik::InputTextWindow::show (&editor, "Name", "Enter", "", {}, "hint", false,
                                                 std::make_unique<FileNameInputFilter>(), nullptr);
    auto& field = window->getField();
    // The field tells its listener of changes on the next message-loop turn.
    field.insertTextAtCaret ("  a/b:c ");
    window->textEditorTextChanged (field);
    // Leading spaces, the slash and the colon go at once. The trailing space stays in the field,
    // where more text may follow, but getText leaves it out.
    EXPECT_EQ (field.getText(), "abc ");
    EXPECT_EQ (window->getText(), "abc");
    EXPECT_TRUE (window->getHintLabel().isVisible());
    EXPECT_TRUE (window->getHintLabel().getText().startsWith ("Characters not allowed: \\ / :"));

    field.insertTextAtCaret ("d");
    window->textEditorTextChanged (field);
    EXPECT_FALSE (window->getHintLabel().isVisible());

    // Return answers like the OK button, with 3.
    window->textEditorReturnKeyPressed (field);
    EXPECT_EQ (editor.results, std::vector<int> { 3 });
    EXPECT_EQ (field.getBottom(), window->getHintLabel().getY());
}

} // namespace AlertWindowTest
