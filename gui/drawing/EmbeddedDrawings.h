#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The SVG documents compiled into the toolkit: the icon set, the theme's pin
    and favourite icons, the file browser's images, the check mark, the
    sub-menu chevron and the placeholders of widgets without an image. Every
    drawing is opaque black, so that the program recolours it by replacing
    black (juce::Drawable::replaceColour). */
namespace EmbeddedDrawings
{
/** Number of icons in the set, addressed 0 to numIcons - 1. */
constexpr int numIcons = 29;

enum class Drawing
{
    thumbtack,
    heart,
    folder,
    document,
    checkMark,
    chevron,
    knobPlaceholder,
    buttonPlaceholder,
    sliderPlaceholder,
    switchPlaceholder,
    animationPlaceholder,
    mixerPlaceholder,
    enumPlaceholder,
    includePlaceholder,
    previousChevron,
    nextChevron,
    dial,
    midiConnector,
    caretDown,
    caretUp,
    aboutLogo
};

/** Parses the text as XML and, when the document element is "svg", returns
    the drawing of the whole document; null otherwise or when the text does
    not parse. The text is read through SafeXml. */
std::unique_ptr<juce::Drawable> createDrawableFromSvg (const char* utf8Text, int numBytes);

/** The icon of that index (0 a cross in a 320 x 512 box, the others in
    32 x 32 boxes; 17 and 18 are one drawing); null outside 0..28. */
std::unique_ptr<juce::Drawable> createIconDrawable (int iconIndex);

/** The SVG text of an icon; empty outside 0..28. */
juce::String getIconSvgText (int iconIndex);

std::unique_ptr<juce::Drawable> create (Drawing drawing);

/** The SVG text of a drawing. */
juce::String getSvgText (Drawing drawing);

/** The single path of a drawing's document (its "d" attribute), parsed in
    the document's own coordinates; an empty path when there is none. Used
    for the check mark and the chevron, which callers scale into their boxes. */
juce::Path getPath (Drawing drawing);
} // namespace EmbeddedDrawings
