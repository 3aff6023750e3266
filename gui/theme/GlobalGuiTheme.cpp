#include "gui/theme/GlobalGuiTheme.h"

#include "gui/drawing/EmbeddedDrawings.h"

namespace
{
// Light and dark values; 0 marks the four slots that copy another slot.
// Every text colour reads at 4.5:1 or more on the backgrounds it is drawn
// on (ColourContrast): the secondary text (1), the warning (2) and the
// placeholder (14) of the light palette are darker for it. The dark palette
// sits on the editor's own dark surfaces: the window (9) is its panel grey,
// fields and the results list (12, 23) its darker ground, and the text (0)
// its text colour.
constexpr juce::uint32 lightPalette[GlobalGuiTheme::numColourSlots] = {
    0xff000000, 0xff505050, 0xffa80000, 0xff838383, 0xfff25e0d, 0xff871d1d, 0xff72833f, 0xffe5e5e5,
    0xff514747, 0xffc9c9c9, 0xff000000, 0xffffffff, 0xffffffff, 0xff747474, 0xff707070, 0xff6e6e6e,
    0,          0xff727272, 0,          0xffffffff, 0xffb4b4b4, 0xffe2e2e2, 0xff252525, 0xffe5e5e5,
    0,          0xffffffff, 0xffffffff, 0xfff2af0d, 0xffd3d3d3, 0
};

constexpr juce::uint32 darkPaletteValues[GlobalGuiTheme::numColourSlots] = {
    0xffe0e0e0, 0xff9a9a9a, 0xffff6666, 0xffb7b7b7, 0xfff25e0d, 0xffff8080, 0xffa7b96e, 0xff3a3a3a,
    0xff998c8c, 0xff2a2d32, 0xff000000, 0xffffffff, 0xff1e1e1e, 0xff8a8a8a, 0xff8a8a8a, 0xff979797,
    0,          0xff4d4d4d, 0,          0xffdedede, 0xff6f6f6f, 0xff838383, 0xffe9e9e9, 0xff1e1e1e,
    0,          0xffffffff, 0xff3a3a3a, 0xffb6730a, 0xff5e5e5e, 0
};

// The colour a copying colour follows; the colour itself for the others.
constexpr ThemeColour sourceOf (ThemeColour colour) noexcept
{
    switch (colour)
    {
        case ThemeColour::spareLine: return ThemeColour::line;
        case ThemeColour::tagOn: return ThemeColour::accent;
        case ThemeColour::resultText: return ThemeColour::text;
        case ThemeColour::secondaryIcon: return ThemeColour::secondaryText;
        default: return colour;
    }
}

constexpr std::size_t slotOf (ThemeColour colour) noexcept
{
    return (std::size_t) colour;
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

juce::Colour GlobalGuiTheme::getPaletteColour (ThemeColour colour, bool darkPalette) noexcept
{
    const auto& table = darkPalette ? darkPaletteValues : lightPalette;
    return juce::Colour (table[slotOf (sourceOf (colour))]);
}

juce::Colour GlobalGuiTheme::getColour (ThemeColour colour) const noexcept
{
    return colours[slotOf (colour)];
}

void GlobalGuiTheme::applyPalette (bool darkPalette)
{
    dark = darkPalette;

    for (int slot = 0; slot < numColourSlots; ++slot)
        colours[(size_t) slot] = getPaletteColour (static_cast<ThemeColour> (slot), darkPalette);

    if (pinnedIcon != nullptr)
        pinnedIcon->replaceColour (pinnedIconColour, getColour (ThemeColour::text));

    pinnedIconColour = getColour (ThemeColour::text);

    for (auto* icon : { unpinnedIcon.get(), notFavouriteIcon.get() })
        if (icon != nullptr)
            icon->replaceColour (iconColour, getColour (ThemeColour::secondaryIcon));

    iconColour = getColour (ThemeColour::secondaryIcon);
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
