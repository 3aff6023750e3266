/*
 * Drives a plugin editor through its life with skins: choosing a default from the files on disk,
 * loading, refusing or overtaking a load, confirming a new size or scale, saving state and showing
 * pickers. The tests lay out skins through the fixture's callback and open host windows with
 * createEditor(); the editor component itself belongs to the plugin and outlives those windows. A
 * skin is built at once when the first window opens. A later requestSkin() only notes the wish,
 * and the message loop carries it out, so a test has to pump messages or call waitForLoad() before
 * it reads the result.
 */
#include "editor/EditorTestSupport.h"
#include "gui/dialogs/ScaledGUI.h"
#include "gui/support/WidgetTestSupport.h"
#include "gui/theme/GlobalGuiTheme.h"
#include "gui/widgets/EnumDisplay.h"
#include "gui/widgets/ImgAnim.h"

#include <gtest/gtest.h>

#include <limits>

namespace BasePluginEditorTest
{

TEST (BasePluginEditor, DefaultSkinFollowsTheChoiceOrder)
{
    struct Case
    {
        int baseWidth;
        const char* theme;
        std::vector<const char*> files;
        SkinId expected;
    };

    // The expected ids show the order of choice: a skin named after the base width comes first,
    // then _prototype_, then _base_. In the fourth case 1200 wins over _base_, and Light/1200 is
    // passed over because it lies in a theme folder that was not asked for. In the fifth the theme
    // is Light, so Light/1180 is taken and Dark/1180 is not.
    const Case cases[] = {
        { 1200, "", { "_base_" }, { ".", "_base_" } },
        { 1200, "", { "_prototype_" }, { ".", "_prototype_" } },
        { 1200, "", { "_base_", "_prototype_" }, { ".", "_prototype_" } },
        { 1200, "", { "_base_", "1200", "Light/1200" }, { ".", "1200" } },
        { 1180, "Light", { "Light/1180", "Dark/1180", "_base_" }, { "Light", "1180" } },
        // The base class looks for (".", "1200") and finds nothing.
        { 1200, "", { "Light/1180", "Dark/1180" }, {} },
    };

    for (const auto& c : cases)
    {
        EditorFixture fixture (c.baseWidth, c.theme,
                               [&c] (EditorFixture& f)
                               {
                                   for (const auto* file : c.files)
                                   {
                                       auto target = f.skins().getChildFile (juce::String (file) + ".nvkskin");
                                       target.getParentDirectory().createDirectory();
                                       // The files are empty. That is enough, because the
                                       // catalogue and the default are worked out from paths alone
                                       // and no window opens here to load one.
                                       target.create();
                                   }
                               });
        auto& editor = fixture.editor();
        EXPECT_EQ (editor.getCatalogue().size(), (int) c.files.size());
        EXPECT_TRUE (editor.getDefaultSkin() == c.expected) << c.files[0];
        EXPECT_TRUE (editor.getWantedSkin() == c.expected) << c.files[0];
        // The path is composed from the id, whether or not such a file exists: the second case has
        // no _base_ file and still gets its path. The theme "." stands for the skins folder
        // itself.
        EXPECT_EQ (editor.getSkinFile ({ ".", "_base_" }), fixture.skins().getChildFile ("_base_.nvkskin"));
        EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 800, 600));
        // Choosing a default builds nothing; the editor keeps its skinless 800 x 600 until a
        // window opens.
        EXPECT_EQ (editor.getRootComponent(), nullptr);
    }
}

TEST (BasePluginEditor, NoDefaultSkinSaysSoWhenTheWindowOpens)
{
    // None of the skins lightAndDark() adds fits this base width and theme, so the editor is left
    // without a default.
    EditorFixture fixture (1200, "", lightAndDark);
    auto& editor = fixture.editor();
    // Finding no default is silent while there is no window to show the message in.
    EXPECT_EQ (editor.getSkinErrorAlert(), nullptr);

    std::unique_ptr<juce::AudioProcessorEditor> window (fixture.processor->createEditor());
    ASSERT_NE (editor.getSkinErrorAlert(), nullptr);
    EXPECT_EQ (editor.getSkinErrorAlert()->getTitleLabel().getText(), "Skin error");
    EXPECT_TRUE (editor.getSkinErrorAlert()->getMessage().getText().contains (fixture.skins().getFullPathName()));
    EXPECT_EQ (editor.getRootComponent(), nullptr);
    EXPECT_EQ (window->getWidth(), 800);
}

TEST (BasePluginEditor, FirstWindowBuildsTheSkinAtOnceAndTakesTheRootsSize)
{
    EditorFixture fixture (1180, "Light", lightAndDark);
    auto& editor = fixture.editor();
    std::unique_ptr<juce::AudioProcessorEditor> window (fixture.processor->createEditor());

    ASSERT_NE (editor.getRootComponent(), nullptr);
    EXPECT_EQ (editor.getRootComponent()->getName(), "Root");
    EXPECT_TRUE (editor.getCurrentSkin() == SkinId ("Light", "1180"));
    EXPECT_EQ (editor.getWidth(), 1180);
    EXPECT_EQ (editor.getHeight(), 700);
    EXPECT_EQ (window->getWidth(), 1180);
    // The scale is the root's width over the base width, here 1180 / 1180.
    EXPECT_FLOAT_EQ (ScaledGUI::getInstance().scale, 1.0f);
    ASSERT_NE (editor.getSettingsButton(), nullptr);
    EXPECT_EQ (editor.getSettingsButton()->getName(), "Settings");
    EXPECT_FALSE (editor.isLoadingSkin());

    // A second window changes nothing.
    window.reset();
    // The old window is deleted in a step of its own, since reset (createEditor()) alone would
    // create the new window while the old one still existed. The new window holds the same editor
    // component as its first child.
    window.reset (fixture.processor->createEditor());
    EXPECT_EQ (window->getChildComponent (0), &editor);
}

TEST (BasePluginEditor, SkinsThatCannotLoadLeaveTheShownOneAndAreNotWantedAnyMore)
{
    struct Case
    {
        const char* what;
        std::function<void (EditorFixture&)> add;
        /** What the message says besides the skin's path. */
        const char* says = "";
    };

    // Each case puts one bad package at Light/900 and leaves Light/1180 loadable. The version
    // these tests load is 10021: 10020 is refused as too old and 10022 as too new, so the two
    // neighbours pin the check to an exact match.
    const Case cases[] = {
        { "too old", [] (EditorFixture& f) { f.addSkin ("Light", "900", describeSkin (900, 600, "10020")); },
          "Skin is not compatible. Skin is older than current code.\nGUI description: main.nvkgui\n" },
        { "too new", [] (EditorFixture& f) { f.addSkin ("Light", "900", describeSkin (900, 600, "10022")); } },
        { "no root panel",
          [] (EditorFixture& f) { f.addSkin ("Light", "900", describeSkin (900, 600, "10021", false)); } },
        // A panel no screen can show: 32767 x 32767 crashed the editor, and
        // 20000 x 20000 took 10.5 s and 1.6 GB.
        { "a root panel of 32767 x 32767",
          [] (EditorFixture& f) { f.addSkin ("Light", "900", describeSkin (32767, 32767)); } },
        { "a root panel one pixel wider than a screen may be",
          [] (EditorFixture& f) { f.addSkin ("Light", "900", describeSkin (Skin::maximumPanelSide + 1, 600)); } },
        { "an inner panel taller than a screen may be",
          [] (EditorFixture& f)
          {
              // The root has a harmless size here, so the limit must also be applied to panels
              // nested in its controls.
              f.addSkin ("Light", "900",
                         "<PluginEditor gui_ver=\"10021\"><Panel name=\"Root\" w=\"900\" h=\"600\"><controls>"
                         "<Panel name=\"Inner\" w=\"100\" h=\"20000\"/></controls></Panel></PluginEditor>");
          } },
        // Too large to be decoded, the image still sizes its panel.
        { "an inner panel whose background is wider than a screen may be",
          [] (EditorFixture& f)
          {
              // The inner panel gives no size of its own and takes the image's, which is one pixel
              // over the limit in width.
              f.packages.addImage ("wide.png", juce::Image (juce::Image::RGB, Skin::maximumPanelSide + 1, 4, true));
              f.addSkin ("Light", "900",
                         "<PluginEditor gui_ver=\"10021\"><Panel name=\"Root\" w=\"900\" h=\"600\"><controls>"
                         "<Panel name=\"Inner\" background=\"wide.png\"/></controls></Panel></PluginEditor>");
          } },
        // Another tool's package whose first description is an include.
        { "an include as the first description",
          [] (EditorFixture& f)
          {
              // The order of these calls matters: the include has to be added before main.nvkgui
              // to be the first description in the package.
              f.packages.addText ("inc.nvkgui", "<Part><Panel name=\"Root\" w=\"900\" h=\"600\"/></Part>");
              f.packages.addText ("main.nvkgui", describeSkin (900, 600));
              auto target = f.skins().getChildFile ("Light/900.nvkskin");
              // A failed ASSERT returns from the enclosing function, which is this lambda and not
              // the test; it compiles here because the lambda returns void.
              ASSERT_TRUE (f.packages.packAsGiven ("900.nvkskin").copyFileTo (target));
          },
          "The skin's GUI description has the root element Part, not PluginEditor.\nGUI description: inc.nvkgui\n" },
        { "broken signature",
          [] (EditorFixture& f)
          {
              f.addSkin ("Light", "900", describeSkin (900, 600));
              auto file = f.skins().getChildFile ("Light/900.nvkskin");
              juce::MemoryBlock bytes;
              file.loadFileAsData (bytes);
              // Flipping bits with a value other than zero is certain to change the byte, and the
              // file keeps its length. The content then no longer matches its signature.
              static_cast<char*> (bytes.getData())[bytes.getSize() / 2] ^= 0x5a;
              file.replaceWithData (bytes.getData(), bytes.getSize());
          } },
    };

    for (const auto& c : cases)
    {
        EditorFixture fixture (1180, "Light",
                               [&c] (EditorFixture& f)
                               {
                                   // The good skins go in first, so that Light/1180 is there as
                                   // the default and is on show when the bad one is requested.
                                   lightAndDark (f);
                                   c.add (f);
                               });
        auto& editor = fixture.editor();
        std::unique_ptr<juce::AudioProcessorEditor> window (fixture.processor->createEditor());
        // Kept only to compare addresses: the same pointer after the refusal means that the shown
        // root was left alone, not rebuilt from the same skin.
        auto* shownRoot = editor.getRootComponent();

        editor.requestSkin ({ "Light", "900" }, false, false, false);
        ASSERT_TRUE (fixture.waitForLoad()) << c.what;
        ASSERT_NE (editor.getSkinErrorAlert(), nullptr) << c.what;
        EXPECT_EQ (editor.getSkinErrorAlert()->getTitleLabel().getText(), "Skin loading error") << c.what;
        // The skin's path closes the message, while a case's own text is looked for at its start.
        EXPECT_TRUE (editor.getSkinErrorAlert()->getMessage().getText().endsWith (
            fixture.skins().getChildFile ("Light/900.nvkskin").getFullPathName()))
            << c.what;
        EXPECT_TRUE (editor.getSkinErrorAlert()->getMessage().getText().startsWith (c.says))
            << c.what << ": " << editor.getSkinErrorAlert()->getMessage().getText();
        EXPECT_EQ (editor.getRootComponent(), shownRoot) << c.what;
        EXPECT_TRUE (editor.getCurrentSkin() == SkinId ("Light", "1180")) << c.what;
        EXPECT_EQ (editor.getWidth(), 1180) << c.what;
        // The overlay object stays with the editor between loads; having no parent is what shows
        // that it has been taken down.
        EXPECT_EQ (editor.getLoaderOverlay()->getParentComponent(), nullptr) << c.what;

        // The saved state names the shown skin, so the error does not return.
        const auto state = editor.createStateXml (false);
        EXPECT_EQ (state->getChildByName ("Skin")->getStringAttribute ("name"), "1180") << c.what;
    }
}

// A state that names a skin which is refused when the first window opens: the
// default skin follows at once, under the refusal's message; a refused
// default ends there.
TEST (BasePluginEditor, ASkinRefusedAtTheFirstWindowGivesWayToTheDefaultAtOnceUnderItsMessage)
{
    for (const auto defaultLoads : { true, false })
    {
        SCOPED_TRACE (defaultLoads ? "default loads" : "default refused");
        EditorFixture fixture (1180, "Light",
                               [defaultLoads] (EditorFixture& f)
                               {
                                   lightAndDark (f);
                                   f.addSkin ("Light", "900", describeSkin (900, 600, "10020"));

                                   // This replaces the good Light/1180 from lightAndDark() with
                                   // one of the refused version, so the fallback fails as well.
                                   if (! defaultLoads)
                                       f.addSkin ("Light", "1180", describeSkin (1180, 700, "10020"));
                               });
        auto& editor = fixture.editor();
        // With no window open yet the request is only a wish. The load is tried when the window
        // opens, which is why nothing here waits for it.
        editor.requestSkin ({ "Light", "900" }, false, false, false);
        auto window = fixture.openWindow();

        auto* alert = editor.getSkinErrorAlert();
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (alert->getTitleLabel().getText(), "Skin loading error");
        // The message names the skin refused last. If the default loads, that is still Light/900;
        // if it is refused too, its own path takes the place of the first one.
        EXPECT_TRUE (alert->getMessage().getText().endsWith (
            fixture.skins()
                .getChildFile (defaultLoads ? "Light/900.nvkskin" : "Light/1180.nvkskin")
                .getFullPathName()));
        EXPECT_FALSE (editor.isLoadingSkin());
        EXPECT_EQ (editor.getLoaderOverlay()->getParentComponent(), nullptr);

        if (defaultLoads)
        {
            ASSERT_NE (editor.getRootComponent(), nullptr);
            EXPECT_TRUE (editor.getCurrentSkin() == SkinId ("Light", "1180"));
            EXPECT_TRUE (editor.getWantedSkin() == SkinId ("Light", "1180"));
            EXPECT_EQ (window->getWidth(), 1180);
            EXPECT_EQ (window->getHeight(), 700);
            // Building the default skin puts a new root into the editor, and the alert must still
            // be a visible child of it afterwards.
            EXPECT_EQ (alert->getParentComponent(), &editor);
            EXPECT_TRUE (alert->isVisible());
        }
        else
        {
            EXPECT_EQ (editor.getRootComponent(), nullptr);
            EXPECT_TRUE (editor.getCurrentSkin().isEmpty());
        }
    }
}

TEST (BasePluginEditor, SizeChangeIsConfirmedOrRestoredAfterFifteenTicks)
{
    EditorFixture fixture (1180, "Light", lightAndDark);
    auto& editor = fixture.editor();
    std::unique_ptr<juce::AudioProcessorEditor> window (fixture.processor->createEditor());

    editor.requestSkin ({ "Light", "1416" }, false, true, false);
    // The request has only triggered an asynchronous update; the load starts once messages are
    // dispatched.
    EXPECT_TRUE (editor.isUpdatePending());
    ASSERT_TRUE (fixture.waitForLoad());
    // Gives messages still queued after the load time to arrive before the sizes and the alert are
    // read.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (editor.getWidth(), 1416);
    // 1416 / 1180 = 1.2, the width of the new root over the base width.
    EXPECT_FLOAT_EQ (ScaledGUI::getInstance().scale, 1416.0f / 1180.0f);
    EXPECT_EQ (window->getWidth(), 1416);

    auto* alert = editor.getSizeAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getTitleLabel().getText(), "GUI size was changed");

    // The timer callback is called directly, so the countdown takes no real seconds. After 14 of
    // 15 ticks one second is left and the text changes to the singular.
    for (int tick = 0; tick < 14; ++tick)
        alert->timerCallback();

    EXPECT_TRUE (alert->getMessage().getText().endsWith ("restored in 1 second."));
    // The fifteenth tick ends the countdown and the editor gives up the alert, so `alert` must not
    // be used below this line.
    alert->timerCallback();
    EXPECT_EQ (editor.getSizeAlert(), nullptr);
    // The wish is back at once, but the old skin still has to be loaded again through the message
    // loop.
    EXPECT_TRUE (editor.getWantedSkin() == SkinId ("Light", "1180"));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (60);
    EXPECT_EQ (editor.getLoaderMessage(), "RESTORING SKIN");
    ASSERT_TRUE (fixture.waitForLoad());
    EXPECT_TRUE (editor.getCurrentSkin() == SkinId ("Light", "1180"));
    EXPECT_EQ (editor.getWidth(), 1180);
    // Going back from 1416 to 1180 is a change of size too. It must not ask for confirmation, or a
    // restore would start the next countdown.
    EXPECT_EQ (editor.getSizeAlert(), nullptr);

    // Confirmed with OK, the new size stays.
    editor.requestSkin ({ "Light", "1416" }, false, true, false);
    ASSERT_TRUE (fixture.waitForLoad());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    ASSERT_NE (editor.getSizeAlert(), nullptr);
    editor.getSizeAlert()->buttonClicked (editor.getSizeAlert()->getDefaultButton());
    EXPECT_EQ (editor.getSizeAlert(), nullptr);
    // The result is ignored because a confirmed size need not start another load. The wait only
    // makes sure that a restore, if one were under way, would show in the next check.
    fixture.waitForLoad();
    EXPECT_TRUE (editor.getCurrentSkin() == SkinId ("Light", "1416"));

    // The current skin again, unforced, does nothing at all.
    editor.requestSkin ({ "Light", "1416" }, false, true, false);
    EXPECT_FALSE (editor.isUpdatePending());
}

TEST (BasePluginEditor, ScaleIsClampedAndItsConfirmationRestoresThePreviousScale)
{
    EditorFixture fixture;
    auto& editor = fixture.editor();

    struct Case
    {
        float asked, expected;
    };

    // Finite values are limited to 1..4. Infinity gives 1 and not 4, so values that are not finite
    // have to be sorted out before the limits are applied; a plain clamp would turn it into 4.
    const Case cases[] = { { 0.5f, 1.0f },
                           { 5.0f, 4.0f },
                           { 2.5f, 2.5f },
                           { std::numeric_limits<float>::quiet_NaN(), 1.0f },
                           { std::numeric_limits<float>::infinity(), 1.0f },
                           { -std::numeric_limits<float>::infinity(), 1.0f } };

    for (const auto& c : cases)
    {
        // Starts each case from 3, which none of them expects, so a call that changed nothing
        // cannot pass.
        editor.setSystemScale (3.0f, false, true);
        editor.setSystemScale (c.asked, false, true);
        EXPECT_FLOAT_EQ (editor.getDisplayScale(), c.expected) << c.asked;
    }

    editor.setSystemScale (1.0f, false, true);
    EXPECT_EQ (editor.getScaleAlert(), nullptr);
    // The last argument decides about the question: with true the scale is simply set, with false
    // the editor asks for confirmation in an alert.
    editor.setSystemScale (2.0f, false, false);
    ASSERT_NE (editor.getScaleAlert(), nullptr);
    // The transform is the reciprocal of the scale, 1 / 2 = 0.5. The window takes the transformed
    // size, so the editor's 800 pixels become 400.
    EXPECT_TRUE (editor.getTransform() == juce::AffineTransform::scale (0.5f));
    std::unique_ptr<juce::AudioProcessorEditor> window (fixture.processor->createEditor());
    EXPECT_EQ (window->getWidth(), 400);

    // Escape declines the change and brings back the scale that was set before it.
    editor.getScaleAlert()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (editor.getScaleAlert(), nullptr);
    EXPECT_FLOAT_EQ (editor.getDisplayScale(), 1.0f);
    // Asking for the scale already in use is no change and needs no confirmation.
    editor.setSystemScale (1.0f, false, false);
    EXPECT_EQ (editor.getScaleAlert(), nullptr);
}

TEST (BasePluginEditor, StateRoundTripsAndItsSkinIsLookedUpInTheCatalogue)
{
    EditorFixture source (1180, "Light", lightAndDark);
    source.editor().setSystemScale (2.5f, false, true);
    // No window is open and no messages run, so Dark/1180 is wanted but not shown. The saved state
    // carries the wish in that case.
    source.editor().requestSkin ({ "Dark", "1180" }, false, false, false);
    const auto state = source.editor().createStateXml (false);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getTagName(), "Editor");

    EditorFixture target (1180, "Light", lightAndDark);
    EXPECT_TRUE (target.editor().restoreStateXml (state.get()));
    EXPECT_FLOAT_EQ (target.editor().getDisplayScale(), 2.5f);
    EXPECT_TRUE (target.editor().getWantedSkin() == SkinId ("Dark", "1180"));
    // A restored scale is applied without asking, although it differs from the one before.
    EXPECT_EQ (target.editor().getScaleAlert(), nullptr);

    juce::XmlElement other ("NotTheEditor");
    other.setAttribute ("systemScale", 3.0);
    // An element with another tag is refused as a whole, so its scale of 3 does not get through
    // either.
    EXPECT_FALSE (target.editor().restoreStateXml (&other));
    EXPECT_FLOAT_EQ (target.editor().getDisplayScale(), 2.5f);

    struct Case
    {
        const char* theme;
        const char* name;
        SkinId expected;
    };

    // Theme and name are matched against the catalogue. A name not found under its theme is tried
    // under the default theme, Light, so an odd theme such as "../../.." is simply an unknown one
    // and never becomes a path.
    const Case cases[] = {
        { "Dark", "1416", { "Light", "1416" } }, // the theme falls back to the default
        { "Purple", "1180", { "Light", "1180" } },
        { "../../..", "1180", { "Light", "1180" } },
        // Not in the catalogue under any theme: ignored, the wish stays.
        { "Light", "../Dark/1180", { "Light", "1180" } },
        { "Light", "777", { "Light", "1180" } },
    };

    // The wish starts as Dark, so the first case shows that the theme falls back to the default
    // one and not to the one currently wanted.
    target.editor().requestSkin ({ "Dark", "1180" }, false, false, false);

    // The cases share one editor and depend on their order: the last two are ignored and expect
    // the Light/1180 that the third one left behind.
    for (const auto& c : cases)
    {
        juce::XmlElement element ("Editor");
        auto* skin = element.createNewChildElement ("Skin");
        skin->setAttribute ("theme", c.theme);
        skin->setAttribute ("name", c.name);
        target.editor().restoreStateXml (&element);
        EXPECT_TRUE (target.editor().getWantedSkin() == c.expected) << c.theme << " " << c.name;
        // These elements have no scale attribute. A missing one reads as 1 and does not keep the
        // earlier 2.5.
        EXPECT_FLOAT_EQ (target.editor().getDisplayScale(), 1.0f);
    }
}

TEST (BasePluginEditor, OverlappingRequestsEndWithTheLastSkinAndNoOverlay)
{
    // The second request arrives at different points of the first load:
    // before its thread, while it builds, and as it finishes.
    for (const auto overlapMs : { 0, 30, 60, 90, 150 })
    {
        EditorFixture fixture (1180, "Light", lightAndDark);
        auto& editor = fixture.editor();
        std::unique_ptr<juce::AudioProcessorEditor> window (fixture.processor->createEditor());

        editor.requestSkin ({ "Dark", "1180" }, false, false, false);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (overlapMs);
        // How far the load has come after the delay depends on the machine, so the overlay is
        // checked only if it was up at this point.
        const auto overlayShown = editor.getLoaderOverlay()->getParentComponent() != nullptr;
        editor.requestSkin ({ "Light", "1416" }, false, false, false);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

        // While the second load goes on, the overlay has to stay; the end of the overtaken load
        // must not take it down.
        if (overlayShown && editor.isLoadingSkin())
            EXPECT_EQ (editor.getLoaderOverlay()->getParentComponent(), &editor) << overlapMs;

        ASSERT_TRUE (fixture.waitForLoad()) << overlapMs;
        // The second wait covers a load that starts only after the first has ended. Its result is
        // not checked, as there may be nothing left to wait for.
        fixture.waitForLoad();

        // The applied skin is the one asked for last, and the one built.
        EXPECT_TRUE (editor.getCurrentSkin() == SkinId ("Light", "1416")) << overlapMs;
        ASSERT_NE (editor.getRootComponent(), nullptr);
        // The id and the built root are checked separately, because an overtaken load could leave
        // one from each request.
        EXPECT_EQ (editor.getRootComponent()->getWidth(), 1416) << overlapMs;
        EXPECT_EQ (editor.getWidth(), 1416) << overlapMs;
        EXPECT_EQ (editor.getLoaderOverlay()->getParentComponent(), nullptr) << overlapMs;
        EXPECT_EQ (editor.getNumEntries(), 0) << overlapMs;
        SharedGuiTheme theme;
        // The theme is shared outside the editor. If it were dark here, the overtaken Dark skin
        // would have had the last word.
        EXPECT_FALSE (theme->isDark()) << overlapMs;
    }
}

TEST (BasePluginEditor, ClosingTheWindowOrThePluginWhileASkinLoadsNeitherHangsNorLeaks)
{
    // The delays close the window at different stages of a load. There are no expectations: the
    // test passes if both deletions return without a hang or a crash.
    for (const auto closeAfterMs : { 0, 50, 70, 120 })
    {
        EditorFixture fixture (1180, "Light", lightAndDark);
        std::unique_ptr<juce::AudioProcessorEditor> window (fixture.processor->createEditor());
        fixture.editor().requestSkin ({ "Dark", "1180" }, false, false, false);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (closeAfterMs);
        // The window goes before the processor, since JUCE requires an editor to be deleted before
        // the processor it belongs to.
        window.reset();
        fixture.processor.reset();
    }
}

TEST (BasePluginEditor, RendersHeadlessAndWritesAGalleryImage)
{
    EditorFixture fixture;
    auto& editor = fixture.editor();
    const auto image = editor.createComponentSnapshot (editor.getLocalBounds());

    ASSERT_EQ (image.getWidth(), BasePluginEditor::initialWidth);
    ASSERT_EQ (image.getHeight(), BasePluginEditor::initialHeight);

    // Without a skin the editor shows its background with one line of text in
    // the middle: the product name and version in the label colour, at 28 pixels.
    const auto background = editor.findColour (juce::ResizableWindow::backgroundColourId);
    const auto textColour = editor.findColour (juce::Label::textColourId);
    const juce::String line ("Test Product 2.1.0");
    const juce::Font font (28.0f);

    // The bounding box of the pixels that differ from the background. Smoothed glyph edges count
    // as ink in mixed colours, so it is enough if one pixel has the exact text colour.
    juce::Rectangle<int> ink;
    bool textColourSeen = false;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            if (pixel == background)
                continue;
            ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });
            textColourSeen = textColourSeen || pixel == textColour;
        }

    ASSERT_FALSE (ink.isEmpty()) << "nothing but background";
    EXPECT_TRUE (textColourSeen);
    EXPECT_NEAR (ink.getCentreX(), image.getWidth() / 2, 3);
    EXPECT_NEAR (ink.getCentreY(), image.getHeight() / 2, 4);
    EXPECT_NEAR (ink.getWidth(), font.getStringWidthFloat (line), 4.0f);
    EXPECT_LE (ink.getHeight(), (int) std::ceil (font.getHeight()));
    // The line has no letters below the baseline and does not fill the font's full height. The
    // lower limit of 0.6 of the ascent catches text drawn much too small.
    EXPECT_GE (ink.getHeight(), (int) (font.getAscent() * 0.6f));

    const auto gallery = juce::File::getCurrentWorkingDirectory().getChildFile ("gallery");
    gallery.createDirectory();
    juce::FileOutputStream stream (gallery.getChildFile ("BasePluginEditor.png"));
    // A juce::FileOutputStream opens an existing file at its end. Without going back to the start
    // and truncating, a new image would be appended to that of an earlier run.
    stream.setPosition (0);
    stream.truncate();
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
}

TEST (BasePluginEditor, StateElementRoundTripsAndOtherElementsAreIgnored)
{
    EditorFixture source;
    source.editor().setSystemScale (2.5f, false, true);
    const auto state = source.editor().createStateXml (false);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getTagName(), "Editor");

    EditorFixture target;
    target.editor().restoreStateXml (state.get());
    EXPECT_FLOAT_EQ (target.editor().getDisplayScale(), 2.5f);

    juce::XmlElement other ("NotTheEditor");
    other.setAttribute ("systemScale", 3.0);
    target.editor().restoreStateXml (&other);
    EXPECT_FLOAT_EQ (target.editor().getDisplayScale(), 2.5f);

    // Out-of-range scales are limited to 1..4.
    juce::XmlElement huge ("editor");
    // The tag is in lower case here and is still accepted. The scale was 2.5 before, so the 4 can
    // only come from limiting this 40.
    huge.setAttribute ("systemScale", 40.0);
    target.editor().restoreStateXml (&huge);
    EXPECT_FLOAT_EQ (target.editor().getDisplayScale(), 4.0f);
}

TEST (BasePluginEditor, ScaleThatIsNotAFiniteNumberReadsAsOne)
{
    // "1e999" reads as infinity; JUCE reads "nan" and "inf" as what they say.
    for (const auto* text : { "nan", "-nan", "inf", "-inf", "1e999", "-1e999" })
    {
        EditorFixture fixture;
        auto& editor = fixture.editor();
        // Starts from 2, so that reading 1 afterwards shows the attribute was replaced by 1 and
        // not just skipped.
        editor.setSystemScale (2.0f, false, true);

        juce::XmlElement element ("Editor");
        element.setAttribute ("systemScale", text);
        editor.restoreStateXml (&element);
        EXPECT_FLOAT_EQ (editor.getDisplayScale(), 1.0f) << text;

        // The host's window keeps the editor's own size instead of 0 x 0.
        std::unique_ptr<juce::AudioProcessorEditor> hostEditor (fixture.processor->createEditor());
        // At scale 1 the transform changes nothing, so the window must have exactly the editor's
        // size.
        EXPECT_EQ (hostEditor->getWidth(), editor.getWidth()) << text;
        EXPECT_EQ (hostEditor->getHeight(), editor.getHeight()) << text;
    }
}

TEST (BasePluginEditor, PickersOpenOnTheFrontStackAndLeaveItWhenChosenOrClickedAway)
{
    const juce::String description =
        "<PluginEditor gui_ver=\"10021\"><Panel name=\"Root\" w=\"600\" h=\"400\"><controls>"
        "<EnumDisplay name=\"View\" x=\"300\" y=\"200\" param=\"Seq View\"/></controls></Panel></PluginEditor>";
    // The "1180" is only the skin's name, which makes it the default for this base width; its root
    // panel is 600 x 400.
    EditorFixture fixture (1180, "Light",
                           [&description] (EditorFixture& f) { f.addSkin ("Light", "1180", description); });
    auto& editor = fixture.editor();
    std::unique_ptr<juce::AudioProcessorEditor> window (fixture.processor->createEditor());
    ASSERT_NE (editor.getRootComponent(), nullptr);
    EnumDisplay* display = nullptr;

    for (auto* child : editor.getRootComponent()->getChildren())
        if (child->getName() == "View")
            display = dynamic_cast<EnumDisplay*> (child);

    ASSERT_NE (display, nullptr);
    auto& view = *fixture.processor->getPlugin().getParameterManager().getParameterByName ("Seq View");

    // Clicks near the display's corner and returns the picker the display then holds. It uses
    // EXPECT because ASSERT cannot stand in a function that returns a value, so callers check for
    // null themselves.
    const auto open = [&]
    {
        WidgetTestSupport::click (*display, { 2.0f, 2.0f });
        auto* picker = display->getPicker();
        EXPECT_NE (picker, nullptr);
        // Let the stack arm its outside-click listener.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        return picker;
    };

    // Shown as a transient entry of the editor's stack, centred on the display.
    auto* picker = open();
    ASSERT_NE (picker, nullptr);
    EXPECT_EQ (picker->getParentComponent(), &editor);
    EXPECT_TRUE (editor.containsComponent (picker, FrontWindow::transientMode));
    // Centred on the display.
    const auto displayArea = editor.getLocalArea (display, display->getLocalBounds());
    EXPECT_EQ (picker->getBounds().getCentreY(), displayArea.getCentreY());

    // Opening again replaces the entry instead of stacking a second one.
    picker = open();
    EXPECT_EQ (editor.getNumEntries(), 1);

    // A click elsewhere in the editor hides it, and the display deletes it.
    juce::Component::SafePointer<Picker> watched (picker);
    // Passes the editor a click on the root panel, which is outside the picker. The picker is
    // deleted before the call returns.
    editor.handleMouseDown (editor.getRootComponent());
    EXPECT_EQ (watched, nullptr);
    EXPECT_EQ (display->getPicker(), nullptr);
    EXPECT_EQ (editor.getNumEntries(), 0);

    // A tile click chooses, deletes the picker and takes it off the stack.
    picker = open();
    ASSERT_NE (picker, nullptr);
    auto& tile = *picker->getTile (1);
    const auto now = juce::Time::getCurrentTime();
    // The event names the tile as its component but is handed to the picker, which finds out from
    // it which tile was hit.
    const juce::MouseEvent press (juce::Desktop::getInstance().getMainMouseSource(), { 3.0f, 3.0f },
                                  juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f,
                                  0.0f, &tile, &tile, now, { 3.0f, 3.0f }, now, 1, false);
    watched = picker;
    // Tile 1 sets the parameter to 1. The picker is deleted within this call, so `picker`, `tile`
    // and the components named in `press` are not to be used after it.
    picker->mouseDown (press);
    EXPECT_EQ (watched, nullptr);
    EXPECT_EQ (view.getIntValue(), 1);
    EXPECT_EQ (editor.getNumEntries(), 0);

    // Closing the window with a picker open leaves nothing behind.
    open();
    // The editor outlives the window, so its stack can still be asked whether the open picker was
    // removed.
    window.reset();
    EXPECT_EQ (editor.getNumEntries(), 0);
}

TEST (BasePluginEditor, FindsThePresetNameDisplayOfEachSkin)
{
    // The two skins differ only in the display's name, so the result depends on the name
    // PresetName and not on the widget's type or parameter.
    const auto describe = [] (const char* displayName)
    {
        return juce::String ("<PluginEditor gui_ver=\"10021\"><Panel name=\"Root\" w=\"600\" h=\"400\"><controls>"
                             "<PresetNameDisplay name=\"")
               + displayName
               + "\" x=\"10\" y=\"10\" w=\"200\" h=\"24\" param=\"Preset\"/></controls></Panel></PluginEditor>";
    };
    EditorFixture fixture (1180, "Light",
                           [&describe] (EditorFixture& f)
                           {
                               f.addSkin ("Light", "1180", describe ("PresetName"));
                               f.addSkin ("Dark", "1180", describe ("Other"));
                           });
    auto& editor = fixture.editor();
    // Before the first window no skin has been built, so there is no display to find.
    EXPECT_EQ (editor.getPresetNameDisplay(), nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> window (fixture.processor->createEditor());
    auto* display = editor.getPresetNameDisplay();
    ASSERT_NE (display, nullptr);
    EXPECT_EQ (display->getText(), "Init");

    editor.requestSkin ({ "Dark", "1180" }, false, false, false);
    ASSERT_TRUE (fixture.waitForLoad());
    EXPECT_TRUE (editor.getCurrentSkin() == SkinId ("Dark", "1180"));
    // The new skin has no display of that name. Null here also shows that no pointer to the
    // replaced skin's display was kept.
    EXPECT_EQ (editor.getPresetNameDisplay(), nullptr);
}

} // namespace BasePluginEditorTest
