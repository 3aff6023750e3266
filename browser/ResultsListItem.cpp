/*
 * Implements one tile, which draws an item's name, offers two toggle buttons and turns mouse
 * gestures into calls on the owning list. The tile keeps a reference and resolves it whenever it
 * needs the item, so an item that is gone shows up as null. getTextRight limits both the painted
 * name and the area where a click selects, which keeps the two in step. A press may change the
 * selection, a movement may start a drag, and the release finishes what is left, with
 * selectionChangedOnDown and dragStarted carrying the state between them.
 */
#include "browser/ResultsList.h"

#include "gui/drawing/ColourContrast.h"
#include "gui/fonts/EmbeddedFonts.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"

// The tiles of the results list: painting, the pin and heart buttons, and
// the mouse gestures that select, open the menu and start drags.
namespace
{
const juce::Colour orange { 0xffffa500 };
} // namespace

ResultsList::Item::Item (const ItemRef& reference, ResultsList& owner) : list (owner), ref (reference)
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    setColour (juce::TextButton::buttonOnColourId, orange);
    setColour (juce::TextButton::textColourOffId, juce::Colours::black);
    setColour (juce::TextButton::textColourOnId, juce::Colours::black);

    // Decided once, at construction. A tile whose item does not resolve here, or has no user
    // attributes, never adds the buttons, and the later methods skip them through withAttributes.
    const auto* record = ref.resolve();
    withAttributes = record != nullptr && record->usesUserAttributes();

    if (! withAttributes)
        return;

    setButtonImages();

    for (auto* button : { &pinButton, &favoriteButton })
    {
        button->setClickingTogglesState (true);
        button->setWantsKeyboardFocus (false);

        for (auto id :
             { (int) juce::DrawableButton::backgroundColourId, (int) juce::DrawableButton::backgroundOnColourId,
               (int) DefaultLookAndFeel::buttonFrameOffColourId, (int) DefaultLookAndFeel::buttonFrameOnColourId })
            button->setColour (id, juce::Colours::transparentBlack);

        // Moving from the tile onto a button sends the tile a mouseExit. Listening to the button
        // brings its mouseEnter here, which sets mouseOver again. Presses on the buttons arrive
        // too, in the button's coordinates, which is why the handlers convert events with
        // getEventRelativeTo.
        button->addMouseListener (this, false);
        addChildComponent (button);
    }

    pinButton.onClick = [this]
    {
        list.keepScroll = true;

        if (auto* item = ref.resolve())
            item->togglePinned();

        // The click has already flipped the button. Reading the state back from the item makes the
        // item decide, and switches the button off if the reference no longer resolves.
        updateButtons();
    };

    favoriteButton.onClick = [this]
    {
        list.keepScroll = true;

        if (auto* item = ref.resolve())
            item->toggleFavorite();

        updateButtons();
    };

    updateButtons();
}

void ResultsList::Item::setButtonImages()
{
    const auto& theme = *list.theme;
    // The three null images (over, down and disabled) make JUCE fall back to the normal one, and
    // the last image is shown while the button is on.
    pinButton.setImages (theme.getUnpinnedIcon(), nullptr, nullptr, nullptr, theme.getPinnedIcon());
    favoriteButton.setImages (theme.getNotFavouriteIcon(), nullptr, nullptr, nullptr, theme.getFavouriteIcon());
}

bool ResultsList::Item::isMouseOverTileOrButtons() const
{
    return mouseOver;
}

void ResultsList::Item::updateButtons()
{
    if (! withAttributes)
        return;

    const auto* item = ref.resolve();
    const auto pinned = item != nullptr && item->pinned;
    const auto favorite = item != nullptr && item->favorite;
    // With a notification, setting the state would count as a click, run onClick and toggle the
    // item again.
    pinButton.setToggleState (pinned, juce::dontSendNotification);
    favoriteButton.setToggleState (favorite, juce::dontSendNotification);
    const auto hovered = isEnabled() && isMouseOverTileOrButtons();
    // A button that is on stays visible, while one that is off appears only while the mouse is
    // over an enabled tile.
    pinButton.setVisible (pinned || hovered);
    favoriteButton.setVisible (favorite || hovered);
}

// The pin is the leftmost button, so it is tested first. In a tile of 200 by 20 the text ends at
// 164 while hovered or pinned, at 182 when only the heart shows, and at 200 otherwise.
int ResultsList::Item::getTextRight() const
{
    if (withAttributes && (pinButton.isVisible() || mouseOver))
        return pinButton.getX();

    if (withAttributes && favoriteButton.isVisible())
        return favoriteButton.getX();

    return getWidth();
}

void ResultsList::Item::resized()
{
    const auto h = getHeight();
    const auto w = getWidth();
    const auto s = juce::jmax (0, h - 2);
    // For a tile of 200 by 20, s is 18: the heart covers x from 182 to 200 and the pin from 164 to
    // 182, so they touch without overlapping.
    favoriteButton.setBounds (w - h + 2, 0, s, s);
    pinButton.setBounds (w - 2 * h + 4, 1, s, s);
}

void ResultsList::Item::lookAndFeelChanged()
{
    // The icons come from the theme, so they have to be fetched again when it changes.
    if (withAttributes)
        setButtonImages();

    repaint();
}

ResultsList::Item::Colours ResultsList::Item::getColours (bool hovered) const
{
    const auto& theme = *list.theme;
    Colours colours;

    // In the edit view the fill keeps its default value, as neither selection nor hovering is
    // shown there.
    if (! list.editView)
    {
        if (selected)
            colours.fill = theme.getColour (ThemeColour::resultSelected);
        else if (hovered)
            colours.fill = theme.getColour (ThemeColour::resultHovered);
    }

    // The theme's text colours do not read on the selection's orange in
    // either theme (nor on the edit view's), so the text turns black or white
    // where they would not. The tiles of the edit view are disabled, but they
    // name the items being edited: their text keeps its full strength.
    const auto under = ColourContrast::over (colours.fill, list.getRowsColour());
    const auto text = ColourContrast::readableOn (
        under, theme.getColour (hovered && selected ? ThemeColour::resultTextSelected : ThemeColour::resultText));
    colours.text = isEnabled() || list.editView ? text : text.withMultipliedAlpha (0.5f);
    return colours;
}

void ResultsList::Item::paint (juce::Graphics& g)
{
    const auto colours = getColours (isEnabled() && mouseOver);
    g.fillAll (colours.fill);
    g.setColour (colours.text);
    g.setFont (EmbeddedFonts::defaultFont().withHeight ((float) getHeight() * 0.665f));
    g.drawText (ref.name, 5, 0, juce::jmax (0, getTextRight() - 5), getHeight(), juce::Justification::centredLeft,
                false);
}

void ResultsList::Item::mouseEnter (const juce::MouseEvent&)
{
    mouseOver = true;
    updateButtons();
    repaint();
}

void ResultsList::Item::mouseExit (const juce::MouseEvent&)
{
    mouseOver = false;
    updateButtons();

    if (auto* parent = getParentComponent())
        parent->repaint (getBounds().expanded (1));
}

void ResultsList::Item::mouseDown (const juce::MouseEvent& event)
{
    if (! isEnabled())
        return;

    const auto local = event.getEventRelativeTo (this);

    // A right press on a selected tile leaves the whole selection in place for the menu that
    // mouseUp opens.
    if (local.mods.isRightButtonDown() && selected)
        return;

    // Presses on the buttons reach this handler as well and must not select the tile.
    if (local.x >= getTextRight())
        return;

    auto* item = ref.resolve();

    if (item == nullptr)
        return;

    // Shift wins over Command when both are held. A plain press on a tile that is already selected
    // changes nothing yet, because it may be the start of a drag of the whole selection; mouseUp
    // handles it if no drag follows.
    if (local.mods.isShiftDown())
        selectionChangedOnDown = list.selectRange (item);
    else if (local.mods.isCommandDown())
        selectionChangedOnDown = list.selectItem (item, false, true);
    else if (! selected)
        selectionChangedOnDown = list.selectItem (item, true, true);
}

void ResultsList::Item::mouseDrag (const juce::MouseEvent& event)
{
    if (dragStarted || ! event.mods.isLeftButtonDown() || event.mods.isShiftDown() || event.mods.isCommandDown())
        return;

    const auto held = event.eventTime - event.mouseDownTime;

    // Either condition is enough: after a hold longer than dragDelayMs the slightest movement
    // starts the drag, while a quick movement has to cover dragDistancePx first.
    if (held.inMilliseconds() > dragDelayMs || event.getDistanceFromDragStart() >= dragDistancePx)
        dragStarted = list.startItemDrag();
}

void ResultsList::Item::mouseUp (const juce::MouseEvent& event)
{
    if (! isEnabled())
        return;

    // The release that ends a drag is no click; going on would reduce the selection to this tile.
    if (dragStarted)
    {
        dragStarted = false;
        return;
    }

    const auto local = event.getEventRelativeTo (this);
    // On macOS isPopupMenu also accepts a Ctrl-click, which isRightButtonDown does not.
    const auto rightButton = local.mods.isPopupMenu();

    if (rightButton && selected)
    {
        selectionChangedOnDown = false;
        list.showItemMenu (this);
        return;
    }

    // Completes the click that mouseDown put off: with five tiles selected, a plain press on one
    // of them changes nothing, and its release without a drag asks for that one alone. If the
    // press already changed the selection, this is skipped.
    if (local.x < getTextRight() && ! local.mods.isShiftDown() && ! local.mods.isCommandDown()
        && ! selectionChangedOnDown)
    {
        juce::Component::SafePointer<Item> self (this);

        if (auto* item = ref.resolve())
            list.selectItem (item, true, true);

        // Scrolling to the selection may have dropped tiles out of view.
        if (self == nullptr)
            return;

        if (rightButton)
            list.showItemMenu (this);
    }

    selectionChangedOnDown = false;
}

void ResultsList::Item::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (isEnabled() && event.mods.isLeftButtonDown() && list.onItemDoubleClicked)
        list.onItemDoubleClicked();
}
