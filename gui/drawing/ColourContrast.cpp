/*
 * Computes how readable a text colour is on a background and picks a fallback when it is not. The
 * ratio first flattens translucent colours to opaque ones, then compares the luminances of their
 * linearised channels, and the fallback choice rests on that ratio.
 */
#include "gui/drawing/ColourContrast.h"

#include <cmath>

namespace ColourContrast
{
namespace
{
double linear (juce::uint8 channel) noexcept
{
    const auto value = channel / 255.0;
    return value <= 0.04045 ? value / 12.92 : std::pow ((value + 0.055) / 1.055, 2.4);
}
} // namespace

double relativeLuminance (juce::Colour colour) noexcept
{
    return 0.2126 * linear (colour.getRed()) + 0.7152 * linear (colour.getGreen()) + 0.0722 * linear (colour.getBlue());
}

juce::Colour over (juce::Colour top, juce::Colour background) noexcept
{
    const auto opaqueBackground = background.withAlpha ((juce::uint8) 255);

    if (top.isOpaque())
        return top;

    if (top.isTransparent())
        return opaqueBackground;

    return opaqueBackground.overlaidWith (top).withAlpha ((juce::uint8) 255);
}

double ratio (juce::Colour text, juce::Colour background) noexcept
{
    // The background is flattened first because the text is then laid over the result, and
    // luminance ignores alpha.
    const auto opaqueBackground = over (background, juce::Colours::black);
    const auto first = relativeLuminance (over (text, opaqueBackground));
    const auto second = relativeLuminance (opaqueBackground);
    return (juce::jmax (first, second) + 0.05) / (juce::jmin (first, second) + 0.05);
}

juce::Colour readableOn (juce::Colour background, juce::Colour preferred) noexcept
{
    if (ratio (preferred, background) >= minimumTextRatio)
        return preferred;

    const auto black = juce::Colours::black, white = juce::Colours::white;
    // A tie goes to black.
    return ratio (black, background) >= ratio (white, background) ? black : white;
}
} // namespace ColourContrast
