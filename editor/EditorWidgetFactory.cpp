/*
 * Builds one widget table for the editor's skins, the toolkit's entries plus two editor widgets,
 * and returns that same table on each call.
 */
#include "editor/EditorWidgetFactory.h"

#include "editor/ModulationMatrixComponent.h"
#include "editor/RoomVisualizer.h"
#include "gui/skin/GuiElementTypes.h"

const WidgetFactory& getEditorWidgetFactory()
{
    static const WidgetFactory factory = []
    {
        // A separate object, so the two additions below do not go into the toolkit's table.
        auto table = WidgetFactory::getToolkitFactory();
        table.addElementWidget (GuiElementTypes::roomVisualizer, [] (const juce::ValueTree& element, Skin& skin)
                                { return std::make_unique<RoomVisualizer> (element, skin); });
        table.addNamedWidget (GuiElementTypes::modulationMatrix, [] (const juce::String& name)
                              { return std::make_unique<ModulationMatrixComponent> (name); });
        return table;
    }();

    return factory;
}
