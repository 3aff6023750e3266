#pragma once

#include "framework/parameters/Parameter.h"
#include "gui/widgets/BlinkingComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Skin;

/** The base of the skin's graphic controllers: widgets that the widget
    factory builds from their name and then lets read their own element.
    A controller is connected to at most one parameter, follows its value on
    the message thread (it joins the parameter's asynchronous listeners) and
    tells its listeners of gestures, user edits and actions, last added
    first. Message thread only. */
class GUIController : public Parameter::Listener, public BlinkingComponent
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** Nothing sends this one; kept for listeners written against it. */
        virtual void controllerChanged (GUIController*) {}
        virtual void controllerGestureStarted (GUIController*) {}
        virtual void controllerGestureEnded (GUIController*) {}
        virtual void controllerValueChanged (GUIController*) {}
        virtual void controllerActionTriggered (GUIController*, int /*actionId*/) {}
    };

    GUIController() = default;
    ~GUIController() override;

    void parameterChanged (Parameter* parameter) override;
    /** The parameter a mouse event addresses: the connected one by default. */
    virtual Parameter* getParameterAt (const juce::MouseEvent& event, juce::Component** target = nullptr);
    /** Binds a named action to an id; nothing by default. */
    virtual void setAction (const juce::String& actionName, int actionId);
    /** Shows the parameter's value; nothing by default. */
    virtual void parameterValueChanged (Parameter& parameter);
    /** Reads "paramReset" and the "links" child (a "link" whose "as" is
        exactly "connectedTo" connects the parameter its "param" names; the
        last such link wins). Subclasses call it first. */
    virtual void readFromXml (const juce::XmlElement& element, Skin& skin);

    /** Connects the parameter (not null): leaves the old one, joins the new
        one's asynchronous listeners and shows its value. */
    void setParameter (Parameter* parameter);
    Parameter* getParameter() const noexcept { return parameter; }

    /** Shows the connected parameter's value; nothing without one. */
    void refreshFromParameter();

    /** Ignores null and duplicates. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    void triggerAction (int actionId);
    void notifyGestureStarted();
    void notifyGestureEnded();
    void notifyValueChanged();

    /** Whether the editor's reset gesture may reset the parameter. */
    bool paramReset = true;

protected:
    /** While set, changes of the connected parameter are not shown (a
        controller writing its own value sets it). */
    bool writingGuard = false;

private:
    template<typename Call>
    void callListeners (Call call);

    juce::Array<Listener*> listeners;
    Parameter* parameter = nullptr;
};
