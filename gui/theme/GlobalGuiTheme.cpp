#include "gui/theme/GlobalGuiTheme.h"

#include "gui/drawing/EmbeddedDrawings.h"

namespace
{
// Light and dark values; 0 marks the four slots that copy another slot.
constexpr juce::uint32 lightPalette[GlobalGuiTheme::numColourSlots] = {
    0xff000000, 0xff7d7d7d, 0xffff0000, 0xff838383, 0xfff25e0d, 0xff871d1d, 0xff72833f, 0xffe5e5e5,
    0xff514747, 0xffc9c9c9, 0xff000000, 0xffffffff, 0xffffffff, 0xff747474, 0xffa4a4a4, 0xff6e6e6e,
    0,          0xff727272, 0,          0xffffffff, 0xffb4b4b4, 0xffe2e2e2, 0xff252525, 0xffe5e5e5,
    0,          0xffffffff, 0xffffffff, 0xfff2af0d, 0xffd3d3d3, 0
};

constexpr juce::uint32 darkPaletteValues[GlobalGuiTheme::numColourSlots] = {
    0xffbbbbbb, 0xff878787, 0xffff4444, 0xffb7b7b7, 0xfff25e0d, 0xfff06464, 0xffa7b96e, 0xff484848,
    0xff998c8c, 0xff5e5e5e, 0xff000000, 0xffffffff, 0xff494949, 0xff8a8a8a, 0xff777777, 0xff979797,
    0,          0xff4d4d4d, 0,          0xffdedede, 0xff6f6f6f, 0xff838383, 0xffe9e9e9, 0xff4c4c4c,
    0,          0xffffffff, 0xff6d6d6d, 0xffb6730a, 0xff5e5e5e, 0
};

// The slot a copying slot follows, or -1.
constexpr int copiedSlot (int slot) noexcept
{
    return slot == 16 ? 3 : slot == 18 ? 4 : slot == 24 ? 0 : slot == 29 ? 1 : -1;
}

const juce::Colour opaqueBlack { 0xff000000 };
const juce::Colour opaqueRed { 0xffff0000 };
} // namespace

GlobalGuiTheme::GlobalGuiTheme()
{
    pinnedIcon = EmbeddedDrawings::create (EmbeddedDrawings::Drawing::thumbtack);
    unpinnedIcon = pinnedIcon != nullptr ? pinnedIcon->createCopy() : nullptr;
    favouriteIcon = EmbeddedDrawings::create (EmbeddedDrawings::Drawing::heart);
    notFavouriteIcon = favouriteIcon != nullptr ? favouriteIcon->createCopy() : nullptr;

    if (favouriteIcon != nullptr)
        favouriteIcon->replaceColour (opaqueBlack, opaqueRed);

    applyPalette (false);
}

GlobalGuiTheme::~GlobalGuiTheme() = default;

juce::Colour GlobalGuiTheme::getPaletteColour (int slot, bool darkPalette) noexcept
{
    if (slot < 0 || slot >= numColourSlots)
        return {};

    const auto source = copiedSlot (slot);
    const auto& table = darkPalette ? darkPaletteValues : lightPalette;
    return juce::Colour (table[source >= 0 ? source : slot]);
}

juce::Colour GlobalGuiTheme::getColour (int slot) const noexcept
{
    return slot >= 0 && slot < numColourSlots ? colours[(size_t) slot] : juce::Colour();
}

void GlobalGuiTheme::applyPalette (bool darkPalette)
{
    dark = darkPalette;

    for (int slot = 0; slot < numColourSlots; ++slot)
        colours[(size_t) slot] = getPaletteColour (slot, darkPalette);

    if (pinnedIcon != nullptr)
        pinnedIcon->replaceColour (pinnedIconColour, colours[0]);

    pinnedIconColour = colours[0];

    for (auto* icon : { unpinnedIcon.get(), notFavouriteIcon.get() })
        if (icon != nullptr)
            icon->replaceColour (iconColour, colours[29]);

    iconColour = colours[29];
}

void GlobalGuiTheme::setTheme (const juce::String& newName)
{
    if (newName.equalsIgnoreCase (themeName))
        return;

    themeName = newName;

    if (newName.isEmpty() || newName == "." || newName.equalsIgnoreCase ("Light"))
        applyPalette (false);
    else if (newName.equalsIgnoreCase ("Dark"))
        applyPalette (true);
    else
        return;

    // Last registered first; the size is read again before each call, so a
    // listener may remove itself or others while it is called.
    for (int index = listeners.size(); --index >= 0;)
    {
        if (index >= listeners.size())
            continue;

        listeners.getUnchecked (index)->themeChanged();
    }
}

void GlobalGuiTheme::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void GlobalGuiTheme::removeListener (Listener* listener)
{
    listeners.removeFirstMatchingValue (listener);
}
