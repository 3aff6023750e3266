#pragma once

#include "framework/parameters/ParameterController.h"
#include "gui/dialogs/PopupMenuEx.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A drop-down selector over a PopupMenuEx tree, bound to an integer
    parameter: it shows the chosen item's short text, ticks it in the menu
    and writes the chosen id to the parameter. An id that no item carries
    shows "---"; a missing or disabled item shows its text in italics.

    The box shows its own copy of a menu, or a menu it is given and does not
    own (setExternalMenu), below itself. Listeners may delete the box when
    they hear of a change. It is drawn in the look-and-feel's combo-box
    colours (juce::ComboBox's ids: background, text, arrow, outline, and the
    focused outline while the menu is open), so it follows the theme.
    Message thread only. */
class ComboBoxEx : public juce::Component, public PopupMenuEx::Listener, public ParameterController
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void comboBoxExChanged (ComboBoxEx& box) = 0;
    };

    static constexpr float openOutlineAlpha = 0.75f;
    static constexpr const char* noItemText = "---";

    ComboBoxEx();
    ~ComboBoxEx() override;

    /** Nothing happens for the current id. */
    void setSelectedId (int id, bool notify);
    int getSelectedId() const noexcept { return selectedId; }
    /** Takes a copy, unless only wanted for another title and the titles match. */
    void setMenu (const PopupMenuEx& newMenu, bool onlyIfDifferentTitle);
    /** Shown and searched instead of the own menu while set; not owned, and
        must outlive the box or be unset first. */
    void setExternalMenu (PopupMenuEx* menu);
    PopupMenuEx& getMenuInUse() noexcept { return externalMenu != nullptr ? *externalMenu : menu; }
    void updateText();

    const juce::String& getText() const noexcept { return text; }
    const juce::Font& getFont() const noexcept { return font; }
    bool isMenuOpen() const noexcept { return menuOpen; }

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void parameterValueChanged (Parameter& parameter) override;
    void popupMenuItemChosen (PopupMenuEx* chosenFrom, int id, bool ticked) override;
    void popupMenuDismissed (PopupMenuEx* dismissedMenu) override;

private:
    void menuClosed();

    int selectedId = -1;
    bool menuOpen = false;
    juce::String text;
    juce::Font font;
    juce::Path arrow;
    PopupMenuEx menu;
    PopupMenuEx* externalMenu = nullptr;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboBoxEx)
};
