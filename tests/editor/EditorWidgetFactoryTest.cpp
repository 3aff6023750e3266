/*
 * Builds widgets from one-element XML descriptions through a MemorySkin that is handed the
 * editor's widget factory, and looks at what comes out. A first pass takes the listed element
 * types one by one and wants a component that the skin can find again by its name. A second pass
 * feeds type names in the wrong case and wants null. The last part checks that the editor's two
 * own elements yield exactly their classes, with name and bounds taken from the XML.
 */
#include "editor/EditorWidgetFactory.h"
#include "editor/ModulationMatrixComponent.h"
#include "editor/RoomVisualizer.h"
#include "gui/skin/GuiElementTypes.h"
#include "gui/support/MemorySkin.h"
#include "gui/support/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace EditorWidgetFactoryTest
{

// The editor's skins build every element type of the format: the toolkit's
// through its table, and the editor's two widgets, each registered under its
// name as any widget is.
TEST (EditorWidgetFactory, BuildsEveryElementTypeOfTheSkinFormat)
{
    namespace types = GuiElementTypes;
    const juce::Identifier allTypes[] = {
        types::checkBox,
        types::colourEditor,
        types::comboBox,
        types::label,
        types::listBox,
        types::textButton,
        types::textEditor,
        types::table,
        types::treeView,
        types::enumDisplay,
        types::imgAnim,
        types::imgButton,
        types::imgKnob,
        types::imgMixer,
        types::imgPictureDisplay,
        types::imgSlider,
        types::imgSwitch,
        types::include,
        types::numericDisplay,
        types::panel,
        types::presetNameDisplay,
        types::roomVisualizer,
        types::textDisplay,
        types::multiStateButton,
        types::display,
        types::displayFloat,
        types::rocker,
        types::noteDisplay,
        types::patternNumberDisplay,
        types::pitchBender,
        types::modWheel,
        types::modulationMatrix,
        types::midiChannelDisplay,
    };

    for (const auto& type : allTypes)
    {
        // A fresh skin for each type: all these widgets carry the name "widget", and the lookup
        // below has to find this pass's component, not an earlier one.
        MemorySkin skin (nullptr, getEditorWidgetFactory());
        const auto text = "<" + type.toString() + " name=\"widget\"/>";
        auto component = skin.createComponent (WidgetTestSupport::element (text.toRawUTF8()));
        ASSERT_NE (component, nullptr) << type.toString();
        EXPECT_EQ (skin.findComponent ("widget"), component.get()) << type.toString();
    }

    // Their types compare exactly too.
    for (const auto* type : { "roomvisualizer", "modulationmatrix", "Modulationmatrix" })
    {
        // A wrong case gives null, not the nearest match: "Modulationmatrix" is one letter away
        // from the "ModulationMatrix" accepted below.
        MemorySkin skin (nullptr, getEditorWidgetFactory());
        const auto text = juce::String ("<") + type + " name=\"widget\"/>";
        EXPECT_EQ (skin.createComponent (WidgetTestSupport::element (text.toRawUTF8())), nullptr) << type;
    }

    MemorySkin skin (nullptr, getEditorWidgetFactory());
    const auto matrix = skin.createComponent (WidgetTestSupport::element (
        R"(<ModulationMatrix name="Matrix" x="10" y="20" w="600" h="300" paramReset="0"/>)"));
    ASSERT_NE (matrix, nullptr);
    // typeid of the dereferenced pointer is the dynamic class, so this also fails for a subclass,
    // which a dynamic_cast would let through.
    EXPECT_EQ (typeid (*matrix), typeid (ModulationMatrixComponent));
    EXPECT_EQ (matrix->getName(), "Matrix");
    EXPECT_EQ (matrix->getBounds(), juce::Rectangle<int> (10, 20, 600, 300));
    EXPECT_FALSE (dynamic_cast<ModulationMatrixComponent&> (*matrix).paramReset);
    // The typed lookup has to return the very object createComponent gave back, so that skin and
    // caller speak of one widget.
    EXPECT_EQ (skin.findComponentAs<ModulationMatrixComponent> ("Matrix"), matrix.get());

    const auto room = skin.createComponent (
        WidgetTestSupport::element (R"(<RoomVisualizer name="Room" x="5" y="6" w="300" h="200"/>)"));
    ASSERT_NE (room, nullptr);
    EXPECT_EQ (typeid (*room), typeid (RoomVisualizer));
    EXPECT_EQ (room->getName(), "Room");
    EXPECT_EQ (room->getBounds(), juce::Rectangle<int> (5, 6, 300, 200));
    EXPECT_EQ (skin.findComponentAs<RoomVisualizer> ("Room"), room.get());
}

} // namespace EditorWidgetFactoryTest
