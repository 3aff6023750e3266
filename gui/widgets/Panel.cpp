/*
 * Builds a skin panel from its element: position, background and size first, then one widget per
 * entry of "controls", created by the skin and passed to addControl. Listener registration walks
 * the child components present at the time of the call, so controls added later are not joined.
 * Painting puts the image down first and lets the frame draw over it.
 */
#include "gui/widgets/Panel.h"

#include "gui/skin/Skin.h"
#include "gui/widgets/ContainedComponent.h"

Panel::Panel (const juce::ValueTree& element, Skin& skin) : FrameComponent (element)
{
    if (! element.isValid())
        return;

    setTopLeftPosition ((int) element["x"], (int) element["y"]);

    if (! setBackground (skin.getImage (element["background"].toString())))
        setSize ((int) element["w"], (int) element["h"]);

    // One side without a positive size resets both: "w" 300 with "h" 0 gives 200 x 200, not 300 x
    // 200.
    if (getWidth() <= 0 || getHeight() <= 0)
        setSize (defaultSide, defaultSide);

    for (const auto& child : element.getChildWithName ("controls"))
        if (auto control = skin.createComponent (child))
            addControl (control.release());
}

Panel::~Panel()
{
    // Containers of the controls sit in the panel too; the controls own them.
    controls.clear();
}

bool Panel::setBackground (const juce::Image& image)
{
    // On a new panel a null image equals the null member, so this block is skipped and the fill
    // keeps the state the frame gave it.
    if (image != background)
    {
        background = image;

        if (background.isValid())
        {
            setSize (background.getWidth(), background.getHeight());
            setFillBackground (false);
        }
        else
        {
            setFillBackground (true);
        }
    }

    return background.isValid();
}

void Panel::addControl (juce::Component* component)
{
    if (component == nullptr)
        return;

    // The array deletes what it holds, so the same pointer stored twice would be deleted twice.
    if (! controls.contains (component))
        controls.add (component);

    addAndMakeVisible (component);
}

void Panel::addListenersRecursively (GUIController::Listener* listener)
{
    addControllerListeners (listener);

    if (auto* parameterListener = dynamic_cast<ParameterController::Listener*> (listener))
        addParameterControllerListeners (parameterListener);
}

void Panel::addControllerListeners (GUIController::Listener* listener)
{
    for (auto* child : getChildren())
    {
        if (auto* panel = dynamic_cast<Panel*> (child))
            panel->addControllerListeners (listener);
        else if (auto* controller = dynamic_cast<GUIController*> (child))
            controller->addListener (listener);
    }
}

void Panel::addParameterControllerListeners (ParameterController::Listener* listener)
{
    for (auto* child : getChildren())
    {
        if (auto* panel = dynamic_cast<Panel*> (child))
        {
            panel->addParameterControllerListeners (listener);
            continue;
        }

        auto* bound = dynamic_cast<ParameterController*> (child);

        // A container that is not a controller itself is asked for its content, which is joined in
        // its place.
        if (bound == nullptr)
            if (auto* container = dynamic_cast<ContainedComponent::Container*> (child))
                bound = dynamic_cast<ParameterController*> (&container->getContentComponent());

        if (bound != nullptr)
            bound->addControllerListener (listener);
    }
}

void Panel::paint (juce::Graphics& g)
{
    if (background.isValid())
        g.drawImage (background, 0, 0, getWidth(), getHeight(), 0, 0, getWidth(), getHeight());

    FrameComponent::paint (g);
}
