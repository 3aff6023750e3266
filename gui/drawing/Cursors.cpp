#include "gui/drawing/Cursors.h"

namespace Cursors
{
namespace
{
// One row of text per row of pixels: '#' outline, 'o' fill, ' ' transparent.
// Drawn pixel by pixel, as a cursor this small reads best without smoothing.
// clang-format off
constexpr const char* draggingHandRows[draggingHandSide] = {
    "      ##        ",
    "   ###oo###     ",
    "  #oo#oo#oo#    ",
    "  #oo#oo#oo###  ",
    "  #oo#oo#oo#oo# ",
    "  #oo#oo#oo#oo# ",
    "###oo#oo#oo#oo# ",
    "#oo#oooooooooo# ",
    "#ooo#ooooooooo# ",
    " #oooooooooooo# ",
    "  #ooooooooooo# ",
    "   #oooooooooo# ",
    "   #ooooooooo#  ",
    "    #oooooooo#  ",
    "    #oooooooo#  ",
    "    ##########  ",
};
// clang-format on
} // namespace

juce::Image createDraggingHandImage()
{
    juce::Image image (juce::Image::ARGB, draggingHandSide, draggingHandSide, true, juce::SoftwareImageType());

    for (int y = 0; y < draggingHandSide; ++y)
    {
        for (int x = 0; x < draggingHandSide; ++x)
        {
            const auto pixel = draggingHandRows[y][x];

            if (pixel != ' ')
                image.setPixelAt (x, y, pixel == '#' ? juce::Colours::black : juce::Colours::white);
        }
    }

    return image;
}

juce::MouseCursor createDraggingHand()
{
    return { createDraggingHandImage(), draggingHandHotSpot.x, draggingHandHotSpot.y };
}
} // namespace Cursors
