/*
 * Tests skins in two directions: the shipped ones must come through the lint checks with no
 * problems, and deliberately broken input must be refused with the expected messages. A layout is
 * the reference: its lines are compared with the component tree a skin file builds, and its strips
 * and fonts with the images and entries the skin holds. The lint checks return lists of problems,
 * so an empty list means a pass. The refusal tests damage a freshly built tree or parse a small
 * faulty layout, then look for the matching text. The last test reuses the build comparison for
 * the "Test" theme.
 */
#include "editor/ProductSkinLint.h"
#include "editor/ProductSkinSupport.h"
#include "editor/SkinElementTable.h"
#include "framework/parameters/ParameterManager.h"
#include "gui/skin/GuiElementTypes.h"
#include "gui/skin/Include.h"
#include "gui/skin/PackageSkin.h"
#include "gui/widgets/EnumDisplay.h"
#include "gui/widgets/GFXDisplay.h"
#include "gui/widgets/GFXMidiChannelDisplay.h"
#include "gui/widgets/GFXMultiStateButton.h"
#include "gui/widgets/GFXRocker.h"
#include "gui/widgets/ImageStrip.h"
#include "gui/widgets/ImgAnim.h"
#include "gui/widgets/ImgButton.h"
#include "gui/widgets/ImgKnob.h"
#include "gui/widgets/ImgMixer.h"
#include "gui/widgets/ImgPictureDisplay.h"
#include "gui/widgets/ImgSlider.h"
#include "gui/widgets/ImgSwitch.h"
#include "gui/widgets/NoteDisplay.h"
#include "gui/widgets/NumericDisplay.h"
#include "gui/widgets/Panel.h"
#include "gui/widgets/PatternNumberDisplay.h"
#include "gui/widgets/PresetNameDisplay.h"
#include "gui/widgets/TextDisplay.h"
#include "tools/skingen/SkinLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace SkinLintTest
{

// The shipped skins (both themes, both sizes) against the elements the
// editor binds, the layout they come from and the parameters a musician
// must reach; and each check refusing what it must.

namespace
{
using namespace ProductSkinSupport;

/** The problems one per line, so a failing check shows them. */
std::string listed (const juce::StringArray& problems)
{
    // An empty list joins to an empty string, which is why the tests below compare the result with
    // "" to demand that there are no problems.
    return problems.joinIntoString ("\n").toStdString();
}

// Also true for classes derived from Widget, and false for a null component. As a plain function
// template, each instance can stand directly in the table below; types whose derived class must be
// told apart need a lambda there instead.
template<typename Widget>
bool is (juce::Component* component)
{
    return dynamic_cast<Widget*> (component) != nullptr;
}

/** What each element type of a layout must build. */
const std::map<juce::String, std::function<bool (juce::Component*)>>& expectedClasses()
{
    // Built once, on the first call. An element type that a layout uses needs an entry here, or
    // expectLayoutBuilds stops at its first line of that type.
    static const std::map<juce::String, std::function<bool (juce::Component*)>> classes {
        { "ImgKnob", is<ImgKnob> },
        { "ImgSlider", is<ImgSlider> },
        { "ImgButton", is<ImgButton> },
        { "ImgSwitch", is<ImgSwitch> },
        { "ImgMixer", is<ImgMixer> },
        { "ImgPictureDisplay", is<ImgPictureDisplay> },
        // A preset name display is a text display too.
        { "TextDisplay", [] (juce::Component* c) { return is<TextDisplay> (c) && ! is<PresetNameDisplay> (c); } },
        { "PresetNameDisplay", is<PresetNameDisplay> },
        { "EnumDisplay", is<EnumDisplay> },
        { "MidiChannelDisplay", is<GFXMidiChannelDisplay> },
        { "MultiStateButton", is<GFXMultiStateButton> },
        { "PatternNumberDisplay", is<PatternNumberDisplay> },
        { "Rocker", is<GFXRocker> },
        // A float display is a display too: "Display" must build the plain one.
        { "Display", [] (juce::Component* c) { return is<GFXDisplay> (c) && ! is<GFXDisplayFloat> (c); } },
        { "DisplayFloat", is<GFXDisplayFloat> },
        { "NoteDisplay", is<NoteDisplay> },
        { "Panel", is<Panel> },
        { "ImgAnim", is<ImgAnim> },
        { "NumericDisplay", is<NumericDisplay> },
        { "Include", is<Include> },
        { "Label", is<juce::Label> },
        { "TextButton", is<juce::TextButton> },
        { "ComboBox", is<juce::ComboBox> },
        { "TextEditor", is<juce::TextEditor> },
    };
    return classes;
}

// Walks the tree depth first, a parent before its children, and adds to the list without clearing
// it. A component counts as a placeholder when it is a WidgetIcon that really has an icon; a
// WidgetIcon whose icon is null is passed over.
void collectPlaceholders (juce::Component& component, juce::StringArray& found)
{
    if (auto* icon = dynamic_cast<WidgetIcon*> (&component); icon != nullptr && icon->getIcon() != nullptr)
        found.add (component.getName());

    for (auto* child : component.getChildren())
        collectPlaceholders (*child, found);
}

/** Every element of the layout builds in the skin as its class, bound as
    its line says, with every strip and font in the skin at the scale and no
    placeholder anywhere. */
void expectLayoutBuilds (const SkinLayout::Layout& layout, const juce::File& file, int scale, const juce::String& what)
{
    // Puts the skin's name into each failure below, since the same checks run for several skins.
    SCOPED_TRACE (what.toStdString());
    // Declared before the skin, which gets a bare pointer to it: locals are destroyed in reverse
    // order, so the root goes first, then the skin, then the parameters.
    auto manager = makeParameters();
    PackageSkin skin (file, manager.get());
    auto root = skin.createRootComponent();
    // A failed ASSERT leaves this function only. The calling test goes on, so its loop still
    // examines the remaining skins.
    ASSERT_NE (root, nullptr) << skin.getErrorText();
    // The first description is the one the root is built from. With a layout width of 1180, the
    // root must be 1180 wide at scale 1 and 2360 at scale 2.
    EXPECT_EQ (root->getWidth(), layout.descriptions.front().width * scale);

    for (const auto& description : layout.descriptions)
        for (const auto& line : description.lines)
        {
            // Such lines have to be skipped before the lookup, because the null check below
            // demands a component for each line that reaches it.
            if (SkinLayout::isDrawnOnly (line))
                continue;

            const auto name = line.attributes["name"];
            auto* component = skin.findComponent (name);
            ASSERT_NE (component, nullptr) << name;
            // Checked before at(), which would throw for a type not in the table; this way the
            // failure names the type.
            ASSERT_EQ (expectedClasses().count (line.type), 1u) << line.type;
            EXPECT_TRUE (expectedClasses().at (line.type) (component)) << name;

            if (line.attributes.containsKey ("param"))
                if (auto* controller = dynamic_cast<ParameterController*> (component))
                    EXPECT_EQ (controller->getNumAttachedParameters(), 1) << name;

            // Controllers built by name connect through their links.
            if (const auto linked = line.attributes["links.link.param"]; linked.isNotEmpty())
            {
                // Here the cast must succeed, unlike for "param" above. The parameter is compared
                // by pointer, which works because the skin was given this same manager.
                auto* controller = dynamic_cast<GUIController*> (component);
                ASSERT_NE (controller, nullptr) << name;
                EXPECT_EQ (controller->getParameter(), manager->getParameterByName (linked)) << name;
            }

            // One control can hold several parameters, their names separated by bars: "A|B|C"
            // splits into three names, so three parameters must be attached.
            if (const auto columns = line.attributes["parameters.param.name"]; columns.isNotEmpty())
                if (auto* controller = dynamic_cast<ParameterController*> (component))
                    EXPECT_EQ (controller->getNumAttachedParameters(),
                               juce::StringArray::fromTokens (columns, "|", "").size())
                        << name;

            // Widths in a layout are in unscaled pixels: a panel with w=300 needs a background
            // image 600 pixels wide at scale 2.
            if (line.type == "Panel" && SkinLayout::hasBackgroundImage (description, line))
                EXPECT_EQ (skin.getImage (SkinLayout::backgroundEntryOf (name)).getWidth(),
                           line.attributes["w"].getIntValue() * scale)
                    << name;
        }

    for (const auto& strip : layout.strips)
    {
        const auto image = skin.getImage (strip.entryName);
        ASSERT_TRUE (image.isValid()) << strip.entryName;
        // The widget code and the layout code each derive the number of frames from the file name.
        // If they disagreed, the height check below could pass while the widget cut the strip into
        // the wrong frames.
        EXPECT_EQ (ImageStrip::getFrameCountFromName (strip.entryName), SkinLayout::frameCountOf (strip.entryName));
        // Frames are stacked vertically, so the frame count multiplies the height but not the
        // width. Two frames of 40 by 40 at scale 2 make an image 80 wide and 160 high.
        EXPECT_EQ (image.getHeight(), strip.frameHeight * scale * SkinLayout::frameCountOf (strip.entryName))
            << strip.entryName;
        EXPECT_EQ (image.getWidth(), strip.frameWidth * scale) << strip.entryName;
    }

    for (const auto& font : layout.fonts)
        EXPECT_TRUE (skin.hasEntry (font.entryName)) << font.entryName;

    // Done last, on the whole tree, so that it also covers components that no layout line names.
    juce::StringArray placeholders;
    collectPlaceholders (*root, placeholders);
    EXPECT_TRUE (placeholders.isEmpty()) << placeholders.joinIntoString (", ");
}
} // namespace

TEST (ShippedSkins, AreBuiltForBothThemesAtBothSizesAndTheSizeMenuNamesThem100And200Percent)
{
    const auto layout = productLayout();
    ASSERT_EQ (layout.scales, (std::vector<int> { 1, 2 }));

    for (const auto& skin : shippedSkins())
        EXPECT_TRUE (skin.file.existsAsFile()) << skin.file.getFullPathName();

    // Two themes times two scales. The list must begin with the 1180 size and end with the 2360
    // size, twice as wide, which is the 200 percent entry.
    EXPECT_EQ (shippedSkins().size(), 4u);
    EXPECT_EQ (shippedSkins()[0].file.getFileNameWithoutExtension(), "1180");
    EXPECT_EQ (shippedSkins().back().file.getFileNameWithoutExtension(), "2360");
}

TEST (ShippedSkins, EveryLayoutElementBuildsItsClassWithItsImagesAtEachSizeAndNoPlaceholder)
{
    const auto layout = productLayout();

    for (const auto& skin : shippedSkins())
        expectLayoutBuilds (layout, skin.file, skin.scale, skin.theme + "/" + juce::String (skin.scale));
}

TEST (ShippedSkins, HoldEveryElementTheEditorBindsWithItsClassFramesParameterAndPress)
{
    // The total and the counts per class must change together when an element is added to or
    // removed from the table: 108 + 40 + 32 + 9 + 5 + 4 + 4 + 2 = 204.
    EXPECT_EQ (SkinElements::all.size(), 204u);
    std::map<juce::String, int> perClass;

    for (const auto& element : SkinElements::all)
        ++perClass[SkinElements::typeName (element.kind)];

    EXPECT_EQ (perClass, (std::map<juce::String, int> { { "ImgButton", 108 },
                                                        { "ImgAnim", 40 },
                                                        { "Panel", 32 },
                                                        { "PresetNameDisplay", 9 },
                                                        { "NumericDisplay", 5 },
                                                        { "ImgSwitch", 4 },
                                                        { "ImgKnob", 4 },
                                                        { "EnumDisplay", 2 } }));

    for (const auto& shipped : shippedSkins())
    {
        SCOPED_TRACE ((shipped.theme + "/" + juce::String (shipped.scale)).toStdString());
        // The result keeps the root together with the skin and the parameters it was built with,
        // so they stay alive while the checks use them.
        auto built = buildSkin (shipped);
        // In the test body itself a failed ASSERT ends the whole test, so the skins after this one
        // are not examined.
        ASSERT_NE (built.root, nullptr);
        EXPECT_EQ (listed (ProductSkinLint::checkRequiredElements (*built.root)), "");
        EXPECT_EQ (listed (ProductSkinLint::checkBoundControlsInPanels (*built.root)), "");
        EXPECT_EQ (listed (ProductSkinLint::checkPatternGrid (*built.root)), "");
        EXPECT_EQ (listed (ProductSkinLint::checkScale (*built.root, productLayout(), shipped.scale)), "");
        EXPECT_EQ (
            listed (ProductSkinLint::checkReadoutsFit (*built.root, *built.parameters, productLayout(), shipped.scale)),
            "");
    }
}

TEST (ShippedSkins, LayOutEveryElementAndLabelInsideItsPanelWithoutOverlapAndReadInBothPalettes)
{
    const auto layout = productLayout();
    // Geometry and contrast are judged on the layout alone, with no skin built, so one run serves
    // both sizes.
    EXPECT_EQ (listed (ProductSkinLint::checkLayoutGeometry (layout)), "");
    EXPECT_EQ (listed (ProductSkinLint::checkContrast (layout)), "");
    // Guards the contrast check above: a palette dropped from the layout would leave it nothing to
    // complain about.
    EXPECT_EQ (layout.palettes.size(), 2u);
}

TEST (ShippedSkins, GiveEveryUserFacingParameterALabelledControlWithItsValueOrAReasonWhyNot)
{
    auto parameters = makeParameters();
    // Compares the layout with the complete parameter set, so a newly added parameter needs a
    // labelled control or an entry with a reason in parametersLeftOut().
    EXPECT_EQ (listed (ProductSkinLint::checkParameterCoverage (productLayout(), *parameters)), "");
}

// The checks themselves: each refuses the fault it is there for.
TEST (ProductSkinLint, RefusesATreeMissingARequiredElementOrHoldingItAsAnotherClassOrUnbound)
{
    // A build of its own, so the damage done below does not reach the other tests.
    auto built = buildSkin (shippedSkins().front());
    ASSERT_NE (built.root, nullptr);
    // Taken before anything is renamed: the map keeps the original names as keys, so at() still
    // finds a component after its ID has been changed or emptied.
    auto components = ProductSkinLint::componentsByName (*built.root);

    // A skin that spells the vibrato key with one t has no "Pattern Vibratto".
    components.at ("Pattern Vibratto")->setComponentID ("Pattern Vibrato");
    // A panel standing where the start button must be.
    components.at ("Start Stop")->setComponentID ({});
    // The real button has just lost its ID, which leaves this panel as the only holder of the
    // name. The check must then complain about the class, not about a missing element.
    Panel impostor (juce::ValueTree ("Panel"), *built.skin);
    impostor.setComponentID ("Start Stop");
    built.root->addChildComponent (impostor);
    // The auto-increment key as drawn, but unbound: its choice would not be
    // saved.
    auto* autoIncrement = components.at ("Pattern Step Auto Inc");
    autoIncrement->setComponentID ({});
    // Toggle state and image match the real key, so the missing parameter is the one difference
    // and yields exactly one problem.
    juce::ValueTree unbound ("ImgButton");
    unbound.setProperty ("toggle", true, nullptr);
    unbound.setProperty ("img", lineNamed ("Pattern Step Auto Inc").attributes["img"], nullptr);
    ImgButton unboundKey (unbound, *built.skin);
    unboundKey.setComponentID ("Pattern Step Auto Inc");
    built.root->addChildComponent (unboundKey);
    // Two slots swapped: a drop on one cell would fill the other.
    auto* third = components.at ("Select Pattern 03");
    auto* ninth = components.at ("Select Pattern 09");
    // Saved first, because moving the third cell overwrites the position that the ninth one needs.
    const auto thirdPlace = third->getPosition();
    third->setTopLeftPosition (ninth->getPosition());
    ninth->setTopLeftPosition (thirdPlace);
    // Cells are given as column, row, counted from zero with four to a row. Pattern 03 has index
    // 2, so column 2, row 0; pattern 09 has index 8, so column 8 % 4 = 0 and row 8 / 4 = 2.
    // Comparing the whole list also shows that the other cells are not reported.
    const auto grid = ProductSkinLint::checkPatternGrid (*built.root);
    EXPECT_EQ (grid,
               juce::StringArray ({ "Select Pattern 03 is not in cell 2, 0", "Select Pattern 09 is not in cell 0, 2" }))
        << grid.joinIntoString ("\n");
    // A momentary selector made a toggle: its frame states would not show.
    dynamic_cast<ImgButton*> (components.at ("Select Pattern 07"))->setClickingTogglesState (true);

    const auto problems = ProductSkinLint::checkRequiredElements (*built.root);
    EXPECT_TRUE (problems.contains ("missing: Pattern Vibratto")) << problems.joinIntoString ("\n");
    EXPECT_TRUE (problems.contains ("Start Stop: not a ImgButton")) << problems.joinIntoString ("\n");
    // -1 is what a control without a parameter reports; 112 is the index the element table
    // requires.
    EXPECT_TRUE (problems.contains ("Pattern Step Auto Inc: bound to -1, not 112")) << problems.joinIntoString ("\n");
    EXPECT_TRUE (problems.contains ("Select Pattern 07: a toggle")) << problems.joinIntoString ("\n");
    // One problem for each of the four faults. The swapped cells add none here, as position is the
    // concern of checkPatternGrid.
    EXPECT_EQ (problems.size(), 4) << problems.joinIntoString ("\n");
    // Both extra components are locals of this test, so they are taken out of the tree before they
    // go out of scope.
    built.root->removeChildComponent (&impostor);
    built.root->removeChildComponent (&unboundKey);
}

TEST (ProductSkinLint, RefusesOverlapsClippedLabelsTwinNamesUnreadableColoursAndUncoveredParameters)
{
    // The knobs are 40 by 40. The first A covers x 10 to 50 and y 10 to 50, B covers x 30 to 70
    // and y 20 to 60, so they share an area of 20 by 30. C would reach x 310 and y 130 in a panel
    // of 300 by 120, leaving no room for its label. The second A repeats a name and has no label.
    SkinLayout::Layout layout;
    ASSERT_TRUE (SkinLayout::parse (R"(palette Pale back=FFFFFFFF panel=FFF0F0F0 label=FFC0C0C0 text=FF000000
strip k_2.png kind=knob w=40 h=40
skin S.nvkgui width=300 height=120
Panel Root x=0 y=0 w=300 h=120
  ImgKnob A x=10 y=10 img=k_2.png param=Cutoff label=Cutoff
  ImgKnob B x=30 y=20 img=k_2.png param=Resonance label=Resonance
  ImgKnob A x=200 y=10 img=k_2.png param=Decay
  ImgKnob C x=270 y=90 img=k_2.png param=Envmod label="Env Mod"
)",
                                    layout)
                     .wasOk());
    const auto geometry = ProductSkinLint::checkLayoutGeometry (layout);
    // Looks for single messages instead of comparing the whole list, since one misplaced knob can
    // break more than one rule.
    EXPECT_TRUE (geometry.contains ("two elements named A")) << geometry.joinIntoString ("\n");
    EXPECT_TRUE (geometry.contains ("A overlaps B in Root")) << geometry.joinIntoString ("\n");
    EXPECT_TRUE (std::any_of (geometry.begin(), geometry.end(),
                              [] (const juce::String& problem) { return problem.startsWith ("label of C "); }))
        << geometry.joinIntoString ("\n");

    // The label colour has 192 in each channel and the panel 240, two light greys too close to
    // read.
    const auto contrast = ProductSkinLint::checkContrast (layout);
    EXPECT_TRUE (std::any_of (contrast.begin(), contrast.end(),
                              [] (const juce::String& problem) { return problem.startsWith ("Pale: label on panel"); }))
        << contrast.joinIntoString ("\n");

    auto parameters = makeParameters();
    const auto coverage = ProductSkinLint::checkParameterCoverage (layout, *parameters);
    // A knob without a readout shows no value; without a label it counts
    // for nothing; a parameter left out may not also be on the skin.
    EXPECT_TRUE (coverage.contains ("5 \"Cutoff\" shows no value")) << coverage.joinIntoString ("\n");
    // Decay sits on the knob without a label, while Waveform is not in this layout at all; both
    // lead to the same message.
    EXPECT_TRUE (coverage.contains ("8 \"Decay\" has no labelled control")) << coverage.joinIntoString ("\n");
    EXPECT_TRUE (coverage.contains ("0 \"Waveform\" has no labelled control")) << coverage.joinIntoString ("\n");

    // Concerns the product's real list of exclusions, not the small layout above: an entry with an
    // empty reason fails.
    for (const auto& [index, reason] : ProductSkinLint::parametersLeftOut())
        EXPECT_TRUE (reason.isNotEmpty()) << parameterIndexOf (index);
}

// The toolkit's image widgets that the product has no use for are shown by
// the "Test" theme's extra panel, a skin the build generates and signs too.
TEST (TestThemeSkin, ShowsOneOfEachImageWidgetDirectlyInItsPanelsAndBuildsThemAll)
{
    SkinLayout::Layout layout;
    ASSERT_TRUE (SkinLayout::parse (juce::File (VELMORA_TEST_THEME_LAYOUT).loadFileAsString(), layout).wasOk());
    // Needed before front(), which is undefined on an empty container. JUCE gives an empty string
    // for a file it cannot read, so a wrong path can show up here as well.
    ASSERT_FALSE (layout.descriptions.empty());
    const auto& main = layout.descriptions.front();

    // The pitch bender and the mod wheel take nothing from a skin.
    namespace types = GuiElementTypes;
    for (const auto& type :
         { types::imgKnob, types::imgSlider, types::imgButton, types::textDisplay, types::imgPictureDisplay,
           types::midiChannelDisplay, types::multiStateButton, types::patternNumberDisplay, types::imgSwitch,
           types::imgMixer, types::rocker, types::display, types::displayFloat, types::noteDisplay })
    {
        // Depth 0 is the root's own line and does not count. Only the first description is
        // searched, so a widget that appears solely in another one is reported as not found.
        const auto found =
            std::any_of (main.lines.begin(), main.lines.end(),
                         [&type] (const auto& line) { return line.depth > 0 && line.type == type.toString(); });
        EXPECT_TRUE (found) << type.toString();
    }

    // The matrix and the room view build through the editor's factory (their
    // own tests); every other element builds here.
    auto withoutEditorWidgets = layout;

    // Works on the copy, so `main` still refers to the untouched layout. The two types have no
    // entry in expectedClasses(), so expectLayoutBuilds would stop at the first such line.
    // remove_if keeps the other lines in order and erase cuts off the leftover tail.
    for (auto& description : withoutEditorWidgets.descriptions)
        description.lines.erase (std::remove_if (description.lines.begin(), description.lines.end(),
                                                 [] (const auto& line) {
                                                     return line.type == "ModulationMatrix"
                                                            || line.type == "RoomVisualizer";
                                                 }),
                                 description.lines.end());

    expectLayoutBuilds (withoutEditorWidgets, juce::File (VELMORA_TEST_THEME_SKIN), 1, "Test");
}

} // namespace SkinLintTest
