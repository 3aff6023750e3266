#pragma once

class WidgetFactory;

/** Adds the widgets that open a picker or menu in front of the editor
    (the enumeration display) to a factory under their exact element types. */
void addPickerWidgetTypes (WidgetFactory& factory);
