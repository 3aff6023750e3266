#pragma once

#include <juce_graphics/juce_graphics.h>

/** The program's fonts: DejaVu Sans Book and Bold, compiled into the
    toolkit, so that text measures the same on every machine whatever fonts
    it has installed.

    The typefaces are made on first use, not when the plug-in's library is
    loaded: a host scanning or loading the plug-in never pays for parsing two
    font files, and nothing is built before JUCE's font machinery exists.
    Once made they live for the rest of the process. Making them is
    thread-safe (function-local statics).

    The fonts below are the program's base fonts: users derive their own with
    juce::Font::withHeight and never change these. */
namespace EmbeddedFonts
{
/** The height every base font has. */
constexpr float defaultHeight = 14.0f;

juce::Typeface::Ptr getDefaultTypeface();
juce::Typeface::Ptr getDefaultBoldTypeface();

/** DejaVu Sans Book at the default height. */
const juce::Font& defaultFont();
/** DejaVu Sans Bold at the default height. */
const juce::Font& defaultBoldFont();
/** The base of label and dialog text fonts (a copy of defaultFont). */
const juce::Font& labelFont();
/** The base of text-button fonts (a copy of defaultFont). */
const juce::Font& buttonFont();

/** True for the names that stand for the program's sans-serif: "Tahoma",
    the empty name and JUCE's default sans-serif and system names. A skin
    written for another system names Tahoma; here it means DejaVu Sans. */
bool isMappedToDefault (const juce::String& typefaceName);

/** The embedded typeface for a font whose name isMappedToDefault (bold
    style picks the bold face); null for any other name. */
juce::Typeface::Ptr findTypefaceFor (const juce::Font& font);

/** The program's standard font for a nominal size s: defaultFont at 0.8 x s. */
juce::Font standardFontForSize (float nominalSize);
} // namespace EmbeddedFonts
