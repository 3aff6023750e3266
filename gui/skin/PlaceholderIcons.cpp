/*
 * Maps placeholder identifiers to embedded drawings by searching a small fixed table.
 */
#include "gui/skin/PlaceholderIcons.h"

#include "gui/drawing/EmbeddedDrawings.h"

std::unique_ptr<juce::Drawable> getPlaceholderIcon (juce::uint32 identifier)
{
    using EmbeddedDrawings::Drawing;

    static const std::pair<juce::uint32, Drawing> table[] = {
        { PlaceholderIcons::knob, Drawing::knobPlaceholder },
        { PlaceholderIcons::button, Drawing::buttonPlaceholder },
        { PlaceholderIcons::slider, Drawing::sliderPlaceholder },
        { PlaceholderIcons::imageSwitch, Drawing::switchPlaceholder },
        { PlaceholderIcons::animation, Drawing::animationPlaceholder },
        { PlaceholderIcons::mixer, Drawing::mixerPlaceholder },
        { PlaceholderIcons::enumeration, Drawing::enumPlaceholder },
        { PlaceholderIcons::include, Drawing::includePlaceholder },
    };

    // Returns at the first match, so identifiers must be unique in the table. Each call creates a
    // drawing that the caller owns, which lets several widgets show the same placeholder at once.
    for (const auto& [id, drawing] : table)
        if (id == identifier)
            return EmbeddedDrawings::create (drawing);

    return nullptr;
}
