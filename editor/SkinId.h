#pragma once

#include <juce_core/juce_core.h>

/** One skin file, <Skins>/<theme>/<name>.nvkskin: the theme is a folder
    below the Skins folder, or "." for the Skins folder itself (an empty
    theme is stored as "."); the name is the skin's width in pixels, or
    one of the reserved names "_prototype_" and "_base_". Equal when both
    texts are equal, letter case included. */
struct SkinId
{
    SkinId() = default;
    SkinId (const juce::String& themeName, const juce::String& skinName)
        : theme (themeName.isEmpty() ? juce::String (".") : themeName), name (skinName)
    {
    }

    bool isEmpty() const noexcept { return name.isEmpty(); }
    bool operator== (const SkinId& other) const noexcept
    {
        return theme.compare (other.theme) == 0 && name.compare (other.name) == 0;
    }
    bool operator!= (const SkinId& other) const noexcept { return ! operator== (other); }

    juce::String theme;
    juce::String name;
};
