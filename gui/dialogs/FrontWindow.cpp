/*
 * Keeps a stack of components shown in front of an owner, the last entry on top. Static calls
 * climb from a component to the nearest front window, which works out a position and adds an
 * entry. Hiding, outside clicks and deletion all lead to one removal path, which detaches the
 * listener, moves the cover and, for a living component, hides it and tells the callback. The
 * hider listens to the owner and the shown components and feeds their changes back into the stack.
 */
#include "gui/dialogs/FrontWindow.h"

#include <cmath>

class FrontWindow::Cover : public juce::Component
{
public:
    Cover() { setInterceptsMouseClicks (true, false); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::white.withAlpha (0.25f)); }

    void parentSizeChanged() override
    {
        if (auto* parent = getParentComponent())
            setBounds (parent->getLocalBounds());
    }
};

class FrontWindow::Hider : public juce::MouseListener, public juce::ComponentListener, public juce::AsyncUpdater
{
public:
    explicit Hider (FrontWindow& frontWindow) : window (frontWindow) {}

    // Runs on a later message-loop turn than the showing of a transient, so a press still being
    // handled then is not taken for one outside it. Removing first leaves one registration however
    // often this runs.
    void handleAsyncUpdate() override
    {
        window.owner.removeMouseListener (this);
        window.owner.addMouseListener (this, true);
        window.armed = true;
    }

    void componentBeingDeleted (juce::Component& component) override { window.componentDeleted (component); }

    void componentVisibilityChanged (juce::Component& component) override
    {
        if (component.isVisible())
            return;

        if (&component == &window.owner)
            window.hideTransient (nullptr);
        else if (window.indexOf (&component) >= 0)
            window.remove (&component);
    }

    void componentParentHierarchyChanged (juce::Component& component) override
    {
        if (&component == &window.owner)
            window.hideTransient (nullptr);
    }

    void mouseDown (const juce::MouseEvent& event) override { window.handleMouseDown (event.eventComponent); }

private:
    FrontWindow& window;
};

FrontWindow::FrontWindow (juce::Component& ownerComponent)
    : owner (ownerComponent), hider (std::make_unique<Hider> (*this)), cover (std::make_unique<Cover>())
{
    owner.addComponentListener (hider.get());
}

FrontWindow::~FrontWindow()
{
    owner.removeComponentListener (hider.get());
    owner.removeMouseListener (hider.get());
    hider->cancelPendingUpdate();

    for (auto& entry : entries)
        if (auto* shown = entry.component.get())
            shown->removeComponentListener (hider.get());

    entries.clear();
}

FrontWindow* FrontWindow::findFor (juce::Component* component)
{
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (auto* frontWindow = dynamic_cast<FrontWindow*> (c))
            return frontWindow;

    return nullptr;
}

void FrontWindow::showComponent (juce::Component* target, juce::Component* component, int mode)
{
    if (auto* frontWindow = findFor (target))
        frontWindow->show (target, component, mode);
}

void FrontWindow::showComponentRelative (juce::Component* caller, juce::Component* component, juce::Component* anchor,
                                         AnchorFlags anchorFlags, OwnFlags ownFlags, juce::Point<int> offset, int mode)
{
    if (auto* frontWindow = findFor (caller))
        frontWindow->showRelative (caller, component, anchor, anchorFlags, ownFlags, offset, mode);
}

bool FrontWindow::hideComponent (juce::Component* target, juce::Component* component)
{
    // Without a target the search starts at the parent, so a component that is itself a front
    // window is not mistaken for the one showing it.
    auto* frontWindow =
        findFor (target != nullptr ? target : (component != nullptr ? component->getParentComponent() : nullptr));
    return frontWindow != nullptr && frontWindow->remove (component);
}

void FrontWindow::show (juce::Component* caller, juce::Component* component, int mode)
{
    showRelative (caller, component, &owner, AnchorFlags (juce::Justification::centred),
                  OwnFlags (juce::Justification::centred), {}, mode);
}

void FrontWindow::showRelative (juce::Component* caller, juce::Component* component, juce::Component* anchor,
                                AnchorFlags anchorFlags, OwnFlags ownFlags, juce::Point<int> offset, int mode)
{
    if (component == nullptr)
        return;

    if (anchor == nullptr)
        anchor = &owner;

    const auto area = owner.getLocalArea (anchor, anchor->getLocalBounds());
    const auto& transform = component->getTransform();
    // The square root of the determinant gives the scale whatever the rotation: 1.5 both ways
    // makes 2.25, and its root 1.5 again. Zero or NaN fails the test below and counts as 1.
    auto scale = std::sqrt (std::abs (transform.mat00 * transform.mat11 - transform.mat01 * transform.mat10));

    if (! (scale > 0.0f))
        scale = 1.0f;

    const auto scaledWidth = juce::roundToInt ((float) component->getWidth() * scale);
    const auto scaledHeight = juce::roundToInt ((float) component->getHeight() * scale);

    auto x = area.getX();
    auto y = area.getY();

    // The anchor flags choose a point on the anchor, the own flags the point of the component that
    // lands there; left and top need no shift. Centred on an 800 by 600 owner, a 300 by 200
    // component at scale 1.5 starts at 400 - 225 = 175 and 300 - 150 = 150.
    if ((anchorFlags.flags & juce::Justification::horizontallyCentred) != 0)
        x += area.getWidth() / 2;
    else if ((anchorFlags.flags & juce::Justification::right) != 0)
        x += area.getWidth();

    if ((anchorFlags.flags & juce::Justification::verticallyCentred) != 0)
        y += area.getHeight() / 2;
    else if ((anchorFlags.flags & juce::Justification::bottom) != 0)
        y += area.getHeight();

    x += offset.x;
    y += offset.y;

    if ((ownFlags.flags & juce::Justification::horizontallyCentred) != 0)
        x -= scaledWidth / 2;
    else if ((ownFlags.flags & juce::Justification::right) != 0)
        x -= scaledWidth;

    if ((ownFlags.flags & juce::Justification::verticallyCentred) != 0)
        y -= scaledHeight / 2;
    else if ((ownFlags.flags & juce::Justification::bottom) != 0)
        y -= scaledHeight;

    // Only the position is used, so a component larger than the owner keeps its size and starts at
    // the owner's edge. The transform multiplies the position too, so the scale is divided out
    // first: 175 / 1.5 gives 116.
    const auto placed =
        juce::Rectangle<int> (x, y, scaledWidth, scaledHeight).constrainedWithin (owner.getLocalBounds());
    component->setTopLeftPosition ((int) ((float) placed.getX() / scale), (int) ((float) placed.getY() / scale));

    addEntry (component, mode, dynamic_cast<Callback*> (caller));
}

void FrontWindow::addEntry (juce::Component* component, int mode, Callback* callback)
{
    if (containsComponent (component, mode))
        return;

    if (mode == transientMode)
        hideTransient (nullptr);

    if (component == nullptr)
        return;

    entries.add ({ component, mode, callback });

    if (isCovered (mode))
    {
        owner.addAndMakeVisible (*cover);
        cover->setBounds (owner.getLocalBounds());
    }

    owner.addAndMakeVisible (component);
    component->toFront (false);
    placeCover();
    component->sendLookAndFeelChange();
    component->addComponentListener (hider.get());

    if (mode == transientMode)
        hider->triggerAsyncUpdate();
}

// Puts the one cover directly behind the topmost covered component, so lower ones are covered too:
// with A below B it lies between them, and it goes behind A once B leaves. With none left it is
// taken off the owner.
void FrontWindow::placeCover()
{
    for (int i = entries.size(); --i >= 0;)
    {
        const auto& entry = entries.getReference (i);
        auto* shown = entry.component.get();

        if (isCovered (entry.mode) && shown != nullptr && shown->getParentComponent() == &owner)
        {
            if (cover->getParentComponent() != &owner)
            {
                owner.addAndMakeVisible (*cover);
                cover->setBounds (owner.getLocalBounds());
            }

            cover->toBehind (shown);
            return;
        }
    }

    owner.removeChildComponent (cover.get());
}

void FrontWindow::removeEntry (int index, juce::Component* clickedComponent, bool componentAlive)
{
    // A copy, since the entry leaves the array before anything is hidden or called; calls that
    // come back in meanwhile no longer find this entry.
    const auto entry = entries[index];
    entries.remove (index);

    auto* shown = componentAlive ? entry.component.get() : nullptr;

    // Stop listening before hiding: hiding would otherwise come back here as
    // a visibility change, and the callback may delete the component.
    if (auto* listened = entry.component.get())
        listened->removeComponentListener (hider.get());

    if (shown != nullptr)
    {
        shown->setVisible (false);
        owner.removeChildComponent (shown);
    }

    if (isCovered (entry.mode))
        placeCover();

    if (shown != nullptr && entry.callback != nullptr)
        entry.callback->frontComponentHidden (shown, clickedComponent);
}

// A null argument would match an entry whose component is gone, so remove() turns null away before
// asking.
int FrontWindow::indexOf (const juce::Component* component) const
{
    for (int i = 0; i < entries.size(); ++i)
        if (entries.getReference (i).component.get() == component)
            return i;

    return -1;
}

bool FrontWindow::containsComponent (juce::Component* component, int mode) const
{
    for (const auto& entry : entries)
        if (entry.component.get() == component && entry.mode == mode)
            return true;

    return false;
}

juce::Component* FrontWindow::getEntryComponent (int index) const
{
    return juce::isPositiveAndBelow (index, entries.size()) ? entries.getReference (index).component.get() : nullptr;
}

juce::Component& FrontWindow::getCover() noexcept
{
    return *cover;
}

bool FrontWindow::remove (juce::Component* component)
{
    if (component == nullptr || indexOf (component) < 0)
        return false;

    // Closing the transients may already take this component off, directly or through a callback,
    // so the index is looked up afresh. The answer is still true, as it was in the stack when
    // asked.
    hideTransient (nullptr);
    const auto index = indexOf (component);

    if (index >= 0)
        removeEntry (index, nullptr, true);

    return true;
}

void FrontWindow::hideTransient (juce::Component* clickedComponent)
{
    // Reads the last entry anew each turn, as a callback may change the stack, and stops at the
    // first entry of another mode.
    while (! entries.isEmpty() && entries.getLast().mode == transientMode)
        removeEntry (entries.size() - 1, clickedComponent, true);

    disarmOutsideClicks();
}

void FrontWindow::hideAll()
{
    while (! entries.isEmpty())
        removeEntry (entries.size() - 1, nullptr, true);

    disarmOutsideClicks();
}

// A click on or inside one of the transients on top keeps them all; any other closes them, and
// their callbacks learn what was clicked.
void FrontWindow::handleMouseDown (juce::Component* clicked)
{
    for (int i = entries.size(); --i >= 0;)
    {
        const auto& entry = entries.getReference (i);

        if (entry.mode != transientMode)
            break;

        auto* shown = entry.component.get();

        if (shown != nullptr && (shown == clicked || shown->isParentOf (clicked)))
            return;
    }

    hideTransient (clicked);
}

bool FrontWindow::isListeningForOutsideClicks() const
{
    return armed;
}

// Cancelling matters when a transient closes before the hider's update has run: the update would
// otherwise arm the listener with nothing open.
void FrontWindow::disarmOutsideClicks()
{
    owner.removeMouseListener (hider.get());
    hider->cancelPendingUpdate();
    armed = false;
}

void FrontWindow::componentDeleted (juce::Component& component)
{
    if (&component == &owner)
    {
        hideAll();
        return;
    }

    // A component being deleted still answers its weak references; it is
    // taken off as gone, with neither hiding nor callback.
    auto wasCovering = false;

    // The same component can hold several entries in different modes, so the loop goes on until
    // none is left; the mode is read before the entry is removed.
    for (int index; (index = indexOf (&component)) >= 0;)
    {
        wasCovering = wasCovering || entries.getReference (index).mode != transientMode;
        removeEntry (index, nullptr, false);
    }

    if (wasCovering)
        hideTransient (nullptr);
}
