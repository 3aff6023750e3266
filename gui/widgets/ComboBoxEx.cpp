/*
 * Keeps one selected id and derives from it what the box shows: updateText looks the id up in the
 * menu in use, sets the text and font and ticks the item. Ids arrive through setSelectedId, from a
 * pick in the menu, a change of the parameter or a direct call, and go on to the listeners if
 * asked and then to the parameter. Pressing the mouse opens the menu, and the menu's callbacks
 * report the pick or the dismissal that closes it again.
 */
#include "gui/widgets/ComboBoxEx.h"

#include "framework/parameters/Parameter.h"
#include "gui/drawing/DrawingHelpers.h"

namespace
{
constexpr float fontHeight = 13.0f;
constexpr float cornerSize = 1.5f;
constexpr int textLeftPixels = 4;
constexpr int separatorFromRightPixels = 13;
} // namespace

ComboBoxEx::ComboBoxEx() : font ("Tahoma", fontHeight, juce::Font::plain)
{
    menu.addListener (this);
}

ComboBoxEx::~ComboBoxEx()
{
    menu.removeListener (this);

    if (externalMenu != nullptr)
        externalMenu->removeListener (this);
}

void ComboBoxEx::setExternalMenu (PopupMenuEx* newMenu)
{
    // The box listens to at most one external menu, so the old one is let go before the pointer
    // changes. Null goes back to the own menu.
    if (externalMenu != nullptr)
        externalMenu->removeListener (this);

    externalMenu = newMenu;

    if (externalMenu != nullptr)
        externalMenu->addListener (this);

    updateText();
}

void ComboBoxEx::setSelectedId (int id, bool notify)
{
    // This also ends the round trip through the parameter: if the write below comes back as
    // parameterValueChanged, the id already matches.
    if (id == selectedId)
        return;

    selectedId = id;
    updateText();

    if (notify)
    {
        // A listener may delete the box.
        const juce::Component::SafePointer<ComboBoxEx> alive (this);
        // Listeners run before the parameter is written, and the checker stops the round once one
        // of them has deleted the box.
        listeners.callChecked (juce::Component::BailOutChecker (this),
                               [this] (Listener& listener) { listener.comboBoxExChanged (*this); });

        if (alive == nullptr)
            return;
    }

    setParameterIntValue (id);
}

void ComboBoxEx::updateText()
{
    auto& shown = getMenuInUse();
    const auto* item = shown.findItem (selectedId);
    const auto newText = item != nullptr ? item->shortText : juce::String (noItemText);

    if (newText != text)
    {
        text = newText;
        repaint();
    }

    const auto italic = item == nullptr || ! item->enabled;

    if (italic != font.isItalic())
    {
        font.setItalic (italic);
        repaint();
    }

    shown.setItemTicked (selectedId, true, true);
}

void ComboBoxEx::setMenu (const PopupMenuEx& newMenu, bool onlyIfDifferentTitle)
{
    if (&newMenu == &menu || (onlyIfDifferentTitle && newMenu.getTitle() == menu.getTitle()))
        return;

    menu = newMenu;
    updateText();
}

void ComboBoxEx::parameterValueChanged (Parameter& parameter)
{
    setSelectedId (parameter.getIntValue(), false);
}

void ComboBoxEx::mouseDown (const juce::MouseEvent&)
{
    updateText();
    getMenuInUse().showAt (this, {}, juce::Justification::bottom);
    menuOpen = true;
    repaint();
}

void ComboBoxEx::popupMenuItemChosen (PopupMenuEx* chosenFrom, int id, bool)
{
    // Several boxes may share one external menu and each hears its callbacks, so the target's name
    // tells whose opening this was; such boxes need different names.
    if (chosenFrom == nullptr || chosenFrom->getTargetComponentName() != getName())
        return;

    if (chosenFrom == externalMenu || chosenFrom == &menu)
    {
        const juce::Component::SafePointer<ComboBoxEx> alive (this);
        setSelectedId (id, true);

        if (alive == nullptr)
            return;
    }

    menuClosed();
}

void ComboBoxEx::popupMenuDismissed (PopupMenuEx* dismissedMenu)
{
    if (dismissedMenu != nullptr && dismissedMenu->getTargetComponentName() == getName())
        menuClosed();
}

void ComboBoxEx::menuClosed()
{
    menuOpen = false;
    repaint();
}

void ComboBoxEx::resized()
{
    // In a box 100 wide and 20 high the arrow spans x 89.5 to 95.5 and y 7 to 13, right of the
    // separator at 87.
    const auto centre = (float) getWidth() - 7.5f;
    const auto middle = (float) getHeight() / 2.0f;
    arrow.clear();
    arrow.addTriangle (centre - 3.0f, middle - 3.0f, centre + 3.0f, middle - 3.0f, centre, middle + 3.0f);
}

void ComboBoxEx::paint (juce::Graphics& g)
{
    const auto outline = menuOpen ? findColour (juce::ComboBox::focusedOutlineColourId).withAlpha (openOutlineAlpha)
                                  : findColour (juce::ComboBox::outlineColourId);
    DrawingHelpers::fillOutlinedBox (g, getLocalBounds(), findColour (juce::ComboBox::backgroundColourId), outline,
                                     cornerSize, 1.0f);

    g.setColour (findColour (juce::ComboBox::textColourId));
    g.setFont (font);
    g.drawText (text, juce::Rectangle<int> (textLeftPixels, 0, getWidth(), getHeight()),
                juce::Justification::centredLeft, false);

    g.setColour (findColour (juce::ComboBox::outlineColourId));
    const auto x = (float) (getWidth() - separatorFromRightPixels);
    g.drawLine (x, 2.0f, x, (float) getHeight() - 2.0f);

    g.setColour (findColour (juce::ComboBox::arrowColourId));
    g.fillPath (arrow);
}
