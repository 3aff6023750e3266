/*
 * Builds one component for each listed element type through MemorySkin and checks its class and
 * name. Each case writes a small XML element, has WidgetTestSupport parse it, passes the result to
 * createComponent and runs the class check stored beside the type. A second loop confirms that a
 * name in the wrong case builds nothing.
 */
#include "gui/skin/WidgetFactory.h"
#include "gui/skin/Include.h"
#include "gui/support/MemorySkin.h"
#include "gui/support/WidgetTestSupport.h"
#include "gui/widgets/CheckBox.h"
#include "gui/widgets/ColourEditor.h"
#include "gui/widgets/EnumDisplay.h"
#include "gui/widgets/GFXDisplay.h"
#include "gui/widgets/GFXMidiChannelDisplay.h"
#include "gui/widgets/GFXMultiStateButton.h"
#include "gui/widgets/GFXRocker.h"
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
#include "gui/widgets/SpringKnobs.h"
#include "gui/widgets/TextDisplay.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace WidgetFactoryTest
{

namespace
{
template<typename Widget>
bool exactly (const juce::Component& component)
{
    // On a reference to a polymorphic object, typeid gives the run-time class. A subclass of
    // Widget therefore fails, where a dynamic_cast would let it through.
    return typeid (component) == typeid (Widget);
}

template<typename Widget>
bool kindOf (const juce::Component& component)
{
    // The looser check, for types where the factory may return a subclass of the named widget.
    return dynamic_cast<const Widget*> (&component) != nullptr;
}
} // namespace

// Every element type a skin may name builds its own class through the
// toolkit's factory: the widgets built from their element, those built by
// name, and the standard controls. The modulation matrix and the room view
// live in the editor: its factory adds them to this table, and the editor's
// tests check that every element type then builds.
TEST (WidgetFactory, EveryElementTypeBuildsItsClass)
{
    // The check is a plain function pointer, so instances of exactly and kindOf can share one
    // table.
    struct Case
    {
        const char* type;
        bool (*isItsClass) (const juce::Component&);
    };

    // Use exactly for a new row unless the factory builds a subclass. Label and TextEditor are the
    // two rows that accept one. The strict check matters for related widgets: a factory that
    // returned a base class or a sibling would fail its row.
    const Case cases[] = {
        { "Panel", exactly<Panel> },
        { "EnumDisplay", exactly<EnumDisplay> },
        { "ImgAnim", exactly<ImgAnim> },
        { "ImgButton", exactly<ImgButton> },
        { "ImgKnob", exactly<ImgKnob> },
        { "ImgMixer", exactly<ImgMixer> },
        { "ImgPictureDisplay", exactly<ImgPictureDisplay> },
        { "ImgSwitch", exactly<ImgSwitch> },
        { "ImgSlider", exactly<ImgSlider> },
        { "NumericDisplay", exactly<NumericDisplay> },
        { "PresetNameDisplay", exactly<PresetNameDisplay> },
        { "TextDisplay", exactly<TextDisplay> },
        { "Include", exactly<Include> },
        { "MultiStateButton", exactly<GFXMultiStateButton> },
        { "Display", exactly<GFXDisplay> },
        { "DisplayFloat", exactly<GFXDisplayFloat> },
        { "Rocker", exactly<GFXRocker> },
        { "NoteDisplay", exactly<NoteDisplay> },
        { "PatternNumberDisplay", exactly<PatternNumberDisplay> },
        { "PitchBender", exactly<PitchBender> },
        { "ModWheel", exactly<ModWheel> },
        { "MidiChannelDisplay", exactly<GFXMidiChannelDisplay> },
        { "CheckBox", exactly<CheckBox> },
        { "ColourEditor", exactly<ColourEditor> },
        { "ComboBox", exactly<juce::ComboBox> },
        { "Label", kindOf<juce::Label> },
        { "ListBox", exactly<juce::ListBox> },
        { "TextButton", exactly<juce::TextButton> },
        { "TextEditor", kindOf<juce::TextEditor> },
        { "Table", exactly<juce::TableListBox> },
        { "TreeView", exactly<juce::TreeView> },
    };

    for (const auto& c : cases)
    {
        // Each case gets its own skin, so nothing carries over from one type to the next. It is
        // declared before the component and so outlives it.
        MemorySkin skin;
        // For Panel this gives <Panel name="widget"/>. It is kept in a named variable because
        // toRawUTF8 returns a pointer into the string's own storage.
        const auto text = juce::String ("<") + c.type + " name=\"widget\"/>";
        auto component = skin.createComponent (WidgetTestSupport::element (text.toRawUTF8()));
        // Must be fatal: the next line dereferences the component, and typeid on a dereferenced
        // null pointer throws. The first type that fails to build therefore ends the test, while a
        // wrong class or name lets the loop go on.
        ASSERT_NE (component, nullptr) << c.type;
        EXPECT_TRUE (c.isItsClass (*component)) << c.type << " built " << typeid (*component).name();
        EXPECT_EQ (component->getName(), "widget") << c.type;
    }

    // Types compare exactly.
    for (const auto* type : { "panel", "textdisplay" })
    {
        // Same route as above, with names that differ from Panel and TextDisplay in case alone, so
        // a null result comes from the type name.
        MemorySkin skin;
        const auto text = juce::String ("<") + type + " name=\"widget\"/>";
        EXPECT_EQ (skin.createComponent (WidgetTestSupport::element (text.toRawUTF8())), nullptr) << type;
    }
}

} // namespace WidgetFactoryTest
