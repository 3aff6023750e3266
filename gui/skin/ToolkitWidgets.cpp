/*
 * Builds the toolkit's one widget table: makeToolkitFactory registers creators for the built-in
 * types, and getToolkitFactory hands out the shared result.
 */
#include "gui/skin/GuiElementTypes.h"
#include "gui/skin/ImageWidgetTypes.h"
#include "gui/skin/Include.h"
#include "gui/skin/PickerWidgetTypes.h"
#include "gui/skin/WidgetFactory.h"
#include "gui/widgets/ImgAnim.h"
#include "gui/widgets/NumericDisplay.h"
#include "gui/widgets/Panel.h"
#include "gui/widgets/PresetNameDisplay.h"

namespace
{
template<typename Widget>
WidgetFactory::ElementCreator elementWidget()
{
    // Widget must derive from juce::Component and have a constructor taking the element and the
    // skin.
    return [] (const juce::ValueTree& element, Skin& skin) { return std::make_unique<Widget> (element, skin); };
}

WidgetFactory makeToolkitFactory()
{
    WidgetFactory factory;
    factory.addElementWidget (GuiElementTypes::panel, elementWidget<Panel>());
    factory.addElementWidget (GuiElementTypes::include, elementWidget<Include>());
    addImageWidgetTypes (factory);
    factory.addElementWidget (GuiElementTypes::numericDisplay, elementWidget<NumericDisplay>());
    factory.addElementWidget (GuiElementTypes::imgAnim, elementWidget<ImgAnim>());
    addPickerWidgetTypes (factory);
    factory.addElementWidget (GuiElementTypes::presetNameDisplay, elementWidget<PresetNameDisplay>());
    return factory;
}
} // namespace

WidgetFactory& WidgetFactory::getToolkitFactory()
{
    // Built on the first call, which C++ makes thread-safe; later calls return the same table, so
    // types added through the reference stay for the rest of the process.
    static WidgetFactory factory = makeToolkitFactory();
    return factory;
}
