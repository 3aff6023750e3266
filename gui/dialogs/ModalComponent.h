#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A component shown above a full-size covering window inside the nearest
    ancestor that offers a desktop area (ModalComponent::Desktop, the
    editor). The covering window absorbs clicks outside the component and,
    when dimsBackground says so, dims what lies behind. Message thread. */
class ModalComponent : public juce::Component
{
public:
    enum Placement
    {
        centred = 0,
        atPosition = 1
    };

    class Desktop
    {
    public:
        virtual ~Desktop() = default;
        virtual juce::Rectangle<int> getDesktopSize() = 0;
    };

    ModalComponent();
    ~ModalComponent() override;

    virtual bool dimsBackground() { return false; }
    virtual void updatePosition();

    /** Inserts the covering window into the nearest Desktop on first use,
        shows it in front and places the component; without a Desktop only
        the component is made visible. The position is in relativeTo's
        coordinates when it is given. */
    void showModal (int placement, juce::Point<int> position, juce::Component* relativeTo);
    void showAt (juce::Point<int> at, juce::Component* relativeTo) { showModal (atPosition, at, relativeTo); }
    void hideModal();

    void resized() override;
    void parentHierarchyChanged() override;

    juce::Component& getCoveringWindow() noexcept;
    /** The covering window's local bounds: the whole desktop while shown. */
    juce::Rectangle<int> getAvailableArea() const;
    int getPlacement() const noexcept { return placement; }
    juce::Point<int> getModalPosition() const noexcept { return position; }

private:
    class CoveringWindow;

    bool sitsInCoveringWindow() const;

    int placement = centred;
    juce::Point<int> position;
    std::unique_ptr<CoveringWindow> coveringWindow;
};
