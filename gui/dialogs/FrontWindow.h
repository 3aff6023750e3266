#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The mixin by which a component (the editor) shows other components in
    front of itself, inside its own area: a stack of shown components, last
    = front-most, placed relative to an anchor. Modes:
    - transient (0): menus, pickers and tooltips; closed by a click outside,
      by hiding or deleting them, or when another transient is shown;
    - plain (1);
    - covered (2, 3): message boxes and windows; the dimming cover lies
      directly below the top-most of them while any is on the stack.
    A component may be on the stack twice with different modes; removal
    takes its first entry.

    An entry's callback hears that its component left the stack after the
    stack stopped listening to it and hid it, so the callback may delete
    the component. Message thread only. */
class FrontWindow
{
public:
    enum Mode
    {
        transientMode = 0,
        plainMode = 1,
        coveredMode = 2,
        modalMode = 3
    };

    /** The justification flags of the point on the anchor... */
    struct AnchorFlags
    {
        explicit AnchorFlags (int justificationFlags) noexcept : flags (justificationFlags) {}
        int flags;
    };

    /** ...and of the point on the shown component that lands on it. Two
        types, so that swapping them does not compile. */
    struct OwnFlags
    {
        explicit OwnFlags (int justificationFlags) noexcept : flags (justificationFlags) {}
        int flags;
    };

    class Callback
    {
    public:
        virtual ~Callback() = default;
        /** After the component left the stack; clicked is the component whose
            click closed it, or null. */
        virtual void frontComponentHidden (juce::Component* hidden, juce::Component* clicked) = 0;
    };

    explicit FrontWindow (juce::Component& owner);
    virtual ~FrontWindow();

    /** The FrontWindow of the component or of its nearest parent that is one. */
    static FrontWindow* findFor (juce::Component* component);

    /** Centred in the target's FrontWindow; nothing without one. */
    static void showComponent (juce::Component* target, juce::Component* component, int mode);
    static void showComponentRelative (juce::Component* caller, juce::Component* component, juce::Component* anchor,
                                       AnchorFlags anchorFlags, OwnFlags ownFlags, juce::Point<int> offset, int mode);
    /** Takes the component off the target's stack (or, without a target, off
        the stack of the component's parent); true when it was on it. */
    static bool hideComponent (juce::Component* target, juce::Component* component);

    void show (juce::Component* caller, juce::Component* component, int mode);
    /** The caller, when it is a Callback, hears when the component leaves
        the stack. A null anchor is the owner. */
    void showRelative (juce::Component* caller, juce::Component* component, juce::Component* anchor,
                       AnchorFlags anchorFlags, OwnFlags ownFlags, juce::Point<int> offset, int mode);

    /** Named apart from juce::Component::contains, which every owner also has. */
    bool containsComponent (juce::Component* component, int mode) const;
    bool remove (juce::Component* component);
    /** Closes the transient components on top of the stack. */
    void hideTransient (juce::Component* clickedComponent);
    void hideAll();

    /** What a mouse-down anywhere in the owner's tree does while the
        outside-click listener is armed: a click that is not inside one of
        the transient components on top closes them, passing the clicked
        component to their callbacks. */
    void handleMouseDown (juce::Component* clicked);
    /** Armed one message-loop turn after a transient component was shown,
        until the transient components are gone. */
    bool isListeningForOutsideClicks() const;

    int getNumEntries() const noexcept { return entries.size(); }
    juce::Component* getEntryComponent (int index) const;
    /** The dimming cover (a child of the owner while it shows). */
    juce::Component& getCover() noexcept;

private:
    class Hider;
    class Cover;

    struct Entry
    {
        juce::WeakReference<juce::Component> component;
        int mode = plainMode;
        Callback* callback = nullptr;
    };

    static bool isCovered (int mode) noexcept { return mode == coveredMode || mode == modalMode; }

    void addEntry (juce::Component* component, int mode, Callback* callback);
    void removeEntry (int index, juce::Component* clickedComponent, bool componentAlive);
    void placeCover();
    int indexOf (const juce::Component* component) const;
    void disarmOutsideClicks();
    void componentDeleted (juce::Component& component);

    juce::Component& owner;
    std::unique_ptr<Hider> hider;
    std::unique_ptr<Cover> cover;
    juce::Array<Entry> entries;
    bool armed = false;

    JUCE_DECLARE_NON_COPYABLE (FrontWindow)
};
