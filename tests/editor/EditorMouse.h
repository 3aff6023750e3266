#pragma once

#include "editor/BasePluginEditor.h"
#include "gui/support/WidgetTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Mouse events on a widget of the editor's tree, delivered as JUCE
    delivers them in a window: first to the widget that was hit, then to the
    mouse listeners of its parents from the nearest outward (the editor,
    which listens to the whole tree of the skin's root), and last, for a
    press, to the outside-click watch of the editor's front stack (a
    listener of the editor itself). A delivery stops when the widget is
    deleted. A double click is two clicks, the second one counted as the
    second of a series, followed by the double-click event. Positions are
    the widget's own; the default is its centre. Message thread. */
namespace EditorMouse
{
using Kind = WidgetTestSupport::Mouse;

inline juce::Point<float> centreOf (const juce::Component& widget)
{
    return widget.getLocalBounds().getCentre().toFloat();
}

inline void send (BasePluginEditor& editor, juce::Component& widget, Kind kind, juce::Point<float> position,
                  juce::ModifierKeys modifiers, int clicks, juce::Point<float> downPosition)
{
    const auto event = WidgetTestSupport::makeEvent (widget, kind, position, modifiers, downPosition, clicks);
    const juce::Component::SafePointer<juce::Component> alive (&widget);

    WidgetTestSupport::deliver (widget, kind, event);

    if (alive == nullptr)
        return;

    WidgetTestSupport::deliver (static_cast<juce::MouseListener&> (editor), kind, event);

    if (kind == Kind::down && alive != nullptr && editor.isListeningForOutsideClicks())
        editor.handleMouseDown (&widget);
}

/** The button is the left one unless the modifiers name another. */
inline juce::ModifierKeys withButton (juce::ModifierKeys modifiers)
{
    return modifiers.isAnyMouseButtonDown() ? modifiers : modifiers.withFlags (juce::ModifierKeys::leftButtonModifier);
}

inline void press (BasePluginEditor& editor, juce::Component& widget, juce::ModifierKeys modifiers = {}, int clicks = 1)
{
    const auto at = centreOf (widget);
    send (editor, widget, Kind::down, at, withButton (modifiers), clicks, at);
}

/** A drag by the offset from the widget's centre, where the press was. */
inline void drag (BasePluginEditor& editor, juce::Component& widget, juce::Point<float> offset,
                  juce::ModifierKeys modifiers = {})
{
    const auto at = centreOf (widget);
    send (editor, widget, Kind::drag, at + offset, withButton (modifiers), 1, at);
}

/** As JUCE does, an up still names the button just released. */
inline void release (BasePluginEditor& editor, juce::Component& widget, juce::ModifierKeys modifiers = {},
                     int clicks = 1, juce::Point<float> offset = {})
{
    const auto at = centreOf (widget);
    send (editor, widget, Kind::up, at + offset, withButton (modifiers), clicks, at);
}

inline void click (BasePluginEditor& editor, juce::Component& widget, juce::ModifierKeys modifiers = {})
{
    press (editor, widget, modifiers);
    release (editor, widget, modifiers);
}

inline void doubleClick (BasePluginEditor& editor, juce::Component& widget)
{
    const juce::Component::SafePointer<juce::Component> alive (&widget);
    click (editor, widget);

    if (alive == nullptr)
        return;

    press (editor, widget, {}, 2);

    if (alive != nullptr)
        release (editor, widget, {}, 2);

    if (alive != nullptr)
    {
        const auto at = centreOf (widget);
        send (editor, widget, Kind::doubleClick, at, withButton ({}), 2, at);
    }
}

inline void enter (BasePluginEditor& editor, juce::Component& widget)
{
    send (editor, widget, Kind::enter, centreOf (widget), {}, 0, centreOf (widget));
}

inline void exit (BasePluginEditor& editor, juce::Component& widget)
{
    send (editor, widget, Kind::exit, centreOf (widget), {}, 0, centreOf (widget));
}
} // namespace EditorMouse
