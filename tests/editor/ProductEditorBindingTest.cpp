/*
 * Opens the product's editor on its shipped skins, in a host window kept off the desktop, and
 * checks how it binds, releases and updates the skin's elements. Most tests change parameters
 * through the fixture's set or swap the component tree through switchSkin, both of which wait for
 * the result, and then look elements up by name. A switch that succeeds replaces the whole tree,
 * so elements have to be looked up again after it. Hooks on the testable editor damage a skin, run
 * code while one loads, or probe the tree just released.
 */
#include "editor/AboutWindow.h"
#include "editor/EditorMouse.h"
#include "editor/ProductBindingSupport.h"
#include "framework/content/ContentSource.h"
#include "gui/dialogs/AlertWindow.h"

#include <gtest/gtest.h>

#include <set>

namespace ProductEditorBindingTest
{

// The binding of the shipped skins' elements in the product's editor: every
// skin change binds the new tree whole and leaves nothing of the old one; a
// skin lacking what the editor needs is refused before anything changes;
// what changed while a skin loaded reaches it; the calibration cover; the
// hooks the product answers.

using namespace ProductBinding;
using SkinElements::BoundSkinElements;

namespace
{
/** The area of a component in the editor's coordinates. */
juce::Rectangle<int> areaInEditor (VelmoraEditor& editor, const juce::Component& component)
{
    // A component's own bounds are relative to its parent. Converting its local bounds gives the
    // same kind of area at whatever depth it is nested, so components under different parents can
    // be compared.
    return editor.getLocalArea (&component, component.getLocalBounds());
}

/** Watches components being deleted and asks, at that moment, whether the
    editor still holds them or keeps one of its own components inside. */
struct DeletionWatch : juce::ComponentListener
{
    // The set counts a component once even if it is given twice, which keeps its size comparable
    // with the number of deletions. The pointers must not be null.
    DeletionWatch (VelmoraEditor& watchedEditor, const juce::Array<juce::Component*>& components)
        : editor (watchedEditor)
    {
        for (auto* component : components)
        {
            component->addComponentListener (this);
            watched.insert (component);
        }
    }

    // Only survivors are left in the set here, since a deleted component was taken out as it went;
    // the watch must therefore be destroyed before them.
    ~DeletionWatch() override
    {
        for (auto* component : watched)
            component->removeComponentListener (this);
    }

    // JUCE calls this at the start of a component's destructor, before its children are detached,
    // so its ID and isParentOf still answer. Asking now rather than after the skin change shows
    // whether the editor let go in time.
    void componentBeingDeleted (juce::Component& component) override
    {
        watched.erase (&component);
        ++deleted;

        if (editor.getSkinReferences().contains (&component))
            stillReferenced.add (component.getComponentID());

        // These three belong to the editor and move from tree to tree. One still inside a
        // component that is being deleted was not taken out beforehand.
        for (auto* own : { static_cast<juce::Component*> (&editor.getPatternEditor()),
                           static_cast<juce::Component*> (&editor.getPatternSelectorDrag()),
                           static_cast<juce::Component*> (&editor.getPatternEditorDrag()) })
            if (component.isParentOf (own))
                holdingOwn.add (component.getComponentID());
    }

    VelmoraEditor& editor;
    std::set<juce::Component*> watched;
    int deleted = 0;
    juce::StringArray stillReferenced, holdingOwn;
};

/** A host transport at a fixed tempo. */
struct TempoPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        return info;
    }

    // Changed by the test between blocks. At 120 a whole note lasts 2 s, at 40 it lasts 6 s.
    double bpm = 120.0;
};
} // namespace

TEST (ProductEditorBinding, EverySkinChangeBindsTheWholeNewTreeAndLeavesNothingOfTheOldOne)
{
    Fixture fixture;
    auto& editor = fixture.editor();

    // The shipped skins hold every element, the optional ones too.
    for (int index = 0; index < BoundSkinElements::count; ++index)
        EXPECT_NE (editor.getBoundElements().component (index), nullptr) << SkinElements::all[(size_t) index].name;

    struct Skin
    {
        const char* theme;
        const char* name;
        // Factor from the 1180 layout to this one; the expected sizes below are multiplied by it.
        int scale;
    };

    // The first skin is Light 1180, so the rounds change the theme alone, then theme and size,
    // then the size alone, ending where they began.
    for (const auto& skin : { Skin { "Dark", "1180", 1 }, Skin { "Light", "2360", 2 }, Skin { "Light", "1180", 1 } })
    {
        SCOPED_TRACE (juce::String (skin.theme) + skin.name);
        // Only its address is used later. The old tree stands until the new one is built, so the
        // new root cannot have been given the same address.
        auto* oldRoot = editor.getRootComponent();
        // SafePointers turn null when their component is deleted, so they can be asked after the
        // tree is gone.
        juce::Array<juce::Component::SafePointer<juce::Component>> oldReferences;

        for (auto* reference : editor.getSkinReferences())
            oldReferences.add (reference);

        ASSERT_TRUE (fixture.switchSkin (skin.theme, skin.name));
        auto* root = editor.getRootComponent();
        ASSERT_NE (root, oldRoot);

        // Nothing of the old tree lives on; every reference is into the new.
        for (const auto& old : oldReferences)
            EXPECT_EQ (old.getComponent(), nullptr);

        const auto references = editor.getSkinReferences();
        EXPECT_EQ (references.size(), oldReferences.size());

        for (auto* reference : references)
            EXPECT_TRUE (root->isParentOf (reference)) << reference->getComponentID();

        // The editor's own components sit in their places of the new tree.
        auto* internalPanel = fixture.find ("Internal Bottom Panel");
        // The placeholder only marks a place: the pattern editor becomes its sibling with equal
        // bounds, 620 wide at scale 1 and 1240 at scale 2.
        auto* placeholder = fixture.find ("Seq Editor Placeholder");
        EXPECT_EQ (editor.getPatternEditor().getParentComponent(), placeholder->getParentComponent());
        EXPECT_EQ (editor.getPatternEditor().getBounds(), placeholder->getBounds());
        EXPECT_EQ (editor.getPatternEditor().getBounds().getWidth(), 620 * skin.scale);
        EXPECT_EQ (editor.getPatternSelectorDrag().getParentComponent(), internalPanel);
        EXPECT_EQ (editor.getPatternSelectorDrag().getNumChildComponents(), 24);
        EXPECT_EQ (editor.getPatternEditorDrag().getParentComponent(), internalPanel);

        for (const auto* moved : { "Piano Roll Panel", "Keyboard Panel", "SeqDragPanel" })
            EXPECT_EQ (fixture.find (moved)->getParentComponent(), &editor.getPatternEditorDrag()) << moved;

        // Moved buttons keep their place on screen: the layout's place of
        // "Select Pattern 06" in the bottom panel.
        fixture.set (ParamId::playMode, 1);
        // In the editor's coordinates this is (82, 593) with size 57 by 36 at scale 1, and (164,
        // 1186) with size 114 by 72 at scale 2.
        EXPECT_EQ (areaInEditor (editor, *fixture.find ("Select Pattern 06")),
                   juce::Rectangle<int> (8 + 74, 492 + 101, 57, 36) * skin.scale);
        EXPECT_TRUE (fixture.shows ("Select Pattern 06"));
    }
}

TEST (ProductEditorBinding, NoReferenceOutlivesTheTreeItPointsInto)
{
    Fixture fixture;
    auto& editor = fixture.editor();
    auto watchedComponents = editor.getSkinReferences();

    // The skin's parents of the editor's own components too.
    for (auto* parent = editor.getPatternEditor().getParentComponent(); parent != editor.getRootComponent();
         parent = parent->getParentComponent())
        if (parent != &editor.getPatternEditorDrag())
            watchedComponents.addIfNotAlreadyThere (parent);

    // Declared after the fixture, so it goes first and can still unregister from components that
    // live.
    DeletionWatch watch (editor, watchedComponents);
    // Taken before the switch because the set shrinks with each deletion.
    const auto numWatched = (int) watch.watched.size();
    ASSERT_TRUE (fixture.switchSkin ("Dark", "1180"));

    EXPECT_EQ (watch.deleted, numWatched) << "the whole old tree is gone";
    EXPECT_TRUE (watch.stillReferenced.isEmpty()) << watch.stillReferenced.joinIntoString (", ");
    EXPECT_TRUE (watch.holdingOwn.isEmpty()) << watch.holdingOwn.joinIntoString (", ");
}

// The editor goes before the tree it released (the base deletes the tree):
// no widget of a released tree may still call into it.
TEST (ProductEditorBinding, AReleasedTreeHasNoWayBackIntoTheEditor)
{
    Fixture fixture;
    auto& editor = fixture.editor();
    // Counts the widgets tried, so that zero calls into the editor cannot come from having tried
    // none.
    int probed = 0;
    // An onClick function would run without passing through the editor's buttonClicked, where
    // calls are counted, so such buttons are listed by themselves.
    juce::StringArray withClickAction;

    // Every widget that writes no parameter is clicked, moved or given a
    // command; the editor counts what reaches it.
    std::function<void (juce::Component&)> probe = [&] (juce::Component& component)
    {
        for (auto* child : component.getChildren())
            probe (*child);

        auto* button = dynamic_cast<juce::Button*> (&component);

        // Checked before the return for parameter widgets below, so it covers those buttons too.
        if (button != nullptr && button->onClick)
            withClickAction.add (component.getComponentID());

        if (auto* controller = dynamic_cast<ParameterController*> (&component);
            controller != nullptr && controller->getNumAttachedParameters() > 0)
            return;

        if (button != nullptr)
        {
            ++probed;
            // The state is flipped because setting the present one notifies nobody, and the
            // notification is synchronous because the editor counts calls only while afterRelease
            // runs.
            button->setToggleState (! button->getToggleState(), juce::sendNotificationSync);
        }
        else if (auto* slider = dynamic_cast<juce::Slider*> (&component))
        {
            ++probed;
            // Jumps to an end of the range that differs from the present value, or no listener
            // would hear: from the minimum to the maximum, from anywhere else to the minimum.
            slider->setValue (slider->getValue() == slider->getMinimum() ? slider->getMaximum() : slider->getMinimum(),
                              juce::sendNotificationSync);
        }
        else if (auto* display = dynamic_cast<PresetNameDisplay*> (&component))
        {
            ++probed;
            display->notifyListeners (PresetNameDisplay::commandNext);
        }
    };

    editor.afterRelease = probe;
    ASSERT_TRUE (fixture.switchSkin ("Dark", "1180"));
    // The probe refers to locals that are destroyed before the fixture, so no later release may
    // find it.
    editor.afterRelease = nullptr;

    EXPECT_GT (probed, 20);
    EXPECT_EQ (editor.callsFromReleasedTree, 0);
    EXPECT_TRUE (withClickAction.isEmpty()) << withClickAction.joinIntoString (", ");
}

TEST (ProductEditorBinding, ASkinLackingARequiredElementIsRefusedBeforeAnythingChanges)
{
    struct Case
    {
        const char* element;
        const char* newType;
        const char* named;
    };

    // The last required element of the table, a panel the sections hang on,
    // a keypad button: left out or of another class.
    const Case cases[] = {
        { "Insert5Active Alt", "", "\"Insert5Active Alt\" (ImgButton)" },
        { "Insert5Active Alt", "ImgAnim", "\"Insert5Active Alt\" (ImgButton)" },
        { "Internal Bottom Panel", "ImgAnim", "\"Internal Bottom Panel\" (Panel)" },
        { "Pattern Step 16", "", "\"Pattern Step 16\" (ImgButton)" },
        { "Seq Editor Placeholder", "", "\"Seq Editor Placeholder\" (Panel)" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.element) + " " + c.newType);
        // A new fixture for each case, since a case ends with the Dark skin shown.
        Fixture fixture;
        auto& editor = fixture.editor();
        auto* shownRoot = editor.getRootComponent();
        const auto references = editor.getSkinReferences();
        const auto height = editor.getHeight();

        // The damage applies to skins in the Dark folder only, so the Light one on show is
        // untouched.
        editor.damage = TestableEditor::Damage { "Dark", c.element, c.newType };
        // True only says that the load came to its end; a refused skin ends it too.
        ASSERT_TRUE (fixture.switchSkin ("Dark", "1180"));

        auto* alert = editor.getSkinErrorAlert();
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (alert->getTitleLabel().getText(), "Skin loading error");
        EXPECT_TRUE (
            alert->getMessage().getText().startsWith (juce::String ("The skin lacks the element ") + c.named + ".\n"))
            << alert->getMessage().getText();
        EXPECT_TRUE (alert->getMessage().getText().endsWith ("Dark/1180.nvkskin"));

        // The shown skin stays, whole and bound, and the state keeps it.
        EXPECT_EQ (editor.getRootComponent(), shownRoot);
        EXPECT_TRUE (editor.getCurrentSkin() == SkinId ("Light", "1180"));
        EXPECT_TRUE (editor.getWantedSkin() == SkinId ("Light", "1180"));
        EXPECT_EQ (editor.getSkinReferences(), references);
        EXPECT_EQ (editor.getHeight(), height);
        // Shows that the kept tree still follows the parameters: play mode 0 has to give the
        // editor a height of 548, which arrives asynchronously, hence the settling.
        fixture.set (ParamId::playMode, 0);
        fixture.settle();
        EXPECT_EQ (editor.getHeight(), 548);

        // A whole skin of that theme still loads.
        editor.damage.reset();
        ASSERT_TRUE (fixture.switchSkin ("Dark", "1180"));
        EXPECT_TRUE (editor.getCurrentSkin() == SkinId ("Dark", "1180"));
    }
}

// Parameters are moved after the load because the code that follows them must cope with the
// missing element. Play mode starts at 1, so it goes to 0 first; set would skip a value already
// held.
TEST (ProductEditorBinding, ASkinWithoutAnOptionalElementLoadsWithThatFeatureOff)
{
    for (const auto* optional : { "Tuning Extended Panel", "Start Stop", "Pattern Key E", "DiodeR_m24" })
    {
        SCOPED_TRACE (optional);
        Fixture fixture;
        auto& editor = fixture.editor();
        editor.damage = TestableEditor::Damage { "Dark", optional, "" };
        ASSERT_TRUE (fixture.switchSkin ("Dark", "1180"));

        EXPECT_EQ (editor.getSkinErrorAlert(), nullptr);
        EXPECT_TRUE (editor.getCurrentSkin() == SkinId ("Dark", "1180"));
        EXPECT_EQ (editor.getBoundElements().component (SkinElements::indexOf (optional)), nullptr);

        // The sections follow the values as before.
        for (const auto& [index, value] : { std::pair { ParamId::tuningExtended, 1 },
                                            { ParamId::playMode, 0 },
                                            { ParamId::playMode, 1 },
                                            { ParamId::seqView, 1 } })
            fixture.set (index, value);

        editor.refreshDisplays (true);
        fixture.settle();
        // The height for play mode 1 in the keyboard view, against 548 for play mode 0.
        EXPECT_EQ (editor.getHeight(), 822);
        EXPECT_TRUE (fixture.shows ("Keyboard Panel"));
    }
}

TEST (ProductEditorBinding, WhatChangesWhileASkinLoadsReachesTheNewOne)
{
    Fixture fixture;
    auto& editor = fixture.editor();
    auto& parameters = fixture.parameters();
    ASSERT_EQ (parameters.getIntValue (ParamId::playMode), 1);
    ASSERT_EQ (parameters.getIntValue (ParamId::seqView), 0);

    // As a host's automation or a restored project would, on another thread
    // while the loader builds; the loads drop the parameters' news.
    editor.whileBuilding = [&parameters]
    {
        // These run on the loader's thread while the new tree is not yet bound, so it cannot have
        // heard them from a listener and has to take them from the parameters' present values.
        for (const auto& [index, value] : { std::pair { ParamId::seqView, 1 },
                                            { ParamId::sequencerMode, 1 },
                                            { ParamId::delaySync, 1 },
                                            { ParamId::tuningExtended, 1 },
                                            { ParamId::selectedInsert, 1 },
                                            { ParamId::fxChainOrder, 43210 } })
            parameters.getParameter (index)->setIntValue (value, true);
    };

    ASSERT_TRUE (fixture.switchSkin ("Dark", "1180"));
    editor.whileBuilding = nullptr;

    EXPECT_TRUE (fixture.shows ("Keyboard Panel"));
    EXPECT_FALSE (fixture.shows ("Piano Roll Panel"));
    EXPECT_TRUE (fixture.shows ("Pattern Host Panel"));
    EXPECT_TRUE (fixture.shows ("Select Pattern C"));
    EXPECT_FALSE (fixture.shows ("Select Pattern 01"));
    EXPECT_TRUE (fixture.shows ("Tuning Extended Panel"));
    EXPECT_TRUE (fixture.find ("Insert Delay Panel")->isVisible());
    EXPECT_FALSE (fixture.find ("Insert EQ Panel")->isVisible());
    EXPECT_TRUE (fixture.find ("DelayScalePanel")->isVisible());
    EXPECT_FALSE (fixture.find ("DelayTimePanel")->isVisible());
    // In 43210 the leftmost digit is 4, the frame expected of Insert1Type. The digit 1, which is
    // the value set for selectedInsert, stands at place 3 counted from 0, the value expected of
    // InsertSelector.
    EXPECT_EQ (dynamic_cast<ImgAnim*> (fixture.find ("Insert1Type"))->getCurrentFrame(), 4);
    EXPECT_EQ (dynamic_cast<ImgSwitch*> (fixture.find ("InsertSelector"))->getValue(), 3.0);
}

TEST (ProductEditorBinding, TheCalibrationCoverTakesNoClickAndGoesWhenItsAnimationEnds)
{
    Fixture fixture;
    auto& editor = fixture.editor();
    auto& parameters = fixture.parameters();
    auto* cover = dynamic_cast<ImgAnim*> (fixture.find ("Cover"));
    auto* knob = fixture.find ("TM3 Cutoff Tuning Knob");
    auto* openButton = fixture.find ("Open Calibration");
    const auto knobCentre = areaInEditor (editor, *knob).getCentre();
    // getComponentAt gives the topmost component that takes clicks at the point. A child of the
    // wanted one counts as well, as a widget may be covered by its own parts.
    const auto hits = [&editor] (juce::Point<int> point, juce::Component* wanted)
    {
        auto* found = editor.getComponentAt (point);
        return found == wanted || (found != nullptr && wanted->isParentOf (found));
    };

    ASSERT_FALSE (parameters.getBoolValue (ParamId::calibrationCoverOpenState));
    EXPECT_FALSE (cover->isVisible());
    EXPECT_TRUE (hits (areaInEditor (editor, *openButton).getCentre(), openButton));

    // Opening: the knobs show under the cover while it plays, and take the
    // clicks through it.
    parameters.setBoolValue (ParamId::calibrationCoverOpenState, true);
    // Called after the parameter is set, as it goes by the value it finds there.
    editor.updateCalibrationCover (true);
    EXPECT_TRUE (cover->isVisible());
    EXPECT_TRUE (fixture.shows ("Opened Calibration"));
    // The cover is visible above the knob at this moment, so the hit shows that it lets clicks
    // pass.
    EXPECT_TRUE (hits (knobCentre, knob)) << "a click during the animation reaches the knob";

    // The animation advances with the message loop, so messages are pumped until it stops; a cover
    // that never stops fails here instead of hanging.
    ASSERT_TRUE (
        GuiTestSupport::pumpMessagesUntil ([&] { return cover->getMode() == AnimatedComponent::stopped; }, 2000));
    EXPECT_FALSE (cover->isVisible()) << "its last frame is transparent: it goes";
    EXPECT_FALSE (fixture.shows ("Closed Calibration"));
    EXPECT_TRUE (hits (knobCentre, knob));
    EXPECT_TRUE (GuiTestSupport::saveToGallery (
        editor.createComponentSnapshot (areaInEditor (editor, *fixture.find ("Calibration Panel"))),
        "ProductEditorCalibrationOpen"));

    // Closing: the closed panel shows when the animation ends.
    parameters.setBoolValue (ParamId::calibrationCoverOpenState, false);
    editor.updateCalibrationCover (true);
    // Closing swaps the panels at the end of the animation, unlike opening, which shows the opened
    // panel from the start.
    EXPECT_TRUE (fixture.shows ("Opened Calibration")) << "until the cover has closed";
    ASSERT_TRUE (
        GuiTestSupport::pumpMessagesUntil ([&] { return cover->getMode() == AnimatedComponent::stopped; }, 2000));
    EXPECT_FALSE (cover->isVisible());
    EXPECT_TRUE (fixture.shows ("Closed Calibration"));
    EXPECT_FALSE (fixture.shows ("Opened Calibration"));
    EXPECT_TRUE (hits (areaInEditor (editor, *openButton).getCentre(), openButton));

    // Without the animation the panels change at once.
    parameters.setBoolValue (ParamId::disableCalibrationCoverAnim, true);
    parameters.setBoolValue (ParamId::calibrationCoverOpenState, true);
    editor.updateCalibrationCover (true);
    // No messages are pumped after the call, so the change has to be complete when it returns.
    EXPECT_FALSE (cover->isVisible());
    EXPECT_TRUE (fixture.shows ("Opened Calibration"));
    EXPECT_TRUE (hits (knobCentre, knob));
}

TEST (ProductEditorBinding, TheDelaysRateDisplaysWarnWhenTheHostsTempoMakesTheTimeTooLong)
{
    Fixture fixture;
    auto& editor = fixture.editor();
    auto& processor = *fixture.processor;
    TempoPlayHead playHead;
    // The processor keeps a pointer to this local, which is destroyed before the fixture, so it is
    // detached again at the end of the test.
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (44100.0, 512);
    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;

    // Left: 8 whole notes, 16 s at 120 BPM; right: one whole note.
    for (const auto& [index, value] : { std::pair { ParamId::delaySync, 1 },
                                        { ParamId::delayLRateNominator, 8 },
                                        { ParamId::delayLRateDenominator, 1 },
                                        { ParamId::delayRRateNominator, 1 },
                                        { ParamId::delayRRateDenominator, 1 },
                                        { ParamId::selectedInsert, 1 } })
        fixture.set (index, value);

    const auto colourOf = [&fixture] (const char* name)
    { return fixture.find (name)->findColour (NumericDisplay::digitColourId); };
    auto& leftScale = *fixture.parameters().getParameter (ParamId::delayLScale);

    // At 120 BPM the left time is 8 x 2 = 16 s and at 40 it is 8 x 6 = 48 s, which is too long;
    // the right side's 6 s still fits. The second 120 checks that the warning goes away again.
    for (const auto bpm : { 120.0, 40.0, 120.0 })
    {
        SCOPED_TRACE (bpm);
        playHead.bpm = bpm;
        // The new tempo reaches the processor with this block, which has to run before the
        // displays are refreshed.
        processor.processBlock (audio, midi);
        editor.refreshDisplays (true);
        // 100 merely parts the two tempos used here; it is not the delay's limit.
        const auto exceeded = bpm < 100.0;
        const auto left = exceeded ? editor.getAlertTextColour() : editor.getNormalTextColour();

        for (const auto* name : { "Delay L Scale", "Delay Left Nominator", "Delay Left Denominator" })
            EXPECT_EQ (colourOf (name), left) << name;

        for (const auto* name : { "Delay R Scale", "Delay Right Nominator", "Delay Right Denominator" })
            EXPECT_EQ (colourOf (name), editor.getNormalTextColour()) << name;

        EXPECT_EQ (editor.getParameterInfoText (leftScale), exceeded ? "Delay Buffer Size Exceeded" : "");
        // refreshDisplays must have taken the flag already, or a tempo change would still be
        // reported here.
        EXPECT_FALSE (fixture.velmora().getProcessor().takeTempoChanged()) << "the editor took the flag";

        if (exceeded)
            EXPECT_TRUE (GuiTestSupport::saveToGallery (
                editor.createComponentSnapshot (areaInEditor (editor, *fixture.find ("DelayScalePanel"))),
                "ProductEditorDelayWarning"));
    }

    // Without this the colour checks above could pass with one colour for both states.
    EXPECT_NE (editor.getAlertTextColour(), editor.getNormalTextColour());
    processor.setPlayHead (nullptr);
}

TEST (ProductEditorBinding, TheProductsHooksPlaceTooltipsAndSizeTheAboutBox)
{
    struct Tooltip
    {
        ParamId parameter;
        int placement;
        // Positive y moves the tooltip down: 10 for those below their widget, -10 for those above
        // it.
        juce::Point<int> offset;
    };

    // Under the calibration knobs, level with the randomizer's knobs, above
    // every other widget.
    const Tooltip tooltips[] = {
        { ParamId::tm3CutoffTuning, juce::Justification::centredBottom, { 0, 10 } },
        { ParamId::ba662Noise, juce::Justification::centredBottom, { 0, 10 } },
        { ParamId::randomizerNoteAmount, juce::Justification::centredTop, { 0, 0 } },
        { ParamId::randomizerVibratoAmount, juce::Justification::centredTop, { 0, 0 } },
        { ParamId::cutoff, juce::Justification::centredTop, { 0, -10 } },
        { ParamId::randomizerSeed, juce::Justification::centredTop, { 0, -10 } },
    };

    Fixture fixture;
    auto& editor = fixture.editor();

    for (const auto& t : tooltips)
    {
        const auto index = parameterIndexOf (t.parameter);
        EXPECT_EQ (editor.getTooltipPlacement (index), t.placement) << index;
        EXPECT_EQ (editor.getTooltipOffset (index), t.offset) << index;
    }

    struct Case
    {
        juce::String theme, name;
        // Whole pixels are made after scaling, so the large area is not exactly double: 1863
        // instead of 2 x 932 = 1864.
        juce::Rectangle<int> aboutArea;
    };

    // 80 % of the bottom section's width by 80 % of the height above it.
    for (const auto& c : { Case { "Light", "1180", { 0, 0, 932, 394 } }, Case { "Dark", "2360", { 0, 0, 1863, 788 } } })
    {
        ASSERT_TRUE (fixture.switchSkin (c.theme, c.name));
        EXPECT_EQ (editor.getAboutArea(), c.aboutArea) << c.name;
    }

    auto logo = editor.getAboutLogo();
    ASSERT_NE (logo, nullptr);
    const auto bounds = logo->getDrawableBounds();
    EXPECT_GT (bounds.getWidth(), 4.0f * bounds.getHeight()) << "a title, wide and low";

    ASSERT_TRUE (fixture.switchSkin ("Light", "1180"));
    editor.showAbout();
    auto* about = editor.getAboutWindow();
    ASSERT_NE (about, nullptr);
    EXPECT_EQ (about->getBoundsInParent().getWidth(), 932);
    EXPECT_TRUE (GuiTestSupport::saveToGallery (editor.createComponentSnapshot (about->getBoundsInParent()),
                                                "ProductEditorAbout"));
    editor.remove (about);
}

TEST (ProductEditorBinding, TheValueTooltipShowsForTheDelaysRatesAndThePatternsNumbersInTheKeyboardView)
{
    struct Case
    {
        ParamId parameter;
        int playMode, seqView;
        bool shows;
    };

    // The delay's rates show it even in 0/0. patternShuffle and patternStepLength need play mode 1
    // together with seqView 1: the first fails in 1/0, the second in 2/1. patternLength does not
    // show it even in 1/1.
    const Case cases[] = {
        { ParamId::delayLScale, 0, 0, true },     { ParamId::delayRRateDenominator, 0, 0, true },
        { ParamId::patternShuffle, 1, 1, true },  { ParamId::patternStepLength, 1, 1, true },
        { ParamId::patternShuffle, 1, 0, false }, { ParamId::patternStepLength, 2, 1, false },
        { ParamId::patternLength, 1, 1, false },  { ParamId::delaySync, 0, 0, false },
    };

    Fixture fixture;

    for (const auto& c : cases)
    {
        fixture.set (ParamId::playMode, c.playMode);
        fixture.set (ParamId::seqView, c.seqView);
        EXPECT_EQ (fixture.editor().showsTooltipFor (parameterIndexOf (c.parameter)), c.shows)
            << parameterIndexOf (c.parameter) << " in " << c.playMode << "/" << c.seqView;
    }
}

TEST (ProductEditorBinding, TheDistortionModelsAndTheMenuBuildersAreThereFromTheStart)
{
    Fixture fixture;
    auto& editor = fixture.editor();
    auto* factory = fixture.velmora().getContent().getFactorySource (ContentKind::distortion);
    ASSERT_NE (factory, nullptr);
    auto names = factory->getItemNames();
    // The array comparison below goes by order too, and the editor's list is in natural order,
    // where a number in a name counts by its value.
    names.sortNatural();
    // Two empty lists would also be equal.
    EXPECT_FALSE (names.isEmpty());
    EXPECT_EQ (editor.getDistortionModelNames(), names);

    EXPECT_TRUE (editor.midiMenuBuilder != nullptr && editor.midiMenuHandler != nullptr);
    EXPECT_TRUE (editor.guiMenuBuilder != nullptr && editor.guiMenuHandler != nullptr);
    EXPECT_GT (editor.createSettingsMenu().getNumItems(), 0);

    // The settings windows are the editor's hidden children, sized to fit.
    for (auto* window : { static_cast<juce::Component*> (&editor.getNoteVelocitySettings()),
                          static_cast<juce::Component*> (&editor.getSynthesisSettings()) })
    {
        EXPECT_EQ (window->getParentComponent(), &editor);
        EXPECT_FALSE (window->isVisible());
        EXPECT_FALSE (window->getBounds().isEmpty());
    }
}

TEST (ProductEditorBinding, TheStepAutoIncrementKeyKeepsItsChoiceInParameter112WhichTheStateSaves)
{
    juce::MemoryBlock saved;

    {
        Fixture fixture;
        auto& editor = fixture.editor();
        fixture.set (ParamId::seqView, 1);
        auto* key = dynamic_cast<ImgButton*> (fixture.find ("Pattern Step Auto Inc"));
        ASSERT_NE (key, nullptr);
        // Off at the start, so the click must be what turns it on.
        ASSERT_FALSE (fixture.parameters().getBoolValue (ParamId::stepAutoIncrement));

        EditorMouse::click (editor, *key);
        fixture.settle();
        EXPECT_TRUE (key->getToggleState());
        EXPECT_TRUE (fixture.parameters().getBoolValue (ParamId::stepAutoIncrement));
        fixture.processor->getStateInformation (saved);
    }

    // Another instance of the project shows the choice again.
    Fixture restored;
    // The window is open already, so the key is bound with its old state and has to follow the
    // restored parameter.
    restored.processor->setStateInformation (saved.getData(), (int) saved.getSize());
    restored.settle();
    EXPECT_TRUE (restored.parameters().getBoolValue (ParamId::stepAutoIncrement));
    EXPECT_TRUE (dynamic_cast<ImgButton*> (restored.find ("Pattern Step Auto Inc"))->getToggleState());
}

TEST (ProductEditorBinding, ThePitchBendButtonShowsTheSynthesisSettingsUnderIt)
{
    Fixture fixture;
    auto& editor = fixture.editor();
    auto* button = dynamic_cast<ImgButton*> (fixture.find ("Synthesis Settings"));
    ASSERT_NE (button, nullptr);

    // triggerClick only posts the click, so messages must run before the window can be expected.
    button->triggerClick();
    fixture.settle();
    auto& settings = editor.getSynthesisSettings();
    EXPECT_TRUE (settings.isVisible());
    const auto buttonArea = areaInEditor (editor, *button);
    // The settings window is a child of the editor, so its bounds and the converted button area
    // share the same coordinates. Its top lies 10 below the button.
    EXPECT_EQ (settings.getBoundsInParent().getY(), buttonArea.getBottom() + 10);
    // Centres in whole pixels can differ by 1 when one width is odd and the other even.
    EXPECT_NEAR (settings.getBoundsInParent().getCentreX(), buttonArea.getCentreX(), 1);
}

TEST (ProductEditorBinding, AfterASceneLoadThePatternsParametersShowItsPatternAndTheSceneStaysUnedited)
{
    Fixture fixture;
    auto& velmora = fixture.velmora();
    auto& parameters = fixture.parameters();

    // One instance loads all three in turn, so values left from the scene before would be noticed.
    for (const auto* name : { "Acid Sunrise", "Arp Cascade", "Sub Groove" })
    {
        SCOPED_TRACE (name);
        ASSERT_TRUE (velmora.getContent().loadItem (name, ContentKind::scene));
        fixture.settle();

        auto* pattern = fixture.editor().getCurrentPattern();
        ASSERT_NE (pattern, nullptr);
        EXPECT_EQ (parameters.getValueText (ParamId::patternName), pattern->getName());
        EXPECT_EQ (parameters.getIntValue (ParamId::patternLength), pattern->getLength());
        EXPECT_EQ (parameters.getIntValue (ParamId::patternStepLength), pattern->getStepLength());
        // Compared with the bare name, so a mark added for an edit would fail here.
        EXPECT_EQ (velmora.getContent().getCurrentItemName (ContentKind::scene), name)
            << "showing its pattern edits nothing";
    }
}
} // namespace ProductEditorBindingTest
