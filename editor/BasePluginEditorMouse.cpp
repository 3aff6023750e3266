#include "editor/BasePluginEditor.h"
#include "editor/ParameterTooltip.h"
#include "framework/parameters/ParameterManager.h"
#include "framework/plugin/BasePlugin.h"
#include "gui/widgets/ImgAnim.h"
#include "gui/widgets/ImgButton.h"
#include "gui/widgets/ImgSwitch.h"
#include "gui/widgets/TextDisplay.h"

// The editor base's part in the mouse gestures on the skin's widgets. The
// editor listens to the whole tree, so a widget has had the event first:
// widgets leave presses with Shift or the right button alone.

void BasePluginEditor::mouseEnter (const juce::MouseEvent& event)
{
    if (settingsButton != nullptr && event.eventComponent == settingsButton)
        settingsButton->setFrameIndex (1);
}

void BasePluginEditor::mouseExit (const juce::MouseEvent& event)
{
    if (settingsButton != nullptr && event.eventComponent == settingsButton)
        settingsButton->setFrameIndex (0);
}

bool BasePluginEditor::isInTree (const juce::Component* component) const
{
    return root != nullptr && component != nullptr && (component == root.get() || root->isParentOf (component));
}

Parameter* BasePluginEditor::findWidgetParameter (const juce::MouseEvent& event, juce::Component*& target) const
{
    target = event.originalComponent;

    if (auto* controller = dynamic_cast<GUIController*> (event.originalComponent))
    {
        juce::Component* part = nullptr;
        auto* parameter = controller->getParameterAt (event, &part);

        if (part != nullptr)
            target = part;

        return parameter;
    }

    if (auto* bound = dynamic_cast<ParameterController*> (event.originalComponent))
        return bound->getParameter (0);

    return nullptr;
}

void BasePluginEditor::mouseDown (const juce::MouseEvent& event)
{
    auto* clicked = event.originalComponent;

    if (clicked != nullptr && clicked == settingsButton)
    {
        showSettingsMenu();
        return;
    }

    if (! isInTree (clicked))
        return;

    juce::Component* target = nullptr;

    if (event.mods.isLeftButtonDown())
    {
        if (event.mods.isShiftDown())
        {
            resetWidgetParameter (event, true);
            return;
        }

        if (auto* parameter = findWidgetParameter (event, target))
            if (dynamic_cast<FloatParameter*> (parameter) != nullptr || showsTooltipFor (parameter->getIndex()))
                showParameterTooltip (*parameter, *target);
    }
    else if (event.mods.isRightButtonDown())
    {
        auto* parameter = findWidgetParameter (event, target);

        // The popup of this parameter stays as it is: the same right click
        // closes it as a click outside it.
        if (parameter == nullptr || (parameterInfo != nullptr && parameterInfo->isAttached (parameter)))
            return;

        if (dynamic_cast<StringParameter*> (parameter) == nullptr && parameterManager->isMidiAssignable (*parameter))
            openParameterInfo (parameter, *target);
    }
}

void BasePluginEditor::mouseDoubleClick (const juce::MouseEvent& event)
{
    auto* clicked = event.originalComponent;

    // A switch, a button or a text display takes a double click as two
    // clicks of its own.
    if (! event.mods.isLeftButtonDown() || ! isInTree (clicked) || dynamic_cast<ImgSwitch*> (clicked) != nullptr
        || dynamic_cast<TextDisplay*> (clicked) != nullptr || dynamic_cast<ImgButton*> (clicked) != nullptr)
        return;

    resetWidgetParameter (event, false);
}

void BasePluginEditor::resetWidgetParameter (const juce::MouseEvent& event, bool force)
{
    Parameter* parameter = nullptr;

    if (auto* controller = dynamic_cast<GUIController*> (event.originalComponent))
    {
        if (force || controller->paramReset)
            parameter = controller->getParameterAt (event);
    }
    else if (auto* bound = dynamic_cast<ParameterController*> (event.originalComponent))
    {
        if (force || bound->allowsRevert)
            parameter = bound->getParameter (0);
    }

    if (parameter == nullptr)
        return;

    revertParameter (*parameter);
    parameterReset (*parameter);
}

void BasePluginEditor::revertParameter (Parameter& parameter)
{
    plugin.getContentTypes().revertParameter (parameter.getIndex());
}

void BasePluginEditor::showParameterTooltip (Parameter& parameter, juce::Component& target)
{
    popupTarget = &target;
    parameterTooltip.reset();
    parameterTooltip = std::make_unique<ParameterTooltip> (*this, &parameter, target);
    // The tooltip ends itself with the drag's gesture; nothing of it runs
    // after this.
    parameterTooltip->onFinished = [this] { parameterTooltip.reset(); };
}

void BasePluginEditor::releaseOldTree()
{
    parameterTooltip.reset();

    if (parameterInfo != nullptr)
    {
        remove (parameterInfo.get());
        parameterInfo.reset();
        plugin.getMidiControlMap().stopLearning (false);
    }

    popupTarget = nullptr;
    settingsButton = nullptr;
    presetNameDisplay = nullptr;
}
