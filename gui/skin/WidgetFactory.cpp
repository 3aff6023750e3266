/*
 * Keeps creators in two maps keyed by type name and runs the matching one on request; both add
 * methods check both maps, so a type is in at most one of them.
 */
#include "gui/skin/WidgetFactory.h"

#include "gui/skin/GuiElementTypes.h"

bool WidgetFactory::addElementWidget (const juce::Identifier& type, ElementCreator creator)
{
    // An empty std::function is refused here because calling it in create would throw.
    if (hasType (type) || creator == nullptr)
        return false;

    elementCreators.emplace (type.toString(), std::move (creator));
    return true;
}

bool WidgetFactory::addNamedWidget (const juce::Identifier& type, NamedCreator creator)
{
    if (hasType (type) || creator == nullptr)
        return false;

    namedCreators.emplace (type.toString(), std::move (creator));
    return true;
}

bool WidgetFactory::hasType (const juce::Identifier& type) const
{
    const auto name = type.toString();
    return elementCreators.count (name) > 0 || namedCreators.count (name) > 0;
}

std::unique_ptr<juce::Component> WidgetFactory::create (const juce::ValueTree& element, Skin& skin,
                                                        bool& namedWidget) const
{
    // Set before the lookups so the caller gets a defined value even when no entry matches and
    // null is returned.
    namedWidget = false;
    const auto type = element.getType().toString();

    if (const auto found = elementCreators.find (type); found != elementCreators.end())
        return found->second (element, skin);

    if (const auto found = namedCreators.find (type); found != namedCreators.end())
    {
        namedWidget = true;
        return found->second (element["name"].toString());
    }

    return nullptr;
}
