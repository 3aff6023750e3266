/*
 * Supplies the program's fonts from two typefaces compiled into it, regular and bold, and decides
 * which requested font names they replace. Typefaces and fonts are created on first use and then
 * shared, and each font fetches its typeface itself, so callers need no set-up order.
 */
#include "gui/fonts/EmbeddedFonts.h"

#include <VelmoraGuiResources.h>

namespace EmbeddedFonts
{
juce::Typeface::Ptr getDefaultTypeface()
{
    static const juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor (
        VelmoraGuiResources::DejaVuSans_ttf, (size_t) VelmoraGuiResources::DejaVuSans_ttfSize);
    return typeface;
}

juce::Typeface::Ptr getDefaultBoldTypeface()
{
    static const juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor (
        VelmoraGuiResources::DejaVuSansBold_ttf, (size_t) VelmoraGuiResources::DejaVuSansBold_ttfSize);
    return typeface;
}

const juce::Font& defaultFont()
{
    // The shared font is const; withHeight and its like return changed copies.
    static const juce::Font font = juce::Font (getDefaultTypeface()).withHeight (defaultHeight);
    return font;
}

const juce::Font& defaultBoldFont()
{
    static const juce::Font font = juce::Font (getDefaultBoldTypeface()).withHeight (defaultHeight);
    return font;
}

const juce::Font& labelFont()
{
    static const juce::Font font = defaultFont();
    return font;
}

const juce::Font& buttonFont()
{
    static const juce::Font font = defaultFont();
    return font;
}

bool isMappedToDefault (const juce::String& typefaceName)
{
    // Only Tahoma is matched regardless of case; the other names must match exactly.
    return typefaceName.isEmpty() || typefaceName.equalsIgnoreCase ("Tahoma")
           || typefaceName == juce::Font::getDefaultSansSerifFontName()
           || typefaceName == juce::Font::getDefaultSerifFontName()
           || typefaceName == juce::Font::getDefaultMonospacedFontName() || typefaceName == "<System>";
}

juce::Typeface::Ptr findTypefaceFor (const juce::Font& font)
{
    // Null means that the name is not replaced, and leaves the choice to the caller.
    if (! isMappedToDefault (font.getTypefaceName()))
        return nullptr;

    // Only bold is considered, so an italic request gets an upright face.
    return font.isBold() ? getDefaultBoldTypeface() : getDefaultTypeface();
}

juce::Font standardFontForSize (float nominalSize)
{
    // A nominal size of 20 gives height 16.
    return defaultFont().withHeight (0.8f * nominalSize);
}
} // namespace EmbeddedFonts
