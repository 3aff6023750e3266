#pragma once

class WidgetFactory;

/** Adds the parameter-bound image widgets (knobs, sliders, buttons,
    switches, displays, mixer, rocker, bitmap texts) to a factory under their
    exact element types. */
void addImageWidgetTypes (WidgetFactory& factory);
