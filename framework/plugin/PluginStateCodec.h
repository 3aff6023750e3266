#pragma once

#include <juce_core/juce_core.h>

#include <memory>

class BasePlugin;

/** The plug-in as data: the one "PluginState" element that a host stores with
    its project, the embedded default state and the user's default state file
    applied at start-up, and the optional state dump.

    The element, children in this order: "ProcessingQuality" (when the plug-in
    has quality selection), "ParametersState" (the product's state tree),
    "NotPresetableParams" (the section of the parameters kept out of presets),
    the MIDI controller map, and "Editor" (when the editor exists). Element
    tags are compared without regard to letter case, attribute names exactly.

    This is the one place where stored states are read, checked and upgraded:
    every stored state (the host's block, the embedded default, the user
    default file and the dump) is parsed through SafeXml here, and applied only
    when it is a "PluginState" of this product (its "application" attribute,
    letter case ignored). Anything else, unparsable, damaged, hostile or
    beyond SafeXml's bounds, is refused and the plug-in keeps its current
    values; in developer mode the developer log says why. An upgrade of an older
    state belongs in setStateXml, between the check and the parts it applies;
    the one older form today, the controller map's earlier tag, is read by the
    map itself.

    Message thread: the adapter holds the message thread's role
    (MessageRole) when the host calls from its own thread, and the role
    stands for the message thread there, the editor's part included. */
class PluginStateCodec
{
public:
    explicit PluginStateCodec (BasePlugin& plugin);

    /** A new "PluginState" element of the current state; the as-user-default
        flag only reaches the editor. */
    std::unique_ptr<juce::XmlElement> getStateXml (bool asUserDefault);
    /** Applies a "PluginState" element of this product part by part; a missing
        part is skipped and nothing else is reset. Anything else is ignored. */
    void setStateXml (const juce::XmlElement* element);

    /** The element exists, has the tag and names this product. */
    bool isValidStateElement (const juce::XmlElement* element, const juce::String& tag) const;
    /** A new element with the tag and "application" = the product name. */
    std::unique_ptr<juce::XmlElement> createStateElement (const juce::String& tag) const;

    /** The host's state calls. A block of one byte or less restores nothing;
        every call of setStateInformation is counted. */
    void getStateInformation (juce::MemoryBlock& block);
    void setStateInformation (const void* data, int size);
    int getSetStateCount() const noexcept { return setStateCount; }

    /** Whether the state differs from the host's copy: the one the host last
        read (getStateInformation: it may be saving its project) or restored,
        or before either the one the plug-in started with (takeHostsCopy).
        Once it differed it counts as changed, without being built again,
        until the host reads or restores a state. Builds the state otherwise,
        so it is for the occasional question, not for every edit. */
    bool hasChangedSinceHostsCopy();
    /** The state as it stands becomes the host's copy; the plug-in base
        takes it once it has started. */
    void takeHostsCopy();

    /** UserData / product name + ".ini", and + ".dump". */
    juce::File getUserDefaultStateFile() const;
    juce::File getStateDumpFile() const;

    /** At start-up: the embedded default state, then the user default file,
        each followed by the plug-in's hook when it was applied. */
    void applyDefaultStates();
    void saveUserDefaultState();
    /** Deletes the user default file and applies the embedded default again. */
    void resetUserDefaultState();
    void saveStateDump();
    void restoreStateDump();
    /** True when the product asks for the dump or the host is "host.exe". */
    bool shouldUseStateDump() const;

    /** The first child whose tag matches, letter case ignored. */
    static const juce::XmlElement* findChildIgnoringCase (const juce::XmlElement& parent, const juce::String& tag);

private:
    void applyEmbeddedDefaultState();
    /** The file's state; null, with the reason in the developer log, when a
        file is there but refused. */
    std::unique_ptr<juce::XmlElement> readStateFile (const juce::File& file) const;
    /** Tells a developer why a stored state was not applied (the developer
        log exists in developer mode only). */
    void logRefusal (const juce::String& what, const juce::Result& refusal) const;

    juce::MemoryBlock getStateBlock();
    void keepAsHostsCopy (const juce::MemoryBlock& block);

    BasePlugin& plugin;
    int setStateCount = 0;
    // The digest of the host's copy: an instance keeps it, not a copy.
    juce::String hostsCopyDigest;
    bool changedSinceHostsCopy = false;

    JUCE_DECLARE_NON_COPYABLE (PluginStateCodec)
};
