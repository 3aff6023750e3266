/*
 * Shows a preset name and turns mouse input into command numbers for its listeners: a click on the
 * text, the two arrows and the popup menu all end in notifyListeners. The command flags decide
 * which of these are offered. The arrows exist only when both the previous and the next flag are
 * set at construction, so later code tests them for null. They appear while the mouse is over the
 * display, and the text area shrinks to make room for them.
 */
#include "gui/widgets/PresetNameDisplay.h"

#include "framework/parameters/Parameter.h"
#include "gui/dialogs/ScaledGUI.h"
#include "gui/drawing/EmbeddedDrawings.h"

namespace
{
constexpr float arrowShareOfHeight = 0.85f;
constexpr float textGapShareOfArrow = 0.25f;
constexpr float imageInsetShareOfWidth = 0.1f;
constexpr float downLight = 0.5f;
constexpr float overLight = 0.3f;

/** Over a transparent display the shadow colour at full alpha; otherwise
    the shadow colour laid over the opaque background. */
juce::Colour arrowBackground (juce::Colour background, juce::Colour shadow)
{
    // Only a background with all four channels at zero counts as transparent. The premultiplied
    // channels are what the shadow would give over black: white at half alpha becomes an opaque
    // mid grey.
    if (background.getARGB() == 0)
    {
        const auto premultiplied = shadow.getPixelARGB();
        return juce::Colour (premultiplied.getRed(), premultiplied.getGreen(), premultiplied.getBlue());
    }

    return background.withAlpha (1.0f).overlaidWith (shadow);
}
} // namespace

//==============================================================================
PresetNameDisplay::ArrowButton::ArrowButton (const juce::Drawable& arrow, juce::Colour arrowColour,
                                             juce::Colour backgroundColour)
    : juce::DrawableButton ({}, juce::DrawableButton::ImageFitted)
{
    setWantsKeyboardFocus (false);
    setEdgeIndent (0);
    // Recolouring changes the drawable, so it is done on a copy; only the black parts take the
    // arrow colour.
    auto image = arrow.createCopy();
    image->replaceColour (juce::Colours::black, arrowColour);
    setColour (TextDisplay::textColourId, arrowColour);
    setColour (TextDisplay::backgroundColourId, backgroundColour);
    // The button's own fill is painted here, not by the look-and-feel.
    setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
    // All three states share one image because paintButton shows hovering and pressing through the
    // fill. The button makes its own copies, so the local image may go.
    setImages (image.get(), image.get(), image.get());
}

juce::Rectangle<float> PresetNameDisplay::ArrowButton::getImageBounds() const
{
    // The inset is taken from the width for all four sides: a 20 x 20 button leaves 16 x 16 for
    // the image. The sizes stop at zero so that a very flat button never gets a negative height.
    const auto inset = imageInsetShareOfWidth * (float) getWidth();
    const auto bounds = getLocalBounds().toFloat();
    return { bounds.getX() + inset, bounds.getY() + inset, juce::jmax (0.0f, bounds.getWidth() - 2.0f * inset),
             juce::jmax (0.0f, bounds.getHeight() - 2.0f * inset) };
}

void PresetNameDisplay::ArrowButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto background = findColour (TextDisplay::backgroundColourId);
    const auto arrow = findColour (TextDisplay::textColourId);
    // A button held down with the pointer dragged off it gets no light, the same as one at rest.
    const auto light = down && highlighted ? downLight : highlighted ? overLight : 0.0f;
    g.fillAll (background.interpolatedWith (arrow, light));
    juce::DrawableButton::paintButton (g, highlighted, down);
}

//==============================================================================
PresetNameDisplay::PresetNameDisplay (const juce::ValueTree& element, Skin& skin) : TextDisplay (element, skin)
{
    if ((bool) element["showPrevNext"])
        commandFlags |= commandPrevious | commandNext;

    // One flag alone gives no arrows; "showPrevNext" sets both.
    if ((commandFlags & (commandPrevious | commandNext)) == (commandPrevious | commandNext))
    {
        const auto background = arrowBackground (findColour (backgroundColourId), findColour (shadowColourId));
        const auto arrowColour = findColour (textColourId);
        const auto left = EmbeddedDrawings::create (EmbeddedDrawings::Drawing::previousChevron);
        const auto right = EmbeddedDrawings::create (EmbeddedDrawings::Drawing::nextChevron);
        previousArrow = std::make_unique<ArrowButton> (*left, arrowColour, background);
        nextArrow = std::make_unique<ArrowButton> (*right, arrowColour, background);

        for (auto* arrow : { previousArrow.get(), nextArrow.get() })
        {
            // Added hidden; showArrows makes them visible.
            addChildComponent (arrow);
            arrow->addListener (this);
            // Moving from the text onto an arrow is an exit from the display. Hearing the arrow's
            // own enter event shows the arrows again; without it they would vanish under the
            // pointer.
            arrow->addMouseListener (this, false);
        }
    }

    // A call to resized during the base constructor cannot reach this class, so the new arrows are
    // placed here.
    resized();
}

PresetNameDisplay::~PresetNameDisplay()
{
    for (auto* arrow : { previousArrow.get(), nextArrow.get() })
        if (arrow != nullptr)
            arrow->removeMouseListener (this);
}

void PresetNameDisplay::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void PresetNameDisplay::removeListener (Listener* listener)
{
    listeners.removeFirstMatchingValue (listener);
}

void PresetNameDisplay::notifyListeners (int command)
{
    // A listener may remove itself or others while it is called.
    for (int index = listeners.size();;)
    {
        // Walks from the last listener to the first and limits the index to the current size. If
        // the listener at index 2 of 3 removes itself, min (2, 2) - 1 = 1 comes next and none is
        // skipped; if it removes two, min (2, 1) - 1 = 0.
        index = juce::jmin (index, listeners.size()) - 1;

        if (index < 0)
            return;

        listeners.getUnchecked (index)->presetNameDisplayCommand (this, command);
    }
}

bool PresetNameDisplay::acceptsParameter (Parameter* parameter)
{
    return dynamic_cast<StringParameter*> (parameter) != nullptr;
}

juce::Rectangle<float> PresetNameDisplay::getTextArea()
{
    if (previousArrow == nullptr || ! previousArrow->isVisible())
        return TextDisplay::getTextArea();

    // The text ends a quarter of an arrow's width before the previous arrow: an arrow at 129, 34
    // wide, leaves 120.5. In a display too narrow for that, the value is negative and the area
    // gets zero width.
    const auto before = (float) previousArrow->getX() - textGapShareOfArrow * (float) previousArrow->getWidth();
    return { juce::jmin (before, 0.0f), 0.0f, juce::jmax (before, 0.0f), (float) getHeight() };
}

void PresetNameDisplay::resized()
{
    if (previousArrow == nullptr || nextArrow == nullptr)
        return;

    // The arrows are squares packed against the right edge. At 200 x 40 the size is 34 and the
    // margin 3, so the next arrow sits at 166 and the previous one at 166 - 3 - 34 = 129.
    const auto size = (int) ((float) getHeight() * arrowShareOfHeight);
    const auto margin = (int) ((float) (getHeight() - size) * 0.5f);
    nextArrow->setBounds (getWidth() - size, margin, size, size);
    previousArrow->setBounds (nextArrow->getX() - margin - size, margin, size, size);
}

void PresetNameDisplay::showArrows (bool shouldShow)
{
    if (previousArrow == nullptr || nextArrow == nullptr)
        return;

    previousArrow->setVisible (shouldShow);
    nextArrow->setVisible (shouldShow);
    // The text area depends on whether the arrows are visible, so the name has to be drawn again
    // as well.
    repaint();
}

void PresetNameDisplay::mouseEnter (const juce::MouseEvent&)
{
    showArrows (true);
}

void PresetNameDisplay::mouseExit (const juce::MouseEvent&)
{
    showArrows (false);
}

void PresetNameDisplay::mouseDown (const juce::MouseEvent& event)
{
    // Presses on the arrows arrive here too, through the mouse listener; buttonClicked reports
    // those, and without this test they would also browse or open the menu.
    if (event.originalComponent != this)
        return;

    if (event.mods.isRightButtonDown() || event.mods.isShiftDown())
    {
        showCommandMenu();
        return;
    }

    if ((commandFlags & commandBrowse) != 0)
        notifyListeners (commandBrowse);
}

void PresetNameDisplay::buttonClicked (juce::Button* button)
{
    if (button == previousArrow.get())
        notifyListeners (commandPrevious);
    else if (button == nextArrow.get())
        notifyListeners (commandNext);
}

juce::PopupMenu PresetNameDisplay::createCommandMenu() const
{
    juce::PopupMenu menu;
    // The item ids are the command numbers themselves, so the menu's result can go straight to the
    // listeners.
    const std::pair<int, const char*> items[] = { { commandSave, "Save" },
                                                  { commandInit, "Init" },
                                                  { commandReload, "Reload" } };

    for (const auto& [command, itemText] : items)
        if ((commandFlags & command) != 0)
            menu.addItem (command, itemText, true, false);

    return menu;
}

void PresetNameDisplay::showCommandMenu()
{
    auto menu = createCommandMenu();

    if (menu.getNumItems() == 0)
        return;

    menu.setLookAndFeel (&getLookAndFeel());

    // JUCE's menu places itself against the target and closes when the target
    // goes: the target lives in the completion callback, and the callback
    // does nothing once the display is gone.
    auto target = std::make_shared<ScaledGUI::PopupMenuTargetComponent> (this);
    const juce::Component::SafePointer<PresetNameDisplay> display (this);
    // The options refer to the target without owning it; the copy held by the callback keeps it
    // alive while the menu is open.
    const auto options = juce::PopupMenu::Options().withTargetComponent (target.get());
    auto done = [display, target] (int result) mutable
    {
        // The callback lets go of the target before listeners run. A result of 0 means that the
        // menu was dismissed without a choice, so nothing is sent.
        target.reset();

        if (display != nullptr && result != 0)
            display->notifyListeners (result);
    };

    // A menuShower, when set, replaces JUCE's own display of the menu and receives the callback,
    // through which the choice gets back to the listeners.
    if (menuShower)
        menuShower (menu, options, std::move (done));
    else
        menu.showMenuAsync (options, std::move (done));
}
