#include "editor/BoundSkinElements.h"
#include "gui/skin/Skin.h"

namespace SkinElements
{
namespace
{
/** The skin's component of that name when it is of the kind's class. */
juce::Component* findOfKind (const Skin& skin, const Element& element)
{
    auto* component = skin.findComponent (element.name);

    const auto isOfKind = [component] (auto* widget) { return widget != nullptr ? component : nullptr; };

    switch (element.kind)
    {
        case Kind::panel: return isOfKind (dynamic_cast<Panel*> (component));
        case Kind::imgButton: return isOfKind (dynamic_cast<ImgButton*> (component));
        case Kind::imgAnim: return isOfKind (dynamic_cast<ImgAnim*> (component));
        case Kind::imgSwitch: return isOfKind (dynamic_cast<ImgSwitch*> (component));
        case Kind::imgKnob: return isOfKind (dynamic_cast<ImgKnob*> (component));
        case Kind::presetNameDisplay: return isOfKind (dynamic_cast<PresetNameDisplay*> (component));
        case Kind::numericDisplay: return isOfKind (dynamic_cast<NumericDisplay*> (component));
        case Kind::enumDisplay: return isOfKind (dynamic_cast<EnumDisplay*> (component));
    }

    return nullptr;
}
} // namespace

void BoundSkinElements::bind (const Skin& skin)
{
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
