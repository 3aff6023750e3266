#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The mixin of skin widgets that may be wrapped in a decoration (a
    caption, a scale, a frame) described by a "Container" child of the
    widget's element. The widget owns its container; the container puts
    itself into the widget's place in the component tree when the widget
    gets a parent, and the widget becomes its child.

    Message thread only (or the skin-loading thread under the message-thread
    lock). */
class ContainedComponent
{
public:
    /** The base of every decoration container. Code that positions or sizes
        the widget keeps treating it as a direct child of its panel: a resize
        relayouts the container at once; a move is recorded and the
        container follows one message-loop turn later, so that the widget's
        area lands where the widget was put. */
    class Container : public juce::Component, public juce::ComponentListener, public juce::AsyncUpdater
    {
    public:
        ~Container() override;

        /** The margin the decoration needs around the widget. */
        virtual juce::BorderSize<int> getContentOffset();
        /** Recomputes the decoration and its border from the widget's size. */
        virtual void updateLayout() {}
        virtual void paintDecoration (juce::Graphics&) {}
        virtual void updateDecorationVisibility() {}

        void componentParentHierarchyChanged (juce::Component& component) override;
        void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
        void componentVisibilityChanged (juce::Component& component) override;
        void handleAsyncUpdate() override;
        void paint (juce::Graphics& g) override;

        /** Records the widget's wanted position and moves the container so
            that the widget's area lands there. */
        void setPositionFromContent (juce::Point<int> position);

        juce::Component& getContentComponent() noexcept { return contentComponent; }
        juce::Point<int> getPendingPosition() const noexcept { return pendingPosition; }
        bool isDecorationVisible() const noexcept { return decorationVisible; }

    protected:
        explicit Container (juce::Component& widget);

    private:
        juce::Component& contentComponent;
        juce::Point<int> pendingPosition;
        bool placed = false;
        bool decorationVisible = true;
        bool restoringContentPosition = false;

        JUCE_DECLARE_NON_COPYABLE (Container)
    };

    ContainedComponent() = default;
    virtual ~ContainedComponent();

    /** Creates the container that the element's "Container" child describes
        ("Label" or "Frame"), replacing an earlier one; no child, no "type"
        or another type keeps what there was. Widgets call it last in their
        skin constructor, before they get a parent. */
    void readContainer (const juce::ValueTree& element, juce::Component& widget);

    Container* getContainer() const noexcept { return container.get(); }

private:
    std::unique_ptr<Container> container;
};

/** The mixin of skin widgets that show a placeholder drawing when their
    element names no usable image. */
class WidgetIcon
{
public:
    /** A new placeholder drawing for the identifier (PlaceholderIcons);
        null for one not in the table. */
    static std::unique_ptr<juce::Drawable> createIcon (juce::uint32 identifier);

    /** Does nothing for a null widget. Otherwise the drawing replaces the one
        held before, the widget takes the default width and height where its
        own are below 1, and the drawing is fitted into the widget anchored
        top-left and added as a visible child. */
    void setIcon (juce::Component* widget, std::unique_ptr<juce::Drawable> drawable, int defaultWidth,
                  int defaultHeight);

    juce::Drawable* getIcon() const noexcept { return icon.get(); }

private:
    std::unique_ptr<juce::Drawable> icon;
};
