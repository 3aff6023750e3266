/*
 * Shows a component above the rest of a desktop by placing it inside a covering window that it
 * owns itself. The first showModal builds the chain desktop, covering window, component; hideModal
 * only hides it and sends it to the back, so later calls reuse it. Size changes travel down the
 * chain: the covering window follows its parent and then has the component placed again through
 * updatePosition.
 */
#include "gui/dialogs/ModalComponent.h"

class ModalComponent::CoveringWindow : public juce::Component
{
public:
    explicit CoveringWindow (ModalComponent& component) : modal (component) {}

    void parentHierarchyChanged() override { fillParent(); }
    void parentSizeChanged() override { fillParent(); }
    void resized() override { modal.updatePosition(); }

    void paint (juce::Graphics& g) override
    {
        if (modal.dimsBackground())
            g.fillAll (juce::Colours::white.withAlpha (0.25f));
    }

private:
    void fillParent()
    {
        if (auto* parent = getParentComponent())
            setBounds (parent->getLocalBounds());
    }

    ModalComponent& modal;
};

ModalComponent::ModalComponent() : coveringWindow (std::make_unique<CoveringWindow> (*this))
{
}

// Both links are undone while the covering window still exists, because parentHierarchyChanged
// reads it whenever this component changes its parent.
ModalComponent::~ModalComponent()
{
    if (auto* parent = coveringWindow->getParentComponent())
        parent->removeChildComponent (coveringWindow.get());

    coveringWindow->removeChildComponent (this);
}

juce::Component& ModalComponent::getCoveringWindow() noexcept
{
    return *coveringWindow;
}

juce::Rectangle<int> ModalComponent::getAvailableArea() const
{
    return coveringWindow->getLocalBounds();
}

bool ModalComponent::sitsInCoveringWindow() const
{
    return getParentComponent() == coveringWindow.get() && coveringWindow->getParentComponent() != nullptr;
}

void ModalComponent::showModal (int newPlacement, juce::Point<int> newPosition, juce::Component* relativeTo)
{
    if (! sitsInCoveringWindow())
    {
        Desktop* desktop = nullptr;
        juce::Component* desktopComponent = nullptr;

        // The search begins at this component and climbs, so it must already be somewhere below a
        // Desktop at the first call.
        for (auto* c = static_cast<juce::Component*> (this); c != nullptr && desktop == nullptr;
             c = c->getParentComponent())
            if ((desktop = dynamic_cast<Desktop*> (c)) != nullptr)
                desktopComponent = c;

        if (desktopComponent != nullptr)
        {
            // Into the covering window first: leaving the old parent would
            // otherwise take an inserted covering window out again.
            coveringWindow->addChildComponent (this);
            desktopComponent->addChildComponent (coveringWindow.get());
            coveringWindow->setVisible (false);
            coveringWindow->toBack();
        }
    }

    // A call while the covering window is showing keeps the earlier placement and position.
    if (sitsInCoveringWindow() && ! coveringWindow->isVisible())
    {
        placement = newPlacement;
        // The position is where the top-left corner goes, so it is taken in the
        // covering window's coordinates, which setTopLeftPosition uses.
        position = relativeTo != nullptr ? coveringWindow->getLocalPoint (relativeTo, newPosition) : newPosition;
        coveringWindow->setVisible (true);
        coveringWindow->toFront (true);
        // Needed here because showing the covering window does not resize it, so its resized would
        // not place the component.
        updatePosition();
    }

    setVisible (true);
}

void ModalComponent::hideModal()
{
    setVisible (false);

    if (sitsInCoveringWindow() && coveringWindow->isVisible())
    {
        coveringWindow->setVisible (false);
        coveringWindow->toBack();
    }
}

void ModalComponent::updatePosition()
{
    if (placement == atPosition)
    {
        setTopLeftPosition (position);
        return;
    }

    // In a desktop area of 800 by 600 at the origin the centre is (400, 300), so a component of
    // 200 by 100 gets its top-left corner at (300, 250).
    if (getParentComponent() == coveringWindow.get())
        if (auto* desktop = dynamic_cast<Desktop*> (coveringWindow->getParentComponent()))
            setCentrePosition (desktop->getDesktopSize().getCentre());
}

void ModalComponent::resized()
{
    updatePosition();
}

// Once the component is moved to another parent, its covering window leaves the desktop too; the
// next showModal then searches for a Desktop anew.
void ModalComponent::parentHierarchyChanged()
{
    if (getParentComponent() != coveringWindow.get())
        if (auto* parent = coveringWindow->getParentComponent())
            parent->removeChildComponent (coveringWindow.get());
}
