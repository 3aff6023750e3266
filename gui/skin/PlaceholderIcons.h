#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** Placeholder drawings that skin widgets show when their element names no
    usable image, addressed by fixed 32-bit identifiers. */
namespace PlaceholderIcons
{
constexpr juce::uint32 knob = 0x0F43BBAC;
constexpr juce::uint32 button = 0x661B9A82;
constexpr juce::uint32 slider = 0x03407238;
constexpr juce::uint32 imageSwitch = 0x7684D3E6;
constexpr juce::uint32 animation = 0x517D70BD;
constexpr juce::uint32 mixer = 0xE79A47E0;
constexpr juce::uint32 enumeration = 0x95112947;
constexpr juce::uint32 include = 0xD95799B8;
} // namespace PlaceholderIcons

/** A new drawing for the identifier; null for one not in the table. */
std::unique_ptr<juce::Drawable> getPlaceholderIcon (juce::uint32 identifier);
