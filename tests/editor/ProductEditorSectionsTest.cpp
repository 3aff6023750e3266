/*
 * Drives the whole editor by parameter changes, skin switches, browser calls and mouse events,
 * then checks which panels show, where they lie and how tall the editor and its window are.
 * Positions and heights are written for the 1180 skin and multiplied by the scale for the 2360
 * one. Where a change of play mode can resize the editor, settle runs before the height is read.
 * The last two tests tie the points shared with the host-level test to the widgets that lie under
 * them.
 */
#include "browser/ContentBrowser.h"
#include "editor/EditorMouse.h"
#include "editor/ProductBindingSupport.h"
#include "gui/widgets/ImgAnim.h"
#include "instrument/VelmoraContentTypes.h"
#include "support/ProductEditorPoints.h"

#include <gtest/gtest.h>

namespace ProductEditorSectionsTest
{

// The sections of the product's editor on its shipped skins: what each play
// mode shows, the editor's height with and without a browser open, the
// insert tabs in the chain's order. PNGs of each play mode in both themes
// and of an open browser go to gui-gallery/ProductEditor*.png.

using namespace ProductBinding;

namespace
{
// Values of the play mode parameter that also index modeNames, so both must keep the same order.
constexpr int external = 0, sequencer = 1, arpeggio = 2;

const char* const modeNames[] = { "External", "Sequencer", "Arpeggio" };

/** Of each pair of alternative panels exactly one shows, the one the values
    choose. */
void expectOneOfEachPair (const Fixture& fixture, int playMode, bool keyboardView, bool hostLayout)
{
    const auto internal = playMode != external;
    EXPECT_EQ (fixture.shows ("External Bottom Panel"), ! internal);
    EXPECT_EQ (fixture.shows ("Internal Bottom Panel"), internal);

    // In External mode the checks end here, and keyboardView and hostLayout have no effect.
    if (! internal)
        return;

    EXPECT_EQ (fixture.shows ("Keyboard Panel"), keyboardView);
    EXPECT_EQ (fixture.shows ("Piano Roll Panel"), ! keyboardView);
    EXPECT_EQ (fixture.shows ("Pattern Host Panel"), hostLayout);
    EXPECT_EQ (fixture.shows ("Pattern Live Panel"), ! hostLayout);
    // One button stands for each layout's set: "Select Pattern C" for Host, "Select Pattern 01"
    // for Live.
    EXPECT_EQ (fixture.shows ("Select Pattern C"), hostLayout);
    EXPECT_EQ (fixture.shows ("Select Pattern 01"), ! hostLayout);
    // The arpeggiator has the internal bottom panel too, but not the start and stop panel.
    EXPECT_EQ (fixture.shows ("Start Stop Panel"), playMode == sequencer);
    EXPECT_TRUE (fixture.shows ("Pattern Edit Panel"));
    EXPECT_FALSE (fixture.shows ("Pattern Random Panel"));
    EXPECT_FALSE (fixture.shows ("SeqDragPanel"));

    // The placeholders give places and show nothing.
    for (const auto* place : { "Pattern Drag Placeholder", "Keyboard Drag Area Placeholder",
                               "Piano Roll Drag Area Placeholder", "Seq Editor Placeholder" })
        EXPECT_FALSE (fixture.shows (place)) << place;
}
} // namespace

TEST (ProductEditorSections, EachPlayModeShowsItsBottomSectionAndTheEditorEndsUnderIt)
{
    struct Skin
    {
        const char* theme;
        const char* name;
        int scale;
    };

    // One fixture goes through all the skins, so each switch also has to work on an editor that
    // already has a play mode and a size from the skin before.
    Fixture fixture;
    auto& editor = fixture.editor();

    for (const auto& skin : { Skin { "Light", "1180", 1 }, Skin { "Dark", "1180", 1 }, Skin { "Dark", "2360", 2 } })
    {
        ASSERT_TRUE (fixture.switchSkin (skin.theme, skin.name));
        // The skin's name is its width, 1180 times the scale. A wrong width ends the test, since
        // the heights below rest on the same scale.
        ASSERT_EQ (editor.getWidth(), 1180 * skin.scale);

        for (const auto playMode : { external, sequencer, arpeggio })
        {
            SCOPED_TRACE (juce::String (skin.theme) + skin.name + " " + modeNames[playMode]);
            fixture.set (ParamId::playMode, playMode);
            fixture.settle();

            expectOneOfEachPair (fixture, playMode, false, false);
            // At scale 1 this is 548 in External and 822 otherwise; on the 2360 skin it is 1096
            // and 1644.
            const auto height = (playMode == external ? 548 : 822) * skin.scale;
            EXPECT_EQ (editor.getHeight(), height);
            EXPECT_EQ (fixture.window->getHeight(), height) << "the host's window follows";

            if (playMode != external)
            {
                auto* exportButton = dynamic_cast<ImgButton*> (fixture.find ("Pattern Export"));
                EXPECT_EQ (exportButton->getFrameState(), playMode == arpeggio ? 1 : 0) << "dimmed in Arpeggio";
                EXPECT_EQ (editor.getPatternEditor().isArpeggiatorMode(), playMode == arpeggio);
                // The selected index is shared by both banks, so only the bank tells the
                // arpeggiator's pattern from the sequencer's. Comparing addresses shows that the
                // editor works on the bank's own pattern.
                EXPECT_EQ (editor.getCurrentPattern(),
                           (playMode == arpeggio ? fixture.velmora().getContent().getArpeggiatorBank()
                                                 : fixture.velmora().getContent().getSequencerBank())
                               .getPattern (fixture.parameters().getIntValue (ParamId::selectedPattern)));
                // The pattern's numbers show the edited pattern.
                EXPECT_EQ (fixture.parameters().getIntValue (ParamId::patternLength),
                           editor.getCurrentPattern()->getLength());
            }

            if (skin.scale == 1)
                EXPECT_TRUE (
                    GuiTestSupport::saveToGallery (editor.createComponentSnapshot (editor.getLocalBounds()),
                                                   juce::String ("ProductEditor") + skin.theme + modeNames[playMode]));
        }
    }

    // The Keyboard view and the Host layout of the sequencer.
    fixture.switchSkin ("Light", "1180");
    fixture.set (ParamId::playMode, sequencer);
    // The value 1 picks the Keyboard view here and the Host layout on the next line, matching the
    // two true arguments of the check.
    fixture.set (ParamId::seqView, 1);
    fixture.set (ParamId::sequencerMode, 1);
    expectOneOfEachPair (fixture, sequencer, true, true);
    EXPECT_TRUE (GuiTestSupport::saveToGallery (editor.createComponentSnapshot (editor.getLocalBounds()),
                                                "ProductEditorLightSequencerKeyboardHost"));

    // The Keyboard view is the sequencer's: the arpeggiator keeps the roll.
    fixture.set (ParamId::playMode, arpeggio);
    // The test last set seqView and sequencerMode to 1, yet both arguments are false: in Arpeggio
    // the roll and the Live layout show whatever those two parameters say.
    expectOneOfEachPair (fixture, arpeggio, false, false);
}

// Opens and closes each browser with the same call and reads the height in both states. The lower
// area starts at 492 and is 330 high, so it ends at 822: past External's 548, where the editor
// must grow, and level with the end of the other modes. The upper area ends at 492, inside either
// height, so nothing grows.
TEST (ProductEditorSections, ABrowserOpensOverItsOwnSectionAndTheEditorGrowsOnlyWhileItReachesBelow)
{
    struct Case
    {
        int playMode;
        ContentKind browserKind;
        // In the editor's coordinates at scale 1, as are the heights; for the 2360 skin 492
        // becomes 984.
        juce::Rectangle<int> area;
        // heightAfter is the play mode's own height, to which the editor must return once the
        // browser has closed.
        int heightWhileOpen, heightAfter;
    };

    // The kinds from the scene to the limiter cover the bottom section, the
    // patterns and the randomizer the synthesis section; in External mode a
    // preset browser reaches below the short section.
    const Case cases[] = {
        { external, ContentKind::scene, { 0, 492, 1180, 330 }, 822, 548 },
        { external, ContentKind::equalizer, { 0, 492, 1180, 330 }, 822, 548 },
        { external, ContentKind::sequencerPatterns, { 0, 0, 1180, 492 }, 548, 548 },
        { external, ContentKind::randomizer, { 0, 0, 1180, 492 }, 548, 548 },
        { sequencer, ContentKind::synthesis, { 0, 492, 1180, 330 }, 822, 822 },
        { sequencer, ContentKind::arpeggiatorPatterns, { 0, 0, 1180, 492 }, 822, 822 },
        { arpeggio, ContentKind::limiter, { 0, 492, 1180, 330 }, 822, 822 },
    };

    Fixture fixture;
    auto& editor = fixture.editor();

    for (const auto scale : { 1, 2 })
    {
        ASSERT_TRUE (fixture.switchSkin ("Light", juce::String (1180 * scale)));

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (modeNames[c.playMode]) + " kind "
                          + juce::String ((int) ContentKinds::indexOf (c.browserKind)) + " at " + juce::String (scale));
            fixture.set (ParamId::playMode, c.playMode);
            fixture.settle();
            auto& browser = *editor.getContentBrowser (c.browserKind);

            editor.internalBrowserShow (c.browserKind);
            fixture.settle();
            ASSERT_TRUE (browser.isVisible());
            EXPECT_EQ (browser.getBoundsInParent(), c.area * scale);
            EXPECT_EQ (editor.getHeight(), c.heightWhileOpen * scale);
            EXPECT_EQ (fixture.window->getHeight(), c.heightWhileOpen * scale);

            if (scale == 1 && c.browserKind == ContentKind::scene)
                EXPECT_TRUE (GuiTestSupport::saveToGallery (editor.createComponentSnapshot (editor.getLocalBounds()),
                                                            "ProductEditorLightSceneBrowser"));

            // A second browse on the open type closes it, as accepted.
            editor.internalBrowserShow (c.browserKind);
            // Each case ends with its browser closed, so the next one starts from the plain height
            // of its play mode.
            fixture.settle();
            EXPECT_FALSE (browser.isVisible());
            EXPECT_EQ (editor.getHeight(), c.heightAfter * scale);
        }
    }

    // Dark, its pattern browser over the synthesis section.
    ASSERT_TRUE (fixture.switchSkin ("Dark", "1180"));
    fixture.set (ParamId::playMode, sequencer);
    editor.internalBrowserShow (ContentKind::sequencerPatterns);
    fixture.settle();
    EXPECT_TRUE (GuiTestSupport::saveToGallery (editor.createComponentSnapshot (editor.getLocalBounds()),
                                                "ProductEditorDarkPatternBrowser"));
    // Closes the browser opened for the picture.
    editor.internalBrowserShow (ContentKind::sequencerPatterns);
}

// Each digit of a chain order is an effect number (0 EQ, 1 Delay, 2 Reverb, 3 Chorus, 4 Limiter)
// and its place is the position in the chain. A leading zero is dropped, so 1234 stands for 0, 1,
// 2, 3, 4.
TEST (ProductEditorSections, TheInsertTabsShowTheChainOrderAndTheSelectedInsert)
{
    struct Case
    {
        int chainOrder;
        int selected;
        // The place of the selected effect in the chain, counted from 0: in 43210, effect 1 stands
        // at position 3.
        int selectorPosition;
    };

    // 20134: Reverb first, then EQ, Delay, Chorus, Limiter.
    const Case cases[] = { { 20134, 2, 0 }, { 20134, 0, 1 }, { 20134, 4, 4 }, { 1234, 3, 3 }, { 43210, 1, 3 } };
    // Indexed by effect number, not by position in the chain.
    const char* const panels[] = { "Insert EQ Panel", "Insert Delay Panel", "Insert Reverb Panel",
                                   "Insert Chorus Panel", "Insert Limiter Panel" };

    Fixture fixture;
    auto& editor = fixture.editor();
    auto& elements = editor.getBoundElements();
    auto& manager = static_cast<VelmoraParameterManager&> (fixture.parameters());
    // Two widgets that are never shown hold the strips for the tabs: the light one for the
    // selected insert, the dark one for the others.
    const auto& light = elements.get<VelmoraEditor::element ("InsertTypeLight")>()->getImageStrip();
    const auto& dark = elements.get<VelmoraEditor::element ("InsertTypeDark")>()->getImageStrip();
    EXPECT_FALSE (fixture.shows ("InsertTypeLight"));
    EXPECT_FALSE (fixture.shows ("InsertTypeDark"));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.chainOrder) + " selected " + juce::String (c.selected));
        fixture.set (ParamId::fxChainOrder, c.chainOrder);
        fixture.set (ParamId::selectedInsert, c.selected);
        // The EQ and the Limiter on, the others off.
        fixture.set (ParamId::eqActive, 1);
        fixture.set (ParamId::delayActive, 0);
        fixture.set (ParamId::reverbActive, 0);
        fixture.set (ParamId::chorusActive, 0);
        fixture.set (ParamId::limiterActive, 1);
        // This loop does not settle the fixture, so the tabs are updated directly before they are
        // read.
        editor.updateInsertTabs();
        const auto order = VelmoraParameterManager::decodeEffectOrder (c.chainOrder);

        // The tabs exist twice, the expanded set with " Alt" in its names. Both sets must agree,
        // though the expanded one is closed all through the test.
        for (const juce::String suffix : { "", " Alt" })
        {
            for (int position = 0; position < 5; ++position)
            {
                auto* type =
                    dynamic_cast<ImgAnim*> (fixture.find ("Insert" + juce::String (position + 1) + "Type" + suffix));
                const auto effect = order[(size_t) position];
                EXPECT_EQ (type->getCurrentFrame(), effect) << position << suffix;
                // juce::Image compares by shared pixel data and not by content, so this holds only
                // if the tab uses the very image of the light or dark widget.
                EXPECT_EQ (type->getImageStrip().getImage(), (effect == c.selected ? light : dark).getImage())
                    << position << suffix;
                // Both start as true, so only the call can make the check pass.
                bool clicks = true, childClicks = true;
                type->getInterceptsMouseClicks (clicks, childClicks);
                EXPECT_FALSE (clicks || childClicks) << "the selector under it takes the click";

                auto* active = dynamic_cast<ImgButton*> (
                    fixture.find ("Insert" + juce::String (position + 1) + "Active" + suffix));
                // Effects 0 and 4 are the ones switched on above, wherever the order puts them:
                // with 20134 the buttons at positions 1 and 4 are on.
                EXPECT_EQ (active->getToggleState(), effect == 0 || effect == 4) << position << suffix;
            }

            auto* selector = dynamic_cast<ImgSwitch*> (fixture.find ("InsertSelector" + suffix));
            EXPECT_EQ (selector->getValue(), c.selectorPosition);
            // The way back: the manager must turn the selector's position into the effect that was
            // selected.
            EXPECT_EQ (manager.getEffectAtPosition ((int) selector->getValue()), c.selected);

            // isVisible reads the panel's own flag and not its parents', so the check does not
            // depend on an enclosing panel being open.
            for (int effect = 0; effect < 5; ++effect)
                EXPECT_EQ (fixture.find (panels[effect] + suffix)->isVisible(), effect == c.selected)
                    << panels[effect] << suffix;
        }

        // The tabs' name display shows the selected insert's preset.
        const auto nameIndex = VelmoraContentTypes::nameParameterOf (ContentKinds::inserts[(size_t) c.selected]);
        EXPECT_EQ (dynamic_cast<TextDisplay*> (fixture.find ("InsertModelName"))->getText(),
                   fixture.parameters().getValueText (nameIndex));
    }

    // The expanded tabs stay closed after binding and after "Insert Collapse".
    EXPECT_FALSE (fixture.shows ("Insert Tabs Panel Alt"));
    EXPECT_TRUE (GuiTestSupport::saveToGallery (
        editor.createComponentSnapshot (
            editor.getLocalArea (fixture.find ("Insert Section"), fixture.find ("Insert Section")->getLocalBounds())),
        "ProductEditorInsertTabs43210"));
}

// The host-level test clicks these points of the bundle's window.
TEST (ProductEditorSections, ThePlayModeSwitchsPointsChooseTheirModesAndExternalShortensTheEditor)
{
    Fixture fixture;
    auto& editor = fixture.editor();
    auto& playMode = *fixture.parameters().getParameter (ParamId::playMode);

    for (const auto& [point, mode] : { std::pair { ProductEditorPoints::playModeExternal, external },
                                       std::pair { ProductEditorPoints::playModeSequencer, sequencer } })
    {
        // Found by its place, as a real click would find it, so a layout that moves the switch
        // away from the shared points fails here.
        auto* found = editor.getComponentAt (point);
        ASSERT_NE (found, nullptr);
        EXPECT_EQ (found->getComponentID(), "Play Mode Switch");
        // The shared points are in the editor's coordinates, while the event is sent in those of
        // the widget.
        const auto position = found->getLocalPoint (&editor, point).toFloat();

        for (const auto kind : { EditorMouse::Kind::down, EditorMouse::Kind::up })
            EditorMouse::send (editor, *found, kind, position, EditorMouse::withButton ({}), 1, position);

        EXPECT_EQ (playMode.getIntValue(), mode);
        fixture.settle();
        // Compares with the shared heights instead of numbers of its own, so those constants are
        // checked against the real editor as well.
        EXPECT_EQ (editor.getHeight(), mode == external ? ProductEditorPoints::externalEditorHeight
                                                        : ProductEditorPoints::editorArea.getHeight());
    }
}
// The host-level test draws a stroke between these points of the bundle's
// window: over the notes lane, on the row of F#, from the first step to the
// eighth.
TEST (ProductEditorSections, TheNoteLanesPointsStrokeTheFirstEightStepsOnTheRowOfFSharp)
{
    Fixture fixture;
    auto& editor = fixture.editor();
    fixture.set (ParamId::playMode, sequencer);
    fixture.settle();

    auto* lane = editor.getComponentAt (ProductEditorPoints::noteLaneFirstStep);
    ASSERT_NE (lane, nullptr);
    // The whole stroke is sent to the widget under its first point, so its end must lie on that
    // widget too.
    EXPECT_EQ (lane, editor.getComponentAt (ProductEditorPoints::noteLaneEighthStep)) << "one lane";
    const auto from = lane->getLocalPoint (&editor, ProductEditorPoints::noteLaneFirstStep).toFloat();
    const auto to = lane->getLocalPoint (&editor, ProductEditorPoints::noteLaneEighthStep).toFloat();
    const auto modifiers = EditorMouse::withButton ({});
    EditorMouse::send (editor, *lane, EditorMouse::Kind::down, from, modifiers, 1, from);
    // A single drag event jumps from the first step to the eighth, so the lane itself has to fill
    // the six steps between. The last argument stays at the starting point throughout the stroke.
    EditorMouse::send (editor, *lane, EditorMouse::Kind::drag, to, modifiers, 1, from);
    EditorMouse::send (editor, *lane, EditorMouse::Kind::up, to, modifiers, 1, from);

    const auto& pattern = *fixture.velmora().getContent().getSequencerBank().getPattern (0);
    constexpr int fSharp = 6;
    // Goes two steps past the stroke: steps 0 to 7 must hold the note, and steps 8 and 9 must not,
    // which catches a stroke that runs too far.
    for (int step = 0; step < 10; ++step)
        EXPECT_EQ (getStepNote (pattern.getStep (step)) == fSharp, step < 8) << "step " << step;
}
} // namespace ProductEditorSectionsTest
