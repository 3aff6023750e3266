#pragma once

#include "framework/content/Preset.h"
#include "framework/plugin/ContentTypeInfo.h"

#include <juce_core/juce_core.h>

#include <array>
#include <memory>

class BasePlugin;

/** The content types of a plug-in: the sections of its parameter set that
    presets of one kind cover (types 0 to 15; the product defines its own,
    13 holds the parameters kept out of every preset, 14 the editor's), and
    the section operations: the current values of a type into a Preset, a
    Preset into the values of its type with the synthesis core suspended
    around the change, the type's current item name, and the reset of one
    parameter to its value in the type's reference preset. It also holds the
    reference preset of the generic type 0 of products without types of their
    own.

    The product's content hooks stay on the plug-in (BasePlugin's virtual
    operations): every step that the product may replace is asked of the
    plug-in, and storeStateToPreset and applyPreset here are the defaults of
    the plug-in's hooks of the same name.

    The records are defined while the plug-in is built and not changed after.
    Message thread; beginContentLoad and endContentLoad take the core lock for
    their one core call each, so that a load never runs in the middle of a
    render, and hold it no longer so that parameter listeners may take it. */
class ContentTypes
{
public:
    static constexpr int numTypes = 16;
    static constexpr int notPresetableType = 13;
    static constexpr int editorType = 14;

    /** Sixteen empty records: no name parameter, no ranges, no version. */
    explicit ContentTypes (BasePlugin& plugin);

    /** Replaces the type's record; nothing for a type outside 0..15. */
    void define (const juce::SparseSet<int>& ranges, int nameParameterIndex, int type, const juce::String& version);
    /** The records of the framework's two types: the parameters kept out of
        every preset, and the editor's. */
    void defineNotPresetable (const juce::SparseSet<int>& ranges) { define (ranges, -1, notPresetableType, "1.0"); }
    void defineEditor (const juce::SparseSet<int>& ranges) { define (ranges, -1, editorType, "1.0"); }
    /** The type's record; an empty record for a type outside 0..15. */
    const ContentTypeInfo& getInfo (int type) const;
    juce::SparseSet<int> getRanges (int type) const { return getInfo (type).ranges; }

    /** The preset takes the current values of the type's parameters, the
        current item name, the current item's details and, when the type has
        one, the type's version. Nothing for a null preset. */
    void storeStateToPreset (Preset* preset, int type);
    /** The type's parameters take the preset's values with the type's change
        detector suspended, the item name and details follow the preset's,
        with notify the plug-in commits the type (so that its reference holds
        this item's details), and the detector is reset. Nothing for a null
        preset. */
    void applyPreset (const Preset* preset, int type, bool notify);
    /** The plug-in's applyPreset between beginContentLoad and endContentLoad.
        Nothing for a null preset. */
    void loadPreset (const Preset* preset, int type, bool notify);
    /** Reads a "Preset" element with its values and loads it with notify;
        nothing for a null element. */
    void loadPresetXml (const juce::XmlElement* element, int type);
    /** A "Preset" element of the type's current values, made by the plug-in's
        storeStateToPreset. */
    std::unique_ptr<juce::XmlElement> getSectionPresetXml (int type);

    void beginContentLoad (int type);
    void endContentLoad (int type);

    /** The type's name parameter takes the text, with notification; nothing
        when the type has no name parameter. */
    void setCurrentItemName (const juce::String& name, int type);
    /** The name parameter's text; empty when the type has none. */
    juce::String getCurrentItemName (int type) const;

    /** The tags, author and description of the type's current item; empty
        details for a type outside 0..15. */
    const ContentItemDetails& getCurrentItemDetails (int type) const;
    /** Replaces them; nothing for a type outside 0..15. */
    void setCurrentItemDetails (const ContentItemDetails& details, int type);
    /** Whether the named item is the type's current item: its name equals the
        current item name ignoring letter case and the edited mark. */
    bool isCurrentItem (const juce::String& itemName, int type) const;
    /** The stored details of the named item changed (a source retagged its
        file): when it is the type's current item, the current details follow
        and the answer is true; the details of any other item never replace
        the current item's. */
    bool itemDetailsChanged (const juce::String& itemName, const ContentItemDetails& details, int type);

    /** The parameter takes its value in the reference preset of its type;
        nothing when it is excluded from presets, belongs to no type or has no
        entry there. */
    void revertParameter (int index);

    /** The reference preset of the generic type 0. */
    Preset& getGenericReferencePreset() noexcept { return genericReferencePreset; }

private:
    BasePlugin& plugin;
    std::array<ContentTypeInfo, numTypes> types;
    std::array<ContentItemDetails, numTypes> currentDetails;
    Preset genericReferencePreset;

    JUCE_DECLARE_NON_COPYABLE (ContentTypes)
};
