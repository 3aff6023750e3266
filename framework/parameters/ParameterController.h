#pragma once

#include "framework/parameters/Parameter.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

class ParameterManager;

// The mixin that binds a widget to one or more parameters. A widget derives
// from it next to its component, attaches parameters (position 0 is its main
// one), shows their values through parameterValueChanged(), writes user edits
// back with notification, brackets drags with gestures and then calls
// notifyControllerChanged() so that its listeners (the editor) hear of the
// edit. It holds no widget logic; widgets override the hooks.
//
// Skin binding forms, read from the widget's skin tree:
//   property "param"                        one parameter name;
//   tree of type "parameters" with children
//   of type "param", each with a "name"     several names, in child order.
// Tree types compare ignoring letter case, like the framework's tag tests.
//
// Threads: message thread only (or under the message-manager lock). Value
// changes arrive through the parameters' asynchronous listener lists, so a
// change from any thread reaches the widget on the message thread.
//
// Lifetime: the list of attached parameters only grows; the destructor
// detaches from all of them. Parameters and listeners are not owned;
// parameters must outlive the controller, listeners must remove themselves
// before they die.
class ParameterController : public Parameter::Listener
{
public:
    // Hears that the user changed something through a controller.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void parameterControllerChanged (ParameterController* controller) = 0;
    };

    ParameterController() = default;
    // Leaves the asynchronous listener list of every attached parameter.
    ~ParameterController() override;

    // Parameter::Listener: forwards a change of an attached parameter to
    // parameterValueChanged(). The gesture hooks keep their empty defaults.
    void parameterChanged (Parameter* parameter) override;

    //==============================================================================
    // Hooks for the widgets.

    // Whether the widget takes this parameter (for a kind); default true.
    // Never called with null.
    virtual bool acceptsParameter (Parameter* parameter);
    // The parameter's value changed, or it was just attached; default empty.
    virtual void parameterValueChanged (Parameter& parameter);
    // The parameter was appended to the list; default empty.
    virtual void parameterAttached (Parameter& parameter);
    // An attach was refused: null, not accepted, or already attached. Sees the
    // refused pointer, which may be null. Default empty.
    virtual void parameterRejected (Parameter* parameter);

    //==============================================================================
    // Attaching.

    // Refuses (parameterRejected, false) a null, unaccepted or already
    // attached parameter. Otherwise appends it, calls parameterAttached and
    // parameterValueChanged (so the widget shows the value at once), listens
    // to it asynchronously and returns true.
    bool attachParameter (Parameter* parameter);
    // The same call for outside users.
    bool addParameter (Parameter* parameter) { return attachParameter (parameter); }

    // Attaches the parameter named by the tree's "param" property (an unknown
    // name attaches null, which is rejected) and returns the attach result;
    // false when the property is absent.
    bool attachFromSkinAttribute (const juce::ValueTree& skinTree, const ParameterManager& manager);
    // For a valid tree of type "parameters": attaches, in child order, the
    // parameter named by the "name" property of each child of type "param".
    void attachFromSkinChildren (const juce::ValueTree& tree, const ParameterManager& manager);

    // Null outside 0..count-1.
    Parameter* getParameter (int position) const;
    int getNumAttachedParameters() const noexcept { return attachedParameters.size(); }
    // False for null.
    bool isAttached (const Parameter* parameter) const;

    //==============================================================================
    // Writes and gestures from the widget, each with notification. They act
    // on the given parameter when it is attached, on the first attached one
    // when it is null or not attached, and do nothing without parameters.

    void setParameterValue (Parameter* parameter, float value);
    void setParameterIntValue (int value, Parameter* parameter = nullptr);
    void setParameterBoolValue (bool value, Parameter* parameter = nullptr);
    void beginParameterGesture (Parameter* parameter = nullptr);
    void endParameterGesture (Parameter* parameter = nullptr);

    //==============================================================================
    // Controller listeners: null and duplicates are ignored.
    void addControllerListener (Listener* listener);
    void removeControllerListener (Listener* listener);

    // Tells every listener, from the last added to the first, that the user
    // changed something; widgets call it after writing a user edit. A
    // listener may delete the widget: the walk then stops at once.
    void notifyControllerChanged();

    // Whether the editor's reset-to-preset action may apply to this widget
    // without being forced; widgets that must keep their value set it false.
    bool allowsRevert = true;

private:
    Parameter* chooseParameter (Parameter* parameter) const;

    juce::Array<Parameter*> attachedParameters;
    juce::Array<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE (ParameterController)
    JUCE_DECLARE_WEAK_REFERENCEABLE (ParameterController)
};
