/*
 * Checks a colour editor made of a hex text field and a button that opens a colour selector in a
 * call-out. Typed text passes the field's input filter and becomes a colour on return or focus
 * loss, while escape puts the old text back. The selector's changes arrive later, through the
 * message loop. Listeners are counted throughout, since setting the same colour again must not
 * call them, and two tests cover an editor that is deleted while others still deal with it.
 */
#include "gui/widgets/ColourEditor.h"
#include "gui/support/GuiTestSupport.h"
#include "support/XErrorHandler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <new>

namespace ColourEditorTest
{

namespace
{
struct CountingListener : ColourEditor::Listener
{
    void colourEditorChanged (ColourEditor& editor) override
    {
        ++calls;
        last = editor.getColour();

        // Comes last because the callback may delete the editor, which is not touched after it.
        if (onChange)
            onChange (editor);
    }

    int calls = 0;
    juce::Colour last;
    std::function<void (ColourEditor&)> onChange;
};

// Types text into the field as a keyboard would, through its input filter.
void type (ColourEditor& editor, const juce::String& text)
{
    auto& field = editor.getTextEditor();
    // Selecting everything makes the insertion replace the old text, and an empty string clears
    // the field. Nothing is applied yet: that takes return or focus loss.
    field.setHighlightedRegion ({ 0, field.getTotalNumChars() });
    field.insertTextAtCaret (text);
}

// The call-out is a real window on the desktop.
juce::ColourSelector* openCallOut (ColourEditor& editor)
{
    // A static local runs its initialiser once, so the X error handler is installed before the
    // first call-out and not again.
    static const bool handlerInstalled = []
    {
        installXErrorHandler();
        return true;
    }();
    juce::ignoreUnused (handlerInstalled);
    // The click is posted, so the selector exists only after the pump. Callers must check the
    // result for null.
    editor.getPickButton().triggerClick();
    GuiTestSupport::pumpMessages (50);
    return editor.getOpenSelector();
}

void closeCallOut (juce::ColourSelector* selector)
{
    if (selector != nullptr)
        if (auto* box = selector->findParentComponentOfClass<juce::CallOutBox>())
            box->dismiss();

    // The call-out goes away through the message loop, so it is pumped before the caller looks
    // again.
    GuiTestSupport::pumpMessages (50);
}
} // namespace

TEST (ColourEditor, ColourTextIsEightUpperCaseDigitsAndEmptyForNoColour)
{
    // Only the value with all bits zero counts as no colour; 00000001 is fully transparent too,
    // but keeps its text.
    const struct
    {
        juce::uint32 argb;
        const char* text;
    } shown[] = { { 0xFF871D1D, "FF871D1D" }, { 0x0A000000, "0A000000" }, { 0x00000001, "00000001" }, { 0, "" } };

    for (const auto& c : shown)
        EXPECT_EQ (ColourEditor::colourText (juce::Colour (c.argb)), c.text) << c.text;

    // Short text is filled up with zeros on the right: "FF8" becomes FF800000, so the first two
    // digits are the alpha.
    const struct
    {
        const char* text;
        juce::uint32 argb;
    } read[] = { { "FF", 0xFF000000 }, { "", 0 }, { "FF8", 0xFF800000 }, { "12345678", 0x12345678 } };

    for (const auto& c : read)
        EXPECT_EQ (ColourEditor::parseColourText (c.text).getARGB(), c.argb) << c.text;
}

TEST (ColourEditor, TypedTextIsFilteredAppliedOnReturnAndFocusLossAndRevertedOnEscape)
{
    ColourEditor editor ("colour");
    CountingListener listener;
    editor.addListener (&listener);
    auto& field = editor.getTextEditor();

    type (editor, "ff8");
    EXPECT_EQ (field.getText(), "FF8");
    // The handler is called directly, in place of a key press. It pads the text, sets the colour
    // and shows all eight digits.
    editor.textEditorReturnKeyPressed (field);
    EXPECT_EQ (editor.getColour().getARGB(), 0xFF800000u);
    EXPECT_EQ (field.getText(), "FF800000");
    EXPECT_EQ (listener.calls, 1);

    // Non-digits are refused, and nothing beyond eight characters is taken.
    type (editor, "x1g2h3i4-5678912");
    // Without the refused characters the input is 12345678912, which is cut after the eighth
    // digit.
    EXPECT_EQ (field.getText(), "12345678");

    editor.textEditorEscapeKeyPressed (field);
    EXPECT_EQ (field.getText(), "FF800000");
    EXPECT_EQ (listener.calls, 1);

    // An empty field means no colour, so focus loss here is a real change and the second call.
    type (editor, "");
    editor.textEditorFocusLost (field);
    EXPECT_EQ (editor.getColour(), juce::Colour());
    EXPECT_EQ (field.getText(), "");
    EXPECT_EQ (field.getTextToShowWhenEmpty(), "AARRBBGG");
    EXPECT_EQ (listener.calls, 2);

    // The same colour again only shows the text again.
    type (editor, "00");
    // "00" pads to zero, the colour already set, so no listener is called and the field is emptied
    // again.
    editor.textEditorReturnKeyPressed (field);
    EXPECT_EQ (listener.calls, 2);
    EXPECT_EQ (field.getText(), "");
    // The listener is destroyed before the editor, so it must leave the list first.
    editor.removeListener (&listener);
}

TEST (ColourEditor, ListenersHearLastAddedFirstAndOneMayDeleteTheEditor)
{
    auto editor = std::make_unique<ColourEditor> ("colour");
    juce::String order;
    CountingListener first, second;
    first.onChange = [&] (ColourEditor&) { order << "first "; };
    second.onChange = [&] (ColourEditor&) { order << "second "; };
    editor->addListener (&first);
    editor->addListener (&second);
    editor->setColour (juce::Colour (0xFF112233));
    EXPECT_EQ (order, "second first ");

    // The last added deletes the field; the other is not reached through it.
    second.onChange = [&] (ColourEditor&) { editor.reset(); };
    // The editor is destroyed inside its own setColour, so the walk over the listeners must end
    // there. The first listener keeps its single call from the earlier change.
    editor->setColour (juce::Colour (0xFF445566));
    EXPECT_EQ (editor, nullptr);
    EXPECT_EQ (first.calls, 1);
}

TEST (ColourEditor, ThePickButtonTakesUpToTwentyPixelsAtTheRight)
{
    // The field gets what the button and a gap of one pixel leave: 100 - 20 - 1 = 79, and never
    // less than 0. Below 20 pixels the button takes the whole width.
    const struct
    {
        int width;
        juce::Rectangle<int> button, field;
    } cases[] = {
        { 100, { 80, 0, 20, 20 }, { 0, 0, 79, 20 } },
        { 21, { 1, 0, 20, 20 }, { 0, 0, 0, 20 } },
        { 15, { 0, 0, 15, 20 }, { 0, 0, 0, 20 } },
    };

    ColourEditor editor ("colour");
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 100, 20));

    for (const auto& c : cases)
    {
        editor.setSize (c.width, 20);
        EXPECT_EQ (editor.getPickButton().getBounds(), c.button) << c.width;
        EXPECT_EQ (editor.getTextEditor().getBounds(), c.field) << c.width;
    }
}

TEST (ColourEditor, TheSelectorOpensOnTheColourOrGreyAndItsChangesReachTheEditor)
{
    for (const auto start : { juce::Colour(), juce::Colour (0xFF871D1D) })
    {
        ColourEditor editor ("colour");
        editor.setColour (start);
        CountingListener listener;
        editor.addListener (&listener);
        auto* selector = openCallOut (editor);
        ASSERT_NE (selector, nullptr);
        EXPECT_EQ (selector->getName(), "background");
        // Without a colour the selector starts on opaque mid grey, otherwise on the editor's own
        // colour.
        EXPECT_EQ (selector->getCurrentColour(), start == juce::Colour() ? juce::Colour (0xFF808080) : start);
        EXPECT_EQ (selector->getBounds().getWidth(), 300);
        EXPECT_NE (selector->findParentComponentOfClass<juce::CallOutBox>(), nullptr);

        selector->setCurrentColour (juce::Colour (0x80102030));
        // The selector sends its change as a message, so the editor has the colour only after the
        // pump.
        GuiTestSupport::pumpMessages (50);
        EXPECT_EQ (editor.getColour().getARGB(), 0x80102030u);
        EXPECT_EQ (listener.calls, 1);

        closeCallOut (selector);
        EXPECT_EQ (editor.getOpenSelector(), nullptr);
        editor.removeListener (&listener);
    }
}

TEST (ColourEditor, ACallOutThatOutlivesItsEditorNeverCallsItBack)
{
    // The editor lives in storage that is wiped when it is gone, so a call
    // through a stale listener pointer would jump through a null table.
    alignas (ColourEditor) unsigned char storage[sizeof (ColourEditor)];
    // Placement new leaves the storage to the test, which must call the destructor itself and can
    // then wipe the bytes.
    auto* editor = new (storage) ColourEditor ("colour");
    // Becomes null if the selector is deleted, so the later check proves that it outlived the
    // editor.
    juce::Component::SafePointer<juce::ColourSelector> selector (openCallOut (*editor));
    ASSERT_NE (selector, nullptr);

    editor->~ColourEditor();
    std::memset (storage, 0, sizeof (storage));

    // Queues a change message. The pump delivers it to whoever is still registered, and an editor
    // still on that list would crash here.
    selector->setCurrentColour (juce::Colours::red);
    GuiTestSupport::pumpMessages (50);
    ASSERT_NE (selector, nullptr);
    closeCallOut (selector);
}

} // namespace ColourEditorTest
