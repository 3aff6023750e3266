#pragma once

#include "framework/parameters/Parameter.h"
#include "framework/parameters/ParameterIdentity.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <functional>

class Preset;

// A named index range of the definition table: [start, end).
struct ParameterGroup
{
    juce::String name;
    int start = 0;
    int end = 0;
};

// Ranges of parameter indices, each [start, end).
using ParameterIndexRanges = juce::Array<juce::Range<int>>;

// The ranges of a sparse set, in its (ascending) order.
ParameterIndexRanges makeParameterIndexRanges (const juce::SparseSet<int>& indices);

// Owns every parameter of a plug-in instance. Builds them from the
// parameter-definition XML held in memory, adds the nine framework
// parameters 100000..100008, finds them by index and by name, records the
// named index ranges of the definition groups and the start-up positions as
// defaults, and applies preset values.
//
// Threading: the parameters and groups are added while the plug-in is built
// (constructor, loadDefinitions, addParameter) and never removed before
// destruction. Lookups and the value accessors take the read side of the
// lock, so any thread but the audio thread may use them (a reader may wait
// there, and JUCE's read lock may allocate); the audio thread keeps typed
// pointers to the parameters it needs, taken while the plug-in is built.
// addParameter takes the write side. The manager's setters keep the read lock
// while the synchronous listeners run: a listener may read through the
// manager but must not add parameters.
//
// The manager's timer delivers, on the message thread, the asynchronous
// notifications of changes made on other threads (see Parameter).
//
// The virtual operations are the product's extension points.
class ParameterManager
{
public:
    // Keeps the pointer to the definition XML (not owned; it must outlive
    // the manager's loadDefinitions call) and adds the common parameters.
    ParameterManager (const void* definitionData, int definitionSize);
    // Deletes the parameters from the last added to the first.
    virtual ~ParameterManager();

    // Parses the data given to the constructor. Called once by the plug-in
    // base while it is being built.
    void loadDefinitions();
    // Nothing for null data or size 0; malformed XML adds nothing.
    void loadDefinitionsFromMemory (const void* data, int size);
    void parseDefinitions (const juce::XmlElement& root);

    // Builds the parameter an element describes and adds it. Returns it, or
    // null when the element is incomplete, of an unknown type or refused by
    // addParameter (which then deleted it).
    Parameter* createParameter (const juce::XmlElement& element);

    // Takes ownership in every case: a parameter whose index or name is
    // already taken is deleted and false returned. Offering a parameter that
    // is already held returns false and keeps it.
    bool addParameter (Parameter* parameter);

    int getNumParameters() const;
    // By adding order; null outside 0..count-1. No lock.
    Parameter* getParameterAt (int position) const;
    Parameter* getParameter (int index) const;
    // Exact name, letter case counting.
    Parameter* getParameterByName (const juce::String& name) const;
    int getParameterIndex (const juce::String& name) const;
    juce::String getParameterName (int index) const;

    // 0, false or empty text for an absent index.
    int getIntValue (int index) const;
    bool getBoolValue (int index) const;
    juce::String getValueText (int index) const;

    // With notification; nothing for an absent index.
    void setIntValue (int index, int value);
    void setBoolValue (int index, bool value);
    void setValueFromText (int index, const juce::String& text);
    // Saturates at the int range instead of wrapping.
    void incrementIntValue (int index, int delta);

    // The same lookups by a product's named parameter (ParameterIdentity.h).
    template<typename Id, typename = ParameterIdentity<Id>>
    Parameter* getParameter (Id id) const
    {
        return getParameter (parameterIndexOf (id));
    }
    template<typename Id, typename = ParameterIdentity<Id>>
    juce::String getParameterName (Id id) const
    {
        return getParameterName (parameterIndexOf (id));
    }
    template<typename Id, typename = ParameterIdentity<Id>>
    int getIntValue (Id id) const
    {
        return getIntValue (parameterIndexOf (id));
    }
    template<typename Id, typename = ParameterIdentity<Id>>
    bool getBoolValue (Id id) const
    {
        return getBoolValue (parameterIndexOf (id));
    }
    template<typename Id, typename = ParameterIdentity<Id>>
    juce::String getValueText (Id id) const
    {
        return getValueText (parameterIndexOf (id));
    }
    template<typename Id, typename = ParameterIdentity<Id>>
    void setIntValue (Id id, int value)
    {
        setIntValue (parameterIndexOf (id), value);
    }
    template<typename Id, typename = ParameterIdentity<Id>>
    void setBoolValue (Id id, bool value)
    {
        setBoolValue (parameterIndexOf (id), value);
    }
    template<typename Id, typename = ParameterIdentity<Id>>
    void setValueFromText (Id id, const juce::String& text)
    {
        setValueFromText (parameterIndexOf (id), text);
    }
    template<typename Id, typename = ParameterIdentity<Id>>
    void incrementIntValue (Id id, int delta)
    {
        incrementIntValue (parameterIndexOf (id), delta);
    }
    template<typename Id, typename = ParameterIdentity<Id>>
    float getDefaultValue (Id id) const
    {
        return getDefaultValue (parameterIndexOf (id));
    }

    // Sorted by start. No lock. An invalid position gives an empty group.
    int getNumGroups() const;
    ParameterGroup getGroup (int position) const;

    // The "application" attribute of the definition root.
    const juce::String& getApplication() const noexcept { return application; }

    // Delivers, parameter by parameter in adding order, the asynchronous
    // notifications that changes made away from the message thread left
    // pending. The manager's own timer calls it every
    // deferredNotificationIntervalMs; a caller that cannot wait may call it
    // too. Message thread.
    void deliverDeferredNotifications();
    static constexpr int deferredNotificationIntervalMs = 25;

    // The owner's own flags that other threads raise for the message thread
    // (the plug-in's content-change renames) ride on the same timer: the
    // sweep runs after the parameters' deferred notifications. Message
    // thread, while the owner is built or torn down; an empty function
    // removes it.
    void setDeferredSweep (std::function<void()> sweep);

    // Listener registration on every parameter, or on the parameters whose
    // indices lie in the given ranges. Message thread (the asynchronous lists
    // require it), while the plug-in is built or torn down.
    void addListenerToAll (Parameter::Listener* listener);
    void removeListenerFromAll (Parameter::Listener* listener);
    void addAsyncListenerToAll (Parameter::Listener* listener);
    void removeAsyncListenerFromAll (Parameter::Listener* listener);
    void addListenerToRanges (const ParameterIndexRanges& ranges, Parameter::Listener* listener, bool synchronous);

    // Replaces the preset's values with (index, value text) of every
    // parameter in the ranges, sorted by index. Allocates.
    void collectPresetValues (Preset& preset, const ParameterIndexRanges& ranges) const;

    // Writes each entry, with notification, whose index lies in one of the
    // ranges and is not excluded from presets. Ranges are expected sorted by
    // start: the walk for an entry stops at the first range that starts above
    // its index.
    virtual void applyPresetValues (const juce::OwnedArray<ParameterValue>& values, const ParameterIndexRanges& ranges);

    // Remembers every parameter's normalised value as its default. Called
    // once while the plug-in is built; no lock.
    void storeDefaultValues();
    // The remembered normalised value; 0 when none. No lock.
    float getDefaultValue (int index) const;

    virtual bool isExcludedFromPreset (int index) const;
    // False for the preset-save button only.
    virtual bool isMidiAssignable (const Parameter& parameter) const;
    // False for the preset previous, next and save buttons.
    virtual bool isValueShown (const Parameter& parameter) const;

    // Factories used by createParameter; the caller owns the result. The
    // subtypes "OutputVolume", "AttDec1To500", "AttDec1To1000" and
    // "Freq2To22kHz" give the curved kinds of CommonFloatParameters; any
    // other subtype gives a linear FloatParameter. A product manager may
    // override this to build its own kinds.
    virtual FloatParameter* createFloatParameter (int index, const juce::String& name, const juce::String& subtype,
                                                  float minimum, float maximum, float value);
    virtual EnumParameter* createEnumParameter (int index, const juce::String& name, const juce::String& choiceList,
                                                const juce::String& valueText, const juce::String& subtype);

    // Formatter for display format 0 of the parameter at `index`; not owned.
    virtual ParameterTextFormatter* getTextFormatter (int index);

    // Called once after the definitions were parsed.
    virtual void parametersLoaded();

    static constexpr int presetNameIndex = 100000;
    static constexpr int settingsIndex = 100001;
    static constexpr int aboutIndex = 100002;
    static constexpr int presetPreviousIndex = 100003;
    static constexpr int presetNextIndex = 100004;
    static constexpr int presetBrowseIndex = 100005;
    static constexpr int presetInitIndex = 100006;
    static constexpr int presetReloadIndex = 100007;
    static constexpr int presetSaveIndex = 100008;

private:
    // Lives while the manager does; started by the constructor.
    class DeferredNotificationTimer : public juce::Timer
    {
    public:
        explicit DeferredNotificationTimer (ParameterManager& manager) : owner (manager) {}
        void timerCallback() override { owner.deliverDeferredNotifications(); }

    private:
        ParameterManager& owner;
    };

    void addCommonParameters();
    void addGroup (const ParameterGroup& group);

    // Calls `visit` for each parameter whose index lies in the range, without
    // walking every integer of a range wider than the parameter count.
    template<typename Visitor>
    void forEachInRange (juce::Range<int> range, Visitor&& visit) const;

    juce::OwnedArray<Parameter> parameters;
    juce::String application;
    juce::HashMap<int, Parameter*> byIndex;
    juce::HashMap<juce::String, Parameter*> byName;
    juce::HashMap<int, float> defaults;
    juce::Array<ParameterGroup> groups;
    const void* definitionData = nullptr;
    int definitionSize = 0;
    juce::ReadWriteLock lock;
    std::function<void()> deferredSweep;
    DeferredNotificationTimer deferredNotificationTimer { *this };

    JUCE_DECLARE_NON_COPYABLE (ParameterManager)
};
