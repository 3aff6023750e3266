/*
 * Finds each table element in a skin by name and accepts it only when it casts to its kind's
 * widget class, both to fill the editor's references and to report the first required element that
 * fails.
 */
#include "editor/BoundSkinElements.h"
#include "gui/skin/Skin.h"

#include <utility>

namespace SkinElements
{
namespace
{
template<size_t... kinds>
bool isOfKind (const juce::Component* component, Kind kind, std::index_sequence<kinds...>)
{
    // The kind is known only at run time, so the fold compares it with each class's number; a null
    // component fails the cast.
    return ((kind == (Kind) kinds && dynamic_cast<const WidgetOf<(Kind) kinds>*> (component) != nullptr) || ...);
}

/** The skin's component of that name when it is of the kind's class. */
juce::Component* findOfKind (const Skin& skin, const Element& element)
{
    auto* component = skin.findComponent (element.name);
    constexpr auto allKinds = std::make_index_sequence<std::tuple_size_v<WidgetClasses>>();
    return isOfKind (component, element.kind, allKinds) ? component : nullptr;
}
} // namespace

void BoundSkinElements::bind (const Skin& skin)
{
    // Writes nulls too, so nothing from an earlier skin remains.
    for (size_t i = 0; i < all.size(); ++i)
        elements[i] = findOfKind (skin, all[i]);
}

juce::String BoundSkinElements::findMissingRequired (const Skin& skin)
{
    for (const auto& element : all)
        if (! element.optional && findOfKind (skin, element) == nullptr)
            return juce::String ("\"") + element.name + "\" (" + typeName (element.kind) + ")";

    return {};
}
} // namespace SkinElements
