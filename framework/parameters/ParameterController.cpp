/*
 * Keeps a widget and its attached parameters in step in both directions. attachParameter() is the
 * one way into the list and ends by registering for asynchronous changes, which then come in
 * through parameterChanged() and go on to the parameterValueChanged() hook. Edits leave through
 * the setters and gesture calls, which let chooseParameter() pick the target. Those calls do not
 * tell the controller listeners; notifyControllerChanged() is a separate step after the write.
 */
#include "framework/parameters/ParameterController.h"

#include "framework/parameters/ParameterManager.h"
#include "framework/threads/ThreadRole.h"

namespace
{
// Same text as parameterType but matched differently: property names must match letter for letter,
// while tree types go through hasTypeIgnoringCase().
const char* const parameterProperty = "param";
const char* const parametersType = "parameters";
const char* const parameterType = "param";
const char* const nameProperty = "name";

bool hasTypeIgnoringCase (const juce::ValueTree& tree, const char* type)
{
    return tree.isValid() && tree.getType().toString().equalsIgnoreCase (type);
}
} // namespace

ParameterController::~ParameterController()
{
    ThreadRole::assertMessageThread();

    for (auto* parameter : attachedParameters)
        parameter->removeAsyncListener (this);
}

void ParameterController::parameterChanged (Parameter* parameter)
{
    if (parameter != nullptr)
        parameterValueChanged (*parameter);
}

bool ParameterController::acceptsParameter (Parameter*)
{
    return true;
}

void ParameterController::parameterValueChanged (Parameter&)
{
}

void ParameterController::parameterAttached (Parameter&)
{
}

void ParameterController::parameterRejected (Parameter*)
{
}

//==============================================================================
bool ParameterController::attachParameter (Parameter* parameter)
{
    ThreadRole::assertMessageThread();

    // Null ends the test early, and a duplicate is still put to acceptsParameter() before
    // isAttached() refuses it.
    if (parameter == nullptr || ! acceptsParameter (parameter) || isAttached (parameter))
    {
        parameterRejected (parameter);
        return false;
    }

    // Appending comes before the hooks so that getParameter() and isAttached() already report the
    // parameter when a widget asks from inside them.
    attachedParameters.add (parameter);
    parameterAttached (*parameter);
    parameterValueChanged (*parameter);
    parameter->addAsyncListener (this);
    return true;
}

bool ParameterController::attachFromSkinAttribute (const juce::ValueTree& skinTree, const ParameterManager& manager)
{
    if (! skinTree.hasProperty (parameterProperty))
        return false;

    // A missing property has returned by now without a call to parameterRejected(), unlike a name
    // for which the manager gives null.
    return attachParameter (manager.getParameterByName (skinTree[parameterProperty].toString()));
}

void ParameterController::attachFromSkinChildren (const juce::ValueTree& tree, const ParameterManager& manager)
{
    if (! hasTypeIgnoringCase (tree, parametersType))
        return;

    // The attach result is dropped, so a refused child does not stop the ones after it.
    for (const auto& child : tree)
        if (hasTypeIgnoringCase (child, parameterType))
            attachParameter (manager.getParameterByName (child[nameProperty].toString()));
}

Parameter* ParameterController::getParameter (int position) const
{
    return attachedParameters[position];
}

bool ParameterController::isAttached (const Parameter* parameter) const
{
    return parameter != nullptr && attachedParameters.contains (const_cast<Parameter*> (parameter));
}

//==============================================================================
Parameter* ParameterController::chooseParameter (Parameter* parameter) const
{
    // With A and B attached, B gives B, while null or an unattached C gives A. With nothing
    // attached the result is null and the callers skip their write.
    if (isAttached (parameter))
        return parameter;

    return attachedParameters.isEmpty() ? nullptr : attachedParameters.getFirst();
}

void ParameterController::setParameterValue (Parameter* parameter, float value)
{
    ThreadRole::assertMessageThread();

    if (auto* chosen = chooseParameter (parameter))
        chosen->setValue (value, true);
}

void ParameterController::setParameterIntValue (int value, Parameter* parameter)
{
    ThreadRole::assertMessageThread();

    if (auto* chosen = chooseParameter (parameter))
        chosen->setIntValue (value, true);
}

void ParameterController::setParameterBoolValue (bool value, Parameter* parameter)
{
    ThreadRole::assertMessageThread();

    if (auto* chosen = chooseParameter (parameter))
        chosen->setBoolValue (value, true);
}

void ParameterController::beginParameterGesture (Parameter* parameter)
{
    ThreadRole::assertMessageThread();

    if (auto* chosen = chooseParameter (parameter))
        chosen->beginGesture();
}

void ParameterController::endParameterGesture (Parameter* parameter)
{
    ThreadRole::assertMessageThread();

    // The target is chosen again here, not remembered from the start of the gesture, so both calls
    // need the same argument to reach the same parameter.
    if (auto* chosen = chooseParameter (parameter))
        chosen->endGesture();
}

//==============================================================================
void ParameterController::addControllerListener (Listener* listener)
{
    ThreadRole::assertMessageThread();

    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void ParameterController::removeControllerListener (Listener* listener)
{
    ThreadRole::assertMessageThread();
    // Taking out one match is enough because addControllerListener() keeps at most one entry for a
    // listener.
    listeners.removeFirstMatchingValue (listener);
}

void ParameterController::notifyControllerChanged()
{
    ThreadRole::assertMessageThread();

    // A listener may remove itself or others while being told; re-reading the
    // size after each call keeps the walk inside the list without repeating
    // anyone who remains.
    const juce::WeakReference<ParameterController> alive (this);

    for (auto position = listeners.size() - 1; position >= 0;)
    {
        listeners.getUnchecked (position)->parameterControllerChanged (this);

        // Deleting the controller clears the weak reference. This test must come before the list
        // is read again, since the list dies with the controller.
        if (alive == nullptr)
            return;

        position = juce::jmin (position, listeners.size()) - 1;
    }
}
