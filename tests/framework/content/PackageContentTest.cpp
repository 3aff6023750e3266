/*
 * Tests a preset source that reads its items from a package file and cannot write to it. A fixture
 * builds a small package in scratch folders, and open puts a source over it with a chosen public
 * key. The tests then follow the items through listing, loading, export and tagging. What a user
 * adds goes into a tagging file in the settings folder, named after the source, which a later
 * source reads back. The package's own contents must stay unchanged by refused writes.
 */
#include "ContentTestKit.h"

#include <gtest/gtest.h>

namespace PackageContentTest
{

using namespace ContentTestKit;

namespace
{
using Factory = PresetsPackageContent<Preset>;

// Only Bass and Lead should be listed. The others each fail for one reason: another suffix, no
// suffix, text that is no preset, no text at all, the suffix in capitals, and a name that differs
// from an earlier one only in case. The order matters, because the first of two names alike is the
// one that stays.
std::vector<PackageTestKit::Entry> factoryEntries (const ParameterManager& manager)
{
    return { { "Bass" + extension, presetText ({ "Bass", 64.0f, { "Dark" } }, manager) },
             { "Leads/Lead" + extension, presetText ({ "Lead", 12.0f, { "Bright", "Dark" } }, manager) },
             { "Notes.txt", "notes" },
             { "__desc__", "<Package name=\"Test\"/>" },
             { "Broken" + extension, "<Preset " },
             { "Empty" + extension, "" },
             { "Upper.TSTPRESET", presetText ({ "Upper" }, manager) },
             { "bass" + extension, presetText ({ "bass", 1.0f }, manager) } };
}

// started is declared before package because the package is written into its folder and from its
// parameter manager. A source that open returns uses the plugin in here, so it must be destroyed
// before the fixture.
struct FactoryFixture
{
    FactoryFixture()
        : package (
            writePackage (started.folders.root.getChildFile ("Factory.nvkpkg"), factoryEntries (started.manager())))
    {
    }

    // Passing the public key of another pair gives a source whose package fails its check.
    std::unique_ptr<Factory> open (const PackageTestKit::Keys& keys = PackageTestKit::ownKeys())
    {
        return std::make_unique<Factory> (*started.plugin, "Factory", package, ContentTypes::mainType, extension, true,
                                          true, keys.publicKey);
    }

    Started started;
    juce::File package;
};
} // namespace

TEST (PackageContent, ListsAtOnceTheEntriesOfItsExtensionThatReadAsPresetsOncePerName)
{
    FactoryFixture fixture;
    auto factory = fixture.open();

    // Nothing is called between opening and listing, so the names must be there when the
    // constructor returns. Lead is listed without its folder.
    EXPECT_EQ (factory->getItemNames(), juce::StringArray ({ "Bass", "Lead" }));
    // The union of the tags in listing order: Dark comes from Bass, Bright from Lead, and the
    // second Dark is not repeated.
    EXPECT_EQ (factory->getBuiltInTags(), juce::StringArray ({ "Dark", "Bright" }));
    EXPECT_TRUE (factory->isReadOnly());

    // Items are found ignoring case, and loading sets the plugin's parameters: 12 is the value
    // written into Lead, not the 64 of Bass.
    ASSERT_TRUE (factory->loadItemByName ("lead"));
    EXPECT_FLOAT_EQ (fixture.started.cutoff(), 12.0f);
    EXPECT_EQ (fixture.started.currentName(), "Lead");
    EXPECT_EQ (factory->getItemText ("Bass"), presetText ({ "Bass", 64.0f, { "Dark" } }, fixture.started.manager()));
    // An entry that was left out of the list cannot be loaded by its name either.
    EXPECT_FALSE (factory->loadItemByName ("Broken"));
    EXPECT_FALSE (factory->loadItemByName ("Notes"));
}

// An entry named only with dots (or blanks) before the suffix would list as
// ".." and name no file an export could write.
TEST (PackageContent, AnEntryWhoseNameHoldsNoFileNameBeforeTheSuffixIsNotListed)
{
    Started started;
    const auto& manager = started.manager();
    // Bass is there to show that the package itself opens, so an empty list could not pass for the
    // right answer.
    std::vector<PackageTestKit::Entry> entries { { "Bass" + extension, presetText ({ "Bass" }, manager) } };
    // "Leads/.." shows that the part after the folder is judged, and the blanks in " . " and ". ."
    // do not make a name.
    for (const juce::String name : { ".", "..", "...", "Leads/..", " . ", ". ." })
        entries.push_back ({ name + extension, presetText ({ "Dots" }, manager) });

    const auto package = writePackage (started.folders.root.getChildFile ("Dots.nvkpkg"), entries);
    Factory factory (*started.plugin, "Factory", package, ContentTypes::mainType, extension, true, true,
                     PackageTestKit::ownKeys().publicKey);

    EXPECT_EQ (factory.getItemNames(), juce::StringArray ({ "Bass" }));
    EXPECT_FALSE (factory.loadItemByName (".."));
}

TEST (PackageContent, APackageThatFailsItsCheckHasNoItems)
{
    FactoryFixture fixture;
    auto otherKey = fixture.open (PackageTestKit::otherKeys());
    // A failed check shows as an empty source, not as an error, and the same goes for the missing
    // file below.
    EXPECT_EQ (otherKey->getNumItems(), 0);
    EXPECT_FALSE (otherKey->loadItemByName ("Bass"));

    Factory missing (*fixture.started.plugin, "Factory", fixture.package.getSiblingFile ("None.nvkpkg"),
                     ContentTypes::mainType, extension, true, true, PackageTestKit::ownKeys().publicKey);
    EXPECT_EQ (missing.getNumItems(), 0);
}

TEST (PackageContent, RefusesEveryWriteAndLeavesThePackageAsItWas)
{
    FactoryFixture fixture;
    auto factory = fixture.open();
    const auto before = fixture.package.loadFileAsString();
    ScratchFolders outside;
    // A readable preset, so the refused import is due to the source being read-only and not to the
    // file.
    const auto importable = writePreset (outside.root, { "New" }, fixture.started.manager());

    // Both an existing and a new name are tried, as overwriting and adding must be refused alike.
    EXPECT_FALSE (factory->saveItem ("Bass"));
    EXPECT_FALSE (factory->saveItem ("New"));
    EXPECT_FALSE (factory->renameItem ("Bass", "Other"));
    EXPECT_FALSE (factory->deleteItem ("Bass"));
    EXPECT_FALSE (factory->setItemAuthor ("Bass", "Me"));
    EXPECT_FALSE (factory->setItemDescription ("Bass", "Mine"));
    // importFile reports the name of the new item, so an empty string means that nothing was
    // imported.
    EXPECT_EQ (factory->importFile (importable), "");

    EXPECT_EQ (factory->getItemNames(), juce::StringArray ({ "Bass", "Lead" }));
    EXPECT_EQ (fixture.package.loadFileAsString(), before);
}

TEST (PackageContent, ExportsAnEntryIntoTheSourcesSubfolderReplacingAnEarlierCopy)
{
    FactoryFixture fixture;
    auto factory = fixture.open();
    ScratchFolders target;
    // The export goes into a folder named after the source, and the file takes the item's listed
    // spelling, not the "LEAD" it is asked for by.
    const auto expected = target.root.getChildFile ("Factory").getChildFile ("Lead" + extension);
    expected.getParentDirectory().createDirectory();
    expected.replaceWithText ("an older, longer copy that must not leave a tail behind");

    EXPECT_EQ (factory->exportItem ("LEAD", target.root), expected);
    EXPECT_EQ (expected.loadFileAsString(), factory->getItemText ("Lead"));
    // The older copy is replaced under its own name: no second, renamed or temporary file stays
    // beside it.
    EXPECT_EQ (fileNamesIn (expected.getParentDirectory()), juce::StringArray ("Lead" + extension));
    // An item that is not listed gives an empty File.
    EXPECT_EQ (factory->exportItem ("Notes", target.root), juce::File());

    // Item names come from the package: the copy gets a legal file name in
    // the sub-folder, and a source name cannot lead out of the target.
    const auto odd = writePackage (fixture.started.folders.root.getChildFile ("Odd.nvkpkg"),
                                   { { "What?*" + extension, presetText ({ "What" }, fixture.started.manager()) } });
    Factory climbing (*fixture.started.plugin, "../..", odd, ContentTypes::mainType, extension, true, true,
                      PackageTestKit::ownKeys().publicKey);
    Factory named (*fixture.started.plugin, "Odd:Set", odd, ContentTypes::mainType, extension, true, true,
                   PackageTestKit::ownKeys().publicKey);
    // The list keeps the name as the package has it; only the exported file name is cleaned.
    ASSERT_EQ (named.getItemNames(), juce::StringArray ("What?*"));

    // A source name that would climb out of the target is refused, whereas characters that are
    // illegal in file names are just removed: "Odd:Set" becomes OddSet and "What?*" becomes What.
    EXPECT_EQ (climbing.exportItem ("What?*", target.root), juce::File());
    EXPECT_EQ (named.exportItem ("What?*", target.root),
               target.root.getChildFile ("OddSet").getChildFile ("What" + extension));
    EXPECT_EQ (fileNamesIn (target.root.getParentDirectory()).contains ("What" + extension), false);
}

TEST (PackageContent, TheUsersTagsLiveInTheTaggingFileWithoutThePackagesOwnTags)
{
    FactoryFixture fixture;
    auto factory = fixture.open();
    factory->refresh (false);

    // Dark is already a tag of the preset in the package, so of the two only Mine is the user's
    // own.
    ASSERT_TRUE (factory->findItem ("Bass")->setTags ({ "Dark", "Mine" }));
    // Must come before the file is read; the test does not count on setTags having written it by
    // the time it returns.
    settle();

    const auto taggingFile = fixture.started.settingsFolder().getChildFile ("Factory.tagging");
    auto stored = SafeXml::parseFile (taggingFile);
    // These two stop the test, because the lines after them dereference the root and its first
    // child.
    ASSERT_NE (stored, nullptr);
    ASSERT_EQ (stored->getNumChildElements(), 1);
    EXPECT_EQ (stored->getChildElement (0)->getStringAttribute ("name"), "Bass");
    EXPECT_EQ (stored->getChildElement (0)->getStringAttribute ("tags"), "Mine");
    // The item shows both sides together, although each is stored in its own place.
    EXPECT_EQ (factory->findItem ("Bass")->details.tags, juce::StringArray ({ "Dark", "Mine" }));
    EXPECT_EQ (factory->getUserTags(), juce::StringArray ("Mine"));
    auto allTags = factory->getAllTags();
    // Sorted so that the test does not depend on the order in which the two sides are joined.
    allTags.sort (false);
    EXPECT_EQ (allTags, juce::StringArray ({ "Bright", "Dark", "Mine" }));

    // A second package of the kind keeps its own union of tags.
    const auto second =
        writePackage (fixture.started.folders.root.getChildFile ("Second.nvkpkg"),
                      { { "Pad" + extension, presetText ({ "Pad", 5.0f, { "Airy" } }, fixture.started.manager()) } });
    Factory other (*fixture.started.plugin, "Second", second, ContentTypes::mainType, extension, true, true,
                   PackageTestKit::ownKeys().publicKey);
    other.refresh (false);
    // Neither the user's tag Mine nor the first package's tags may show up here, although both
    // sources share one plugin and one settings folder.
    EXPECT_EQ (other.getAllTags(), juce::StringArray ("Airy"));

    // The next source over the package reads the user's tags back.
    factory.reset();
    // The first source is gone, so Mine can only come from what was saved.
    auto again = fixture.open();
    again->refresh (false);
    EXPECT_EQ (again->findItem ("Bass")->details.tags, juce::StringArray ({ "Dark", "Mine" }));
}

} // namespace PackageContentTest
