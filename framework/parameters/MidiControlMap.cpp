#include "framework/parameters/MidiControlMap.h"

#include "framework/files/AtomicFileWrite.h"
#include "framework/parameters/ParameterManager.h"
#include "framework/threads/ThreadRole.h"
#include "framework/xml/SafeXml.h"

namespace
{
const char* const mapTag = "MidiControlMap";
const char* const legacyMapTag = "MidiCCMap";
const char* const assignTag = "assign";
const char* const nameAttribute = "name";
const char* const applicationAttribute = "application";
const char* const controllerAttribute = "CC";
const char* const parameterAttribute = "param";
} // namespace

MidiControlMap::MidiControlMap (const ParameterManager& parameterManager) : manager (parameterManager)
{
    for (auto& slot : slots)
        slot.store (nullptr);
}

void MidiControlMap::setName (const juce::String& newName)
{
    ThreadRole::assertMessageThread();
    name = newName;
}

//==============================================================================
int MidiControlMap::assign (Parameter* parameter, int controllerNumber)
{
    ThreadRole::assertMessageThread();

    if (parameter == nullptr)
        return -1;

    const auto previous = getControllerFor (parameter);

    if (controllerNumber < -1 || controllerNumber >= numControllers || previous == controllerNumber)
        return previous;

    // Every slot holding the parameter is cleared, not only the first one
    // found: should a learn on the audio thread have raced with an earlier
    // call, this restores the one-slot rule instead of keeping a stray copy.
    for (auto& slot : slots)
    {
        auto* expected = parameter;
        slot.compare_exchange_strong (expected, nullptr);
    }

    if (controllerNumber >= 0)
        slots[(size_t) controllerNumber].store (parameter);

    return previous;
}

int MidiControlMap::getControllerFor (const Parameter* parameter) const noexcept
{
    if (parameter == nullptr)
        return -1;

    for (int number = 0; number < numControllers; ++number)
        if (slots[(size_t) number].load() == parameter)
            return number;

    return -1;
}

Parameter* MidiControlMap::getParameterFor (int controllerNumber) const noexcept
{
    if (controllerNumber < 0 || controllerNumber >= numControllers)
        return nullptr;

    return slots[(size_t) controllerNumber].load();
}

//==============================================================================
void MidiControlMap::startLearning (Parameter* parameter)
{
    ThreadRole::assertMessageThread();

    if (parameter == nullptr)
        return;

    if (learnTarget.load() == nullptr)
    {
        for (size_t number = 0; number < slots.size(); ++number)
            backup[number] = slots[number].load();

        // A new session makes the audio thread forget the displaced slot of
        // the previous one. Kept across a stop and restart, that slot would be
        // handed back to a parameter the restore or the user has placed
        // elsewhere since, or would hold the target a second time.
        learnSession.fetch_add (1);
    }

    learnTarget.store (parameter);
}

void MidiControlMap::stopLearning (bool keep)
{
    ThreadRole::assertMessageThread();

    if (learnTarget.exchange (nullptr) == nullptr)
        return;

    if (! keep)
        publishSlots (backup);
}

//==============================================================================
void MidiControlMap::handleControllerMessage (const juce::MidiMessage& message) noexcept
{
    if (message.isController())
        handleControllerMessage (message.getControllerNumber(), message.getControllerValue());
}

void MidiControlMap::handleControllerMessage (int controllerNumber, int value) noexcept
{
    if (controllerNumber < 0 || controllerNumber >= numControllers)
        return;

    if (auto* target = learnTarget.load())
        learnController (target, controllerNumber);

    // A malformed message may carry a data byte above 127.
    if (auto* parameter = slots[(size_t) controllerNumber].load())
        parameter->setNormalisedValue ((float) juce::jlimit (0, 127, value) / 127.0f, true);
}

void MidiControlMap::learnController (Parameter* target, int controllerNumber) noexcept
{
    const auto session = learnSession.load();

    if (target != lastLearnTarget || session != lastLearnSession)
    {
        lastLearnTarget = target;
        lastLearnSession = session;
        displacedIndex = getControllerFor (target);
        displacedParameter = nullptr;
    }

    auto& destination = slots[(size_t) controllerNumber];

    if (destination.load() == target)
        return;

    // One pass takes the target out of every other slot (normally just the
    // displaced one) and finds out whether the displaced parameter has been
    // given a slot since it was pushed out; giving it its old slot back would
    // then put it in two.
    bool targetLeftDisplacedSlot = false;
    bool displacedIsAssigned = false;

    for (int number = 0; number < numControllers; ++number)
    {
        auto& slot = slots[(size_t) number];
        auto* held = slot.load();

        if (held == target && number != controllerNumber)
        {
            if (slot.compare_exchange_strong (held, nullptr) && number == displacedIndex)
                targetLeftDisplacedSlot = true;
        }
        else if (held != nullptr && held == displacedParameter)
        {
            displacedIsAssigned = true;
        }
    }

    // Only a slot that the target itself vacated is handed back; a slot that
    // someone else has filled or emptied meanwhile keeps its content.
    if (targetLeftDisplacedSlot && displacedParameter != nullptr && ! displacedIsAssigned)
    {
        Parameter* expected = nullptr;
        slots[(size_t) displacedIndex].compare_exchange_strong (expected, displacedParameter);
    }

    auto* previous = destination.exchange (target);
    displacedParameter = previous == target ? nullptr : previous;
    displacedIndex = controllerNumber;
}

void MidiControlMap::publishSlots (const Slots& newSlots)
{
    // Changed slots are emptied first and filled afterwards, so that a
    // parameter moving from one slot to another is never seen in both.
    for (size_t number = 0; number < slots.size(); ++number)
        if (slots[number].load() != newSlots[number])
            slots[number].store (nullptr);

    for (size_t number = 0; number < slots.size(); ++number)
        if (newSlots[number] != nullptr)
            slots[number].store (newSlots[number]);
}

//==============================================================================
bool MidiControlMap::isMapElement (const juce::XmlElement* element)
{
    if (element == nullptr)
        return false;

    const auto& tag = element->getTagName();
    return tag.equalsIgnoreCase (mapTag) || tag.equalsIgnoreCase (legacyMapTag);
}

bool MidiControlMap::acceptsXml (const juce::XmlElement* element) const
{
    if (! isMapElement (element))
        return false;

    return name.isEmpty() || element->getStringAttribute (nameAttribute).equalsIgnoreCase (name)
           || element->getStringAttribute (applicationAttribute).equalsIgnoreCase (name);
}

bool MidiControlMap::loadFromXml (const juce::XmlElement* element)
{
    ThreadRole::assertMessageThread();

    return loadEntries (element, false);
}

bool MidiControlMap::loadEntries (const juce::XmlElement* element, bool keepMapWhenNothingIsValid)
{
    ThreadRole::assertMessageThread();

    if (! acceptsXml (element))
        return false;

    // The new map is built aside and published at the end, so that a file
    // whose entries are all invalid can leave the current map in place.
    Slots loaded {};
    int entryCount = 0;
    int validCount = 0;

    for (auto* child : element->getChildIterator())
    {
        if (! child->getTagName().equalsIgnoreCase (assignTag))
            continue;

        ++entryCount;
        auto* parameter = manager.getParameterByName (child->getStringAttribute (parameterAttribute));

        if (parameter == nullptr || ! manager.isMidiAssignable (*parameter))
            continue;

        const auto controllerNumber = child->getIntAttribute (controllerAttribute, 0);

        if (controllerNumber < 0 || controllerNumber >= numControllers)
            continue;

        ++validCount;

        // A later entry for the same parameter moves it.
        for (auto& slot : loaded)
            if (slot == parameter)
                slot = nullptr;

        loaded[(size_t) controllerNumber] = parameter;
    }

    if (keepMapWhenNothingIsValid && entryCount > 0 && validCount == 0)
        return false;

    publishSlots (loaded);
    return true;
}

std::unique_ptr<juce::XmlElement> MidiControlMap::createXml() const
{
    ThreadRole::assertMessageThread();

    auto element = std::make_unique<juce::XmlElement> (mapTag);
    element->setAttribute (nameAttribute, name);

    for (int number = 0; number < numControllers; ++number)
    {
        if (auto* parameter = slots[(size_t) number].load())
        {
            auto* child = element->createNewChildElement (assignTag);
            child->setAttribute (controllerAttribute, number);
            child->setAttribute (parameterAttribute, parameter->getName());
        }
    }

    return element;
}

bool MidiControlMap::loadFromFile (const juce::File& file)
{
    ThreadRole::assertMessageThread();

    // SafeXml refuses document type declarations, so the parser never opens
    // other files that one might name.
    const auto document = SafeXml::parseFile (file);
    return document != nullptr && loadEntries (document.get(), true);
}

bool MidiControlMap::saveToFile (const juce::File& file) const
{
    ThreadRole::assertMessageThread();
    return AtomicFileWrite::replaceWithText (file, createXml()->toString()).wasOk();
}

void MidiControlMap::setDefaultFile (const juce::File& file, bool shouldUse)
{
    ThreadRole::assertMessageThread();
    defaultFile = file;
    useDefaultFile = shouldUse;
}

bool MidiControlMap::loadDefaultFile()
{
    ThreadRole::assertMessageThread();
    return useDefaultFile && loadFromFile (defaultFile);
}
