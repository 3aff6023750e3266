/*
 * Checks how a started plug-in finds presets in its two sources, the user's folder and a read-only
 * factory package, and how it loads them. A package has to be in the application folder before the
 * plug-in starts, so it is copied there by a function handed to the Started fixture. User presets
 * are saved by the plug-in or written straight to disk, and the user source is then refreshed so
 * that it lists them.
 */
#include "framework/content/ContentTestKit.h"

#include <gtest/gtest.h>

namespace ContentHooksTest
{

using namespace ContentTestKit;

namespace
{
const juce::File builtPackage (VELMORA_TEST_GENERIC_PRESETS_PACKAGE);

/** Puts the build-signed factory package into the plug-in's application
    folder under the given name before it starts. */
std::function<void (const ScratchFolders&)> withFactoryPackage (const juce::String& fileName)
{
    // The name is captured by value because the function runs later, inside Started, when the
    // caller's string may be gone.
    return [fileName] (const ScratchFolders& folders)
    {
        const auto presets =
            folders.roots.appDataRoot.getChildFile ("Norvik").getChildFile ("Test Product").getChildFile ("Presets");
        presets.createDirectory();
        builtPackage.copyFileTo (presets.getChildFile (fileName));
    };
}
} // namespace

TEST (BasePluginContent, GenericPresetsGetAUserSourceAndAFactorySourceWhenThePackageIsThere)
{
    struct Case
    {
        const char* packageName; // empty: none
        bool hasFactory;
    };

    // Two file names are recognised as the factory package, Presets and Old Factory Set. A valid
    // package under another name is ignored.
    const Case cases[] = {
        { "", false }, { "Presets.nvkpkg", true }, { "Old Factory Set.nvkpkg", true }, { "Other.nvkpkg", false }
    };

    for (const auto& test : cases)
    {
        SCOPED_TRACE (test.packageName);
        const juce::String packageName (test.packageName);
        // An empty function stands for no preparation, so the first case starts without a package.
        Started started (packageName.isEmpty() ? std::function<void (const ScratchFolders&)>()
                                               : withFactoryPackage (packageName));

        auto* user = started.plugin->getContentTypes().getUserSource (ContentTypes::mainType);
        ASSERT_NE (user, nullptr);
        EXPECT_EQ (user->getName(), "User");
        EXPECT_FALSE (user->isReadOnly());
        EXPECT_EQ (user->getFileExtension(), extension);
        EXPECT_EQ (started.user().getFolder(),
                   started.plugin->getFolders().getFolder ("UserStore").getChildFile ("Presets"));
        EXPECT_EQ (started.plugin->getContentTypes().getUserSource (ContentTypeId (1)), nullptr);

        auto* factory = started.plugin->getContentTypes().getFactorySource (ContentTypes::mainType);
        EXPECT_EQ (factory != nullptr, test.hasFactory);

        if (factory != nullptr)
        {
            EXPECT_EQ (factory->getName(), "Factory");
            EXPECT_TRUE (factory->isReadOnly());
            EXPECT_EQ (factory->getItemNames(), juce::StringArray ({ "Bass", "Warm Bass" }));
        }
    }
}

TEST (BasePluginContent, AnItemLoadsFromTheUserSourceFirstAndTellsTheProductOnce)
{
    Started started (withFactoryPackage ("Presets.nvkpkg"));
    // The user's "bass" differs from the package's "Bass" only in case. Both therefore answer to
    // the same name, and 42 as the cutoff tells which of them was loaded.
    writePreset (started.userFolder(), { "bass", 42.0f }, started.manager());
    // The preset was written behind the source's back, so the source has to read its folder again
    // before the lookups.
    started.user().refresh (true);
    juce::Array<int> told;
    started.plugin->getContentTypes().getChangeNotificator().callback = [&told] (ContentTypeId type)
    { told.add (type.number()); };

    EXPECT_EQ (started.plugin->getContentTypes().getSourceForItem ("BASS", ContentTypes::mainType),
               started.plugin->getContentTypes().getUserSource (ContentTypes::mainType));
    EXPECT_EQ (started.plugin->getContentTypes().getSourceForItem ("Warm Bass", ContentTypes::mainType),
               started.plugin->getContentTypes().getFactorySource (ContentTypes::mainType));
    EXPECT_EQ (started.plugin->getContentTypes().findItem ("Nothing", ContentTypes::mainType), nullptr);
    ASSERT_NE (started.plugin->getContentTypes().findItem ("warm bass", ContentTypes::mainType), nullptr);
    EXPECT_EQ (started.plugin->getContentTypes().findItem ("warm bass", ContentTypes::mainType)->details.tags,
               juce::StringArray ("Warm"));

    EXPECT_TRUE (started.plugin->getContentTypes().loadItem ("Bass", ContentTypes::mainType));
    EXPECT_FLOAT_EQ (started.cutoff(), 42.0f);
    // The current name takes the spelling of the item found, not that of the request: asking for
    // "Bass" gives the user's "bass".
    EXPECT_EQ (started.currentName(), "bass");
    EXPECT_TRUE (started.plugin->getContentTypes().loadItem ("Warm Bass", ContentTypes::mainType));
    EXPECT_FLOAT_EQ (started.cutoff(), 81.0f);
    EXPECT_EQ (started.currentName(), "Warm Bass");
    EXPECT_FALSE (started.plugin->getContentTypes().loadItem ("Nothing", ContentTypes::mainType));
    EXPECT_FALSE (started.plugin->getContentTypes().loadItem ("Bass", ContentTypeId (3)));

    settle();
    // Two loads succeeded, yet the product hears of type 0 once, after the pending messages are
    // delivered. The expected array holds the single element 0; the argument is not a size.
    EXPECT_EQ (told, juce::Array<int> (0));
}

TEST (BasePluginContent, AUserPresetSavedInOneInstanceIsListedInTheNext)
{
    Started first;
    first.setCutoff (66.0f);
    ASSERT_TRUE (first.user().saveItem ("Shared"));

    // A second instance over the same user folders.
    PresetPlugin second;
    // The roots belong to first, which outlives second because it was declared earlier. Nothing is
    // passed between the two except the files on disk.
    second.getFolders().setRoots (first.folders.roots);
    second.initialise();
    second.startUp();
    auto* user = second.getContentTypes().getUserSource (ContentTypes::mainType);
    user->refresh (false);

    EXPECT_EQ (user->getItemNames(), juce::StringArray ("Shared"));
    EXPECT_TRUE (second.getContentTypes().loadItem ("shared", ContentTypes::mainType));
    EXPECT_FLOAT_EQ (second.getParameterManager().getParameter (0)->getValue(), 66.0f);
    // This plug-in was started by hand, so it also has to be shut down and lose its editor by hand
    // before it is destroyed.
    second.shutDown();
    second.deleteEditor();
}

} // namespace ContentHooksTest
