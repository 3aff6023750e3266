/*
 * Checks ContentTypes, which groups parameters into presettable types and keeps a current item
 * name and details for each. SectionPlugin defines one type by hand with its own reference and
 * change detector, while GenericPlugin takes the framework's generic one. The tests load presets,
 * edit parameters and then read the item's name, where a leading asterisk marks an edited item.
 * Renames can arrive later through the message queue or a timer, so tests pump messages or run the
 * sweep before looking. Loads must also suspend the core, commit a reference and leave the item
 * unmarked.
 */
#include "framework/content/PresetChangeDetector.h"
#include "framework/plugin/GenericPresetContent.h"
#include "support/TestPlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace ContentTypesTest
{

namespace
{
const char* definitions = R"(<PluginParameters application="TestProduct">
  <group name="Synthesis">
    <param name="Cutoff" index="0" type="float" min="0" max="100" value="25" auto="1"/>
    <param name="Resonance" index="1" type="float" min="0" max="100" value="10" auto="1"/>
    <param name="Synthesis Name" index="2" type="string" value="---"/>
    <param name="Volume" index="3" type="float" min="0" max="100" value="50"/>
  </group>
</PluginParameters>)";

/** Records the core calls and, in the same list, the changes of Cutoff. */
struct LoadRecordingCore : BasePluginCore, Parameter::Listener
{
    using BasePluginCore::BasePluginCore;

    void suspend (ContentTypeId type) override { calls.add ("suspend " + juce::String (type.number())); }
    void resume (ContentTypeId type) override { calls.add ("resume " + juce::String (type.number())); }
    // Adds the parameter's name to the list that suspend and resume write to, so a test can see
    // that a value changed between the two.
    void parameterChanged (Parameter* parameter) override { calls.add (parameter->getName()); }

    juce::StringArray calls;
};

/** A product with one content type: Cutoff and Resonance, named by "Synthesis
    Name", with a reference preset that commits refresh. */
struct SectionPlugin : TestPlugin
{
    /** Its one type's reference, detector and parameters. */
    struct Content : ContentTypes
    {
        explicit Content (SectionPlugin& owner) : ContentTypes (owner), plugin (owner) {}

        // Types other than the main one have no reference, and callers get null for them.
        Preset* getReference (ContentTypeId type) override
        {
            return type == ContentTypes::mainType ? &plugin.reference : nullptr;
        }
        PresetChangeDetector* getChangeDetector (ContentTypeId type) override
        {
            return type == ContentTypes::mainType ? plugin.detector.get() : nullptr;
        }
        // The name parameter, 2, and Volume, 3, belong to no type and get a default id. That is
        // what keeps revertParameter from touching Volume.
        ContentTypeId getTypeOfParameter (int index) const override
        {
            return (index == 0 || index == 1) ? ContentTypes::mainType : ContentTypeId();
        }

        SectionPlugin& plugin;
    };

    // The base class is built first, so its parameter manager already exists when core is
    // initialised with it.
    SectionPlugin() : TestPlugin (definitions), core (getParameterManager())
    {
        // The steps depend on each other: the content must be installed before define() can reach
        // it, and the type must be defined before the detector reads its info.
        installContent (std::make_unique<Content> (*this));
        juce::SparseSet<int> synthesis;
        // A juce::Range excludes its end, so { 0, 2 } covers parameters 0 and 1. Parameter 2 is
        // passed separately as the one that holds the item's name.
        synthesis.addRange ({ 0, 2 });
        getContentTypes().define (synthesis, 2, ContentTypes::mainType, "3.1");
        detector = std::make_unique<PresetChangeDetector> (getContentTypes().getInfo (ContentTypes::mainType),
                                                           getParameterManager());
        // Only Cutoff is listened to, so a change of Resonance leaves no entry in the recorded
        // calls.
        getParameterManager().getParameter (0)->addListener (&core);
    }

    // The core is a member and is destroyed before the base class that owns the parameter, so it
    // has to be unregistered here or the parameter would keep a dangling listener.
    ~SectionPlugin() override { getParameterManager().getParameter (0)->removeListener (&core); }

    BasePluginCore* getCore() override { return &core; }

    ParameterManager& manager() { return getParameterManager(); }

    LoadRecordingCore core;
    Preset reference;
    std::unique_ptr<PresetChangeDetector> detector;
};

ContentItemDetails makeDetails (juce::StringArray tags, const juce::String& author, const juce::String& description)
{
    ContentItemDetails details;
    details.tags = std::move (tags);
    details.author = author;
    details.description = description;
    return details;
}

// Builds a preset that holds a value for Cutoff alone, given as text; Resonance gets no entry.
std::unique_ptr<juce::XmlElement> presetXml (const juce::String& name, const ContentItemDetails& details,
                                             const juce::String& cutoffText, const ParameterManager& manager)
{
    Preset preset;
    preset.setName (name);
    preset.setDetails (details);
    preset.addValue (0, cutoffText);
    return preset.createXml (manager, true);
}
} // namespace

TEST (ContentTypes, ASectionPresetCarriesTheTypesValuesNameAndVersionAndLoadsWithTheCoreSuspended)
{
    SectionPlugin source;
    source.manager().setValueFromText (0, "62.5");
    source.manager().setValueFromText (1, "30");
    // Volume lies outside the type. Its 80 must not enter the section, and the target must keep
    // its own 50.
    source.manager().setValueFromText (3, "80");
    source.getContentTypes().setCurrentItemName ("Deep", ContentTypes::mainType);
    const auto section = source.getContentTypes().getSectionPresetXml (ContentTypes::mainType);
    ASSERT_NE (section, nullptr);

    Preset read;
    read.readXml (section.get(), source.manager(), false);
    EXPECT_EQ (read.getName(), "Deep");
    EXPECT_EQ (read.getVersion(), "3.1");
    EXPECT_EQ (read.getValues().size(), 2) << "only the type's own parameters";

    SectionPlugin target;
    target.getContentTypes().loadPresetXml (section.get(), ContentTypes::mainType);
    EXPECT_EQ (target.manager().getValueText (0), "62.5");
    EXPECT_EQ (target.manager().getValueText (1), "30");
    EXPECT_EQ (target.manager().getValueText (3), "50");
    EXPECT_EQ (target.getContentTypes().getCurrentItemName (ContentTypes::mainType), "Deep");
    // The target starts at 25, so loading 62.5 is a real change. Its entry sits between the two
    // core calls, which proves that the core was suspended before the value was applied and
    // resumed afterwards.
    EXPECT_EQ (target.core.calls, juce::StringArray ({ "suspend 0", "Cutoff", "resume 0" }));
}

TEST (ContentTypes, RevertParameterReturnsToTheCommittedValueOnlyForParametersOfAType)
{
    SectionPlugin plugin;
    plugin.manager().setValueFromText (0, "40");
    // Committing stores 40 as the value to return to; the 90 set next is the edit that gets
    // undone.
    plugin.getContentTypes().commit (ContentTypes::mainType);
    plugin.manager().setValueFromText (0, "90");
    plugin.manager().setValueFromText (3, "70");

    plugin.getContentTypes().revertParameter (0);
    plugin.getContentTypes().revertParameter (3);
    EXPECT_EQ (plugin.manager().getValueText (0), "40");
    EXPECT_EQ (plugin.manager().getValueText (3), "70");
}

// Valid type numbers run from 0 to 15, so -1 and 16 are the nearest ones outside. Defining them
// has no effect, and asking about them gives neutral answers: name index -1, no ranges and an
// empty name.
TEST (ContentTypes, OnlySixteenTypesExist)
{
    SectionPlugin plugin;
    juce::SparseSet<int> ranges;
    ranges.addRange ({ 0, 4 });
    for (const ContentTypeId type : { ContentTypeId (-1), ContentTypeId (16) })
    {
        plugin.getContentTypes().define (ranges, 2, type, "9.9");
        EXPECT_EQ (plugin.getContentTypes().getInfo (type).nameParameterIndex, -1) << type.number();
        EXPECT_TRUE (plugin.getContentTypes().getRanges (type).isEmpty()) << type.number();
        EXPECT_EQ (plugin.getContentTypes().getCurrentItemName (type), "") << type.number();
    }
    // The main type still has its own version, so the refused definitions with "9.9" did not land
    // on it either.
    EXPECT_EQ (plugin.getContentTypes().getInfo (ContentTypes::mainType).version, "3.1");
}

TEST (ContentTypes, TheCurrentItemsDetailsGoIntoItsSectionPreset)
{
    SectionPlugin plugin;
    const auto details = makeDetails ({ "Bass", "Dark" }, "Someone", "Deep and dark");
    plugin.getContentTypes().setCurrentItemDetails (details, ContentTypes::mainType);

    const auto section = plugin.getContentTypes().getSectionPresetXml (ContentTypes::mainType);
    // Several tags share one attribute, joined by a bar.
    EXPECT_EQ (section->getStringAttribute ("tags"), "Bass|Dark");
    EXPECT_EQ (section->getStringAttribute ("author"), "Someone");
    EXPECT_EQ (section->getStringAttribute ("desc"), "Deep and dark");

    EXPECT_EQ (plugin.getContentTypes().getCurrentItemDetails (ContentTypeId (16)), ContentItemDetails())
        << "no seventeenth type";
    plugin.getContentTypes().setCurrentItemDetails (details, ContentTypeId (-1));
    EXPECT_EQ (plugin.getContentTypes().getCurrentItemDetails (ContentTypeId (-1)), ContentItemDetails());
}

// Applying a preset with notify commits the type, storing its reference.
// That reference must already carry the applied item's details: reverting
// then brings back this item's tags, author and description, not those of
// the item loaded before it.
TEST (ContentTypes, AnAppliedPresetsReferenceCarriesItsOwnDetails)
{
    SectionPlugin plugin;
    const auto before = makeDetails ({ "Old" }, "Earlier", "The item before");
    const auto acid = makeDetails ({ "Acid", "Lead" }, "Someone", "Squelchy");
    // This first load leaves older details behind. If the second load committed its reference
    // before setting the new details, the reference would end up with these.
    plugin.getContentTypes().loadPresetXml (presetXml ("Deep", before, "30", plugin.manager()).get(),
                                            ContentTypes::mainType);
    plugin.getContentTypes().loadPresetXml (presetXml ("Acid", acid, "60", plugin.manager()).get(),
                                            ContentTypes::mainType);

    EXPECT_EQ (plugin.getContentTypes().getCurrentItemDetails (ContentTypes::mainType), acid);
    EXPECT_EQ (plugin.reference.getDetails(), acid);

    // Changes the details as well as a value, so that the revert has to bring back both: the tags,
    // author and description of Acid, and a cutoff of 60.
    plugin.getContentTypes().setCurrentItemDetails (makeDetails ({ "Edited" }, "", ""), ContentTypes::mainType);
    plugin.manager().setValueFromText (0, "99");
    plugin.getContentTypes().revert (ContentTypes::mainType);
    EXPECT_EQ (plugin.getContentTypes().getCurrentItemDetails (ContentTypes::mainType), acid);
    EXPECT_EQ (plugin.manager().getValueText (0), "60");
}

// A source that rewrote an item's file reports the new details; they replace
// the current item's only when that item is the current one.
TEST (ContentTypes, NewDetailsOfAnotherItemLeaveTheCurrentItemsDetails)
{
    struct Case
    {
        const char* currentName;
        const char* itemName;
        ContentTypeId type;
        bool follows;
    };

    // One leading asterisk, the mark of an edited item, is dropped from the current name before a
    // comparison that ignores case. "*Bass" therefore matches "BASS", while "**Bass" is reduced to
    // "*Bass" and does not match "Bass". An empty item name matches nothing, not even an empty
    // current name.
    const Case cases[] = {
        { "Bass", "Lead", ContentTypes::mainType, false },
        { "Bass", "Bass 2", ContentTypes::mainType, false },
        { "Bass", "", ContentTypes::mainType, false },
        { "", "", ContentTypes::mainType, false },
        { "Bass", "Bass", ContentTypes::mainType, true },
        { "Bass", "bass", ContentTypes::mainType, true },
        { "*Bass", "Bass", ContentTypes::mainType, true },
        { "*Bass", "BASS", ContentTypes::mainType, true },
        { "**Bass", "Bass", ContentTypes::mainType, false },
        { "Bass", "Bass", ContentTypeId (1), false }, // a type without a name parameter has no current item
    };

    for (const auto& c : cases)
    {
        SectionPlugin plugin;
        const auto current = makeDetails ({ "Mine" }, "Me", "Current item");
        const auto edited = makeDetails ({ "Other" }, "Them", "Edited item");
        plugin.getContentTypes().setCurrentItemName (c.currentName, ContentTypes::mainType);
        plugin.getContentTypes().setCurrentItemDetails (current, ContentTypes::mainType);
        // Type 1 receives the same details, so that a change written to the wrong type would show
        // up in the last check.
        plugin.getContentTypes().setCurrentItemDetails (current, ContentTypeId (1));

        const auto where =
            juce::String (c.currentName) + " / " + c.itemName + " / type " + juce::String (c.type.number());
        EXPECT_EQ (plugin.getContentTypes().itemDetailsChanged (c.itemName, edited, c.type), c.follows) << where;
        EXPECT_EQ (plugin.getContentTypes().getCurrentItemDetails (c.type), c.follows ? edited : current) << where;
        // Looks at the type the call did not name, whose details must stay as they were in every
        // case.
        EXPECT_EQ (plugin.getContentTypes().getCurrentItemDetails (
                       c.type == ContentTypes::mainType ? ContentTypeId (1) : ContentTypes::mainType),
                   current)
            << where;
    }
}

TEST (ContentTypes, AppliedValuesLeaveTheItemCleanAndTheNextEditMarksIt)
{
    SectionPlugin plugin;
    plugin.getContentTypes().loadPresetXml (presetXml ("Deep", {}, "30", plugin.manager()).get(),
                                            ContentTypes::mainType);
    // Gives late notifications from the load the chance to arrive. If they counted as edits, the
    // name would now read "*Deep".
    pumpMessages();
    EXPECT_EQ (plugin.getContentTypes().getCurrentItemName (ContentTypes::mainType), "Deep");

    plugin.manager().setValueFromText (1, "77");
    pumpMessages();
    EXPECT_EQ (plugin.getContentTypes().getCurrentItemName (ContentTypes::mainType), "*Deep");

    // Loading another preset replaces the marked name and clears the detector, so the earlier edit
    // of Resonance does not carry over to Acid.
    plugin.getContentTypes().loadPresetXml (presetXml ("Acid", {}, "60", plugin.manager()).get(),
                                            ContentTypes::mainType);
    pumpMessages();
    EXPECT_EQ (plugin.getContentTypes().getCurrentItemName (ContentTypes::mainType), "Acid");
    EXPECT_FALSE (plugin.detector->isChanged());
    EXPECT_FALSE (plugin.detector->isSuspended());

    // Marks the item without any parameter having changed.
    plugin.getContentTypes().markChanged (ContentTypes::mainType);
    pumpMessages();
    EXPECT_EQ (plugin.getContentTypes().getCurrentItemName (ContentTypes::mainType), "*Acid");

    plugin.getContentTypes().resetChanged (ContentTypes::mainType);
    plugin.getContentTypes().setCurrentItemName ("Acid", ContentTypes::mainType);
    // A reset ends a suspension, so suspending has to come after resetChanged(). The edit of
    // Cutoff that follows then leaves the name unmarked.
    plugin.getContentTypes().suspendChangeDetection (ContentTypes::mainType);
    plugin.manager().setValueFromText (0, "5");
    pumpMessages();
    EXPECT_EQ (plugin.getContentTypes().getCurrentItemName (ContentTypes::mainType), "Acid")
        << "suspended until the next reset";
}

TEST (ContentTypes, AutomationMarksTheItemThroughTheTimerSweep)
{
    SectionPlugin plugin;
    plugin.getContentTypes().loadPresetXml (presetXml ("Deep", {}, "30", plugin.manager()).get(),
                                            ContentTypes::mainType);

    // Sets Cutoff from another thread, as a host's automation may do. Joining at once means the
    // checks below run after the change is complete.
    std::thread automation ([&plugin] { plugin.manager().getParameter (0)->setNormalisedValue (0.9f, true); });
    automation.join();
    EXPECT_EQ (plugin.getContentTypes().getCurrentItemName (ContentTypes::mainType), "Deep")
        << "the automation's thread renames nothing";

    // The change was only noted by the other thread; this sweep, called here on the test's own
    // thread, performs the rename.
    plugin.getContentTypes().dispatchPendingChanges();
    EXPECT_EQ (plugin.getContentTypes().getCurrentItemName (ContentTypes::mainType), "*Deep");
}

namespace
{
/** Counts the calls it hears and whether every one came on the message thread. */
struct ThreadCheckingListener : Parameter::Listener
{
    void parameterChanged (Parameter*) override
    {
        ++calls;
        // Once a call has come from another thread the flag stays false, so a later call on the
        // right thread cannot hide it.
        onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
    }

    // Both fields are atomic because a wrong delivery would write them from the automation's
    // thread.
    std::atomic<int> calls { 0 };
    std::atomic<bool> onMessageThread { true };
};
} // namespace

// Nobody calls the sweep by hand here: the timer that delivers the deferred
// parameter notifications must hand the rename to the message thread, where
// the name's listeners, synchronous and asynchronous, hear it once.
TEST (ContentTypes, AutomationOffTheMessageThreadRenamesTheItemOnTheManagersTimer)
{
    constexpr int nameIndex = 2;
    SectionPlugin plugin;
    plugin.getContentTypes().loadPresetXml (presetXml ("Deep", {}, "30", plugin.manager()).get(),
                                            ContentTypes::mainType);
    // Lets the notifications of the load itself run out before the listeners are attached, or they
    // could be counted along with the rename.
    pumpMessages (3 * ParameterManager::deferredNotificationIntervalMs);

    ThreadCheckingListener synchronous, asynchronous;
    auto* name = plugin.manager().getParameter (nameIndex);
    name->addListener (&synchronous);
    name->addAsyncListener (&asynchronous);

    std::thread automation (
        [&plugin]
        {
            // Alternates between the type's two parameters: change 1 sets Resonance to 0.1, change
            // 2 sets Cutoff to 0.2, and so on until change 10 sets Cutoff to 1.0.
            for (int change = 1; change <= 10; ++change)
                plugin.manager().getParameter (change % 2)->setNormalisedValue ((float) change / 10.0f, true);
        });
    automation.join();
    pumpMessages (4 * ParameterManager::deferredNotificationIntervalMs);

    EXPECT_EQ (plugin.getContentTypes().getCurrentItemName (ContentTypes::mainType), "*Deep");
    // Ten edits lead to a single rename, since the name already carries its asterisk after the
    // first.
    EXPECT_EQ (synchronous.calls.load(), 1);
    EXPECT_EQ (asynchronous.calls.load(), 1);
    EXPECT_TRUE (synchronous.onMessageThread.load());
    EXPECT_TRUE (asynchronous.onMessageThread.load());

    // The listeners are declared after the plug-in and so are destroyed before it; they must be
    // taken off the parameter first.
    name->removeListener (&synchronous);
    name->removeAsyncListener (&asynchronous);
}

namespace
{
/** A product without content types of its own: the framework's generic type 0
    covers its first two parameters. */
struct GenericPlugin : TestPlugin
{
    GenericPlugin() : TestPlugin (definitions)
    {
        installContent (
            std::make_unique<GenericPresetContent> (*this, GenericPresetContent::Settings { "Presets", 2 }));
    }
};
} // namespace

TEST (ContentTypes, TheGenericTypeHasItsOwnChangeDetector)
{
    ScratchFolders scratch;
    GenericPlugin plugin;
    plugin.getFolders().setRoots (scratch.roots);
    plugin.initialise();

    auto* detector = plugin.getContentTypes().getChangeDetector (ContentTypes::mainType);
    ASSERT_NE (detector, nullptr);
    EXPECT_EQ (plugin.getContentTypes().getChangeDetector (ContentTypeId (1)), nullptr);
    ASSERT_NE (detector->getNameParameter(), nullptr);
    // The generic type keeps its item name in the manager's own preset name parameter, not in
    // "Synthesis Name" from the definitions.
    EXPECT_EQ (detector->getNameParameter()->getIndex(), ParameterManager::presetNameIndex);

    plugin.getContentTypes().setCurrentItemName ("Init", ContentTypes::mainType);
    plugin.getParameterManager().setValueFromText (3, "1");
    pumpMessages();
    EXPECT_EQ (plugin.getContentTypes().getCurrentItemName (ContentTypes::mainType), "Init")
        << "Volume is not a preset parameter here";

    // Resonance has index 1, the last one covered by a count of 2, so this edit does mark the
    // item.
    plugin.getParameterManager().setValueFromText (1, "1");
    pumpMessages();
    EXPECT_EQ (plugin.getContentTypes().getCurrentItemName (ContentTypes::mainType), "*Init");

    SectionPlugin withoutGenericType;
    // The qualified call bypasses SectionPlugin's override and reaches the base class version,
    // which has no detector to offer when no generic type is installed.
    EXPECT_EQ (withoutGenericType.getContentTypes().ContentTypes::getChangeDetector (ContentTypes::mainType), nullptr);
}

} // namespace ContentTypesTest
