#include "framework/packages/PackageFile.h"

#include "PackageTestKit.h"

#include <gtest/gtest.h>

namespace BuiltInKeyTest
{

// The build makes its own key pair (or is given a release key), embeds the
// public half and signs its packages with the private half; this package was
// packed from tests/fixtures/packages/build-signed by the build.
TEST (BuiltInPackageKey, OpensThePackagesTheBuildSigned)
{
    const juce::File file (VELMORA_TEST_BUILD_SIGNED_PACKAGE);
    ASSERT_TRUE (file.existsAsFile());

    PackageFile package (file);

    ASSERT_TRUE (package.isOpen());
    EXPECT_EQ (package.findEntries ("*", false), juce::StringArray ({ "Bass.vl2snt", "Leads/Square.vl2snt" }));
    EXPECT_EQ (package.getDescription().name, "Signed by the build");
    EXPECT_EQ (package.getDescription().revision, 1);
}

TEST (BuiltInPackageKey, HasTheConfiguredSize)
{
    ASSERT_TRUE (PackageKey::builtIn().isValid());

    if (VELMORA_TEST_PACKAGE_KEY_BITS > 0)
        EXPECT_EQ (PackageKey::builtIn().getModulusBits(), VELMORA_TEST_PACKAGE_KEY_BITS);
}

TEST (BuiltInPackageKey, RefusesAPackageSignedWithAnotherKey)
{
    PackageTestKit::TemporaryFolder folder;
    const auto content = PackageTestKit::makeArchive ({ { "Bass.vl2snt", "<Preset/>" } });
    const auto file =
        folder.write ("Other.nvkpkg", PackageTestKit::makeSignedPackage (content, PackageTestKit::ownKeys()));

    EXPECT_FALSE (PackageFile (file).isOpen());
    EXPECT_TRUE (PackageFile (file, PackageTestKit::ownKeys().publicKey).isOpen());
}

} // namespace BuiltInKeyTest
