/*
 * Registers a single element type, whose creator hands the element and the skin straight to the
 * EnumDisplay constructor.
 */
#include "gui/skin/PickerWidgetTypes.h"

#include "gui/skin/GuiElementTypes.h"
#include "gui/skin/WidgetFactory.h"
#include "gui/widgets/EnumDisplay.h"

void addPickerWidgetTypes (WidgetFactory& factory)
{
    factory.addElementWidget (GuiElementTypes::enumDisplay, [] (const juce::ValueTree& element, Skin& skin)
                              { return std::make_unique<EnumDisplay> (element, skin); });
}
