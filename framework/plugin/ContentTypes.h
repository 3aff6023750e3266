#pragma once

#include "framework/content/Preset.h"
#include "framework/plugin/ContentChangeNotificator.h"
#include "framework/plugin/ContentTypeId.h"
#include "framework/plugin/ContentTypeInfo.h"

#include <juce_core/juce_core.h>

#include <array>
#include <memory>

class BasePlugin;
class ContentSource;
struct ContentItem;
class ParameterManager;
class PresetChangeDetector;

/** The content of a plug-in: its content types (the sections of its
    parameter set that presets of one kind cover, and kinds of items that are
    no presets at all), their names, files and folders, their factory and user
    sources, their reference items and change detectors, and the section
    operations: the current values of a type into a Preset, a Preset into the
    values of its type with the synthesis core suspended around the change,
    the type's current item name, and the reset of one parameter to its value
    in the type's reference.

    Types 0 to 15: the product numbers its own from 0 (getNumTypes of them),
    13 holds the parameters kept out of every preset, 14 the editor's. This
    class is the framework's content, which has no types of its own; a
    product with content kinds derives from it and answers the virtual
    operations (the product's hooks; the defaults here are the section
    operations every type shares), and the plug-in base takes it with
    installContent. The records are defined while the plug-in is built and
    not changed after.

    Message thread; beginContentLoad and endContentLoad take the core lock for
    their one core call each, so that a load never runs in the middle of a
    render, and hold it no longer so that parameter listeners may take it.
    markChanged may come from any thread (see PresetChangeDetector). */
class ContentTypes
{
public:
    static constexpr int numTypes = 16;
    /** The product's first type: the presets of its whole sound (a scene),
        or the generic presets of a product without kinds of its own. */
    static constexpr ContentTypeId mainType { 0 };
    static constexpr ContentTypeId notPresetableType { 13 };
    static constexpr ContentTypeId editorType { 14 };

    /** Sixteen empty records: no name parameter, no ranges, no version. */
    explicit ContentTypes (BasePlugin& plugin);
    virtual ~ContentTypes();

    //==============================================================================
    // The records.

    /** Replaces the type's record; nothing for a type outside 0..15. */
    void define (const juce::SparseSet<int>& ranges, int nameParameterIndex, ContentTypeId type,
                 const juce::String& version);
    /** The records of the framework's two types: the parameters kept out of
        every preset, and the editor's. */
    void defineNotPresetable (const juce::SparseSet<int>& ranges) { define (ranges, -1, notPresetableType, "1.0"); }
    void defineEditor (const juce::SparseSet<int>& ranges) { define (ranges, -1, editorType, "1.0"); }
    /** The type's record; an empty record for a type outside 0..15. */
    const ContentTypeInfo& getInfo (ContentTypeId type) const;
    juce::SparseSet<int> getRanges (ContentTypeId type) const { return getInfo (type).ranges; }

    //==============================================================================
    // What the product's types are.

    /** Called once by the plug-in's initialise, after its folders are set up
        and before the host slots are assigned. Nothing here. */
    virtual void initialise() {}
    /** The product's types are 0..getNumTypes() - 1; none here. */
    virtual int getNumTypes() const { return 0; }
    /** The product's types in order: 0..getNumTypes() - 1. Allocates. */
    juce::Array<ContentTypeId> getProductTypes() const;
    virtual juce::String getTypeName (ContentTypeId) const { return {}; }
    /** The type of that name; none for a name that is no type's. */
    virtual ContentTypeId getTypeFromName (const juce::String& name) const;
    /** The file extension of the type's items, with its dot. */
    virtual juce::String getExtension (ContentTypeId) const { return {}; }
    /** The name of the item a type starts with. */
    virtual juce::String getDefaultItemName (ContentTypeId) const { return {}; }
    virtual juce::File getUserFolder (ContentTypeId) const { return {}; }
    /** Where the user's tags and favourites of the type's items live: the
        "settings" folder in the user folder; none without a user folder. */
    juce::File getSettingsFolder (ContentTypeId type) const;
    /** The product type whose presets hold the parameter; none here. */
    virtual ContentTypeId getTypeOfParameter (int parameterIndex) const;

    //==============================================================================
    // Sources.

    /** Makes the product's sources; called once by the adapter after
        start-up. Nothing here. */
    virtual void createSources() {}
    /** The type's factory and user sources; null here. */
    virtual ContentSource* getFactorySource (ContentTypeId) { return nullptr; }
    virtual ContentSource* getUserSource (ContentTypeId) { return nullptr; }
    /** The user source when it has an item of that name (in any letter
        case), else the factory source (null when there is none). */
    ContentSource* getSourceForItem (const juce::String& name, ContentTypeId type);
    ContentItem* findItem (const juce::String& name, ContentTypeId type);
    /** Loads the named item through its source; when it loaded, tells the
        type's listeners (itemLoaded). */
    bool loadItem (const juce::String& name, ContentTypeId type);

    /** Tells, on the message thread, which types had an item loaded. */
    ContentChangeNotificator& getChangeNotificator() noexcept { return changeNotificator; }

    //==============================================================================
    // Presets and reference items: the product's hooks, with the section
    // operations as their defaults.

    /** The preset takes the current values of the type's parameters, the
        current item name, the current item's details and, when the type has
        one, the type's version. Nothing for a null preset. */
    virtual void storeStateToPreset (Preset* preset, ContentTypeId type);
    /** The type's parameters take the preset's values with the type's change
        detector suspended, the item name and details follow the preset's,
        with notify the type is committed (so that its reference holds this
        item's details), and the detector is reset. Nothing for a null
        preset. */
    virtual void applyPreset (const Preset* preset, ContentTypeId type, bool notify);
    /** The item a revert of the type brings back; null here. */
    virtual Preset* getReference (ContentTypeId) { return nullptr; }
    /** The current state of the type becomes its reference. */
    virtual void commit (ContentTypeId type);
    /** The type's reference is loaded again. */
    virtual void revert (ContentTypeId type);

    /** The type's name parameter takes the text, with notification; nothing
        when the type has no name parameter. A product whose items carry
        their own names (patterns, say) answers with those. */
    virtual void setCurrentItemName (const juce::String& name, ContentTypeId type);
    /** The name parameter's text; empty when the type has none. */
    virtual juce::String getCurrentItemName (ContentTypeId type) const;

    /** applyPreset between beginContentLoad and endContentLoad. Nothing for a
        null preset. */
    void loadPreset (const Preset* preset, ContentTypeId type, bool notify);
    /** Reads a "Preset" element with its values and loads it with notify;
        nothing for a null element. */
    void loadPresetXml (const juce::XmlElement* element, ContentTypeId type);
    /** A "Preset" element of the type's current values, made by
        storeStateToPreset. */
    std::unique_ptr<juce::XmlElement> getSectionPresetXml (ContentTypeId type);

    void beginContentLoad (ContentTypeId type);
    void endContentLoad (ContentTypeId type);

    /** The tags, author and description of the type's current item; empty
        details for a type outside 0..15. */
    const ContentItemDetails& getCurrentItemDetails (ContentTypeId type) const;
    /** Replaces them; nothing for a type outside 0..15. */
    void setCurrentItemDetails (const ContentItemDetails& details, ContentTypeId type);
    /** Whether the named item is the type's current item: its name equals the
        current item name ignoring letter case and the edited mark. */
    bool isCurrentItem (const juce::String& itemName, ContentTypeId type) const;
    /** The stored details of the named item changed (a source retagged its
        file): when it is the type's current item, the current details follow
        and the answer is true; the details of any other item never replace
        the current item's. */
    bool itemDetailsChanged (const juce::String& itemName, const ContentItemDetails& details, ContentTypeId type);

    /** The parameter takes its value in the reference of its type; nothing
        when it is excluded from presets, belongs to no type or has no entry
        there. */
    void revertParameter (int index);

    //==============================================================================
    // Change detection.

    /** The type's change detector; null here. */
    virtual PresetChangeDetector* getChangeDetector (ContentTypeId) { return nullptr; }
    /** On the type's change detector, when it has one: mark the current item
        edited, make it clean again, or ignore changes until the next reset. */
    void markChanged (ContentTypeId type);
    void resetChanged (ContentTypeId type);
    void suspendChangeDetection (ContentTypeId type);
    /** Message thread: renames the current item of every type whose detector
        saw an edit off the message thread (host automation). The parameter
        manager's timer, which delivers the parameters' deferred asynchronous
        notifications, calls it after them every
        ParameterManager::deferredNotificationIntervalMs. */
    void dispatchPendingChanges();

protected:
    /** An item of the type was loaded through its source: here, the change
        notificator is raised. */
    virtual void itemLoaded (ContentTypeId type);

    BasePlugin& getPlugin() const noexcept { return plugin; }
    ParameterManager& getParameterManager() const;

private:
    static bool isValid (ContentTypeId type) noexcept { return type.number() >= 0 && type.number() < numTypes; }

    BasePlugin& plugin;
    std::array<ContentTypeInfo, numTypes> types;
    std::array<ContentItemDetails, numTypes> currentDetails;
    ContentChangeNotificator changeNotificator;

    JUCE_DECLARE_NON_COPYABLE (ContentTypes)
};
