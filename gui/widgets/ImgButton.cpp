/*
 * Joins a JUCE button to a boolean parameter and picks the strip frame from the button's state.
 * Presses go through the base class; a toggle button then writes the parameter in clicked, a
 * momentary one through writeHeldState on press and release. Changes of the parameter come in
 * through parameterValueChanged, and state changes from either side lead to updateFrame.
 */
#include "gui/widgets/ImgButton.h"

#include "gui/skin/PlaceholderIcons.h"
#include "gui/skin/Skin.h"
#include "gui/widgets/WidgetMouse.h"

ImgButton::ImgButton (const juce::ValueTree& element, Skin& skin) : juce::Button (element["name"].toString())
{
    setWantsKeyboardFocus (false);
    setClickingTogglesState ((bool) element["toggle"]);
    setTriggeredOnMouseDown ((bool) element["clickOnPress"]);
    setTopLeftPosition ((int) element["x"], (int) element["y"]);

    if (! loadImageStrip (element, skin))
        setIcon (this, WidgetIcon::createIcon (PlaceholderIcons::button), 60, 60);

    if (skin.getParameterManager() != nullptr)
        attachFromSkinAttribute (element, *skin.getParameterManager());

    readContainer (element, *this);
    updateFrame();
}

ImgButton::~ImgButton() = default;

bool ImgButton::setFrameState (int state)
{
    if (state == frameState)
        return false;

    frameState = state;
    updateFrame();
    return true;
}

// A toggle with four frames that is on and pressed shows 2 x 1 + 1 = 3; a momentary button with
// base frame 2 shows 3 while pressed. setFrameIndex limits a result past the end of the strip.
void ImgButton::updateFrame()
{
    const auto frames = getNumFrames();
    auto frame = 0;

    if (! isEnabled())
        frame = 0;
    else if (getClickingTogglesState())
        frame = frames > 2 ? 2 * (int) getToggleState() + (int) isDown() : (int) getToggleState();
    else
        frame = frameState + (int) isDown();

    setFrameIndex (frame);
}

void ImgButton::imageStripChanged()
{
    if (getImageStrip().hasImage())
        setSize (getImageStrip().getFrameWidth(), getImageStrip().getFrameHeight());

    repaint();
}

void ImgButton::frameChanged()
{
    repaint();
}

bool ImgButton::acceptsParameter (Parameter* parameter)
{
    return dynamic_cast<BoolParameter*> (parameter) != nullptr;
}

void ImgButton::parameterValueChanged (Parameter& parameter)
{
    const auto on = parameter.getBoolValue();

    // dontSendNotification keeps clicked from running and writing the value back. During a press
    // the mouse owns the momentary state, so the parameter does not change it.
    if (getClickingTogglesState())
        setToggleState (on, juce::dontSendNotification);
    else if (! pressInProgress)
        setState (on ? buttonDown : buttonNormal);

    updateFrame();
}

void ImgButton::writeHeldState (bool held)
{
    // Compared with the last value written, so a release without a counted press writes nothing.
    if (held == lastDownState)
        return;

    lastDownState = held;
    setParameterBoolValue (held);
    notifyControllerChanged();
}

void ImgButton::mouseDown (const juce::MouseEvent& event)
{
    if (WidgetMouse::isEditorGesture (event))
        return;

    // Opened before the base class call, because with "clickOnPress" the click, and so the write
    // in clicked, happens inside that call.
    beginParameterGesture();
    pressInProgress = true;
    juce::Button::mouseDown (event);

    if (! getClickingTogglesState() && isDown())
        writeHeldState (true);
}

void ImgButton::mouseDrag (const juce::MouseEvent& event)
{
    if (! WidgetMouse::isEditorGesture (event))
        juce::Button::mouseDrag (event);
}

void ImgButton::mouseUp (const juce::MouseEvent& event)
{
    if (WidgetMouse::isEditorGesture (event))
        return;

    // The base class may run clicked in here, so the gesture ends only after this call and after
    // the release has been written.
    juce::Button::mouseUp (event);
    pressInProgress = false;

    if (! getClickingTogglesState())
        writeHeldState (false);

    endParameterGesture();
    updateFrame();
}

void ImgButton::mouseEnter (const juce::MouseEvent& event)
{
    juce::Button::mouseEnter (event);
    updateFrame();
}

void ImgButton::mouseExit (const juce::MouseEvent& event)
{
    juce::Button::mouseExit (event);
    updateFrame();
}

void ImgButton::enablementChanged()
{
    juce::Button::enablementChanged();
    updateFrame();
}

void ImgButton::clicked (const juce::ModifierKeys&)
{
    if (getClickingTogglesState())
    {
        // JUCE has already flipped the toggle when clicked runs, so this is the new state.
        setParameterBoolValue (getToggleState());
        notifyControllerChanged();
    }

    updateFrame();
}

void ImgButton::buttonStateChanged()
{
    updateFrame();
}

void ImgButton::paintButton (juce::Graphics& g, bool, bool)
{
    paintFrame (g);
}
