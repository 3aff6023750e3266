/*
 * Checks the texts an about window is composed of on fixed inputs, then the window itself as an
 * editor opens, lays out and closes it. The second test builds a fresh processor for a master and
 * for a feature branch, opens the window with showAbout() and compares its labels with what the
 * plugin itself reports. It ends each pass by clicking the close button and expecting both the
 * editor and its front stack to have let go of the window. The pixel numbers hold for the
 * fixture's editor of 1000 x 400 at scale 1.
 */
#include "editor/AboutWindow.h"
#include "editor/EditorTestSupport.h"
#include "gui/dialogs/ScaledGUI.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/theme/GlobalGuiTheme.h"

#include <gtest/gtest.h>

namespace AboutWindowTest
{

namespace
{
const char* definitions = R"(<PluginParameters application="TestProduct">
  <group name="Synth"><param name="Cutoff" index="0" type="float" min="0" max="1" value="0.5"/></group>
</PluginParameters>)";

struct Fixture
{
    explicit Fixture (const juce::String& branch)
    {
        auto product = std::make_unique<EditorTestPlugin> (definitions, packages.getPublicKey(), 1200, "");
        // Branch and commit have to be set here: the product is moved into the processor two lines
        // on, and the pointer is null from then on.
        product->branch = branch;
        product->commitId = "abc1234";
        processor = std::make_unique<PluginAudioProcessor> (stereoOutputOnly(), std::move (product), &folders.roots);
        editor().setSize (1000, 400);
        // No skin sets the process-wide GUI scale here: the one a test
        // before this one in the process left would stand.
        ScaledGUI::getInstance().scale = 1.0f;
    }

    BasePluginEditor& editor()
    {
        return *dynamic_cast<BasePluginEditor*> (processor->getPlugin().getEditorComponent());
    }

    // The processor is declared last and so destroyed first, while the folders it was given by
    // pointer still exist.
    SkinPackageFixture packages;
    ScratchFolders folders;
    std::unique_ptr<PluginAudioProcessor> processor;
};
} // namespace

TEST (AboutWindow, VersionAndCopyrightLines)
{
    EXPECT_EQ (AboutWindow::composeVersionLine ("2.1.0", "Linux", "64bit", "VST3", "x86-64"),
               "Version 2.1.0 - Linux 64bit VST3 (x86-64)");
    // Without an architecture the brackets go but the blank before them stays, so the line ends in
    // a space.
    EXPECT_EQ (AboutWindow::composeVersionLine ("2.1.0", "Linux", "64bit", "VST3", ""),
               "Version 2.1.0 - Linux 64bit VST3 ");
    EXPECT_EQ (AboutWindow::composeCopyrightLine ("2022", "Norvik"),
               juce::String (juce::CharPointer_UTF8 ("Copyright \xc2\xa9 2022 Norvik. All rights reserved.")));
}

TEST (AboutWindow, ShowsTheBuildLabelOnlyOffMasterAndGoesOnClose)
{
    for (const auto* branch : { "master", "feature" })
    {
        Fixture fixture (branch);
        auto& editor = fixture.editor();
        editor.showAbout();
        auto* about = editor.getAboutWindow();
        ASSERT_NE (about, nullptr);
        EXPECT_TRUE (editor.containsComponent (about, FrontWindow::modalMode));
        // Centred in 1000 x 400: 25 + 950 + 25 across and 40 + 320 + 40 down.
        EXPECT_EQ (about->getBounds(), juce::Rectangle<int> (25, 40, 950, 320));

        auto& plugin = fixture.processor->getPlugin();
        auto& extra = about->getInfoPane().extraInfo;
        EXPECT_EQ (extra.versionLabel.getText(),
                   "Version 2.1.0 - Linux 64bit " + plugin.getWrapperTypeName() + " (x86-64)");
        EXPECT_EQ (extra.webLink.getButtonText(), plugin.getWebAddress());
        EXPECT_TRUE (extra.copyrightLabel.getText().contains ("Norvik"));
        EXPECT_EQ (about->getInfoPane().title, nullptr);
        EXPECT_TRUE (about->getInfoPane().credits.getLabel().getText().isNotEmpty());

        if (juce::String (branch) == "master")
        {
            EXPECT_EQ (about->getBuildInfoLabel(), nullptr);
        }
        else
        {
            ASSERT_NE (about->getBuildInfoLabel(), nullptr);
            EXPECT_EQ (about->getBuildInfoLabel()->getText(), plugin.getBuildInfoString());
            EXPECT_EQ (about->getBuildInfoLabel()->getPosition(), juce::Point<int> (0, 0));
        }

        // A window 320 high: a logo column of 288, the logo 352 square.
        const auto logoBounds = about->getLogo()->getBoundsInParent();
        // The centre is half the column, 288 / 2 = 144. At 352 the logo is wider than its column
        // and reaches 32 pixels past it on either side.
        EXPECT_NEAR (logoBounds.getCentreX(), 144, 1);
        EXPECT_NEAR (logoBounds.getWidth(), 352, 3);
        EXPECT_EQ (about->getInfoPane().getBounds(), juce::Rectangle<int> (288, 0, 950 - 288, 320));
        // The button's bounds are relative to the pane, so the pane's right edge is 950 - 288 =
        // 662, not 950.
        EXPECT_EQ (about->getInfoPane().closeButton.getBounds().getTopRight(), juce::Point<int> (950 - 288, 0));
        GuiTestSupport::saveToGallery (GuiTestSupport::renderComponent (*about), juce::String ("about-") + branch);

        // Closed, it leaves the front stack and the editor deletes it.
        juce::Component::SafePointer<AboutWindow> watched (about);
        about->getInfoPane().closeButton.triggerClick();
        // triggerClick() only posts the click, so the window goes when the message loop runs.
        // After that `about` dangles and only the SafePointer, which clears itself, may be read.
        GuiTestSupport::pumpMessages (20);
        EXPECT_EQ (watched, nullptr);
        EXPECT_EQ (editor.getAboutWindow(), nullptr);
        EXPECT_EQ (editor.getNumEntries(), 0);
    }
}

} // namespace AboutWindowTest
