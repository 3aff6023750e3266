/*
 * Packs small skins from in-memory entries with SkinPackageFixture and loads them through
 * PackageSkin, checking what a skin hands out and how it refuses. The package is opened when a
 * root component is asked for, not on construction, and entries have to be added before packing.
 * Bad content takes one of two paths: an unusable image or font falls back and the skin still
 * loads, while a wrong key, a wrong root element or an oversized panel gives no root and an error
 * text. The last test checks the size limits directly on image bytes.
 */
#include "gui/skin/PackageSkin.h"
#include "gui/skin/ImageLimits.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/SkinPackageFixture.h"
#include "gui/widgets/Panel.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

namespace PackageSkinTest
{

namespace
{
// The root panel gives no size of its own, so its bounds come from back.png. The include's source
// "part" has no extension; it leads to the entry part.nvkgui.
const char* const mainDescription = R"(<PluginEditor gui_ver="10021" application="Test">
  <Panel name="root" background="back.png"><controls>
    <Label name="caption" x="10" y="10" w="120" h="20" text="Skin"/>
    <Include name="part" x="10" y="40" source="part"/>
  </controls></Panel>
</PluginEditor>)";

juce::Image filled (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics (image).fillAll (colour);
    return image;
}

// GoogleTest makes a new fixture for each test, so entries one test adds never reach another.
// Nothing is packed here: a test may add more entries first and then picks the packing call.
struct SkinFixture : ::testing::Test
{
    SkinFixture()
    {
        packages.addText ("main.nvkgui", mainDescription);
        packages.addText ("part.nvkgui", "<Part><Panel name=\"partPanel\" w=\"60\" h=\"30\"/></Part>");
        packages.addImage ("back.png", filled (200, 120, juce::Colours::darkgrey));
        packages.addImage ("led_2.png", filled (10, 20, juce::Colours::red));
        juce::MemoryBlock font;
        juce::File ("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf").loadFileAsData (font);
        packages.addBytes ("font-library\\Serif.ttf", font.getData(), font.getSize());
    }

    SkinPackageFixture packages;
};
} // namespace

TEST_F (SkinFixture, ASignedSkinBuildsItsTreeWithImagesAndTheBackslashFont)
{
    const auto file = packages.pack ("480.nvkskin");
    ASSERT_TRUE (file.existsAsFile());

    PackageSkin skin (file, nullptr, packages.getPublicKey());
    EXPECT_FALSE (skin.isPackageOpen());
    const auto root = skin.createRootComponent();
    ASSERT_NE (root, nullptr) << skin.getErrorText();
    EXPECT_TRUE (skin.isPackageOpen());
    EXPECT_EQ (root->getBounds(), juce::Rectangle<int> (0, 0, 200, 120));
    EXPECT_NE (skin.findComponentAs<juce::Label> ("caption"), nullptr);
    // partPanel comes from the included description, yet it is found through the same skin, as
    // both trees share one registry.
    EXPECT_NE (skin.findComponentAs<Panel> ("partPanel"), nullptr);

    const auto led = skin.getImage ("led_2.png");
    ASSERT_TRUE (led.isValid());
    EXPECT_EQ (led.getPixelAt (5, 5), juce::Colours::red);
    // Equal pixel data pointers mean the second request got the cached image and not a second
    // decode.
    EXPECT_EQ (skin.getImage ("led_2.png").getPixelData(), led.getPixelData());
    EXPECT_FALSE (skin.getImage ("missing.png").isValid());

    EXPECT_TRUE (skin.hasEntry ("font-library\\Serif.ttf"));
    EXPECT_FALSE (skin.hasEntry ("font-library\\serif.ttf"));
    EXPECT_EQ (skin.getTypeface ("font-library\\Serif.ttf").getTypefaceName(), "DejaVu Serif");

    EXPECT_EQ (skin.readTextEntry ("part.nvkgui").substring (0, 6), "<Part>");
    EXPECT_TRUE (skin.getGuiDescription ("main.nvkgui").isValid());
    EXPECT_FALSE (skin.getGuiDescription ("MAIN.nvkgui").isValid());
    EXPECT_FALSE (skin.getGuiDescription ("back.png").isValid());
    // The first description in entry order is "main" (entries are sorted).
    EXPECT_EQ (skin.getGuiDescription ({})["application"].toString(), "Test");
}

TEST_F (SkinFixture, ASkinThatFailsVerificationIsRefusedWithAReason)
{
    const auto file = packages.pack ("480.nvkskin");
    PackageSkin skin (file, nullptr, packages.getOtherPublicKey());

    EXPECT_EQ (skin.createRootComponent(), nullptr);
    EXPECT_FALSE (skin.isPackageOpen());
    EXPECT_EQ (skin.getErrorText(),
               "The skin package 480.nvkskin cannot be opened: it is missing, damaged or not signed.");
    // With the package refused, lookups give empty results, even for entries that are in the file.
    EXPECT_FALSE (skin.getImage ("back.png").isValid());
    EXPECT_FALSE (skin.hasEntry ("main.nvkgui"));
    EXPECT_TRUE (skin.readTextEntry ("main.nvkgui").isEmpty());

    PackageSkin missing (packages.getRoot().getChildFile ("none.nvkskin"), nullptr, packages.getPublicKey());
    EXPECT_EQ (missing.createRootComponent(), nullptr);
    EXPECT_TRUE (missing.getErrorText().contains ("none.nvkskin"));
}

// The first description entry is the main one; a package whose first is an
// include (another tool's, or one packed before the packer put the main one
// first) is refused with a reason, naming the entry read.
TEST_F (SkinFixture, ASkinWhoseFirstDescriptionIsNotTheMainOneIsRefusedNamingTheEntryRead)
{
    // "inc" sorts ahead of "main" and "part", so with the entries packed as given it becomes the
    // first description.
    packages.addText ("inc.nvkgui", "<Part><Panel name=\"incPanel\" w=\"60\" h=\"30\"/></Part>");
    const auto file = packages.packAsGiven ("480.nvkskin");
    PackageSkin skin (file, nullptr, packages.getPublicKey());

    EXPECT_EQ (skin.createRootComponent(), nullptr);
    EXPECT_EQ (skin.getDescriptionEntry(), "inc.nvkgui");
    EXPECT_EQ (skin.getErrorText(), "The skin's GUI description has the root element Part, not PluginEditor.");

    // Packed as the packer does, the same folder loads from its main one.
    PackageSkin packed (packages.pack ("packed.nvkskin"), nullptr, packages.getPublicKey());
    EXPECT_NE (packed.createRootComponent(), nullptr) << packed.getErrorText();
    EXPECT_EQ (packed.getDescriptionEntry(), "main.nvkgui");
}

TEST_F (SkinFixture, HostileEntriesFallBackInsteadOfCrashing)
{
    // At 4 bytes a pixel this header asks for 40 GB, so the size has to be refused before memory
    // for the pixels is requested. The next one is modest in area, 90,000 pixels, but too long on
    // one side.
    const auto huge = pngHeaderDeclaring (100000, 100000);
    const auto wide = pngHeaderDeclaring (9000, 10);
    packages.addBytes ("huge.png", huge.getData(), huge.getSize());
    packages.addBytes ("wide.png", wide.getData(), wide.getSize());
    packages.addText ("junk.png", "not an image");
    // JUCE's own readers crashed the host on these: a PNG cut short, one with
    // a flipped bit in its image data's checksum, a JPEG cut short.
    juce::PNGImageFormat pngFormat;
    juce::JPEGImageFormat jpegFormat;
    juce::MemoryOutputStream png, jpeg;
    ASSERT_TRUE (pngFormat.writeImageToStream (filled (64, 48, juce::Colours::orange), png));
    ASSERT_TRUE (jpegFormat.writeImageToStream (filled (64, 48, juce::Colours::orange), jpeg));
    // The last 12 bytes are the IEND chunk, so cutting 30 also takes the 4 CRC bytes before it and
    // 14 bytes of image data.
    packages.addBytes ("truncated.png", png.getData(), png.getDataSize() - 30);
    auto badChecksum = png.getMemoryBlock();
    // Counting back over IEND's 12 bytes, the byte at size - 13 is the last one of the image
    // data's CRC.
    static_cast<juce::uint8*> (badChecksum.getData())[badChecksum.getSize() - 13] ^= 0x01;
    packages.addBytes ("checksum.png", badChecksum.getData(), badChecksum.getSize());
    packages.addBytes ("truncated.jpg", jpeg.getData(), jpeg.getDataSize() / 2);
    packages.addText ("damaged.nvkgui", "<PluginEditor gui_ver=\"10021\"><Panel name=\"damagedRoot\" "
                                        "background=\"checksum.png\" w=\"90\" h=\"40\"/></PluginEditor>");
    packages.addText ("junk.ttf", "not a font either");
    juce::MemoryBlock font;
    juce::File ("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf").loadFileAsData (font);
    packages.addBytes ("truncated.ttf", font.getData(), font.getSize() / 4);
    packages.addText ("loop.nvkgui", "<PluginEditor gui_ver=\"10021\"><Panel name=\"loopRoot\"><controls>"
                                     "<Include name=\"again\" source=\"loop\"/></controls></Panel></PluginEditor>");
    // The version is the accepted one and the markup is well formed, so an invalid result can be
    // put down to the 100 nested levels.
    packages.addText ("deep.nvkgui", "<PluginEditor gui_ver=\"10021\">" + juce::String::repeatedString ("<a>", 100)
                                         + juce::String::repeatedString ("</a>", 100) + "</PluginEditor>");

    const auto file = packages.packAsGiven ("hostile.nvkskin");
    ASSERT_TRUE (file.existsAsFile());
    PackageSkin skin (file, nullptr, packages.getPublicKey());

    for (const auto* name : { "huge.png", "wide.png", "junk.png", "truncated.png", "checksum.png", "truncated.jpg" })
    {
        EXPECT_FALSE (skin.getImage (name).isValid()) << name;
        EXPECT_FALSE (skin.getImage (name).isValid()) << name;
    }

    // Fonts differ from images here: a broken one is replaced by the default typeface, so text can
    // still be drawn.
    for (const auto* name : { "junk.ttf", "truncated.ttf" })
        EXPECT_EQ (skin.getTypeface (name).getTypefaceName(), "DejaVu Sans") << name;

    const auto loop = skin.createRootComponent ("loop.nvkgui");
    // An endless include doesn't cost the skin its whole tree: the root is built and the include's
    // name is registered.
    ASSERT_NE (loop, nullptr);
    EXPECT_TRUE (skin.containsComponentNamed ("again"));

    // A damaged background is as good as none: the panel takes its own size.
    const auto damaged = skin.createRootComponent ("damaged.nvkgui");
    ASSERT_NE (damaged, nullptr);
    EXPECT_EQ (damaged->getBounds(), juce::Rectangle<int> (0, 0, 90, 40));

    EXPECT_FALSE (skin.getGuiDescription ("deep.nvkgui").isValid());
    EXPECT_EQ (skin.createRootComponent ("deep.nvkgui"), nullptr);
}

// A panel takes its background's size. An image too large to be decoded
// still declares that size, so a panel anywhere in the tree (the root, one
// nested in others, one of an included description) whose background is
// larger than the bound refuses the skin, as a panel sized so by "w" and "h"
// does; one at the bound loads with its image.
TEST (PackageSkinPanels, ABackgroundLargerThanThePanelBoundRefusesTheSkinWhereverThePanelIs)
{
    struct Background
    {
        juce::String entry;
        // The size the image header declares. For the refused backgrounds it must reappear in the
        // error text.
        juce::Point<int> size;
        bool refused;
    };

    const auto side = Skin::maximumPanelSide;
    const Background backgrounds[] = {
        { "edge.png", { side, 8 }, false },
        { "wide.png", { side + 1, 8 }, true },
        { "tall.png", { 8, side + 1 }, true },
        // A header alone: the image itself is never decoded.
        { "huge.png", { 100000, 100000 }, true },
        // More bytes than an image entry may have.
        { "heavy.png", { 9000, 10 }, true },
    };

    const auto description = [] (const juce::String& panel)
    { return "<PluginEditor gui_ver=\"10021\">" + panel + "</PluginEditor>"; };
    // No w or h, so the background is the one thing that can make this panel too large.
    const auto panel = [] (const juce::String& name, const juce::String& background)
    { return "<Panel name=\"" + name + "\" background=\"" + background + "\"/>"; };
    // A fixed 100 x 100 keeps the outer panel within the bound, so a refusal has to come from a
    // panel inside it.
    const auto inRoot = [] (const juce::String& controls)
    { return "<Panel name=\"Root\" w=\"100\" h=\"100\"><controls>" + controls + "</controls></Panel>"; };

    struct Placement
    {
        const char* what;
        const char* panelName;
        std::function<juce::String (const juce::String& background)> describe;
    };

    const Placement placements[] = {
        { "the root", "Root", [&] (const juce::String& background) { return panel ("Root", background); } },
        { "a panel in a panel in the root", "Inner",
          [&] (const juce::String& background)
          {
              return inRoot ("<Panel name=\"Outer\" w=\"50\" h=\"50\"><controls>" + panel ("Inner", background)
                             + "</controls></Panel>");
          } },
        { "the panel of an included description", "Inner",
          [&] (const juce::String& background)
          { return inRoot ("<Include name=\"part\" source=\"part-" + background + "\"/>"); } },
    };

    SkinPackageFixture packages;
    packages.addImage ("edge.png", filled (side, 8, juce::Colours::green));
    packages.addImage ("wide.png", filled (side + 1, 8, juce::Colours::green));
    packages.addImage ("tall.png", filled (8, side + 1, juce::Colours::green));
    const auto huge = pngHeaderDeclaring (100000, 100000);
    packages.addBytes ("huge.png", huge.getData(), huge.getSize());
    // The header followed by as many zero bytes as an image may have in all, which puts the entry
    // over the limit by the header's length. The 9000 x 10 must still be read from it for the
    // error text.
    juce::MemoryOutputStream heavy;
    heavy << pngHeaderDeclaring (9000, 10);
    heavy.writeRepeatedByte (0, (size_t) ImageLimits::maximumImageBytes);
    packages.addBytes ("heavy.png", heavy.getData(), heavy.getDataSize());

    // Gives each pair its own description, for example "1-wide.png.nvkgui" for the second
    // placement with wide.png. The dot inside a name is no obstacle: an include's source
    // "part-wide.png" leads to "part-wide.png.nvkgui".
    const auto entryName = [] (int placement, const juce::String& background)
    { return juce::String (placement) + "-" + background + ".nvkgui"; };

    for (const auto& background : backgrounds)
    {
        packages.addText ("part-" + background.entry + ".nvkgui", description (panel ("Inner", background.entry)));

        for (int index = 0; index < (int) std::size (placements); ++index)
            packages.addText (entryName (index, background.entry),
                              description (placements[index].describe (background.entry)));
    }

    const auto file = packages.packAsGiven ("panels.nvkskin");
    ASSERT_TRUE (file.existsAsFile());

    for (const auto& background : backgrounds)
    {
        for (int index = 0; index < (int) std::size (placements); ++index)
        {
            const auto& placement = placements[index];
            const auto what = juce::String (placement.what) + " with " + background.entry;
            // A new skin for each of the 5 x 3 = 15 pairs, so that no error text or registered
            // name is left from the pair before.
            PackageSkin skin (file, nullptr, packages.getPublicKey());
            const auto root = skin.createRootComponent (entryName (index, background.entry));

            if (background.refused)
            {
                EXPECT_EQ (root, nullptr) << what;
                // For wide.png in the root this begins: The panel "Root" is 8193 x 8 pixels. The
                // name must be that of the oversized panel, even when it sits inside others.
                EXPECT_EQ (skin.getErrorText(), "The panel \"" + juce::String (placement.panelName) + "\" is "
                                                    + juce::String (background.size.x) + " x "
                                                    + juce::String (background.size.y)
                                                    + " pixels; a skin's panels may be at most 8192 x 8192.")
                    << what;
                continue;
            }

            ASSERT_NE (root, nullptr) << what << ": " << skin.getErrorText();
            const auto* shown = skin.findComponentAs<Panel> (placement.panelName);
            ASSERT_NE (shown, nullptr) << what;
            EXPECT_EQ (shown->getBounds(), juce::Rectangle<int> (background.size.x, background.size.y)) << what;
            // The last pixel of the bottom row, at 8191, 7: it is green if the image was decoded
            // to its far corner.
            EXPECT_EQ (skin.getImage (background.entry).getPixelAt (side - 1, 7), juce::Colours::green) << what;
        }
    }
}

TEST (ImageLimits, DeclaredSizesOfTheThreeFormatsAreReadAndBounded)
{
    const auto png = pngHeaderDeclaring (640, 480);
    EXPECT_EQ (ImageLimits::readDeclaredSize (png.getData(), png.getSize()), juce::Point<int> (640, 480));
    EXPECT_TRUE (ImageLimits::isWithinLimits (png.getData(), png.getSize()));

    const auto tall = pngHeaderDeclaring (10, 8193);
    EXPECT_FALSE (ImageLimits::isWithinLimits (tall.getData(), tall.getSize()));
    // Each side is under 8192, so the refusal must come from the area, 8000 * 8000 = 64,000,000
    // pixels.
    const auto square = pngHeaderDeclaring (8000, 8000);
    EXPECT_FALSE (ImageLimits::isWithinLimits (square.getData(), square.getSize()));
    // As a signed 32-bit number this width is negative and would slip under a plain upper bound,
    // so sizes below zero have to be caught as well.
    const auto negative = pngHeaderDeclaring (0x80000000u, 10);
    EXPECT_FALSE (ImageLimits::isWithinLimits (negative.getData(), negative.getSize()));

    juce::Image image (juce::Image::RGB, 33, 17, true, juce::SoftwareImageType());

    // An initializer_list hands out const elements, from which a unique_ptr can't be moved; so raw
    // pointers are listed and each turn of the loop takes ownership of its own.
    for (auto* format :
         std::initializer_list<juce::ImageFileFormat*> { new juce::JPEGImageFormat(), new juce::GIFImageFormat() })
    {
        std::unique_ptr<juce::ImageFileFormat> owned (format);
        juce::MemoryOutputStream stream;

        if (! owned->writeImageToStream (image, stream))
            continue;

        EXPECT_EQ (ImageLimits::readDeclaredSize (stream.getData(), stream.getDataSize()), juce::Point<int> (33, 17))
            << owned->getFormatName();
    }

    const char* other = "BM not a supported format";
    EXPECT_FALSE (ImageLimits::isWithinLimits (other, strlen (other)));
    EXPECT_FALSE (ImageLimits::isWithinLimits (nullptr, 0));
}

} // namespace PackageSkinTest
