/*
 * Takes a small skin from XML text to checked pixels, once per colour scheme. Each pass sets the
 * shared theme, packs the descriptions, loads the package through PackageSkin and paints the
 * resulting component tree into an image without opening a window. The image is stored first, then
 * one border pixel and the text contrast are checked. Only the theme outlives a pass.
 */
#include "gui/lookandfeel/DefaultLookAndFeel.h"
#include "gui/skin/PackageSkin.h"
#include "gui/support/ContrastAudit.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/RenderedTextContrast.h"
#include "gui/support/SkinPackageFixture.h"

#include <gtest/gtest.h>

namespace SkinGalleryTest
{

// A skin packed and signed at run time, built and rendered in both schemes:
// panels with frames and headers, standard controls, captions, an include
// and the placeholder of a missing one. As the product's skins, each theme
// has its own description: here only the panel colour differs.
namespace
{
// PANEL stands where the colour goes and is filled in for each scheme. The replacement is
// case-sensitive, so the Panel tags stay as they are.
const char* const description = R"(<PluginEditor gui_ver="10021" application="Gallery">
  <Panel name="root" w="420" h="260" border="2" header="Skin" bkgCol="00000000" borderCol="FF404040">
    <controls>
      <Panel name="left" x="10" y="30" w="190" h="120" border="1" header="Oscillator" hdrPos="left"
             bkgCol="PANEL" borderCol="FF72833F">
        <controls>
          <Label name="wave" x="30" y="10" w="140" h="20" text="Waveform"/>
          <TextButton name="saw" x="30" y="40" w="60" h="24" text="Saw" toggleState="1"/>
          <CheckBox name="sync" x="100" y="44" w="80" h="20" text="Sync"/>
        </controls>
      </Panel>
      <Include name="effects" x="210" y="30" source="effects"/>
      <Include name="missing" x="300" y="150" source="nothing"/>
      <TextEditor name="patch" x="10" y="170" w="190" h="22" text="Init"/>
    </controls>
  </Panel>
</PluginEditor>)";

const char* const effects = R"(<Part>
  <Panel name="fx" w="200" h="110" border="2" header="Effects" hdrPos="bottom" bkgCol="FF2E2E2E" textCol="FFF25E0D">
    <controls>
      <Label name="delay" x="10" y="10" w="180" h="20" text="Delay" txtCol="FFFFFFFF"/>
    </controls>
  </Panel>
</Part>)";
} // namespace

TEST (SkinGallery, RendersASkinFromATestPackageReadablyInBothSchemes)
{
    SharedGuiTheme theme;

    for (const auto& [scheme, panelColour] : { std::pair { "Light", "FFE0E0E0" }, std::pair { "Dark", "FF383838" } })
    {
        SkinPackageFixture packages;
        // The stored names matter: source="effects" in the main description is met by
        // effects.nvkgui, while nothing is packed for source="nothing".
        packages.addText ("main.nvkgui", juce::String (description).replace ("PANEL", panelColour));
        packages.addText ("effects.nvkgui", effects);
        const auto file = packages.pack (juce::String ("420-") + scheme + ".nvkskin");
        ASSERT_TRUE (file.existsAsFile());
        theme->setTheme (scheme);
        DefaultLookAndFeel lookAndFeel;
        PackageSkin skin (file, nullptr, packages.getPublicKey());

        juce::Component editor;
        editor.setLookAndFeel (&lookAndFeel);
        editor.setSize (420, 260);
        auto root = skin.createRootComponent ("main.nvkgui");
        ASSERT_NE (root, nullptr) << skin.getErrorText();
        editor.addAndMakeVisible (root.get());
        GuiTestSupport::pumpMessages (20);

        // A software image is drawn by JUCE's own renderer on every platform, which keeps the
        // exact pixel comparison below independent of native graphics.
        juce::Image image (juce::Image::ARGB, 420, 260, true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            g.fillAll (lookAndFeel.findColour (DefaultLookAndFeel::windowBackgroundColourId));
            editor.paintEntireComponent (g, true);
        }

        // Stored before the checks below, so a failed colour or contrast check still leaves a
        // picture to look at.
        ASSERT_TRUE (GuiTestSupport::saveToGallery (image, juce::String ("skin-") + scheme));
        EXPECT_NE (skin.findComponent ("delay"), nullptr);
        EXPECT_EQ (GuiTestSupport::pixelAt (image, 1, 100), 0xff404040u) << scheme;

        // The editor paints no background itself and the root panel's is fully transparent, so
        // both audits are told the colour the image was filled with.
        EXPECT_EQ (ContrastAudit::Auditor().findUnreadable (
                       editor, lookAndFeel.findColour (DefaultLookAndFeel::windowBackgroundColourId)),
                   "")
            << scheme;
        EXPECT_EQ (RenderedTextContrast::findUnreadable (
                       editor, lookAndFeel.findColour (DefaultLookAndFeel::windowBackgroundColourId)),
                   "")
            << scheme;
        // The skin's components go while the editor, the skin and the look-and-feel they use still
        // exist.
        root.reset();
        editor.setLookAndFeel (nullptr);
    }

    theme->setTheme ("Light");
}

} // namespace SkinGalleryTest
