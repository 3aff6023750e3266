/*
 * Maps a parameter's normalised value to one of N states and shows the strip frame for it.
 * Parameter changes, button presses and blink changes all lead to updateFrame, which derives the
 * frame from style, state, press and blink phase; setCurrentFrame then repaints if the frame
 * differs. Clicks take a separate path: clicked picks an action id and sends it to the controller
 * listeners, so the state moves only when the parameter does.
 */
#include "gui/widgets/GFXMultiStateButton.h"

#include "gui/skin/GuiElementTypes.h"
#include "gui/skin/Skin.h"

#include <cmath>

GFXMultiStateButton::GFXMultiStateButton (const juce::String& name) : juce::Button (name)
{
    // The button keeps no toggle state of its own; what it shows comes from the parameter.
    setClickingTogglesState (false);
    setWantsKeyboardFocus (false);
}

GFXMultiStateButton::~GFXMultiStateButton() = default;

void GFXMultiStateButton::readFromXml (const juce::XmlElement& element, Skin& skin)
{
    GUIController::readFromXml (element, skin);
    readSizeAndPosition (element);

    if (element.getTagName() == GuiElementTypes::multiStateButton.toString())
    {
        if (element.hasAttribute ("style"))
        {
            const auto styleText = element.getStringAttribute ("style");

            if (styleText == "2D" || styleText == "3D")
                style = styleText == "3D" ? style3D : style2D;
        }

        // Fewer than two states are refused, because the state and circle formulas use numStates -
        // 1 as factor and divisor.
        if (const auto states = element.getIntAttribute ("states", numStates); states >= 2)
            numStates = states;

        updateFrame();

        if (const auto* graphics = element.getChildByName ("gfx"))
        {
            const auto image = skin.getImage (graphics->getStringAttribute ("resource"));

            // Style and state count must be read before this point, as they fix how the strip is
            // cut: four states make 4 frames in 2D and 8 in 3D.
            if (image.isValid())
                setImage (image, style == style3D ? 2 * numStates : numStates);
        }

        const auto clickEvent = element.getStringAttribute ("clickEvent");

        // Any other text, or a missing attribute, leaves the trigger mode as it was.
        if (clickEvent == "onRelease" || clickEvent == "onPress")
            setTriggeredOnMouseDown (clickEvent == "onPress");

        setRadioGroupId (element.getIntAttribute ("radioGroupId"), juce::sendNotification);
    }

    repaint();
}

void GFXMultiStateButton::setAction (const juce::String& actionName, int actionId)
{
    if (actionName == "onClick")
        clickAction = actionId;
    else if (actionName == "onClickWithCtrl")
        ctrlClickAction = actionId;
    else if (actionName == "onClickWithShift")
        shiftClickAction = actionId;
    else if (actionName == "onRightClick")
        rightClickAction = actionId;
}

void GFXMultiStateButton::parameterValueChanged (Parameter& changed)
{
    const auto normalised = juce::jlimit (0.0f, 1.0f, changed.getNormalisedValue());
    // Rounds to the nearest state: with three states, 0.5 gives floor(0.5 x 2 + 0.5) = 1 and 0.8
    // gives floor(2.1) = 2.
    const auto newState = (int) std::floor (normalised * (float) (numStates - 1) + 0.5f);

    if (newState == state)
        return;

    state = newState;
    updateFrame();
}

// Returns whether the frame changed; an equal frame costs no repaint.
bool GFXMultiStateButton::setCurrentFrame (int frame)
{
    if (frame == shownFrame)
        return false;

    shownFrame = frame;
    repaint();
    return true;
}

void GFXMultiStateButton::blinkStateChanged()
{
    updateFrame();
}

void GFXMultiStateButton::imageStripChanged()
{
    BaseGFXController::imageStripChanged();
    repaint();
}

void GFXMultiStateButton::sizeChanged()
{
    setSize (getSkinSize().x, getSkinSize().y);
}

void GFXMultiStateButton::positionChanged()
{
    setTopLeftPosition (getSkinPosition());
}

void GFXMultiStateButton::updateFrame()
{
    const auto pressed = (int) isDown();
    const auto dark = isBlinking() && isBlinkPhaseDark();
    int frame;

    // In 3D the frames come in pairs, released then pressed: state 2 held down is frame 2 x 2 + 1
    // = 5. The dark phase uses the first pair, so a press still shows while blinking.
    if (dark)
        frame = style == style3D ? pressed : 0;
    else
        frame = style == style3D ? 2 * state + pressed : state;

    setCurrentFrame (frame);
}

float GFXMultiStateButton::getCircleDiameter() const
{
    // Runs from 2 for the first state to 12 for the last, which fits the 16-pixel box; the middle
    // one of three states gives 7.
    return (float) state / (float) (numStates - 1) * 10.0f + 2.0f;
}

void GFXMultiStateButton::clicked (const juce::ModifierKeys& modifiers)
{
    // Shift and right-button clicks belong to the editor, even when the skin
    // bound actions for them.
    if (modifiers.isShiftDown() || modifiers.isRightButtonDown())
        return;

    // A command click with no action bound to it falls back to the plain click action; -1 means
    // unbound.
    if (modifiers.isCommandDown() && ctrlClickAction != -1)
        triggerAction (ctrlClickAction);
    else if (clickAction != -1)
        triggerAction (clickAction);
}

void GFXMultiStateButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    if (getImageStrip().hasImage())
    {
        drawFrame (g, shownFrame);
        return;
    }

    // Centres the box in the skin size: a width of 40 puts it at x = 12, while a width below 16
    // pins it to 0.
    const auto x0 = juce::jmax ((getSkinSize().x - 16) / 2, 0);
    const auto y0 = juce::jmax ((getSkinSize().y - 16) / 2, 0);
    g.setColour (juce::Colour::greyLevel (highlighted && down ? 0.4f : 0.9f));
    g.fillRect (x0, y0, 16, 16);
    g.setColour (juce::Colours::black);
    g.drawRect (x0, y0, 16, 16);
    const auto diameter = getCircleDiameter();
    g.fillEllipse ((float) x0 + 8.0f - diameter / 2.0f, (float) y0 + 8.0f - diameter / 2.0f, diameter, diameter);
}

void GFXMultiStateButton::buttonStateChanged()
{
    updateFrame();
}
