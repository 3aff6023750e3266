/*
 * Builds a plug-in's parameter table from definition XML and serves it through two hash maps, one
 * keyed by index and one by name, that point into a single owning array. Construction adds the
 * built-in parameters first; the XML is then parsed element by element, and both routes end in
 * addParameter, which alone fills the array and the maps. Lookups and setters share a read lock
 * and reach a parameter through the maps. Preset and listener operations select parameters by
 * index range. A timer on the message thread drains pending notifications.
 */
#include "framework/parameters/ParameterManager.h"

#include "framework/content/Preset.h"
#include "framework/parameters/CommonFloatParameters.h"
#include "framework/parameters/ParameterDisplayText.h"
#include "framework/threads/ThreadRole.h"
#include "framework/xml/SharedDocuments.h"

#include <algorithm>
#include <limits>

namespace
{
// Enough slots that the full definition table never triggers a rehash while
// the audio thread may already be reading.
constexpr int lookupSlots = 10000;
} // namespace

ParameterIndexRanges makeParameterIndexRanges (const juce::SparseSet<int>& indices)
{
    return indices.getRanges();
}

//==============================================================================
ParameterManager::ParameterManager (const void* data, int size) : definitionData (data), definitionSize (size)
{
    // Both tables get their full size before the first entry goes in, since addCommonParameters
    // already stores through them.
    byIndex.remapTable (lookupSlots);
    byName.remapTable (lookupSlots);
    addCommonParameters();

    // Without a message manager there is no message thread to deliver to.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        deferredNotificationTimer.startTimer (deferredNotificationIntervalMs);
}

// Teardown order matters. The timer stops first, so that no callback can walk the parameters while
// they go. The maps hold bare pointers into the owning array, so they are emptied before it
// deletes the objects.
ParameterManager::~ParameterManager()
{
    deferredNotificationTimer.stopTimer();

    const juce::ScopedWriteLock writeLock (lock);
    byIndex.clear();
    byName.clear();
    parameters.clear (true);
}

// These parameters bypass createParameter, so they get no unit, format, formatter or flags from
// here. Being added before any definition, they hold their indices and names: a later definition
// with index 100001 or the name "Settings" is refused by addParameter.
void ParameterManager::addCommonParameters()
{
    // The end is exclusive, hence the + 1: the group spans 100000 up to but not including 100009.
    addGroup ({ "Common parameters", presetNameIndex, presetSaveIndex + 1 });

    addParameter (new StringParameter (presetNameIndex, "Preset Name", "---"));

    // The order of the names must match the index constants in the header, because the loop below
    // just counts up from settingsIndex: "Settings" gets 100001, "Preset Next" 100004 and "Preset
    // Save" 100008. Inserting a name in the middle shifts every later button to another constant's
    // index.
    const char* const buttonNames[] = { "Settings",      "About",       "Preset Previous", "Preset Next",
                                        "Preset Browse", "Preset Init", "Preset Reload",   "Preset Save" };
    int index = settingsIndex;

    for (auto* buttonName : buttonNames)
        addParameter (new BoolParameter (index++, buttonName, 0));
}

void ParameterManager::addGroup (const ParameterGroup& group)
{
    groups.add (group);
    // Sorting after each insertion keeps getGroup's positions in start order, whatever order the
    // groups arrive in. The order of two groups with the same start is unspecified, as std::sort
    // is not stable.
    std::sort (groups.begin(), groups.end(),
               [] (const ParameterGroup& a, const ParameterGroup& b) { return a.start < b.start; });
}

//==============================================================================
void ParameterManager::loadDefinitions()
{
    // Kept apart from the constructor because parsing calls virtual factories and hooks. While the
    // base constructor runs, those calls would reach this class's versions instead of a derived
    // manager's overrides.
    loadDefinitionsFromMemory (definitionData, definitionSize);
}

void ParameterManager::loadDefinitionsFromMemory (const void* data, int size)
{
    if (data == nullptr || size <= 0)
        return;

    // Parsed once per process: every instance reads the same table.
    if (auto root = SharedDocuments::parse (static_cast<const char*> (data), (size_t) size))
        parseDefinitions (*root);
}

// Walks only two levels: "param" elements directly under the root, and "param" elements inside a
// "group". Other tags are skipped, and a group nested in a group is not entered. Elements are
// handled in document order, so of two definitions with the same index or name the first one wins.
void ParameterManager::parseDefinitions (const juce::XmlElement& root)
{
    application = root.getStringAttribute ("application");

    // The application attribute has been read by now, so a document with a different root tag
    // still replaces that text, but it adds nothing and does not reach parametersLoaded.
    if (root.getTagName() != "PluginParameters")
        return;

    for (auto* child : root.getChildIterator())
    {
        const auto& tag = child->getTagName();

        if (tag == "group")
        {
            // Both bounds start at the opposite extreme so that the first created parameter sets
            // them. Indices 7, 3 and 5 give start 3 and last 7, so the group becomes [3, 8).
            // Refused elements return null and do not widen the range.
            auto start = std::numeric_limits<int>::max();
            auto last = std::numeric_limits<int>::min();

            for (auto* element : child->getChildIterator())
            {
                if (element->getTagName() != "param")
                    continue;

                if (auto* parameter = createParameter (*element))
                {
                    start = juce::jmin (start, parameter->getIndex());
                    last = juce::jmax (last, parameter->getIndex());
                }
            }

            // A group that created nothing sorts behind every real one.
            const auto end = last == std::numeric_limits<int>::max() || start == std::numeric_limits<int>::max()
                                 ? std::numeric_limits<int>::max()
                                 : last + 1;
            addGroup ({ child->getStringAttribute ("name"), start, end });
        }
        else if (tag == "param")
        {
            // A parameter outside a group is added like any other but belongs to no group range;
            // the returned pointer is not needed.
            createParameter (*child);
        }
    }

    parametersLoaded();
}

Parameter* ParameterManager::createParameter (const juce::XmlElement& element)
{
    // -1 stands for a missing index, so an element that spells out index -1 is rejected as well.
    const auto index = element.getIntAttribute ("index", -1);
    const auto name = element.getStringAttribute ("name");

    if (index == -1 || name.isEmpty())
        return nullptr;

    const auto valueText = element.getStringAttribute ("value");
    const auto type = element.getStringAttribute ("type", "float");
    Parameter* parameter = nullptr;

    if (type == "float")
    {
        // Without min and max the range is 0 to 1. An absent or non-numeric value text reads as 0,
        // which is handed on as it is, even when the range does not include it.
        parameter = createFloatParameter (index, name, element.getStringAttribute ("subtype"),
                                          (float) element.getDoubleAttribute ("min", 0.0),
                                          (float) element.getDoubleAttribute ("max", 1.0), valueText.getFloatValue());
    }
    else if (type == "int")
    {
        // Missing limits leave the parameter the whole int range.
        const auto minimum = element.getIntAttribute ("min", std::numeric_limits<int>::min());
        const auto maximum = element.getIntAttribute ("max", std::numeric_limits<int>::max());

        // The low 32 bits of the clock, reinterpreted as a signed int.
        const auto value = valueText.equalsIgnoreCase ("random") ? (int) (juce::uint32) juce::Time::currentTimeMillis()
                                                                 : valueText.getIntValue();

        parameter = new IntParameter (index, name, minimum, maximum, value);
    }
    else if (type == "string")
        parameter = new StringParameter (index, name, valueText);
    else if (type == "bool")
        parameter = new BoolParameter (index, name, valueText);
    else if (type == "state")
        parameter = new StateParameter (index, name, valueText);
    else if (type == "logic")
        parameter = new LogicParameter (index, name, valueText);
    else if (type == "answer")
        parameter = new AnswerParameter (index, name, valueText);
    else if (type == "note")
        parameter = new NoteParameter (index, name, valueText);
    else if (type == "enum")
        parameter = createEnumParameter (index, name, element.getStringAttribute ("enum"), valueText,
                                         element.getStringAttribute ("subtype"));

    // Reached with null for an unknown type, or when an overridden factory returns null. Nothing
    // has been allocated here that would need freeing.
    if (parameter == nullptr)
        return nullptr;

    // Attributes and formatter are set before addParameter, because a refused parameter is deleted
    // there and must not be touched afterwards.
    parameter->setAuto (element.getBoolAttribute ("auto", false));
    parameter->setMeta (element.getBoolAttribute ("meta", false));
    parameter->setAffectsLatency (element.getBoolAttribute ("affectLatency", false));
    parameter->setUnit (element.getStringAttribute ("unit"));

    // Set only when the attribute exists, so that a definition without one keeps the format the
    // parameter was constructed with. An unknown name gives DisplayFormat::none.
    if (element.hasAttribute ("format"))
        parameter->setFormat (ParameterDisplayFormat::fromName (element.getStringAttribute ("format")));

    parameter->setFormatter (getTextFormatter (index));

    return addParameter (parameter) ? parameter : nullptr;
}

bool ParameterManager::addParameter (Parameter* parameter)
{
    if (parameter == nullptr)
        return false;

    const juce::ScopedWriteLock writeLock (lock);

    // Must come before the duplicate test below. A parameter that is already held would find its
    // own index and name there and be deleted while the array and maps still point to it.
    if (parameters.contains (parameter))
        return false;

    // Index and name must each be unique, as each is the key of a map. A clash on just one of them
    // is enough to refuse the newcomer; the parameter already stored stays.
    if (byIndex.contains (parameter->getIndex()) || byName.contains (parameter->getName()))
    {
        delete parameter;
        return false;
    }

    parameters.add (parameter);
    byIndex.set (parameter->getIndex(), parameter);
    byName.set (parameter->getName(), parameter);
    return true;
}

//==============================================================================
int ParameterManager::getNumParameters() const
{
    ThreadRole::assertNotAudioThread();
    const juce::ScopedReadLock readLock (lock);
    return parameters.size();
}

Parameter* ParameterManager::getParameterAt (int position) const
{
    return parameters[position];
}

// The lock covers only the map lookup. The returned pointer stays usable after it is released,
// because parameters are not removed before the manager is destroyed. An absent index gives null,
// the map's default value.
Parameter* ParameterManager::getParameter (int index) const
{
    ThreadRole::assertNotAudioThread();
    const juce::ScopedReadLock readLock (lock);
    return byIndex[index];
}

Parameter* ParameterManager::getParameterByName (const juce::String& name) const
{
    ThreadRole::assertNotAudioThread();
    const juce::ScopedReadLock readLock (lock);
    return byName[name];
}

// Gives -1 for an unknown name, the same value createParameter rejects as an index, so it cannot
// be mistaken for a parameter loaded from the definitions.
int ParameterManager::getParameterIndex (const juce::String& name) const
{
    ThreadRole::assertNotAudioThread();
    const juce::ScopedReadLock readLock (lock);
    auto* parameter = byName[name];
    return parameter != nullptr ? parameter->getIndex() : -1;
}

juce::String ParameterManager::getParameterName (int index) const
{
    ThreadRole::assertNotAudioThread();
    const juce::ScopedReadLock readLock (lock);
    auto* parameter = byIndex[index];
    return parameter != nullptr ? parameter->getName() : juce::String();
}

// The result 0 is ambiguous: it can be the parameter's value or mean that the index is absent.
// Callers that must tell the two apart can use getParameter and test for null.
int ParameterManager::getIntValue (int index) const
{
    ThreadRole::assertNotAudioThread();
    const juce::ScopedReadLock readLock (lock);
    auto* parameter = byIndex[index];
    return parameter != nullptr ? parameter->getIntValue() : 0;
}

bool ParameterManager::getBoolValue (int index) const
{
    ThreadRole::assertNotAudioThread();
    const juce::ScopedReadLock readLock (lock);
    auto* parameter = byIndex[index];
    return parameter != nullptr && parameter->getBoolValue();
}

juce::String ParameterManager::getValueText (int index) const
{
    ThreadRole::assertNotAudioThread();
    const juce::ScopedReadLock readLock (lock);
    auto* parameter = byIndex[index];
    return parameter != nullptr ? parameter->getValueText() : juce::String();
}

// The read side is enough for a write to a value, since the lock guards the tables and not the
// values. It therefore does not keep two threads from setting the same parameter at once.
void ParameterManager::setIntValue (int index, int value)
{
    ThreadRole::assertNotAudioThread();
    const juce::ScopedReadLock readLock (lock);

    if (auto* parameter = byIndex[index])
        parameter->setIntValue (value, true);
}

void ParameterManager::setBoolValue (int index, bool value)
{
    ThreadRole::assertNotAudioThread();
    const juce::ScopedReadLock readLock (lock);

    if (auto* parameter = byIndex[index])
        parameter->setBoolValue (value, true);
}

void ParameterManager::setValueFromText (int index, const juce::String& text)
{
    ThreadRole::assertNotAudioThread();
    const juce::ScopedReadLock readLock (lock);

    if (auto* parameter = byIndex[index])
        parameter->setValueFromText (text, true);
}

void ParameterManager::incrementIntValue (int index, int delta)
{
    ThreadRole::assertNotAudioThread();
    const juce::ScopedReadLock readLock (lock);

    if (auto* parameter = byIndex[index])
    {
        // The sum is formed in 64 bits so that it cannot overflow before it is clamped: 2147483640
        // + 10 gives 2147483650, which is stored as 2147483647. The parameter then receives a
        // valid int to apply its own rules to.
        const auto sum = (juce::int64) parameter->getIntValue() + delta;
        const auto saturated = juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                                             (juce::int64) std::numeric_limits<int>::max(), sum);
        parameter->setIntValue ((int) saturated, true);
    }
}

int ParameterManager::getNumGroups() const
{
    return groups.size();
}

ParameterGroup ParameterManager::getGroup (int position) const
{
    if (! juce::isPositiveAndBelow (position, groups.size()))
        return {};

    return groups.getReference (position);
}

void ParameterManager::deliverDeferredNotifications()
{
    ThreadRole::assertMessageThread();

    // Parameters are only added while the plug-in is built, on this thread,
    // so the walk needs no lock.
    for (auto* parameter : parameters)
        parameter->deliverDeferredNotifications();

    // Runs last, so the sweep sees the state after the parameters' listeners have reacted. The
    // test is needed because calling an empty std::function throws.
    if (deferredSweep)
        deferredSweep();
}

void ParameterManager::setDeferredSweep (std::function<void()> sweep)
{
    ThreadRole::assertMessageThread();
    deferredSweep = std::move (sweep);
}

//==============================================================================
template<typename Visitor>
void ParameterManager::forEachInRange (juce::Range<int> range, Visitor&& visit) const
{
    // 64 bits: a range may span the whole int range.
    if ((juce::int64) range.getEnd() - range.getStart() <= parameters.size())
    {
        // Narrow range: one map lookup per index, in ascending order, with gaps skipped. With 200
        // parameters, [10, 14) costs four lookups. The caller must hold the read lock, as neither
        // branch takes it.
        for (auto index = range.getStart(); index < range.getEnd(); ++index)
            if (auto* parameter = byIndex[index])
                visit (parameter);

        return;
    }

    // Wide range: one pass over the parameters, so [0, 100000) with 200 parameters costs 200
    // tests. Visits come in adding order here, not by index, so callers must not rely on the
    // order.
    for (auto* parameter : parameters)
        if (range.contains (parameter->getIndex()))
            visit (parameter);
}

void ParameterManager::addListenerToAll (Parameter::Listener* listener)
{
    ThreadRole::assertMessageThread();
    const juce::ScopedReadLock readLock (lock);

    for (auto* parameter : parameters)
        parameter->addListener (listener);
}

void ParameterManager::removeListenerFromAll (Parameter::Listener* listener)
{
    ThreadRole::assertMessageThread();
    const juce::ScopedReadLock readLock (lock);

    for (auto* parameter : parameters)
        parameter->removeListener (listener);
}

void ParameterManager::addAsyncListenerToAll (Parameter::Listener* listener)
{
    ThreadRole::assertMessageThread();
    const juce::ScopedReadLock readLock (lock);

    for (auto* parameter : parameters)
        parameter->addAsyncListener (listener);
}

void ParameterManager::removeAsyncListenerFromAll (Parameter::Listener* listener)
{
    ThreadRole::assertMessageThread();
    const juce::ScopedReadLock readLock (lock);

    for (auto* parameter : parameters)
        parameter->removeAsyncListener (listener);
}

// The ranges may come in any order, but they should not overlap: a parameter that lies in two of
// them is visited, and the listener registered with it, twice.
void ParameterManager::addListenerToRanges (const ParameterIndexRanges& ranges, Parameter::Listener* listener,
                                            bool synchronous)
{
    ThreadRole::assertMessageThread();
    const juce::ScopedReadLock readLock (lock);

    for (const auto& range : ranges)
    {
        forEachInRange (range,
                        [listener, synchronous] (Parameter* parameter)
                        {
                            // The flag picks which of the parameter's two listener lists is used.
                            // Removal has to go through the matching call, removeListenerFromAll
                            // or removeAsyncListenerFromAll.
                            if (synchronous)
                                parameter->addListener (listener);
                            else
                                parameter->addAsyncListener (listener);
                        });
    }
}

void ParameterManager::collectPresetValues (Preset& preset, const ParameterIndexRanges& ranges) const
{
    preset.clearValues();

    {
        // The inner scope releases the lock before the sort, which works on the preset alone and
        // need not hold up addParameter.
        const juce::ScopedReadLock readLock (lock);

        for (const auto& range : ranges)
            forEachInRange (range, [&preset] (Parameter* parameter) { preset.addParameterValue (parameter); });
    }

    // Needed because a wide range is visited in adding order, and because the ranges themselves
    // may come unsorted.
    preset.sortValues();
}

// Takes no lock itself: setValueFromText locks for each entry, so listeners run between entries
// and can see a partly applied preset. An entry whose index has no parameter is ignored there.
void ParameterManager::applyPresetValues (const juce::OwnedArray<ParameterValue>& values,
                                          const ParameterIndexRanges& ranges)
{
    for (const auto* entry : values)
    {
        const auto index = entry->index;
        auto applies = false;

        // With the ranges [0, 10) and [20, 30), index 25 passes the first and matches the second,
        // while index 15 stops at the second because 20 is above it, and is skipped.
        for (const auto& range : ranges)
        {
            // Ranges come sorted by start, so one that starts above the index
            // means that no later one can hold it.
            if (range.getStart() > index)
                break;

            if (range.contains (index))
            {
                applies = true;
                break;
            }
        }

        if (applies && ! isExcludedFromPreset (index))
            setValueFromText (index, entry->text);
    }
}

// Takes the values as they are at the moment of the call, so it belongs after the definitions are
// loaded and before anything changes a value. A repeated call overwrites the earlier defaults.
void ParameterManager::storeDefaultValues()
{
    for (auto* parameter : parameters)
        defaults.set (parameter->getIndex(), parameter->getNormalisedValue());
}

float ParameterManager::getDefaultValue (int index) const
{
    return defaults[index];
}

//==============================================================================
bool ParameterManager::isExcludedFromPreset (int) const
{
    return false;
}

bool ParameterManager::isMidiAssignable (const Parameter& parameter) const
{
    return parameter.getIndex() != presetSaveIndex;
}

bool ParameterManager::isValueShown (const Parameter& parameter) const
{
    const auto index = parameter.getIndex();
    return index != presetPreviousIndex && index != presetNextIndex && index != presetSaveIndex;
}

// Subtypes are compared exactly, including letter case, so a misspelled one silently yields the
// linear parameter. An override should pass subtypes it does not know to this version, or the
// curved kinds are lost.
FloatParameter* ParameterManager::createFloatParameter (int index, const juce::String& name,
                                                        const juce::String& subtype, float minimum, float maximum,
                                                        float value)
{
    if (subtype == "OutputVolume")
        return new CommonFloatParameters::OutputVolume (index, name, minimum, maximum, value);

    if (subtype == "AttDec1To500")
        return new CommonFloatParameters::AttDec1To500 (index, name, minimum, maximum, value);

    if (subtype == "AttDec1To1000")
        return new CommonFloatParameters::AttDec1To1000 (index, name, minimum, maximum, value);

    if (subtype == "Freq2To22kHz")
        return new CommonFloatParameters::Freq2To22kHz (index, name, minimum, maximum, value);

    return new FloatParameter (index, name, minimum, maximum, value);
}

// The subtype is ignored here; it is passed along for overrides that build their own kinds.
EnumParameter* ParameterManager::createEnumParameter (int index, const juce::String& name,
                                                      const juce::String& choiceList, const juce::String& valueText,
                                                      const juce::String&)
{
    return new EnumParameter (index, name, choiceList, valueText);
}

// Null means no custom formatter, so a parameter with DisplayFormat::none shows its value text and
// unit. createParameter asks once per parameter and the result is not owned, so a formatter
// returned by an override must outlive its use by the parameter.
ParameterTextFormatter* ParameterManager::getTextFormatter (int)
{
    return nullptr;
}

// Hook for derived managers. By the time it is called, every parameter and group of the document
// has been added, so an override can look them up.
void ParameterManager::parametersLoaded()
{
}
