/*
 * Turns a message and a row of buttons into a box whose button press, escape key or failed showing
 * ends in one result code for the caller. Buttons and codes are parallel arrays, so a button's
 * index finds its code. Measuring sets the button widths that the layout later places. Taking the
 * focus, or answering for a window that got no parent, waits for an async update. Once the caller
 * has been told, the window may be gone, so nothing may touch it after that call.
 */
#include "gui/dialogs/AlertWindow.h"

#include "gui/dialogs/FrontWindow.h"
#include "gui/dialogs/ScaledGUI.h"
#include "gui/drawing/DrawingHelpers.h"
#include "gui/fonts/EmbeddedFonts.h"

#include <cmath>

namespace Norvik
{
class AlertWindow::FocusTraverser : public juce::ComponentTraverser
{
public:
    explicit FocusTraverser (AlertWindow& alertWindow) : window (alertWindow) {}

    juce::Component* getDefaultComponent (juce::Component*) override { return nullptr; }

    juce::Component* getNextComponent (juce::Component* current) override
    {
        const auto count = window.buttons.size();

        if (count == 0)
            return nullptr;

        // A component that is no button of this window gives index -1 and so leads to the first
        // button; after the last of three, (2 + 1) % 3 wraps to 0.
        const auto index = window.buttons.indexOf (dynamic_cast<juce::TextButton*> (current));
        return window.buttons[index < 0 ? 0 : (index + 1) % count];
    }

    juce::Component* getPreviousComponent (juce::Component* current) override
    {
        const auto count = window.buttons.size();

        if (count == 0)
            return nullptr;

        const auto index = window.buttons.indexOf (dynamic_cast<juce::TextButton*> (current));
        return window.buttons[index <= 0 ? count - 1 : index - 1];
    }

    std::vector<juce::Component*> getAllComponents (juce::Component*) override
    {
        return { window.buttons.begin(), window.buttons.end() };
    }

private:
    AlertWindow& window;
};

AlertWindow::AlertWindow (Caller* alertCaller, const juce::String& title, const juce::String& text)
    : message (text), caller (alertCaller)
{
    getTitleLabel().setText (title, juce::dontSendNotification);
    message.setFont (EmbeddedFonts::standardFontForSize (messageNominalSize));
    message.setJustificationType (juce::Justification::topLeft);
    message.setMaximumLines (maximumMessageLines);
    message.setBorderSize ({});
    message.setColour (juce::Label::textColourId, theme->getColour (ThemeColour::text));
    addAndMakeVisible (message);
    setWantsKeyboardFocus (true);
}

AlertWindow::~AlertWindow()
{
    cancelPendingUpdate();

    for (auto* button : buttons)
        button->setLookAndFeel (nullptr);
}

juce::String AlertWindow::getCaption (int code)
{
    // The order must follow ResultCode, since the code is the index: 3 gives OK, and StringArray
    // returns an empty string for an index out of range.
    static const juce::StringArray captions { "Cancel",     "No",          "Yes",      "OK",    "Overwrite",
                                              "SaveAs",     "Discard",     "Replace",  "Skip",  "No To All",
                                              "Yes To All", "Replace All", "Skip All", "Rename" };
    return captions[code];
}

juce::Button* AlertWindow::addButton (int code, bool isEscape, bool isDefault, const juce::String& text)
{
    auto* button = buttons.add (new juce::TextButton (text.isNotEmpty() ? text : getCaption (code)));
    button->setLookAndFeel (&buttonLookAndFeel);
    button->addListener (this);
    addAndMakeVisible (button);
    codes.add (code);

    if (isEscape)
        escapeButton = button;

    if (isDefault)
    {
        DrawingHelpers::applyButtonThemeColours (*button, *theme);
        defaultButton = button;
    }

    return button;
}

void AlertWindow::showOver (juce::Component* target)
{
    // Transform and size come first because FrontWindow reads both to place the window; a missing
    // parent afterwards means that no front stack took it.
    ScaledGUI::getInstance().applyTransform (*this);
    fitToContent();
    FrontWindow::showComponent (target, this, FrontWindow::modalMode);
    shownNowhere = getParentComponent() == nullptr;
    triggerAsyncUpdate();
}

std::unique_ptr<AlertWindow> AlertWindow::show (Caller* caller, const juce::String& title, const juce::String& text,
                                                const int* codeList, int escapeCode, int defaultCode,
                                                juce::Component* target)
{
    auto window = std::make_unique<AlertWindow> (caller, title, text);

    // A null list gives no buttons; { 0, 3, -1 } with escape 0 and default 3 gives Cancel, then
    // OK, and stops at -1.
    for (auto* code = codeList; code != nullptr && *code >= 0; ++code)
        window->addButton (*code, *code == escapeCode, *code == defaultCode);

    if (target == nullptr)
        target = dynamic_cast<juce::Component*> (caller);

    window->showOver (target);
    return window;
}

std::unique_ptr<AlertWindow> AlertWindow::showMessage (Caller* caller, const juce::String& title,
                                                       const juce::String& text, juce::Component* target)
{
    static const int okOnly[] = { okResult, -1 };
    return show (caller, title, text, okOnly, okResult, okResult, target);
}

std::unique_ptr<AlertWindow> AlertWindow::showOkCancel (Caller* caller, const juce::String& title,
                                                        const juce::String& text, juce::Component* target)
{
    static const int cancelAndOk[] = { cancelResult, okResult, -1 };
    return show (caller, title, text, cancelAndOk, cancelResult, okResult, target);
}

void AlertWindow::setMessage (const juce::String& text, bool fit)
{
    message.setText (text, juce::dontSendNotification);

    if (fit)
        fitToContent();
}

void AlertWindow::finish (int code)
{
    // Cleared before anyone is told, so a pending async update cannot answer a second time.
    shownNowhere = false;
    cancelPendingUpdate();
    FrontWindow::hideComponent (nullptr, this);
    resultHook (code);

    if (caller != nullptr)
        caller->alertWindowResult (this, code);
}

void AlertWindow::resultHook (int)
{
}

void AlertWindow::buttonClicked (juce::Button* button)
{
    WindowComponent::buttonClicked (button);

    if (button == &getCloseButton())
    {
        // With an escape button, closing counts as pressing it and goes through finish(); the
        // window may be deleted by then, so only a return follows.
        if (escapeButton != nullptr)
            buttonClicked (escapeButton);
        else if (caller != nullptr)
            caller->alertWindowResult (this, cancelResult);

        return;
    }

    const auto index = buttons.indexOf (dynamic_cast<juce::TextButton*> (button));

    if (index >= 0)
        finish (codes[index]);
}

void AlertWindow::fitMessage (int width)
{
    message.fitToWidth (width);
    const auto lineHeight = message.getFont().getHeight();
    // Caps what the fitting gave: at a line height of 17.25, ten lines make 172.5, rounded up to
    // 173 so that the last line keeps its fraction, plus the border.
    const auto cappedHeight =
        (int) std::ceil (lineHeight * (float) message.getMaximumLines()) + message.getBorderSize().getTopAndBottom();

    if (message.getHeight() > cappedHeight)
        message.setSize (message.getWidth(), cappedHeight);
}

void AlertWindow::getContentSize (int& width, int& height)
{
    auto buttonsWidth = 0;

    for (auto* button : buttons)
    {
        button->changeWidthToFitText (buttonHeight);
        buttonsWidth += button->getWidth();
    }

    if (buttons.size() > 1)
        buttonsWidth += buttonGap * (buttons.size() - 1);

    {
        // Keeps the message's new size from coming back through childBoundsChanged() as a fresh
        // layout; the setter restores the former value, so an outer guard stays up.
        const juce::ScopedValueSetter<bool> guard (layingOut, true);
        fitMessage (messageWrapWidth);
    }

    width = juce::jmax (message.getWidth(), buttonsWidth);
    // resized() puts the message at the top and the buttons at the bottom, so height beyond these
    // two falls between them.
    height = getBorders().getBottom() + message.getHeight() + buttonHeight;
}

void AlertWindow::handleAsyncUpdate()
{
    if (shownNowhere)
    {
        // Nobody can see or press this window: answer as its escape would,
        // so that the caller hears a result and can delete it.
        const auto index = buttons.indexOf (dynamic_cast<juce::TextButton*> (escapeButton));
        finish (index >= 0 ? codes[index] : cancelResult);
        return;
    }

    // With no default button the window takes the focus itself, so that keyPressed() can still
    // hear escape.
    if (defaultButton != nullptr)
        defaultButton->grabKeyboardFocus();
    else
        grabKeyboardFocus();
}

// A new parent can bring another look-and-feel, and with it other fonts; the change notice leads
// to lookAndFeelChanged(), which measures again.
void AlertWindow::parentHierarchyChanged()
{
    sendLookAndFeelChange();
}

void AlertWindow::lookAndFeelChanged()
{
    fitToContent();
}

std::unique_ptr<juce::ComponentTraverser> AlertWindow::createKeyboardFocusTraverser()
{
    return std::make_unique<FocusTraverser> (*this);
}

bool AlertWindow::keyPressed (const juce::KeyPress& key)
{
    // The click may delete the window, so nothing but a constant is returned after it.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && escapeButton != nullptr)
    {
        buttonClicked (escapeButton);
        return true;
    }

    return false;
}

void AlertWindow::resized()
{
    const juce::ScopedValueSetter<bool> guard (layingOut, true);
    WindowComponent::resized();

    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    const auto area = getContentArea();
    fitMessage (area.getWidth());
    message.setTopLeftPosition (area.getTopLeft());

    const auto stripHeight = juce::jmin (buttonHeight, area.getHeight());
    auto right = area.getRight();

    // Runs from the last button leftwards so that they read in the order added: with the right
    // edge at 280 and widths 60 and 70, the last takes 210 to 280 and the one before it 140 to
    // 200.
    for (int i = buttons.size(); --i >= 0;)
    {
        auto* button = buttons[i];
        button->setBounds (right - button->getWidth(), area.getBottom() - stripHeight, button->getWidth(), stripHeight);
        right -= button->getWidth() + buttonGap;
    }
}

void AlertWindow::childBoundsChanged (juce::Component*)
{
    // The layout itself moves and sizes children; only outside changes
    // lay the window out again.
    if (layingOut)
        return;

    // resized() is virtual, so the guard is up before an override can move a child ahead of this
    // class's own layout.
    const juce::ScopedValueSetter<bool> guard (layingOut, true);
    resized();
}
} // namespace Norvik
