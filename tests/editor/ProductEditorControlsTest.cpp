/*
 * Drives the plugin's editor through simulated mouse input and parameter writes, then checks
 * parameters, visible widgets and content such as patterns against each other in both directions.
 * Each test builds its own Fixture, which holds the editor and looks widgets up by name. Tests
 * that open menus put a MenuCatcher on the editor first: a click fills it, the test reads the
 * caught items, and choose() runs the editor's callback. Where a change reaches its target through
 * the message loop, the tests call pump(), settle() or pumpMessagesUntil() before they check it.
 * Three tests also write a snapshot to the gallery.
 */
#include "browser/ContentBrowser.h"
#include "editor/ProductReactionsFixture.h"
#include "framework/content/ContentSource.h"
#include "gui/dialogs/ParameterInfo.h"
#include "gui/support/GuiTestSupport.h"

namespace ProductEditorControlsTest
{

// The skin's controls that are not a parameter's, driven with the mouse on
// the shipped skins: the insert tabs and their drag, the right click on an
// insert's on/off button, the calibration cover, the buttons of the
// pattern's numbers and of the inserts, the product's menus and the two
// settings windows from their triggers, the distortion model menu, the
// randomizer's knobs, a reset of the pattern's numbers, the warning colours.
// PNGs: gui-gallery/ProductEditorExpandedInserts.png,
// ProductEditorRandomizerPanel.png, ProductEditorKeyboardView.png.

using namespace ProductReactions;

namespace
{
/** Menus shown through the editor are kept here instead of on screen; a
    test chooses an item of the last one. */
struct MenuCatcher
{
    // The callback given to the editor captures this, so a catcher must stay at its address and be
    // alive whenever the editor shows a menu. Declare it after the Fixture whose editor it serves.
    explicit MenuCatcher (BasePluginEditor& editor)
    {
        editor.setMenuShower (
            [this] (juce::PopupMenu& menu, const juce::PopupMenu::Options& options, std::function<void (int)> done)
            {
                // A copy is kept, so the items can still be read after the editor's call has
                // returned.
                shown = menu;
                target = options.getTargetComponent();
                // The callback is stored and not run, so for the editor the menu stays open until
                // the test calls choose().
                result = std::move (done);
                ++count;
            });
    }

    /** The item of that id in the menu or its submenus; null for none. */
    const juce::PopupMenu::Item* find (int id) const { return findIn (shown, id); }

    // Searches depth first: an item's own id is compared before its submenu is entered, and the
    // first match wins. The returned pointer points into the menu searched, so one obtained
    // through find() is stale as soon as the next menu replaces shown.
    static const juce::PopupMenu::Item* findIn (const juce::PopupMenu& menu, int id)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();

            if (item.itemID == id)
                return &item;

            if (item.subMenu != nullptr)
                if (const auto* found = findIn (*item.subMenu, id))
                    return found;
        }

        return nullptr;
    }

    const juce::PopupMenu::Item* findSubMenu (const juce::String& name) const
    {
        // The second argument makes the iterator descend into submenus, so a nested submenu is
        // found too. Plain items with the same text are passed over.
        for (juce::PopupMenu::MenuItemIterator it (shown, true); it.next();)
            if (it.getItem().subMenu != nullptr && it.getItem().text == name)
                return &it.getItem();

        return nullptr;
    }

    // Runs the callback of the menu caught last, without checking that the id is in it. A menu
    // must have been caught before, since calling an empty std::function throws.
    void choose (int id) { result (id); }

    juce::PopupMenu shown;
    juce::Component* target = nullptr;
    std::function<void (int)> result;
    // Counts the menus caught, which lets a test prove that a click showed no new one.
    int count = 0;
};

// Sends one mouse event in the widget's own coordinates. A gesture is a series of these calls, and
// downAt has to stay the point of the press throughout, also while at moves on.
void sendAt (Fixture& fixture, const juce::String& name, EditorMouse::Kind kind, juce::Point<float> at,
             juce::Point<float> downAt, juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier)
{
    EditorMouse::send (fixture.editor(), fixture.widget (name), kind, at, modifiers, 1, downAt);
}

/** The centre of tab 0..4 of an insert selector. */
juce::Point<float> tabCentre (juce::Component& selector, int tab)
{
    // The selector is taken as five tabs of equal width. At a width of 200, tab 0 is centred at
    // 0.5 * 200 / 5 = 20 and tab 2 at 100.
    return { ((float) tab + 0.5f) * (float) selector.getWidth() / 5.0f, (float) selector.getHeight() * 0.5f };
}

juce::Image snapshotOf (Fixture& fixture, const juce::String& name)
{
    // The widget's area is cut out of a snapshot of the editor, not of the widget alone, so the
    // picture includes what the editor paints behind it.
    auto& component = fixture.widget (name);
    return fixture.editor().createComponentSnapshot (
        fixture.editor().getLocalArea (&component, component.getLocalBounds()));
}

/** WCAG's contrast ratio of two opaque colours. */
double contrast (juce::Colour a, juce::Colour b)
{
    const auto luminance = [] (juce::Colour c)
    {
        // Turns an 8-bit sRGB channel into linear light, which the weights below need. They add up
        // to 1, so white has luminance 1 and black 0.
        const auto channel = [] (juce::uint8 v)
        {
            const auto s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow ((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel (c.getRed()) + 0.7152 * channel (c.getGreen()) + 0.0722 * channel (c.getBlue());
    };
    const auto la = luminance (a), lb = luminance (b);
    // The lighter colour goes on top, so the order of the arguments does not matter. Black and
    // white give 1.05 / 0.05 = 21, two equal colours give 1.
    return (juce::jmax (la, lb) + 0.05) / (juce::jmin (la, lb) + 0.05);
}
} // namespace

TEST (ProductEditorControls, AClickOnAnInsertTabSelectsTheEffectAtThatPlaceAndADragMovesIt)
{
    Fixture fixture;
    // The order is a number with one decimal digit per place, read from the left: 2 0 1 3 4 puts
    // effect 2 first and effect 0 second.
    fixture.set (ParamId::fxChainOrder, 20134);
    // The selection starts on another effect, so that finding 2 after the click proves that the
    // click changed it.
    fixture.set (ParamId::selectedInsert, 4);
    auto& selector = fixture.widget ("InsertSelector");

    // Tab 1 of the chain 2 0 1 3 4 is the reverb.
    const auto first = tabCentre (selector, 0);
    sendAt (fixture, "InsertSelector", EditorMouse::Kind::down, first, first);
    sendAt (fixture, "InsertSelector", EditorMouse::Kind::up, first, first);
    fixture.pump();
    EXPECT_EQ (fixture.value (ParamId::selectedInsert), 2);
    EXPECT_TRUE (fixture.shows ("Insert Reverb Panel"));

    // A drag of the tab to the third place moves the reverb there.
    sendAt (fixture, "InsertSelector", EditorMouse::Kind::down, first, first);

    // The pointer crosses the second tab before it reaches the third, as a real drag would, while
    // the point of the press stays on the first.
    for (const auto tab : { 1, 2 })
        sendAt (fixture, "InsertSelector", EditorMouse::Kind::drag, tabCentre (selector, tab), first);

    sendAt (fixture, "InsertSelector", EditorMouse::Kind::up, tabCentre (selector, 2), first);
    fixture.pump();
    // Taking 2 from the front of 2 0 1 3 4 and putting it third gives 0 1 2 3 4. As a number it
    // loses its leading zero, and writing that zero in C++ would make the literal octal.
    EXPECT_EQ (fixture.value (ParamId::fxChainOrder), 1234) << "0 1 2 3 4";
    // The selection names the effect, not the place, so it is still 2 although the reverb now sits
    // third.
    EXPECT_EQ (fixture.value (ParamId::selectedInsert), 2);

    // After the drag a change of the selector moves nothing.
    dynamic_cast<juce::Slider&> (selector).setValue (4.0, juce::sendNotificationSync);
    EXPECT_EQ (fixture.value (ParamId::fxChainOrder), 1234);
}

TEST (ProductEditorControls, TheInsertOnOffButtonsSwitchByPlaceAndARightClickOpensThatInsertsActivePopup)
{
    Fixture fixture;
    // Place and effect number differ here for the first two buttons, so a button wired to the
    // effect of its own number would fail the checks.
    fixture.set (ParamId::fxChainOrder, 20134);
    fixture.set (ParamId::reverbActive, 0);
    fixture.set (ParamId::eqActive, 0);

    // The first place holds the reverb.
    fixture.click ("Insert1Active");
    EXPECT_EQ (fixture.value (ParamId::reverbActive), 1);
    EXPECT_EQ (fixture.value (ParamId::eqActive), 0);

    // The host switches the EQ, at the second place.
    fixture.set (ParamId::eqActive, 1);
    // The button has to find its effect through the chain order: place two holds effect 0, the EQ.
    EXPECT_TRUE (fixture.widgetAs<ImgButton> ("Insert2Active").getToggleState());

    EditorMouse::press (fixture.editor(), fixture.widget ("Insert2Active"), juce::ModifierKeys::rightButtonModifier);
    fixture.pump();
    auto* popup = fixture.editor().getParameterInfo();
    // Stops the test here if no popup came up, because the next line dereferences it.
    ASSERT_NE (popup, nullptr);
    EXPECT_TRUE (popup->isAttached (fixture.parameters().getParameter (ParamId::eqActive)));
}

TEST (ProductEditorControls, TheCoverOpensAndClosesFromItsButtonsAndStaysStillUnderTheExpandedInserts)
{
    Fixture fixture;
    fixture.set (ParamId::disableCalibrationCoverAnim, 0);
    fixture.set (ParamId::calibrationCoverOpenState, 0);
    // Brings the cover to rest in the closed state, so that the click below starts from a known
    // position.
    fixture.editor().updateCalibrationCover (false);

    fixture.click ("Open Calibration");
    // The parameter has its new value while the cover is still moving; it does not wait for the
    // animation.
    EXPECT_EQ (fixture.value (ParamId::calibrationCoverOpenState), 1);
    EXPECT_TRUE (fixture.widget ("Cover").isVisible()) << "it plays";
    // The Cover widget is visible just while it plays, so its disappearing marks the end. The
    // limit turns an animation that never ends into a failure instead of a hang.
    EXPECT_TRUE (GuiTestSupport::pumpMessagesUntil ([&] { return ! fixture.widget ("Cover").isVisible(); }, 3000));
    EXPECT_TRUE (fixture.shows ("Opened Calibration"));

    // With the inserts expanded over it the cover moves at once.
    fixture.click ("Insert Expand");
    EXPECT_TRUE (fixture.shows ("Insert Tabs Panel Alt"));
    EXPECT_TRUE (GuiTestSupport::saveToGallery (
        fixture.editor().createComponentSnapshot (fixture.editor().getLocalBounds()), "ProductEditorExpandedInserts"));
    fixture.click ("Close Calibration");
    EXPECT_EQ (fixture.value (ParamId::calibrationCoverOpenState), 0);
    // The animation is still enabled, so a cover that is hidden straight after the click shows
    // that the expanded inserts made it skip the movement.
    EXPECT_FALSE (fixture.widget ("Cover").isVisible());
    // isVisible() reads the panel's own flag and does not ask whether its parents are on screen or
    // something lies over it.
    EXPECT_TRUE (fixture.find ("Closed Calibration")->isVisible());
    fixture.click ("Insert Collapse");
    EXPECT_FALSE (fixture.shows ("Insert Tabs Panel Alt"));
}

// A host's automation, a controller or a preset moves the cover as its
// buttons do, animated unless its animation is switched off.
TEST (ProductEditorControls, TheCoverFollowsItsParameterFromOutsideTheEditor)
{
    for (const auto animated : { false, true })
    {
        SCOPED_TRACE (animated ? "animated" : "at once");
        Fixture fixture;
        fixture.set (ParamId::disableCalibrationCoverAnim, animated ? 0 : 1);
        fixture.set (ParamId::calibrationCoverOpenState, 0);
        fixture.editor().updateCalibrationCover (false);
        auto& cover = fixture.widget ("Cover");

        // Opening comes first because the cover was just settled closed; in this order both writes
        // are real changes of the parameter.
        for (const auto open : { true, false })
        {
            SCOPED_TRACE (open ? "opening" : "closing");
            fixture.set (ParamId::calibrationCoverOpenState, open ? 1 : 0);
            EXPECT_EQ (cover.isVisible(), animated) << "it plays";
            // Without animation the condition already holds here. With it, the panels are compared
            // after the movement has ended.
            ASSERT_TRUE (GuiTestSupport::pumpMessagesUntil ([&] { return ! cover.isVisible(); }, 3000));
            EXPECT_EQ (fixture.shows ("Opened Calibration"), open);
            EXPECT_EQ (fixture.shows ("Closed Calibration"), ! open);
        }
    }
}

TEST (ProductEditorControls, ThePatternsNumberButtonsStepTheirParametersAndThePatternFollows)
{
    Fixture fixture;
    fixture.showPatterns();
    auto& pattern = fixture.selectedPattern();
    // Both numbers are copied before the clicks, as pattern refers to the live object that the
    // buttons change.
    const auto length = pattern.getLength();
    const auto stepLength = pattern.getStepLength();

    fixture.click ("Pattern Length Up");
    fixture.click ("Pattern Step Length Down");
    fixture.settle();
    EXPECT_EQ (pattern.getLength(), length + 1);
    EXPECT_EQ (pattern.getStepLength(), stepLength - 1);
    // The edited pattern carries a leading asterisk in its name.
    EXPECT_TRUE (pattern.getName().startsWithChar ('*'));
}

TEST (ProductEditorControls, TheStepLengthDisplayWarnsAtExactlyFifty)
{
    Fixture fixture;
    fixture.showPatterns();
    auto& display = fixture.widget ("Pattern Step Length");

    // 50 is reached once from below and once from above, and left again each time, so the test
    // sees the warning both set and cleared. The neighbours 49 and 51 rule out a threshold in
    // place of an exact match.
    for (const auto stepLength : { 49, 50, 51, 50, 100 })
    {
        SCOPED_TRACE (stepLength);
        fixture.set (ParamId::patternStepLength, stepLength);
        fixture.pump();
        // The colour means nothing unless the pattern has really taken the new step length, so a
        // mismatch ends the test.
        ASSERT_EQ (fixture.selectedPattern().getStepLength(), stepLength);
        EXPECT_EQ (display.findColour (NumericDisplay::digitColourId),
                   stepLength == 50 ? fixture.editor().getAlertTextColour() : fixture.editor().getNormalTextColour());
    }
}

TEST (ProductEditorControls, EveryWarningAndNormalTextReadsAtFourAndAHalfToOneInBothThemes)
{
    Fixture fixture;
    fixture.showPatterns();
    // Selecting insert 1 and switching delay sync on puts the delay's scale, nominator and
    // denominator displays on screen, which the loop asserts before it measures.
    fixture.set (ParamId::selectedInsert, 1);
    fixture.set (ParamId::delaySync, 1);

    for (const juce::String theme : { "Light", "Dark" })
    {
        SCOPED_TRACE (theme);
        ASSERT_TRUE (fixture.switchSkin (theme, "1180"));
        // Taken after the skin switch, since the backgrounds are read from its pixels. It covers
        // the editor from its origin at scale 1, so editor coordinates serve directly as pixel
        // coordinates.
        const auto snapshot = fixture.editor().createComponentSnapshot (fixture.editor().getLocalBounds());

        for (const auto* name : { "Delay L Scale", "Delay Left Nominator", "Delay Left Denominator", "Delay R Scale",
                                  "Delay Right Nominator", "Delay Right Denominator", "Pattern Step Length" })
        {
            SCOPED_TRACE (name);
            auto& display = fixture.widget (name);
            ASSERT_TRUE (fixture.shows (name));
            // The well behind the text, at the display's corner.
            const auto corner = fixture.editor().getLocalPoint (&display, juce::Point<int> (1, 1));
            const auto background = snapshot.getPixelAt (corner.x, corner.y);
            // 4.5 to 1 is WCAG's AA minimum for text of normal size. The colours are fetched from
            // the editor again for each theme.
            EXPECT_GE (contrast (fixture.editor().getAlertTextColour(), background), 4.5) << background.toString();
            EXPECT_GE (contrast (fixture.editor().getNormalTextColour(), background), 4.5) << background.toString();
        }
    }
}

TEST (ProductEditorControls, AResetOfThePatternsNumbersGoesBackToThePatternAsLoaded)
{
    Fixture fixture;
    fixture.showPatterns();
    const auto& reference = *fixture.velmora().getContent().getSequencerBackupBank().getPattern (0);
    const auto loadedLength = reference.getLength();
    // Were the loaded length already 7, the write below would change nothing and the reset could
    // not be told from no reset.
    ASSERT_NE (loadedLength, 7);

    fixture.set (ParamId::patternLength, 7);
    fixture.set (ParamId::patternShuffle, 33);
    fixture.pump();
    ASSERT_EQ (fixture.selectedPattern().getLength(), 7);

    // Shift-click, as on every widget.
    fixture.click ("Pattern Length Number", juce::ModifierKeys::shiftModifier);
    fixture.click ("Pattern Shuffle Number", juce::ModifierKeys::shiftModifier);
    fixture.settle();
    EXPECT_EQ (fixture.selectedPattern().getLength(), loadedLength);
    EXPECT_EQ (fixture.value (ParamId::patternLength), loadedLength);
    EXPECT_EQ (fixture.selectedPattern().getShuffle(), reference.getShuffle());

    // Other parameters still go back to the scene's values.
    const auto cutoff = fixture.value (ParamId::cutoff);
    // Moves the cutoff away from its present value: 100 becomes 51. Integer division leaves just 1
    // and 2 where they are, so the starting value must not be one of those.
    fixture.parameters().setIntValue (ParamId::cutoff, cutoff / 2 + 1);
    fixture.click ("Cutoff Knob", juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (fixture.value (ParamId::cutoff), cutoff);
}

TEST (ProductEditorControls, TheProductsMenuItemsShowTheirStateAndActAndTheSettingsWindowsOpenFromTheirTriggers)
{
    Fixture fixture;
    fixture.showPatterns();
    MenuCatcher menus (fixture.editor());
    // One switch starts off and the other on, so the ticks are checked in both states and the
    // choices further down flip them in opposite directions.
    fixture.set (ParamId::enableMidiOut, 0);
    fixture.set (ParamId::disableCalibrationCoverAnim, 1);

    fixture.click ("Settings");
    ASSERT_EQ (menus.count, 1);
    ASSERT_NE (menus.find (40000), nullptr);
    EXPECT_EQ (menus.find (40000)->text, "Note Velocity Settings");
    ASSERT_NE (menus.find (40106), nullptr);
    EXPECT_EQ (menus.find (40106)->text, "Enable Midi Out");
    EXPECT_FALSE (menus.find (40106)->isTicked);
    EXPECT_TRUE (menus.find (20100)->isTicked) << "Piano Roll";
    EXPECT_FALSE (menus.find (20101)->isTicked);
    ASSERT_NE (menus.findSubMenu ("Sequencer View"), nullptr);
    // The sequencer's views can be chosen at this point; the end of the test checks the same
    // submenu in arpeggio mode.
    EXPECT_TRUE (menus.findSubMenu ("Sequencer View")->isEnabled);
    EXPECT_EQ (menus.find (20000)->text, "Disable Calibration Cover Anim");
    EXPECT_TRUE (menus.find (20000)->isTicked);

    menus.choose (20101);
    fixture.settle();
    EXPECT_EQ (fixture.value (ParamId::seqView), keyboard);
    EXPECT_TRUE (fixture.shows ("Keyboard Panel"));
    EXPECT_TRUE (
        GuiTestSupport::saveToGallery (snapshotOf (fixture, "Internal Bottom Panel"), "ProductEditorKeyboardView"));

    // The menu is opened again before each choice, because choose() answers the menu caught last
    // and one showing should receive one answer.
    fixture.click ("Settings");
    menus.choose (40106);
    fixture.click ("Settings");
    menus.choose (20000);
    fixture.pump();
    EXPECT_EQ (fixture.value (ParamId::enableMidiOut), 1);
    EXPECT_EQ (fixture.value (ParamId::disableCalibrationCoverAnim), 0);

    // The note velocities' window opens on "Settings" (centred on it as far
    // as the editor allows).
    fixture.click ("Settings");
    menus.choose (40000);
    auto& velocities = fixture.editor().getNoteVelocitySettings();
    EXPECT_TRUE (velocities.isVisible());
    // The button's centre is converted to editor coordinates, the space in which the window's
    // bounds are compared with it.
    const auto settingsCentre = fixture.editor().getLocalPoint (
        &fixture.widget ("Settings"), fixture.widget ("Settings").getLocalBounds().getCentre());
    EXPECT_TRUE (velocities.getBounds().contains (settingsCentre)) << velocities.getBounds().toString();
    EXPECT_TRUE (fixture.editor().getLocalBounds().contains (velocities.getBounds()));

    fixture.click ("Synthesis Settings");
    EXPECT_TRUE (fixture.editor().getSynthesisSettings().isVisible());

    // Outside the Sequencer mode the views cannot be chosen.
    fixture.set (ParamId::playMode, arpeggio);
    // A new click is needed to see the change: the catcher holds a copy, which keeps the state of
    // the moment it was shown.
    fixture.click ("Settings");
    EXPECT_FALSE (menus.findSubMenu ("Sequencer View")->isEnabled);
}

TEST (ProductEditorControls, TheLiveModeSettingsButtonOffersHostLinkTicked)
{
    Fixture fixture;
    fixture.showPatterns();
    MenuCatcher menus (fixture.editor());

    // Both states are set explicitly, so the tick and the toggle are checked from off to on and
    // from on to off.
    for (const auto linked : { 0, 1 })
    {
        fixture.set (ParamId::hostLink, linked);
        fixture.click ("Seq Live Mode Settings");
        ASSERT_NE (menus.find (109), nullptr);
        EXPECT_EQ (menus.find (109)->text, "Host Link Active");
        EXPECT_EQ (menus.find (109)->isTicked, linked == 1);
        EXPECT_EQ (menus.target != nullptr, true);
        menus.choose (109);
        fixture.pump();
        EXPECT_EQ (fixture.value (ParamId::hostLink), 1 - linked);
    }
}

TEST (ProductEditorControls, OutsideDeveloperModeTheDistortionBrowseIsAMenuOfModels)
{
    Fixture fixture;
    MenuCatcher menus (fixture.editor());
    auto& editor = fixture.editor();
    // The menu replaces the content browser outside developer mode, so the rest of the test
    // depends on this.
    ASSERT_FALSE (editor.getPlugin().getFolders().isDeveloperMode());
    ASSERT_FALSE (editor.getDistortionModelNames().isEmpty());

    fixture.click ("DistortionModelName");
    ASSERT_EQ (menus.count, 1);
    EXPECT_TRUE (editor.isModelMenuOpen());
    EXPECT_FALSE (editor.getContentBrowser (ContentKind::distortion)->isOpen());

    const auto current = editor.getPlugin().getContentTypes().getCurrentItemName (ContentKind::distortion);
    // Holds a menu id, not an index, and 0 means that no other model was found. The choice below
    // therefore needs a model besides the current one.
    auto other = 0;

    for (int i = 0; i < editor.getDistortionModelNames().size(); ++i)
    {
        const auto& name = editor.getDistortionModelNames()[i];
        // Ids are the index plus one, because JUCE reports 0 for a menu dismissed without a
        // choice. The last model that is not current ends up in other: of three with the first one
        // current, that is id 3.
        EXPECT_EQ (menus.find (i + 1)->isTicked, name == current) << name;

        if (name != current)
            other = i + 1;
    }

    // A second browse closes the menu.
    fixture.click ("DistortionModelName");
    EXPECT_FALSE (editor.isModelMenuOpen());
    // The count has not moved, so the second click closed the menu without showing another.
    EXPECT_EQ (menus.count, 1);

    fixture.click ("DistortionModelName");
    menus.choose (other);
    fixture.settle();
    EXPECT_FALSE (editor.isModelMenuOpen());
    // The id goes back to an index by subtracting one, so id 3 is compared with the name at index
    // 2.
    EXPECT_EQ (editor.getPlugin().getContentTypes().getCurrentItemName (ContentKind::distortion),
               editor.getDistortionModelNames()[other - 1]);
}

TEST (ProductEditorControls, TheRandomizersKnobsAreUsableOnlyForWhatItDraws)
{
    Fixture fixture;
    fixture.showPatterns();
    // The synchronous notification runs the slider's listeners before setValue returns, so the
    // panel can be checked on the next line.
    dynamic_cast<juce::Slider&> (fixture.widget ("Seq Editor Mode")).setValue (1.0, juce::sendNotificationSync);
    ASSERT_TRUE (fixture.shows ("Pattern Random Panel"));

    // A copy is edited and then applied as a whole, so its other settings stay as they were. One
    // voice is switched off and one on to check both looks of a knob.
    auto preset = fixture.velmora().getContent().getRandomizerPreset();
    preset.accentEnabled = false;
    preset.slideEnabled = true;
    fixture.velmora().getContent().applyRandomizerPreset (preset);
    fixture.settle();
    fixture.editor().refreshDisplays (true);

    const auto expectUsable = [&] (const char* name, bool usable)
    {
        auto& knob = fixture.widget (name);
        EXPECT_EQ (knob.isEnabled(), usable) << name;
        // A disabled knob is drawn at half opacity. The tolerance is needed because JUCE stores
        // alpha in 8 bits, so 0.5 does not read back exactly.
        EXPECT_NEAR (knob.getAlpha(), usable ? 1.0f : 0.5f, 0.01f) << name;
    };

    expectUsable ("Randomizer Accent Amount", false);
    expectUsable ("Randomizer Slide Amount", true);
    EXPECT_TRUE (
        GuiTestSupport::saveToGallery (snapshotOf (fixture, "Internal Bottom Panel"), "ProductEditorRandomizerPanel"));

    // A draw stores its seed where the state keeps it.
    fixture.set (ParamId::randomizerDraw, 1);
    fixture.pump();
    // The parameter is compared with the randomizer's own seed, not a fixed number, so the check
    // holds whatever seed the draw used.
    EXPECT_EQ (fixture.value (ParamId::randomizerSeed), fixture.velmora().getContent().getRandomizer().getSeed());
}
} // namespace ProductEditorControlsTest
