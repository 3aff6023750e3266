/*
 * Connects a widget to one parameter and passes the widget's events on to its listeners. A
 * connection is made by setParameter, often from the skin's links, and from then on
 * parameterChanged forwards changes to the subclass hook parameterValueChanged. In the other
 * direction, the notify methods and triggerAction go through callListeners. Neither the parameter
 * nor the listeners are owned.
 */
#include "gui/widgets/GUIController.h"

#include "framework/parameters/ParameterManager.h"
#include "gui/skin/Skin.h"

GUIController::~GUIController()
{
    // The parameter holds a plain pointer to this controller, so it must be told to drop it; it
    // therefore has to outlive the controller.
    if (parameter != nullptr)
        parameter->removeAsyncListener (this);
}

void GUIController::parameterChanged (Parameter* changed)
{
    // Changes arriving under the guard are dropped, not queued; refreshFromParameter shows the
    // value regardless of the guard.
    if (! writingGuard && changed != nullptr)
        parameterValueChanged (*changed);
}

Parameter* GUIController::getParameterAt (const juce::MouseEvent&, juce::Component**)
{
    return parameter;
}

void GUIController::setAction (const juce::String&, int)
{
}

void GUIController::parameterValueChanged (Parameter&)
{
}

void GUIController::readFromXml (const juce::XmlElement& element, Skin& skin)
{
    paramReset = element.getBoolAttribute ("paramReset", true);

    const auto* links = element.getChildByName ("links");

    if (links == nullptr || skin.getParameterManager() == nullptr)
        return;

    for (const auto* link : links->getChildWithTagNameIterator ("link"))
    {
        if (link->getStringAttribute ("as") != "connectedTo")
            continue;

        // A name the manager does not know leaves the present connection in place.
        if (auto* named = skin.getParameterManager()->getParameterByName (link->getStringAttribute ("param")))
            setParameter (named);
    }
}

void GUIController::setParameter (Parameter* newParameter)
{
    // Null is ignored, so this cannot disconnect. The same parameter again is ignored too, which
    // avoids a second registration and a needless refresh.
    if (newParameter == nullptr || newParameter == parameter)
        return;

    if (parameter != nullptr)
        parameter->removeAsyncListener (this);

    parameter = newParameter;
    parameter->addAsyncListener (this);
    parameterValueChanged (*parameter);
}

void GUIController::refreshFromParameter()
{
    if (parameter != nullptr)
        parameterValueChanged (*parameter);
}

void GUIController::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void GUIController::removeListener (Listener* listener)
{
    listeners.removeFirstMatchingValue (listener);
}

template<typename Call>
void GUIController::callListeners (Call call)
{
    for (int index = listeners.size(); --index >= 0;)
    {
        // A listener may remove itself or others during its call, so the index is pulled back into
        // the list: if the call at index 2 leaves one listener, the next index 1 becomes 0, and an
        // emptied list gives -1 and ends the loop.
        index = juce::jmin (index, listeners.size() - 1);

        if (index < 0)
            break;

        call (*listeners.getUnchecked (index));
    }
}

void GUIController::triggerAction (int actionId)
{
    callListeners ([this, actionId] (Listener& listener) { listener.controllerActionTriggered (this, actionId); });
}

void GUIController::notifyGestureStarted()
{
    callListeners ([this] (Listener& listener) { listener.controllerGestureStarted (this); });
}

void GUIController::notifyGestureEnded()
{
    callListeners ([this] (Listener& listener) { listener.controllerGestureEnded (this); });
}

void GUIController::notifyValueChanged()
{
    callListeners ([this] (Listener& listener) { listener.controllerValueChanged (this); });
}
