/*
 * Reads and changes parameters inside the XML of a plug-in's saved state. editStateXml is the
 * shared path: it fetches the state, unpacks it down to the XML, lets a callback edit that, then
 * packs it again in reverse order and restores it. The functions ending in InState run their
 * change through it, while those ending in InStateXml work on XML the caller already has. A
 * callback that fails ends the edit before the plug-in is given anything.
 */
#include "tools/hostkit/StateParameters.h"

#include "tools/hostkit/Vst3State.h"

namespace
{
/** A preset's values: the children of its "Parameters", or in the older
    layout its own "param" children. */
juce::Array<const juce::XmlElement*> presetValues (const juce::XmlElement& preset)
{
    // The pointers refer to elements owned by preset, so they are valid only while it lives and
    // keeps its children.
    juce::Array<const juce::XmlElement*> values;

    // When "Parameters" exists it wins even if it is empty, and its children count whatever their
    // tag. Loose "param" children are looked at only without it.
    if (const auto* parameters = preset.getChildByName ("Parameters"))
        for (const auto* value : parameters->getChildIterator())
            values.add (value);
    else
        for (const auto* value : preset.getChildWithTagNameIterator ("param"))
            values.add (value);

    return values;
}

std::unique_ptr<juce::XmlElement> xmlOf (const Vst3State::JuceComponentState& component)
{
    return juce::AudioProcessor::getXmlFromBinary (component.pluginData.getData(),
                                                   (int) component.pluginData.getSize());
}
} // namespace

// Gives null if the state can't be split, has no JUCE part or holds no XML; the caller can't tell
// these apart.
std::unique_ptr<juce::XmlElement> readStateXml (const HostedPlugin& plugin)
{
    const auto parts = Vst3State::split (plugin.getState());
    const auto component = parts ? Vst3State::splitJuceTrailer (parts->component) : std::nullopt;
    return component ? xmlOf (*component) : nullptr;
}

juce::Result editStateXml (HostedPlugin& plugin, const std::function<juce::Result (juce::XmlElement&)>& edit)
{
    auto parts = Vst3State::split (plugin.getState());
    auto component = parts ? Vst3State::splitJuceTrailer (parts->component) : std::nullopt;
    if (! component)
        return juce::Result::fail ("the plug-in's state cannot be read");

    auto xml = xmlOf (*component);
    if (xml == nullptr)
        return juce::Result::fail ("the plug-in's state holds no XML");

    // The edit works on a decoded copy, so returning here leaves the plug-in's own state alone
    // even if the copy was half changed.
    if (const auto result = edit (*xml); result.failed())
        return result;

    component->pluginData.reset();
    juce::AudioProcessor::copyXmlToBinary (*xml, component->pluginData);
    // Only pluginData has been replaced. Whatever else the two splits returned is joined back as
    // it was.
    parts->component = Vst3State::joinJuceTrailer (*component);
    return plugin.setState (Vst3State::join (*parts));
}

namespace
{
/** Calls the visitor with each of the state's parameter elements of that
    name, in every section, until it returns false. */
template <typename Visitor>
void forEachParameterInStateXml (const juce::XmlElement& state, const juce::String& name, Visitor&& visit)
{
    // Looks for section / Preset / Parameters / parameter and passes over a section that lacks one
    // of these levels. The iterator gives non-const elements even from a const state, so the same
    // walk serves both the writer and the reader below. The return leaves all the loops at once,
    // not just the inner one.
    for (auto* section : state.getChildIterator())
        if (auto* preset = section->getChildByName ("Preset"))
            if (auto* parameters = preset->getChildByName ("Parameters"))
                for (auto* param : parameters->getChildIterator())
                    if (param->getStringAttribute ("name") == name && ! visit (*param))
                        return;
}
} // namespace

// Returns true from the visitor to go on, so the value is set in every section that has the name.
// The result tells whether there was one at all.
bool setParameterValueInStateXml (juce::XmlElement& state, const juce::String& name, const juce::String& value)
{
    bool found = false;
    forEachParameterInStateXml (state, name,
                                [&] (juce::XmlElement& param)
                                {
                                    param.setAttribute ("value", value);
                                    found = true;
                                    return true;
                                });
    return found;
}

// Stops at the first match in document order. Nothing means that no such parameter exists; one
// without a "value" attribute gives an empty text instead.
std::optional<juce::String> parameterValueInStateXml (const juce::XmlElement& state, const juce::String& name)
{
    std::optional<juce::String> value;
    forEachParameterInStateXml (state, name,
                                [&] (const juce::XmlElement& param)
                                {
                                    value = param.getStringAttribute ("value");
                                    return false;
                                });
    return value;
}

// A name the state doesn't hold makes the callback fail, so the plug-in isn't asked to restore an
// unchanged state.
juce::Result setParameterInState (HostedPlugin& plugin, const juce::String& name, const juce::String& value)
{
    return editStateXml (plugin,
                         [&] (juce::XmlElement& xml)
                         {
                             return setParameterValueInStateXml (xml, name, value)
                                        ? juce::Result::ok()
                                        : juce::Result::fail ("the plug-in's state holds no parameter \"" + name
                                                              + "\"");
                         });
}

juce::Result mapControllerInStateXml (juce::XmlElement& state, int controller, const juce::String& parameterName)
{
    auto* map = state.getChildByName ("MidiControlMap");
    if (map == nullptr)
        return juce::Result::fail ("the plug-in's state holds no controller map");

    // Added after the assignments already there, which stay as they are, including one for the
    // same controller.
    auto* assign = map->createNewChildElement ("assign");
    assign->setAttribute ("CC", controller);
    assign->setAttribute ("param", parameterName);
    return juce::Result::ok();
}

juce::Result mapControllerInState (HostedPlugin& plugin, int controller, const juce::String& parameterName)
{
    return editStateXml (plugin, [&] (juce::XmlElement& xml)
                         { return mapControllerInStateXml (xml, controller, parameterName); });
}

// Lays the preset over the state: parameters it names are changed or added, the others keep their
// values. With A=1, B=2 in the state and B=5, C=3 in the preset, the result is A=1, B=5, C=3.
juce::Result applyPresetInState (HostedPlugin& plugin, const juce::XmlElement& preset)
{
    if (! preset.hasTagName ("Preset"))
        return juce::Result::fail ("a preset is a \"Preset\" element, not \"" + preset.getTagName() + "\"");

    return editStateXml (plugin,
                         [&] (juce::XmlElement& xml)
                         {
                             // Only the "ParametersState" section is changed, unlike
                             // setParameterValueInStateXml, which goes through every section. Each
                             // lookup depends on the one before, so a missing level ends as a null
                             // parameters.
                             auto* section = xml.getChildByName ("ParametersState");
                             auto* target = section != nullptr ? section->getChildByName ("Preset") : nullptr;
                             auto* parameters = target != nullptr ? target->getChildByName ("Parameters") : nullptr;

                             if (parameters == nullptr)
                                 return juce::Result::fail ("the plug-in's state has no parameter section");

                             for (const auto* value : presetValues (preset))
                             {
                                 const auto name = value->getStringAttribute ("name");
                                 // Looked up afresh for each value, so a name listed twice in the
                                 // preset finds the element of its first pass and ends with the
                                 // later value.
                                 auto* existing = parameters->getChildByAttribute ("name", name);

                                 if (existing == nullptr)
                                 {
                                     existing = parameters->createNewChildElement ("param");
                                     existing->setAttribute ("name", name);
                                 }

                                 existing->setAttribute ("value", value->getStringAttribute ("value"));
                             }

                             // "ExtraData" is replaced as a whole, not merged. A preset without it
                             // leaves the state's own in place.
                             if (const auto* extra = preset.getChildByName ("ExtraData"))
                             {
                                 target->deleteAllChildElementsWithTagName ("ExtraData");
                                 // The target takes ownership of the element it is given, so it
                                 // gets a copy and the caller's preset stays whole.
                                 target->addChildElement (new juce::XmlElement (*extra));
                             }

                             return juce::Result::ok();
                         });
}
