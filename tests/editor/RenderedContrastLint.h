#pragma once

#include "gui/skin/Skin.h"
#include "tools/skingen/SkinLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <set>
#include <vector>

/** Whether what a skin draws reads, measured on its pixels: in every frame
    of each image strip a built tree shows, and on each panel background,
    every text reads at 4.5:1 or more against the pixels behind it and every
    glyph at 3:1 or more (ColourContrast's WCAG ratio), and each is drawn in
    full somewhere and longer than a dot, not only as a smear of partly
    covered pixels. Marks greyed on a control that does nothing in that
    state are left out, as inactive controls need not stand out.

    Where the marks are and in which ink comes from the generator
    (SkinLayout::describeStrip, describeBackground); the pixels are the
    skin's own images laid over what the tree draws under the element (its
    panel, a tab under a caption), and the pixels behind a mark are the
    same drawing without its marks (SkinLayout::drawStrip, drawBackground).
    Outside its marks a frame must be that drawing pixel for pixel, so a
    text the generator draws without describing it, or a skin that is not
    the layout's, shows as a difference. An element is measured in a state
    of the tree where its marks show as its frame draws them, not under
    another element (an open panel over a section). */
namespace RenderedContrastLint
{
constexpr double minimumGlyphRatio = 3.0;

/** One mark of a frame as measured: the ratio of its ink to the pixels
    behind it where the ink covers them whole, the weakest of them; drawn
    in full nowhere, the ratio its strongest pixel reaches. */
struct Reading
{
    juce::String element, artwork;
    int frame = 0;
    SkinLayout::Mark mark;
    double ratio = 0.0;
    bool drawnInFull = false;
    /** The longer side of the pixels at least half inked, at scale 1. */
    float length = 0.0f;
};

class Measure
{
public:
    /** The skin built from the layout in the palette at the scale. */
    Measure (Skin& skin, const SkinLayout::Layout& layout, const SkinLayout::Palette& palette, int scale);

    /** Measures every strip and panel background the tree shows now (of
        the part within, when given), in each of its frames; one already
        measured over the same pixels is not measured again. */
    void measureShown (juce::Component& root, juce::Component* within = nullptr);

    /** What does not read, one line each; empty when all does. */
    const juce::StringArray& problems() const noexcept { return found; }

    /** The strips and panel backgrounds of the tree that no call of
        measureShown found showing. */
    juce::StringArray unmeasured (juce::Component& root);

    const std::vector<Reading>& readings() const noexcept { return measured; }

private:
    struct Artwork
    {
        juce::String name;
        juce::Image drawn, unmarked;
        std::vector<SkinLayout::Marks> frames;
        int frameWidth = 0, frameHeight = 0;
    };

    const Artwork* artworkOf (juce::Component& component);
    void checkUnmarkedPixels (const Artwork& artwork);
    juce::Rectangle<int> pixelBox (const SkinLayout::Mark& mark, const Artwork& artwork) const;
    static juce::Rectangle<int> frameArea (const Artwork& artwork, int frame)
    {
        return { 0, frame * artwork.frameHeight, artwork.frameWidth, artwork.frameHeight };
    }

    void measure (juce::Component& root, juce::Component& component, const Artwork& artwork);
    void measureFrame (const juce::String& element, const Artwork& artwork, int frame, const juce::Image& behind);

    Skin& skin;
    const SkinLayout::Layout& layout;
    const SkinLayout::Palette& palette;
    int scale = 1;
    std::map<juce::String, Artwork> artworks;
    std::map<const juce::ImagePixelData*, const SkinLayout::Strip*> stripsByImage;
    std::set<juce::String> measuredArtworks;
    std::set<std::pair<juce::String, juce::uint64>> seen;
    std::vector<Reading> measured;
    juce::StringArray found;
};
} // namespace RenderedContrastLint
