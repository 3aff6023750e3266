#pragma once

#include "editor/SkinElementTable.h"
#include "gui/widgets/EnumDisplay.h"
#include "gui/widgets/ImgAnim.h"
#include "gui/widgets/ImgButton.h"
#include "gui/widgets/ImgKnob.h"
#include "gui/widgets/ImgSwitch.h"
#include "gui/widgets/NumericDisplay.h"
#include "gui/widgets/Panel.h"
#include "gui/widgets/PresetNameDisplay.h"

#include <array>
#include <tuple>

class Skin;

namespace SkinElements
{
constexpr bool sameName (const char* a, const char* b)
{
    while (*a != 0 && *a == *b)
    {
        ++a;
        ++b;
    }

    return *a == *b;
}

/** The element's position in the table; -1 for a name it does not hold. */
constexpr int indexOf (const char* name)
{
    for (size_t i = 0; i < all.size(); ++i)
        if (sameName (all[i].name, name))
            return (int) i;

    return -1;
}

/** The widget classes of the element kinds, in the order of Kind. */
using WidgetClasses =
    std::tuple<Panel, ImgButton, ImgAnim, ImgSwitch, ImgKnob, PresetNameDisplay, NumericDisplay, EnumDisplay>;
static_assert (std::tuple_size_v<WidgetClasses> == (size_t) Kind::enumDisplay + 1);

/** The widget class of an element kind. */
template<Kind kind>
using WidgetOf = std::tuple_element_t<(size_t) kind, WidgetClasses>;

/** The editor's references into one skin's tree, one per element of the
    table, in its order: the binding looks every element up by its exact
    name and keeps it only when it is of the element's class, so a reference
    is either null or of its class. An element is named where it is used
    (get<indexOf ("Cover")>), which the compiler checks against the table;
    the families are reached by their first element and a position.

    The references only point into the tree: the owner clears them before
    the tree is deleted. Message thread. */
class BoundSkinElements
{
public:
    static constexpr int count = (int) all.size();

    /** Every element of the skin, of its class, or null. */
    void bind (const Skin& skin);
    void clear() noexcept { elements.fill (nullptr); }

    /** The first required element (in table order) that the skin lacks or
        holds with another class, as "<name>" (<class>); empty when the skin
        holds them all. */
    static juce::String findMissingRequired (const Skin& skin);

    template<int index>
    auto* get() const noexcept
    {
        static_assert (index >= 0 && index < count, "not an element the editor binds");
        using Widget = WidgetOf<all[(size_t) index].kind>;
        return static_cast<Widget*> (elements[(size_t) index]);
    }

    /** The element at a position of a family whose first element is
        `first`; the kind must be the family's. */
    template<Kind kind>
    WidgetOf<kind>* at (int first, int position) const noexcept
    {
        const auto index = first + position;
        jassert (index >= 0 && index < count && all[(size_t) index].kind == kind);
        return static_cast<WidgetOf<kind>*> (elements[(size_t) index]);
    }

    juce::Component* component (int index) const noexcept { return elements[(size_t) index]; }

private:
    std::array<juce::Component*, all.size()> elements {};
};
} // namespace SkinElements
