#pragma once

#include "gui/widgets/TextDisplay.h"

#include <functional>
#include <memory>

class PackageSkin;

/** Shows the name of the current preset of one content kind (a text
    display bound to a string parameter) and turns gestures on it into
    commands for its listeners (the editor): the two arrows that show while
    the mouse is over it send previous and next, a plain press browse, and
    the right-click menu Save, Init and Reload, each only when its flag is
    set. The skin sets only the arrows ("showPrevNext"); the editor adds the
    menu's flags.

    The menu is the framework's, shown against a temporary target over the
    display that lives until the menu's completion callback; the callback
    does nothing once the display is gone. Message thread only. */
class PresetNameDisplay : public TextDisplay, public juce::Button::Listener
{
public:
    enum Command
    {
        commandPrevious = 1,
        commandNext = 2,
        commandBrowse = 4,
        commandSave = 8,
        commandInit = 16,
        commandReload = 32
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void presetNameDisplayCommand (PresetNameDisplay* display, int command) = 0;
    };

    /** An arrow drawn in the display's text colour on its own background,
        lit toward the arrow colour under the mouse. */
    class ArrowButton : public juce::DrawableButton
    {
    public:
        ArrowButton (const juce::Drawable& arrow, juce::Colour arrowColour, juce::Colour backgroundColour);
        juce::Rectangle<float> getImageBounds() const override;
        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    };

    /** How the right-click menu is shown: juce::PopupMenu::showMenuAsync
        unless a test puts its own in. */
    using MenuShower =
        std::function<void (juce::PopupMenu&, const juce::PopupMenu::Options&, std::function<void (int)>)>;

    PresetNameDisplay (const juce::ValueTree& element, Skin& skin);
    ~PresetNameDisplay() override;

    void addListener (Listener* listener);
    void removeListener (Listener* listener);
    int getCommandFlags() const noexcept { return commandFlags; }
    void setCommandFlags (int newFlags) noexcept { commandFlags = newFlags; }
    void addCommandFlags (int moreFlags) noexcept { commandFlags |= moreFlags; }
    void notifyListeners (int command);

    /** The menu of the set Save, Init and Reload flags; empty without them. */
    juce::PopupMenu createCommandMenu() const;
    void setMenuShower (MenuShower shower) { menuShower = std::move (shower); }

    ArrowButton* getPreviousArrow() const noexcept { return previousArrow.get(); }
    ArrowButton* getNextArrow() const noexcept { return nextArrow.get(); }

    bool acceptsParameter (Parameter* parameter) override;
    juce::Rectangle<float> getTextArea() override;
    void resized() override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void buttonClicked (juce::Button* button) override;

private:
    void showArrows (bool shouldShow);
    void showCommandMenu();

    juce::Array<Listener*> listeners;
    std::unique_ptr<ArrowButton> previousArrow, nextArrow;
    int commandFlags = commandBrowse;
    MenuShower menuShower;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetNameDisplay)
};
