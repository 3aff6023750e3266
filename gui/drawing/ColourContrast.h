#pragma once

#include <juce_graphics/juce_graphics.h>

/** How well a text colour reads on a background, measured as WCAG 2 defines
    contrast: the relative luminances L1 >= L2 of the two opaque colours give
    (L1 + 0.05) / (L2 + 0.05), from 1 (the same) to 21 (black on white).
    Translucent colours are first laid over what lies beneath them. */
namespace ColourContrast
{
/** The ratio every text of the program reaches against its background. */
constexpr double minimumTextRatio = 4.5;

/** The WCAG 2 relative luminance of the colour's red, green and blue (0 to 1);
    alpha is ignored. */
double relativeLuminance (juce::Colour colour) noexcept;

/** The colour laid over an opaque background, as an opaque colour. */
juce::Colour over (juce::Colour top, juce::Colour background) noexcept;

/** The contrast of a text colour drawn on a background; a translucent text is
    laid over the background, a translucent background over black. */
double ratio (juce::Colour text, juce::Colour background) noexcept;

/** The preferred colour when it reads on the background at the minimum
    ratio, else black or white, whichever reads better there. */
juce::Colour readableOn (juce::Colour background, juce::Colour preferred) noexcept;
} // namespace ColourContrast
