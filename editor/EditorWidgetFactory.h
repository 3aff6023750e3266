#pragma once

#include "gui/skin/WidgetFactory.h"

/** The widget table of the editor's skins: the toolkit's own, plus the two
    element types whose widgets live in the editor, "ModulationMatrix"
    (built from its name, then reading its element) and "RoomVisualizer"
    (built from its element and the skin). With it every element type of
    the skin format builds.

    Made on first use (thread-safe), then only read. */
const WidgetFactory& getEditorWidgetFactory();
