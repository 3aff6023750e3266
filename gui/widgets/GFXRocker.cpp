/*
 * Handles a two-way button that sends an action on the press itself and has no parameter logic of
 * its own. mouseDown picks the half, stores it in state and triggers the matching action;
 * mouseDrag then tracks whether the pointer has left, and mouseUp goes back to rest. Painting
 * reads state and draggedOff together through getShownFrame, for the strip and the drawn fallback
 * alike.
 */
#include "gui/widgets/GFXRocker.h"

#include "gui/skin/GuiElementTypes.h"
#include "gui/widgets/WidgetMouse.h"

GFXRocker::GFXRocker (const juce::String& name) : juce::Component (name)
{
}

GFXRocker::~GFXRocker() = default;

void GFXRocker::readFromXml (const juce::XmlElement& element, Skin& skin)
{
    BaseGFXController::readFromXml (element, skin);

    if (element.getTagName().equalsIgnoreCase (GuiElementTypes::rocker.toString()))
    {
        const auto type = element.getStringAttribute ("type", "vertical");

        // An unknown type keeps the current orientation, while a missing one counts as vertical.
        if (type == "vertical")
            orientation = vertical;
        else if (type == "horizontal")
            orientation = horizontal;
    }

    setBounds (getSkinPosition().x, getSkinPosition().y, getSkinSize().x, getSkinSize().y);
    repaint();
}

void GFXRocker::setAction (const juce::String& actionName, int actionId)
{
    if (actionName == "onLessClick")
        lessAction = actionId;
    else if (actionName == "onMoreClick")
        moreAction = actionId;
    else if (actionName == "onLessClickWithCtrl")
        lessCommandAction = actionId;
    else if (actionName == "onMoreClickWithCtrl")
        moreCommandAction = actionId;
}

void GFXRocker::mouseDown (const juce::MouseEvent& event)
{
    if (WidgetMouse::isEditorGesture (event))
        return;

    draggedOff = false;
    const auto position = event.getPosition();
    // Since y grows downwards, the lower half is the larger y. The middle belongs to "less" both
    // ways: at a height of 40, y = 20 is "less" and y = 19 is "more".
    const auto less = orientation == horizontal ? position.x <= getWidth() / 2 : position.y >= getHeight() / 2;
    state = less ? lessPressed : morePressed;
    const auto command = event.mods.isCommandDown();
    const auto action = less ? (command ? lessCommandAction : lessAction) : (command ? moreCommandAction : moreAction);

    // An unbound half (-1) sends nothing but is still drawn pressed. The state is already set
    // here, so a listener that asks for it sees the pressed half.
    if (action != -1)
        triggerAction (action);

    repaint();
}

void GFXRocker::mouseDrag (const juce::MouseEvent& event)
{
    // A drag whose press was left to the editor finds the rocker at rest and must not mark it as
    // dragged off.
    if (WidgetMouse::isEditorGesture (event) || state == atRest)
        return;

    // Against the rocker's own area: the pressed half shows while the
    // pointer stays on the rocker.
    const auto off = ! getLocalBounds().contains (event.getPosition());

    // Repaints only when the pointer crosses the edge, not on every move. The action is not sent
    // again when it comes back.
    if (off != draggedOff)
    {
        draggedOff = off;
        repaint();
    }
}

void GFXRocker::mouseUp (const juce::MouseEvent& event)
{
    if (WidgetMouse::isEditorGesture (event))
        return;

    draggedOff = false;
    state = atRest;
    repaint();
}

void GFXRocker::paint (juce::Graphics& g)
{
    if (getImageStrip().hasImage())
    {
        drawFrame (g, getShownFrame());
        return;
    }

    const auto width = getWidth(), height = getHeight();
    // At rest, or with the pointer dragged off, neither half matches the shown frame, so both get
    // the lighter grey.
    const auto shade = [this] (int pressedState)
    { return juce::Colour::greyLevel (getShownFrame() == pressedState ? 0.5f : 0.7f); };

    g.fillAll (juce::Colour::greyLevel (0.9f));

    if (orientation == horizontal)
    {
        g.setColour (shade (lessPressed));
        // The halves leave a gap between them: at a width of 40 they cover 0..18 and 21..39, and
        // the background shows through at 19 and 20.
        g.fillRect (0, 0, width / 2 - 1, height);
        g.setColour (shade (morePressed));
        g.fillRect (width / 2 + 1, 0, width / 2 - 1, height);
    }
    else
    {
        g.setColour (shade (morePressed));
        g.fillRect (0, 0, width, height / 2 - 1);
        g.setColour (shade (lessPressed));
        g.fillRect (0, height / 2 + 1, width, height / 2 - 1);
    }

    g.setColour (juce::Colours::black);
    g.drawRect (0, 0, width, height);
}
