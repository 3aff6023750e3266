/*
 * Builds the panel of a second description through the same skin and holds it as its child, taking
 * over its size; the element itself gives just the position. Without content it shows an icon, and
 * paint adds the frame.
 */
#include "gui/skin/Include.h"

#include "framework/xml/SafeXml.h"
#include "gui/skin/GuiElementTypes.h"
#include "gui/skin/PlaceholderIcons.h"
#include "gui/skin/Skin.h"

Include::Include (const juce::ValueTree& element, Skin& skin) : juce::Component (element["name"].toString())
{
    if (element.isValid())
    {
        setTopLeftPosition ((int) element["x"], (int) element["y"]);
        // The scope has to last until createComponent returns, because nested includes are built
        // inside that call and add to the same depth. With a limit of 8, the ninth level builds
        // nothing.
        const Skin::IncludeScope scope (skin);

        if (scope.isWithinLimit())
        {
            const auto text = skin.readTextEntry (element["source"].toString() + GuiElementTypes::descriptionExtension);

            if (const auto document = SafeXml::parse (text.toRawUTF8(), text.getNumBytesAsUTF8()))
            {
                const auto panel = juce::ValueTree::fromXml (*document).getChildWithName (GuiElementTypes::panel);
                content = skin.createComponent (panel);
            }
        }
    }

    if (content != nullptr)
    {
        addAndMakeVisible (content.get());
        setSize (content->getWidth(), content->getHeight());
        return;
    }

    setIcon (this, getPlaceholderIcon (PlaceholderIcons::include), placeholderSide, placeholderSide);
}

Include::~Include()
{
    content.reset();
}

void Include::paint (juce::Graphics& g)
{
    if (content != nullptr)
        return;

    g.setColour (juce::Colours::black);
    g.drawRect (getLocalBounds(), 1);
}
