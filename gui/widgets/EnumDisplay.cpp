/*
 * Shows the current choice of an enum parameter, as a frame of an image strip or as text, and lets
 * the mouse change it. Depending on the mode, a press steps to the next choice, opens a Picker of
 * tiles or works a FrontSlider that covers the display. Picks, cyclic steps and wheel steps go
 * through setValue, while the slider writes the parameter itself; parameterValueChanged brings the
 * value back. A pick deletes the Picker during its own mouse callback, and listeners may delete
 * the display, so the code takes care what it touches afterwards.
 */
#include "gui/widgets/EnumDisplay.h"

#include "framework/parameters/Parameter.h"
#include "gui/drawing/DrawingHelpers.h"
#include "gui/fonts/EmbeddedFonts.h"
#include "gui/skin/GuiDescriptionText.h"
#include "gui/skin/PlaceholderIcons.h"
#include "gui/skin/Skin.h"
#include "gui/widgets/TextDisplay.h"

namespace
{
constexpr float defaultFontHeight = 15.0f;
constexpr float skinFontHeight = 13.0f;
constexpr int placeholderSize = 60;
// The GUI scale of the picker's value label; the editor's scaling applies
// to the whole window on this platform.
constexpr float guiScale = 1.0f;
} // namespace

//==============================================================================
Tile::Tile (const juce::Image& image, int borderThickness) : border (borderThickness)
{
    button.setImages (true, false, false, image, 1.0f, {}, image, 1.0f, juce::Colours::white.withAlpha (0.2f), image,
                      1.0f, {});
    // An image of 40 by 20 with a border of 2 gives a tile of 44 by 24, leaving the frame drawn in
    // paint uncovered by the button.
    button.setBounds (border, border, image.getWidth(), image.getHeight());
    addAndMakeVisible (button);
    setSize (image.getWidth() + 2 * border, image.getHeight() + 2 * border);
}

void Tile::paint (juce::Graphics& g)
{
    DrawingHelpers::strokeRectangle (g, getLocalBounds(), juce::Colours::black, border);
}

//==============================================================================
Picker::Picker (EnumDisplay& owner, const ImageStrip& strip, int tileBorder, int tilesInRow, bool shouldShowValues)
    : display (owner), parameter (owner.getEnumParameter()), showValues (shouldShowValues)
{
    const auto frames = strip.getFrameCount();
    // The display opens no picker without frames; the guard keeps the
    // division below safe for any other caller.
    const auto perRow = juce::jmax (1, tilesInRow >= 1 ? tilesInRow : frames);
    juce::Point<int> position (margin, margin);

    for (int index = 0; index < frames; ++index)
    {
        auto* tile = tiles.add (new Tile (strip.getFrame (index), tileBorder));
        tile->setTopLeftPosition (position);
        // Listens to nested children too, since the button covers the image area and gets the
        // mouse there instead of the tile.
        tile->addMouseListener (this, true);
        addAndMakeVisible (tile);
        position.x += tile->getWidth() + gap;

        if ((index + 1) % perRow == 0)
            position = { margin, position.y + tile->getHeight() + gap };
    }

    // Marks the tile of the value at opening; a value without a tile leaves the rectangle empty,
    // and paintOverChildren then draws no ring.
    if (parameter != nullptr && juce::isPositiveAndBelow (parameter->getIntValue(), tiles.size()))
        selection = tiles[parameter->getIntValue()]->getBounds();

    const auto tileWidth = tiles.isEmpty() ? 0 : tiles[0]->getWidth();
    const auto tileHeight = tiles.isEmpty() ? 0 : tiles[0]->getHeight();
    // Rounds up: 7 frames at 3 per row make 3 rows. Under the last row the value label needs 24
    // pixels, 6 of offset and 18 of height.
    const auto rows = (frames + perRow - 1) / perRow;
    setSize (perRow * gap + perRow * tileWidth + 6,
             rows * (tileHeight + gap) + 6 + (showValues ? juce::roundToInt (guiScale * 24.0f) : 0));
}

int Picker::tileIndexOf (juce::Component* component) const
{
    // The event comes from either a tile or the button inside it, so both are mapped to the tile's
    // index. The picker's own events give -1, which the mouse handlers ignore.
    for (int index = 0; index < tiles.size(); ++index)
        if (component == tiles[index] || tiles[index]->isParentOf (component))
            return index;

    return -1;
}

void Picker::mouseEnter (const juce::MouseEvent& event)
{
    const auto index = tileIndexOf (event.eventComponent);

    if (index < 0)
        return;

    hovered = index;
    const auto bounds = tiles[index]->getBounds();
    labelAnchor = { bounds.getX() + bounds.getWidth() / 2, bounds.getBottom() };
    repaint();
}

void Picker::mouseExit (const juce::MouseEvent& event)
{
    // Passing from a tile to its button is an exit followed by an enter, so the label is cleared
    // and then set again for the same tile.
    if (tileIndexOf (event.eventComponent) < 0)
        return;

    hovered = -1;
    labelAnchor = {};
    repaint();
}

void Picker::mouseDown (const juce::MouseEvent& event)
{
    const auto index = tileIndexOf (event.eventComponent);

    // The display deletes this picker: nothing of it is touched after.
    if (index >= 0)
        display.setValue (index, true);
}

void Picker::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF3B3B3B));
    DrawingHelpers::strokeRectangle (g, getLocalBounds(), juce::Colours::black, 1);
}

void Picker::paintOverChildren (juce::Graphics& g)
{
    // Drawn over the children, as the tiles would otherwise cover both the ring and the label.
    if (! selection.isEmpty())
        DrawingHelpers::strokeRoundedRectangle (g, selection.expanded (1), juce::Colour (0xFFFF8000), 1.5f, 2.0f);

    if (! showValues || parameter == nullptr || hovered < 0)
        return;

    const auto name = parameter->getChoices()[hovered];
    const auto labelHeight = juce::roundToInt (18.0f * guiScale);
    const auto labelMargin = juce::roundToInt (5.0f * guiScale);
    const auto font = EmbeddedFonts::buttonFont().withHeight (0.8f * (float) labelHeight);
    const auto textWidth = font.getStringWidthFloat (name);
    // For a text 40 wide the label is 50 wide and starts 25 left of the anchor, unless that
    // crosses a margin and it is pushed inwards.
    const auto width = juce::jmax (0, juce::roundToInt (textWidth) + 2 * labelMargin);
    auto x = labelAnchor.x - juce::roundToInt (textWidth / 2.0f + (float) labelMargin);

    if (x < margin)
        x = margin;
    else
        x = juce::jmin (x, getWidth() - margin - width);

    const auto y = labelAnchor.y + 6;
    const auto tipX = (float) labelAnchor.x;
    juce::Path pointer;
    // The tip points at the tile's bottom edge, and the base reaches half a pixel into the label
    // so that no gap shows.
    pointer.addTriangle (tipX, (float) y - 5.5f, tipX - 3.5f, (float) y + 0.5f, tipX + 3.5f, (float) y + 0.5f);
    g.setColour (juce::Colours::white);
    g.fillPath (pointer);
    g.fillRoundedRectangle (juce::Rectangle<int> (x, y, width, labelHeight).toFloat(), 1.0f);
    g.setColour (juce::Colours::black);
    g.setFont (font);
    g.drawText (name, x + 5, y, width > 10 ? width - 10 : 0, labelHeight, juce::Justification::centred, true);
}

//==============================================================================
EnumDisplay::FrontSlider::FrontSlider (EnumDisplay& owner) : display (owner)
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setWantsKeyboardFocus (false);
    attachParameter (owner.getParameter (0));
}

void EnumDisplay::FrontSlider::mouseDown (const juce::MouseEvent& event)
{
    // Shift and right presses are not passed on, so they do not start a drag.
    if (isPlainLeftPress (event))
        juce::Slider::mouseDown (event);
}

void EnumDisplay::FrontSlider::mouseDrag (const juce::MouseEvent& event)
{
    if (isPlainLeftPress (event))
        juce::Slider::mouseDrag (event);
}

void EnumDisplay::FrontSlider::mouseUp (const juce::MouseEvent& event)
{
    if (isPlainLeftPress (event))
        juce::Slider::mouseUp (event);
}

void EnumDisplay::FrontSlider::parentHierarchyChanged()
{
    // Covers the whole display, which therefore gets no presses itself. parentSizeChanged reuses
    // this to keep the cover complete.
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
}

void EnumDisplay::FrontSlider::parentSizeChanged()
{
    parentHierarchyChanged();
}

void EnumDisplay::FrontSlider::startedDragging()
{
    // The gesture spans the whole drag, unlike setValue, which opens and closes one for each
    // change.
    beginParameterGesture();
}

void EnumDisplay::FrontSlider::stoppedDragging()
{
    endParameterGesture();
}

void EnumDisplay::FrontSlider::valueChanged()
{
    setParameterIntValue ((int) getValue());
    // A controller listener may delete the display, and this slider with it.
    display.notifyControllerChanged();
}

void EnumDisplay::FrontSlider::parameterValueChanged (Parameter& changed)
{
    // Silent, because a notification would run valueChanged and write the value back to the
    // parameter.
    setValue ((double) changed.getIntValue(), juce::dontSendNotification);
}

void EnumDisplay::FrontSlider::parameterAttached (Parameter& attached)
{
    // The upper end is kept from falling below the lower one, even for a parameter whose maximum
    // does, and the interval of 1 keeps the value whole.
    if (auto* integer = dynamic_cast<IntParameter*> (&attached))
        setRange ((double) integer->getMinimum(), (double) juce::jmax (integer->getMinimum(), integer->getMaximum()),
                  1.0);
}

//==============================================================================
EnumDisplay::EnumDisplay (const juce::String& name)
    : juce::Component (name),
      shadowText (TextDisplay::defaultShadowText()),
      font (EmbeddedFonts::defaultFont().withHeight (defaultFontHeight))
{
    setColour (backgroundColourId, juce::Colours::transparentBlack);
    setColour (textColourId, juce::Colours::white);
    setColour (shadowColourId, juce::Colours::transparentBlack);
}

EnumDisplay::EnumDisplay (const juce::ValueTree& element, Skin& skin) : EnumDisplay (element["name"].toString())
{
    setTopLeftPosition ((int) element["x"], (int) element["y"]);
    const auto hasStrip = loadImageStrip (element, skin) && getImageStrip().hasImage();

    if (element.hasProperty ("mode"))
    {
        const auto modeName = element["mode"].toString();
        mode = modeName == "CyclicButton" ? cyclicButton : modeName == "VerticalSlider" ? verticalSlider : comboBox;
    }

    // Attached this early because the size, the text tiles and the front slider below read the
    // parameter.
    if (skin.getParameterManager() != nullptr)
        attachFromSkinAttribute (element, *skin.getParameterManager());

    readContainer (element, *this);

    if (element.hasProperty ("shadow"))
        shadowText = element["shadow"].toString();

    if (element.hasProperty ("justification"))
        justification = GuiDescriptionText::parseJustification (element["justification"].toString());

    if (const auto fontElement = element.getChildWithName ("font"); fontElement.isValid())
    {
        font = skin.getTypeface (fontElement.getProperty ("name", "Tahoma").toString());
        // A font element without a height gives 13, whereas no font element at all leaves the
        // default of 15.
        font.setHeight ((float) (double) fontElement.getProperty ("height", skinFontHeight));

        if (fontElement.hasProperty ("kerning"))
            font.setExtraKerningFactor ((float) (double) fontElement["kerning"]);
    }

    const std::pair<const char*, int> colours[] = { { "txtCol", textColourId },
                                                    { "bkgCol", backgroundColourId },
                                                    { "shdCol", shadowColourId } };

    for (const auto& [attribute, id] : colours)
        if (element.hasProperty (attribute))
            setColour (id, juce::Colour::fromString (element[attribute].toString()));

    if (! hasStrip && parameter != nullptr)
    {
        // Wide enough for the longest choice, so the size stays the same whatever is selected.
        // With a shadow text 40 wide and choices of 30 and 52.3, a transparent background gives
        // 53.
        auto width = shadowText.isNotEmpty() ? font.getStringWidthFloat (shadowText) : 0.0f;

        for (const auto& choice : parameter->getChoices())
            width = juce::jmax (width, font.getStringWidthFloat (choice));

        // On a background the text keeps its inset on both sides.
        if (! findColour (backgroundColourId).isTransparent())
            width += 2.0f * (float) DrawingHelpers::boxTextInset;

        setSize ((int) std::ceil (width), (int) std::ceil (font.getHeight()));
    }

    if (getWidth() < 1 || getHeight() < 1)
        setIcon (this, createIcon (PlaceholderIcons::enumeration), placeholderSize, placeholderSize);

    if (mode == comboBox)
    {
        // An absent hideValues reads as false and so shows the values; an absent tilesInRow reads
        // as 0, which puts all tiles in one row.
        showValues = ! (bool) element["hideValues"];
        tilesInRow = (int) element["tilesInRow"];

        if (element.hasProperty ("pickerImg"))
            pickerStrip = ImageStrip (skin, element, "pickerImg");
        else if (! hasStrip)
            makeTextPickerStrip();
    }

    if (mode == verticalSlider)
    {
        frontSlider = std::make_unique<FrontSlider> (*this);
        addAndMakeVisible (*frontSlider);
    }
}

EnumDisplay::~EnumDisplay()
{
    closePicker();
}

void EnumDisplay::makeTextPickerStrip()
{
    const auto choices = getNumChoices();

    // A choice count above 0 also proves that the parameter is set, which the loop below relies
    // on.
    if (choices <= 0 || getWidth() < 1 || getHeight() < 1)
        return;

    // One frame per choice, stacked downwards: three choices on a display of 80 by 16 give 80 by
    // 48, with index 2 drawn from y 32.
    juce::Image image (juce::Image::ARGB, getWidth(), getHeight() * choices, true);
    juce::Graphics g (image);
    // Made opaque, so the default transparent black background becomes solid black.
    g.fillAll (findColour (backgroundColourId).withAlpha (1.0f));
    g.setFont (font);
    g.setColour (findColour (textColourId));

    for (int index = 0; index < choices; ++index)
        g.drawText (parameter->getChoices()[index], 0, index * getHeight(), getWidth(), getHeight(),
                    juce::Justification::centred, false);

    pickerStrip.setImage (image, choices);
}

const ImageStrip& EnumDisplay::getTileStrip() const
{
    return pickerStrip.hasImage() ? pickerStrip : getImageStrip();
}

int EnumDisplay::getNumChoices() const
{
    return parameter != nullptr ? parameter->getChoices().size() : 0;
}

bool EnumDisplay::isPlainLeftPress (const juce::MouseEvent& event)
{
    return ! event.mods.isShiftDown() && ! event.mods.isRightButtonDown();
}

void EnumDisplay::setValue (int choice, bool shouldClosePicker)
{
    beginParameterGesture();
    setParameterIntValue (choice);
    endParameterGesture();

    // closePicker works on members, so it may run only while the display still exists.
    const juce::Component::SafePointer<EnumDisplay> alive (this);
    notifyControllerChanged();

    if (alive != nullptr && shouldClosePicker)
        closePicker();
}

void EnumDisplay::closePicker()
{
    if (picker == nullptr)
        return;

    // The host is told while the picker still exists, since it is handed a reference to it.
    if (auto* host = findParentComponentOfClass<PopupHost>())
        host->forgetPopup (*picker);

    picker.reset();
}

void EnumDisplay::showPicker()
{
    // An open picker goes first, so the display has no more than one.
    closePicker();
    const auto& tiles = getTileStrip();

    // A strip or parameter without choices has nothing to pick from; the
    // picker's rows are counted by dividing by the frame count.
    if (! tiles.hasImage() || tiles.getFrameCount() <= 0 || (parameter != nullptr && getNumChoices() <= 0))
        return;

    picker = std::make_unique<Picker> (*this, tiles, tileBorder, tilesInRow, showValues);

    if (auto* host = findParentComponentOfClass<PopupHost>())
    {
        host->showPopupCentredOn (*picker, *this, *this);
        return;
    }

    // Without a host the picker sits on the top-level component, centred on
    // the display and kept inside.
    auto* top = getTopLevelComponent();

    if (top == this)
        return;

    const auto area = top->getLocalArea (this, getLocalBounds());
    top->addAndMakeVisible (*picker);
    picker->setCentrePosition (area.getCentre());
    // Centring comes first and the limits second: a picker reaching over an edge is shifted back,
    // and one larger than the top-level component is shrunk to it.
    picker->setBounds (picker->getBounds().constrainedWithin (top->getLocalBounds()));
}

void EnumDisplay::popupHidden (juce::Component& popup)
{
    // A popup other than the current picker is left alone. Unlike closePicker, this does not call
    // the host back.
    if (&popup == picker.get())
        picker.reset();
}

void EnumDisplay::mouseDown (const juce::MouseEvent& event)
{
    if (! isPlainLeftPress (event))
        return;

    // With 4 choices, value 3 steps to (3 + 1) % 4 = 0, so the button goes round.
    if (mode == cyclicButton)
    {
        // A parameter without choices has no next choice to step to.
        if (const auto choices = getNumChoices(); choices > 0)
            setValue ((parameter->getIntValue() + 1) % choices, false);

        return;
    }

    showPicker();
}

void EnumDisplay::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // Ignored while a button is held or a picker is open; turning the wheel up goes to the choice
    // before.
    if (event.mods.isAnyMouseButtonDown() || picker != nullptr || parameter == nullptr || wheel.deltaY == 0.0f)
        return;

    setValue (parameter->getIntValue() + (wheel.deltaY > 0.0f ? -1 : 1), false);
}

void EnumDisplay::paint (juce::Graphics& g)
{
    if (getImageStrip().hasImage())
    {
        paintFrame (g);
        return;
    }

    const auto background = findColour (backgroundColourId);

    if (! background.isTransparent())
        g.fillAll (background);

    g.setFont (font);
    const auto area =
        background.isTransparent() ? getLocalBounds() : getLocalBounds().reduced (DrawingHelpers::boxTextInset, 0);

    // The shadow goes first, in the same area and justification, so the value's text lies on top
    // of it.
    if (const auto shadow = findColour (shadowColourId); ! shadow.isTransparent())
    {
        g.setColour (shadow);
        g.drawText (shadowText, area, juce::Justification (justification), false);
    }

    if (parameter != nullptr)
    {
        g.setColour (findColour (textColourId));
        g.drawText (parameter->getDisplayText(), area, juce::Justification (justification), true);
    }
}

void EnumDisplay::imageStripChanged()
{
    if (getImageStrip().hasImage())
        setSize (getImageStrip().getFrameWidth(), getImageStrip().getFrameHeight());

    repaint();
}

bool EnumDisplay::acceptsParameter (Parameter* candidate)
{
    // A null candidate casts to null and is refused like a parameter of another type.
    return dynamic_cast<EnumParameter*> (candidate) != nullptr;
}

void EnumDisplay::parameterAttached (Parameter& attached)
{
    parameter = dynamic_cast<EnumParameter*> (&attached);
}

void EnumDisplay::parameterValueChanged (Parameter& changed)
{
    setFrameIndex (changed.getIntValue());
    repaint();
}

int EnumDisplay::getCurrentFrame()
{
    // The parameter's value is the frame; the base class answers only while no parameter is
    // attached.
    return parameter != nullptr ? parameter->getIntValue() : ImageStripComponent::getCurrentFrame();
}

bool EnumDisplay::setCurrentFrame (int frame)
{
    if (parameter == nullptr)
        return setFrameIndex (frame);

    parameter->setIntValue (frame, true);
    // Reports success whether or not the parameter's value changed.
    return true;
}

int EnumDisplay::getNumFrames()
{
    // With a parameter this counts choices, not the frames in the strip.
    return parameter != nullptr ? getNumChoices() : ImageStripComponent::getNumFrames();
}
