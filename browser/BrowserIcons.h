#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The browser's black SVG icons, each parsed once per process, on its first
    use: the editor builds twelve browsers with every plug-in instance, and
    parsing SVG in every control's constructor would cost each of them again.
    Controls take recoloured copies (juce::Drawable::replaceColour on a copy),
    never the shared drawing itself.

    Message thread only (the drawings are components). The drawings live
    until the process ends. */
namespace BrowserIcons
{
enum class Icon
{
    caretDown, // 320 x 512
    caretRight, // 256 x 512
    switchOn, // 576 x 512, knob on the right
    switchOff, // 576 x 512, knob on the left
    cross, // 320 x 512
    pin, // 384 x 512
    asterisk, // 448 x 512
    banned, // 512 x 512, a circle with a diagonal bar
    factory, // 512 x 512
    person, // 448 x 512
    wasteBin, // 448 x 512
    pencil, // 512 x 512
    checkMark, // 512 x 512
    heart, // 512 x 512
    verticalEllipsis // 128 x 512, three dots one above the other
};

/** The shared drawing; parsed on the first call for that icon. */
const juce::Drawable& get (Icon icon);

/** A copy in the colour (black replaced). */
std::unique_ptr<juce::Drawable> createCopy (Icon icon, juce::Colour colour = juce::Colours::black);

/** How many SVG documents this process has parsed here so far. */
int getNumberOfParses() noexcept;
} // namespace BrowserIcons
