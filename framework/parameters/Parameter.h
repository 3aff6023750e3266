#pragma once

#include "framework/parameters/ParameterDisplayText.h"
#include "framework/parameters/ParameterIdentity.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

class Parameter;

// Produces the display text of a parameter whose display format is 0, in
// place of getValueText() + unit. Called on whatever thread asks for the
// display text; implementations must be safe there.
class ParameterTextFormatter
{
public:
    virtual ~ParameterTextFormatter() = default;
    virtual juce::String getText (const Parameter& parameter) = 0;
};

// One entry of a preset: a parameter index and that parameter's value text
// (getValueText(), without unit). Plain data.
struct ParameterValue
{
    ParameterValue() = default;
    ParameterValue (int parameterIndex, const juce::String& valueText) : index (parameterIndex), text (valueText) {}

    int index = -1;
    juce::String text;
};

// One setting of the plug-in, addressed by its integer index and its unique
// name. The value lives in atomics so that the host, audio, MIDI and message
// threads may read and write it at any time; the numeric kinds never lock or
// allocate for that. Text conversions allocate.
//
// Setters take the new value and a `notify` flag. A setter that changes the
// stored value and is asked to notify calls notifyValueChanged(): the
// synchronous listeners run at once on the writer's thread (possibly the
// audio thread), the asynchronous ones later on the message thread, with any
// number of changes between two deliveries coalesced into one call. Only the
// message thread posts to JUCE's message queue for that delivery; any other
// writer (the audio thread above all, which must neither lock nor allocate)
// only raises the parameter's deferred flag, which the owning manager's
// message-thread timer collects (deliverDeferredNotifications).
//
// Constructors announce nothing: no listener can be registered yet, and an
// asynchronous update posted by an object still being built would reach it
// on the message thread while its constructors run on the host's thread.
//
// Unit, formatter, flags and format are set by the parameter manager right
// after construction and are not changed afterwards. Listeners are neither
// owned nor tracked: a listener removes itself before it dies.
class Parameter : public juce::AsyncUpdater
{
public:
    // Receives value changes and gesture brackets. The same interface serves
    // the synchronous list (writer's thread) and the asynchronous list
    // (message thread).
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void parameterChanged (Parameter* parameter) = 0;
        virtual void parameterGestureBegin (Parameter*) {}
        virtual void parameterGestureEnd (Parameter*) {}
    };

    Parameter (int index, const juce::String& name);
    ~Parameter() override;

    // A new object of the same concrete class under another index and name,
    // with the same range, choices, unit, formatter, flags, format and
    // current value; no listeners. The caller owns the result. Allocates: any
    // thread but the audio thread (the host's text conversions clone a
    // scratch copy on the host's own thread).
    virtual std::unique_ptr<Parameter> clone (int newIndex, const juce::String& newName) const = 0;

    // Value access; any thread. The numeric getters and setters of the
    // numeric kinds are lock-free; see the kinds for each conversion.
    virtual float getValue() const = 0;
    virtual float getNormalisedValue() const = 0;
    virtual int getIntValue() const = 0;
    virtual bool getBoolValue() const = 0;
    virtual juce::String getValueText() const = 0;
    virtual juce::var getVarValue() const = 0;

    virtual void setValue (float value, bool notify) = 0;
    virtual void setNormalisedValue (float normalised, bool notify) = 0;
    virtual void setIntValue (int value, bool notify) = 0;
    virtual void setBoolValue (bool value, bool notify) = 0;
    virtual void setValueFromText (const juce::String& text, bool notify) = 0;
    virtual void copyValueFrom (const Parameter& source, bool notify) = 0;

    const juce::String& getName() const noexcept { return name; }
    const juce::String& getUnit() const noexcept { return unit; }
    ParameterTextFormatter* getFormatter() const noexcept { return formatter; }
    int getIndex() const noexcept { return index; }
    /** Whether this is the product's named parameter (ParameterIdentity.h). */
    template<typename Id, typename = ParameterIdentity<Id>>
    bool is (Id id) const noexcept
    {
        return index == parameterIndexOf (id);
    }
    bool isAuto() const noexcept { return automatable; }
    bool isMeta() const noexcept { return meta; }
    bool affectsLatency() const noexcept { return affectLatency; }
    // The display format (see ParameterDisplayText.h).
    DisplayFormat getFormat() const noexcept { return format; }

    // Set once by the manager right after construction, before the parameter
    // is shared with other threads.
    void setUnit (const juce::String& newUnit) { unit = newUnit; }
    void setFormatter (ParameterTextFormatter* newFormatter) noexcept { formatter = newFormatter; }
    void setAuto (bool shouldBeAuto) noexcept { automatable = shouldBeAuto; }
    void setMeta (bool shouldBeMeta) noexcept { meta = shouldBeMeta; }
    void setAffectsLatency (bool shouldAffectLatency) noexcept { affectLatency = shouldAffectLatency; }
    void setFormat (DisplayFormat newFormat) noexcept { format = newFormat; }

    // Synchronous listeners: registered and removed while the plug-in is
    // built and torn down, never while values may change (the list has no
    // lock). Null and duplicates are ignored; removing drops the first match.
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    // Asynchronous listeners: message thread only.
    void addAsyncListener (Listener* listener);
    void removeAsyncListener (Listener* listener);

    // Announces a value change: the synchronous listeners now, last
    // registered first, then schedules the asynchronous pass (a post on the
    // message thread, the deferred flag elsewhere). Any thread; lock-free and
    // allocation-free away from the message thread.
    void notifyValueChanged();

    // Bracket a continuous user edit. Nested begins and an end without a
    // begin are ignored. Any thread, scheduled like notifyValueChanged().
    void beginGesture();
    void endGesture();
    bool isGestureActive() const noexcept { return gestureActive.load() != 0; }

    // True while a change or gesture announced away from the message thread
    // waits for deliverDeferredNotifications(). Any thread.
    bool hasDeferredNotifications() const noexcept { return deferredPending.load() != 0; }

    // Delivers what the deferred flag holds, as the posted pass would: the
    // pending change, gesture begin and gesture end, in this order, to the
    // asynchronous listeners. Nothing when the flag is down. Message thread.
    void deliverDeferredNotifications();

    // getValueText() followed by the unit. Allocates.
    juce::String getTextWithUnit() const;

    // The text shown to users and hosts, by the display format. Allocates.
    juce::String getDisplayText() const;

protected:
    // Index -1 and an empty name: an object about to receive a copy.
    Parameter();

    // Takes unit, formatter, flags and format from the source, the index and
    // name given; no listeners.
    Parameter (const Parameter& source, int newIndex, const juce::String& newName);

    // Message thread: delivers pending change, gesture begin and gesture end,
    // in this order, to the asynchronous listeners.
    void handleAsyncUpdate() override;

private:
    using ListenerCallback = void (Listener::*) (Parameter*);
    void callListeners (juce::Array<Listener*>& list, ListenerCallback callback);
    void scheduleAsyncPass();
    void deliverPendingNotifications();

    juce::String name;
    juce::String unit;
    ParameterTextFormatter* formatter = nullptr;
    int index = -1;
    bool automatable = false;
    bool meta = false;
    bool affectLatency = false;
    DisplayFormat format = DisplayFormat::none;
    juce::Array<Listener*> listeners;
    juce::Array<Listener*> asyncListeners;
    std::atomic<int> gestureActive { 0 };
    std::atomic<int> changePending { 0 };
    std::atomic<int> gestureBeginPending { 0 };
    std::atomic<int> gestureEndPending { 0 };
    std::atomic<int> deferredPending { 0 };

    JUCE_DECLARE_NON_COPYABLE (Parameter)
};

// A continuous value in [minimum, maximum] with its normalised position in
// [0, 1]. The mapping between the two goes through the virtual hooks, so a
// curved subclass replaces normalisedToValue, valueToNormalised and
// isInverted (and clone). Value and position are two atomics written one
// after the other without a lock: a reader may briefly see a new value with
// the old position.
class FloatParameter : public Parameter
{
public:
    // The bounds may come in either order; the value is clamped into them
    // and its position computed with the linear mapping.
    FloatParameter (int index, const juce::String& name, float minimum, float maximum, float value);
    FloatParameter (const FloatParameter& source, int newIndex, const juce::String& newName);

    std::unique_ptr<Parameter> clone (int newIndex, const juce::String& newName) const override;

    float getValue() const override;
    float getNormalisedValue() const override;
    int getIntValue() const override;
    bool getBoolValue() const override;
    juce::String getValueText() const override;
    juce::var getVarValue() const override;

    void setValue (float value, bool notify) override;
    void setNormalisedValue (float normalised, bool notify) override;
    void setIntValue (int value, bool notify) override;
    void setBoolValue (bool value, bool notify) override;
    void setValueFromText (const juce::String& text, bool notify) override;
    void copyValueFrom (const Parameter& source, bool notify) override;

    virtual bool isInverted() const;
    // Linear here; an empty range maps every value to position 0.
    virtual float normalisedToValue (float normalised) const;
    virtual float valueToNormalised (float value) const;

    // Stores the position only: no clamping, no notification. For a curved
    // subclass's constructor, whose curve the base constructor cannot reach.
    void setNormalisedValueRaw (float normalised) noexcept;

    float getMinimum() const noexcept { return minimum; }
    float getMaximum() const noexcept { return maximum; }

private:
    void storeValue (float newValue, float newNormalised, bool notify);

    float minimum = 0.0f;
    float maximum = 1.0f;
    std::atomic<float> value { 0.0f };
    std::atomic<float> normalisedValue { 0.0f };
};

// An integer value kept within [minimum, maximum] after every setter. The
// constructor takes the bounds as given, without ordering them. Positions
// are computed in 64 bits, so ranges as wide as the whole int range work; an
// empty range (minimum == maximum) has position 0.
class IntParameter : public Parameter
{
public:
    IntParameter (int index, const juce::String& name, int minimum, int maximum, int value);
    IntParameter (const IntParameter& source, int newIndex, const juce::String& newName);

    std::unique_ptr<Parameter> clone (int newIndex, const juce::String& newName) const override;

    float getValue() const override;
    float getNormalisedValue() const override;
    int getIntValue() const override;
    bool getBoolValue() const override;
    juce::String getValueText() const override;
    juce::var getVarValue() const override;

    void setValue (float value, bool notify) override;
    void setNormalisedValue (float normalised, bool notify) override;
    void setIntValue (int value, bool notify) override;
    void setBoolValue (bool value, bool notify) override;
    void setValueFromText (const juce::String& text, bool notify) override;
    void copyValueFrom (const Parameter& source, bool notify) override;

    int getMinimum() const noexcept { return minimum.load(); }
    int getMaximum() const noexcept { return maximum.load(); }

    // Ignored unless the new bound keeps minimum <= maximum and differs from
    // the current one; a value that the new bound moves is announced.
    // Message thread.
    void setMinimum (int newMinimum);
    void setMaximum (int newMaximum);

private:
    int clampToRange (juce::int64 candidate) const noexcept;
    void storeValue (int newValue, bool notify);

    std::atomic<int> minimum { 0 };
    std::atomic<int> maximum { 0 };
    std::atomic<int> value { 0 };
};

// An on/off state (0 or 1). Its text forms are "true"/"false"; the keyword
// subclasses below only change the words.
class BoolParameter : public Parameter
{
public:
    // Any non-zero state is stored as 1.
    BoolParameter (int index, const juce::String& name, int state);
    // Starts at 0, then reads the text (without announcing it).
    BoolParameter (int index, const juce::String& name, const juce::String& valueText);
    BoolParameter (const BoolParameter& source, int newIndex, const juce::String& newName);

    std::unique_ptr<Parameter> clone (int newIndex, const juce::String& newName) const override;

    float getValue() const override;
    float getNormalisedValue() const override;
    int getIntValue() const override;
    bool getBoolValue() const override;
    juce::String getValueText() const override;
    juce::var getVarValue() const override;

    void setValue (float value, bool notify) override;
    void setNormalisedValue (float normalised, bool notify) override;
    void setIntValue (int value, bool notify) override;
    void setBoolValue (bool value, bool notify) override;
    // "true", "1", "on", "yes" / "false", "0", "off", "no", letter case
    // counting; any other text is read as a number and applied as a position.
    void setValueFromText (const juce::String& text, bool notify) override;
    void copyValueFrom (const Parameter& source, bool notify) override;

    // Stores 0 or 1 and announces a change when asked. Any thread, lock-free.
    void setState (int newState, bool notify);

private:
    std::atomic<int> state { 0 };
};

// A boolean whose texts are "1" and "0".
class LogicParameter : public BoolParameter
{
public:
    LogicParameter (int index, const juce::String& name, const juce::String& valueText);
    LogicParameter (const LogicParameter& source, int newIndex, const juce::String& newName);

    std::unique_ptr<Parameter> clone (int newIndex, const juce::String& newName) const override;
    juce::String getValueText() const override;
    void setValueFromText (const juce::String& text, bool notify) override;
};

// A boolean whose texts are "On" and "Off" (read in any letter case).
class StateParameter : public BoolParameter
{
public:
    StateParameter (int index, const juce::String& name, const juce::String& valueText);
    StateParameter (const StateParameter& source, int newIndex, const juce::String& newName);

    std::unique_ptr<Parameter> clone (int newIndex, const juce::String& newName) const override;
    juce::String getValueText() const override;
    void setValueFromText (const juce::String& text, bool notify) override;
};

// A boolean whose texts are "yes" and "no".
class AnswerParameter : public BoolParameter
{
public:
    AnswerParameter (int index, const juce::String& name, const juce::String& valueText);
    AnswerParameter (const AnswerParameter& source, int newIndex, const juce::String& newName);

    std::unique_ptr<Parameter> clone (int newIndex, const juce::String& newName) const override;
    juce::String getValueText() const override;
    void setValueFromText (const juce::String& text, bool notify) override;
};

// Free text (preset names, selected presets of the effects). The text is
// guarded by a read-write lock, so every access locks and copies: never use
// it from the audio thread. Numeric setters store the number as text.
class StringParameter : public Parameter
{
public:
    StringParameter (int index, const juce::String& name, const juce::String& text);
    StringParameter (const StringParameter& source, int newIndex, const juce::String& newName);

    std::unique_ptr<Parameter> clone (int newIndex, const juce::String& newName) const override;

    float getValue() const override;
    float getNormalisedValue() const override;
    int getIntValue() const override;
    // True exactly when the text reads as the integer 0.
    bool getBoolValue() const override;
    juce::String getValueText() const override;
    juce::var getVarValue() const override;

    void setValue (float value, bool notify) override;
    void setNormalisedValue (float normalised, bool notify) override;
    void setIntValue (int value, bool notify) override;
    void setBoolValue (bool value, bool notify) override;
    void setValueFromText (const juce::String& text, bool notify) override;
    void copyValueFrom (const Parameter& source, bool notify) override;

    // Replaces the text when it differs; announces after releasing the lock.
    void setText (const juce::String& newText, bool notify);
    juce::String getText() const;

private:
    juce::ReadWriteLock textLock;
    juce::String text;
};

// A choice among ";"-separated names; the value is the position 0..count-1.
// The choice list is guarded by its own lock, so the text conversions and the
// choice getters lock and copy (any thread but the audio thread); the numeric
// ones stay lock-free.
class EnumParameter : public IntParameter
{
public:
    EnumParameter (int index, const juce::String& name, const juce::String& choiceList, const juce::String& valueText);
    EnumParameter (const EnumParameter& source, int newIndex, const juce::String& newName);

    std::unique_ptr<Parameter> clone (int newIndex, const juce::String& newName) const override;

    // The choice at the current position; empty when out of range.
    juce::String getValueText() const override;
    // A choice name (letter case counts) selects its first position; any
    // other text is read as a number and applied as a position.
    void setValueFromText (const juce::String& text, bool notify) override;

    // Rebuilds the choices when the list text differs from the stored one:
    // every ";"-separated token counts, empty ones included; the range
    // becomes 0..count-1 (an empty list keeps the old maximum). Message
    // thread; allocates.
    void setChoices (const juce::String& choiceList);
    juce::StringArray getChoices() const;
    juce::String getChoiceListText() const;

private:
    juce::ReadWriteLock choicesLock;
    juce::StringArray choices;
    juce::String choiceListText;
};

// A MIDI note 0..127 whose text is its note name ("C-5" is 60).
class NoteParameter : public IntParameter
{
public:
    // A malformed name gives note 0.
    NoteParameter (int index, const juce::String& name, const juce::String& valueText);
    NoteParameter (const NoteParameter& source, int newIndex, const juce::String& newName);

    std::unique_ptr<Parameter> clone (int newIndex, const juce::String& newName) const override;
    juce::String getValueText() const override;
    // A note name sets that note; any other text is read as a number and
    // applied as a position.
    void setValueFromText (const juce::String& text, bool notify) override;
};
