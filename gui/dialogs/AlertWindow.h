#pragma once

#include "gui/dialogs/DialogLookAndFeels.h"
#include "gui/dialogs/WindowComponent.h"
#include "gui/widgets/MultiLineText.h"

#include <memory>

namespace Norvik
{
/** The program's message box. It is no modal loop: it shows inside the
    editor, in front of everything (FrontWindow, mode 3), and its result
    reaches the Caller later, when a button is pressed. Each button stands
    for one of fourteen result codes with standard captions.

    The window belongs to whoever asked for it (the show functions hand it
    over); it touches nothing of itself after calling the caller, so the
    caller may delete it there. A window that finds no front stack to show
    in (no target, and a caller that is no component inside one) answers
    its escape code (or Cancel) on the next message-loop turn instead of
    vanishing unanswered.

    The message is capped at maximumMessageLines lines by the window itself:
    MultiLineText only stores the count. Message thread. */
class AlertWindow : public WindowComponent, public juce::AsyncUpdater
{
public:
    enum ResultCode
    {
        cancelResult = 0,
        noResult = 1,
        yesResult = 2,
        okResult = 3,
        overwriteResult = 4,
        saveAsResult = 5,
        discardResult = 6,
        replaceResult = 7,
        skipResult = 8,
        noToAllResult = 9,
        yesToAllResult = 10,
        replaceAllResult = 11,
        skipAllResult = 12,
        renameResult = 13
    };

    class Caller
    {
    public:
        virtual ~Caller() = default;
        virtual void alertWindowResult (AlertWindow* window, int code) = 0;
    };

    static constexpr int maximumMessageLines = 10;
    static constexpr int buttonHeight = 25;
    static constexpr int buttonGap = 10;
    static constexpr int messageWrapWidth = 300;
    static constexpr float messageNominalSize = 20.0f;

    AlertWindow (Caller* caller, const juce::String& title, const juce::String& message);
    ~AlertWindow() override;

    /** The standard caption of a code; empty outside 0..13. */
    static juce::String getCaption (int code);

    /** An empty text takes the code's caption. */
    juce::Button* addButton (int code, bool isEscape, bool isDefault, const juce::String& text = {});
    void showOver (juce::Component* target);

    /** Codes end at the first negative value. Without a target the caller,
        when it is a component, is the target. */
    static std::unique_ptr<AlertWindow> show (Caller* caller, const juce::String& title, const juce::String& message,
                                              const int* codes, int escapeCode, int defaultCode,
                                              juce::Component* target);
    static std::unique_ptr<AlertWindow> showMessage (Caller* caller, const juce::String& title,
                                                     const juce::String& message, juce::Component* target);
    static std::unique_ptr<AlertWindow> showOkCancel (Caller* caller, const juce::String& title,
                                                      const juce::String& message, juce::Component* target);

    void setMessage (const juce::String& text, bool fit);
    const MultiLineText& getMessage() const noexcept { return message; }

    /** Leaves the front stack, runs resultHook, then tells the caller. */
    void finish (int code);

    int getNumButtons() const noexcept { return buttons.size(); }
    juce::TextButton* getButton (int index) const noexcept { return buttons[index]; }
    int getButtonCode (int index) const noexcept { return codes[index]; }
    juce::Button* getDefaultButton() const noexcept { return defaultButton; }
    juce::Button* getEscapeButton() const noexcept { return escapeButton; }

    void buttonClicked (juce::Button* button) override;
    void getContentSize (int& width, int& height) override;
    /** Runs whenever the window finishes; empty here. */
    virtual void resultHook (int code);
    void handleAsyncUpdate() override;

    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void childBoundsChanged (juce::Component* child) override;

protected:
    GlobalGuiTheme& getTheme() noexcept { return *theme; }
    /** True between a showOver that found no front stack and the answer. */
    bool isShownNowhere() const noexcept { return shownNowhere; }
    /** Wraps the message to the width, at most maximumMessageLines high. */
    void fitMessage (int width);

private:
    class FocusTraverser;

    DialogButtonLF buttonLookAndFeel;
    juce::OwnedArray<juce::TextButton> buttons;
    juce::Array<int> codes;
    MultiLineText message;
    Caller* caller = nullptr;
    juce::Button* defaultButton = nullptr;
    juce::Button* escapeButton = nullptr;
    SharedGuiTheme theme;
    bool shownNowhere = false;
    bool layingOut = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AlertWindow)
};
} // namespace Norvik
