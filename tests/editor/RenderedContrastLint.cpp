/*
 * Measures how well the marks of a skin's strips and panel backgrounds stand out against the
 * pixels rendered behind them. measureShown walks the components, artworkOf pairs the image each
 * one shows with the layout's own drawing of it without marks, and measure renders what lies
 * behind the component. measureFrame then lays both drawings over that background: where they
 * differ is ink, and its contrast is judged mark by mark. Complaints gather in found and readings
 * in measured, while the artworks and the backgrounds already seen are remembered between calls.
 * Call unmeasured after the views have been measured, as it lists the artworks that none of them
 * reached.
 */
#include "editor/RenderedContrastLint.h"

#include "gui/drawing/ColourContrast.h"
#include "gui/widgets/ImageStripComponent.h"
#include "gui/widgets/Panel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace RenderedContrastLint
{
namespace
{
// Levels per channel: a PNG's round trip moves translucent pixels by one or
// two, and a pixel the ink covers whole is within a few levels of it.
constexpr int sameLevels = 3;
constexpr int inkLevels = 8;
// Pixels at least half inked that span less, at scale 1, read as a dot.
constexpr float shortestMarkLength = 3.0f;

// The largest difference on a single channel, not a sum. Alpha is left out, so a caller comparing
// translucent pixels has to compare alpha itself, as checkUnmarkedPixels does.
int channelDistance (juce::Colour a, juce::Colour b) noexcept
{
    return juce::jmax (std::abs ((int) a.getRed() - (int) b.getRed()),
                       std::abs ((int) a.getGreen() - (int) b.getGreen()),
                       std::abs ((int) a.getBlue() - (int) b.getBlue()));
}

// FNV-1a's constants and order of steps, but fed eight bytes at a time, so the values differ from
// those of the bytewise hash. The words are read in the machine's byte order: compare hashes
// within one run, don't store them.
juce::uint64 hashOf (const juce::Image& image)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    juce::uint64 hash = 14695981039346656037ull;

    for (int y = 0; y < data.height; ++y)
    {
        // Only the bytes of the pixels are hashed. Padding at the end of a row may hold anything
        // and would make equal images differ.
        const auto* line = data.getLinePointer (y);
        const auto bytes = (size_t) (data.width * data.pixelStride);

        for (size_t x = 0; x + 8 <= bytes; x += 8)
        {
            // Copied rather than read through a cast pointer, since a row's bytes need not be
            // aligned for a 64-bit read.
            juce::uint64 word;
            std::memcpy (&word, line + x, 8);
            hash = (hash ^ word) * 1099511628211ull;
        }

        // The bytes left over after the last whole word: a row of 5 pixels of 4 bytes has 20, of
        // which two words take 16 and this loop takes 4.
        for (auto x = bytes - bytes % 8; x < bytes; ++x)
            hash = (hash ^ line[x]) * 1099511628211ull;
    }

    return hash;
}

/** How much of the ink a pixel holds over what is behind it, 0..1, read
    on the channel where the two differ most. */
float coverage (juce::Colour pixel, juce::Colour behind, juce::Colour ink) noexcept
{
    // Signed differences from the background, so that dark ink on light and light ink on dark both
    // give a positive share: behind 200, ink 40 and pixel 120 give -80 / -160 = 0.5.
    const std::pair<int, int> channels[] = { { pixel.getRed() - behind.getRed(), ink.getRed() - behind.getRed() },
                                             { pixel.getGreen() - behind.getGreen(),
                                               ink.getGreen() - behind.getGreen() },
                                             { pixel.getBlue() - behind.getBlue(), ink.getBlue() - behind.getBlue() } };
    const auto widest = std::max_element (std::begin (channels), std::end (channels),
                                          [] (auto a, auto b) { return std::abs (a.second) < std::abs (b.second); });
    // Ink of the same colour as its background can't be told from it and counts as no coverage,
    // which also avoids dividing by zero.
    return widest->second == 0 ? 0.0f : juce::jlimit (0.0f, 1.0f, (float) widest->first / (float) widest->second);
}

/** A frame of a strip laid over what is behind it, read pixel by pixel. */
class LaidOver
{
public:
    // The strip is opened at the frame's rectangle, so the same x and y, counted from the frame's
    // corner, address both images. The background must be at least as large as the frame; measure
    // turns away components of another size first.
    LaidOver (const juce::Image& behind, const juce::Image& strip, juce::Rectangle<int> frame)
        : below (behind, juce::Image::BitmapData::readOnly),
          above (strip, frame.getX(), frame.getY(), frame.getWidth(), frame.getHeight())
    {
    }

    juce::Colour at (int x, int y) const
    {
        const auto top = above.getPixelColour (x, y);
        return top.isTransparent() ? below.getPixelColour (x, y)
               : top.isOpaque()    ? top
                                   : below.getPixelColour (x, y).overlaidWith (top);
    }

private:
    const juce::Image::BitmapData below, above;
};

/** Whether a component drawn after it (its children, later siblings of it
    or of its parents) may lie over the area. */
bool mayBeCovered (juce::Component& root, juce::Component& component, juce::Rectangle<int> area)
{
    // A visible child counts wherever it lies. Answering true too often costs only a comparison of
    // pixels in measure, while a wrong false would let covered marks be measured.
    for (auto* child : component.getChildren())
        if (child->isVisible())
            return true;

    // Climbs from the component to the root. At each level the siblings with a higher index are
    // painted later, so they may cover it even when they belong to a parent far above.
    for (auto* below = &component; below != &root && below->getParentComponent() != nullptr;
         below = below->getParentComponent())
    {
        auto* parent = below->getParentComponent();

        for (auto index = parent->getIndexOfChildComponent (below) + 1; index < parent->getNumChildComponents();
             ++index)
            if (auto* above = parent->getChildComponent (index);
                above->isVisible() && root.getLocalArea (parent, above->getBounds()).intersects (area))
                return true;
    }

    return false;
}

juce::String describe (const SkinLayout::Mark& mark)
{
    return juce::String (mark.kind == SkinLayout::Mark::Kind::text ? "text" : "glyph") + " \"" + mark.what + "\"";
}
} // namespace

Measure::Measure (Skin& skinToMeasure, const SkinLayout::Layout& layoutOfSkin, const SkinLayout::Palette& paletteOfSkin,
                  int skinScale)
    : skin (skinToMeasure), layout (layoutOfSkin), palette (paletteOfSkin), scale (skinScale)
{
}

// Returns null for a component that shows neither a strip of the layout nor a panel background.
// The first request for an entry builds its artwork and compares it with the layout, which may add
// to found; later ones take it from the cache.
const Measure::Artwork* Measure::artworkOf (juce::Component& component)
{
    const SkinLayout::Strip* strip = nullptr;
    const SkinLayout::Description* panelDescription = nullptr;
    size_t panelLine = 0;

    if (auto* widget = dynamic_cast<ImageStripComponent*> (&component))
    {
        // The strip a widget shows may be another element's (the insert
        // types take theirs from hidden elements): it is found by its image.
        if (stripsByImage.empty())
            for (const auto& candidate : layout.strips)
                stripsByImage[skin.getImage (candidate.entryName).getPixelData()] = &candidate;

        // A null image has null pixel data. Without the second test, a widget without an image
        // would match a strip whose image the skin lacks.
        if (const auto found = stripsByImage.find (widget->getImageStrip().getImage().getPixelData());
            found != stripsByImage.end() && found->first != nullptr)
            strip = found->second;
    }
    else if (dynamic_cast<Panel*> (&component) != nullptr)
    {
        // The search doesn't stop at the first match: if several descriptions hold a panel of that
        // name with a background image, the last one is used.
        for (const auto& description : layout.descriptions)
            for (size_t index = 0; index < description.lines.size(); ++index)
                if (const auto& line = description.lines[index];
                    line.type == "Panel" && line.attributes["name"] == component.getComponentID()
                    && SkinLayout::hasBackgroundImage (description, line))
                {
                    panelDescription = &description;
                    panelLine = index;
                }
    }

    if (strip == nullptr && panelDescription == nullptr)
        return nullptr;

    // The entry name is the cache's key, so components that show the same strip share one artwork,
    // and its pixels are checked once.
    const auto name = strip != nullptr ? strip->entryName : SkinLayout::backgroundEntryOf (component.getComponentID());

    if (const auto found = artworks.find (name); found != artworks.end())
        return &found->second;

    Artwork artwork;
    artwork.name = name;
    artwork.drawn = skin.getImage (name);

    if (strip != nullptr)
    {
        // The same strip at the same scale with its marks left out: what differs from the skin's
        // image inside a mark's box is that mark's ink. The marks' boxes stay in unscaled units
        // until pixelBox scales them.
        artwork.unmarked = SkinLayout::drawStrip (*strip, palette, scale, SkinLayout::MarkDrawing::withoutMarks);
        artwork.frames = SkinLayout::describeStrip (*strip, palette);
        artwork.frameWidth = strip->frameWidth * scale;
        artwork.frameHeight = strip->frameHeight * scale;
    }
    else
    {
        artwork.unmarked = SkinLayout::drawBackground (*panelDescription, panelLine, layout, palette, scale,
                                                       SkinLayout::MarkDrawing::withoutMarks);
        // A background is treated as a strip of one frame, so the code below needs no case of its
        // own for panels.
        artwork.frames = { SkinLayout::describeBackground (*panelDescription, panelLine, layout, palette) };
        artwork.frameWidth = artwork.unmarked.getWidth();
        artwork.frameHeight = artwork.unmarked.getHeight();
    }

    checkUnmarkedPixels (artwork);
    return &artworks.emplace (name, std::move (artwork)).first->second;
}

void Measure::checkUnmarkedPixels (const Artwork& artwork)
{
    const juce::Image::BitmapData drawn (artwork.drawn, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData unmarked (artwork.unmarked, juce::Image::BitmapData::readOnly);

    // The loops below read both images at the same coordinates, so images of different sizes are
    // reported and not compared.
    if (drawn.width != unmarked.width || drawn.height != unmarked.height)
    {
        found.add (artwork.name + ": " + juce::String (drawn.width) + " x " + juce::String (drawn.height)
                   + " pixels, not the layout's " + juce::String (unmarked.width) + " x "
                   + juce::String (unmarked.height));
        return;
    }

    for (int frame = 0; frame < (int) artwork.frames.size(); ++frame)
    {
        // Boxes are relative to their frame, so the test below uses x and y without the frame's
        // offset in the strip.
        juce::RectangleList<int> marked;

        for (const auto& mark : artwork.frames[(size_t) frame])
            marked.add (pixelBox (mark, artwork));

        auto differing = 0;
        juce::Point<int> first;

        for (int y = 0; y < artwork.frameHeight; ++y)
            for (int x = 0; x < artwork.frameWidth; ++x)
            {
                // Frames are stacked from top to bottom: with frames 40 pixels high, frame 2
                // starts at row 80.
                const auto top = frame * artwork.frameHeight;
                const auto a = drawn.getPixelColour (x, top + y), b = unmarked.getPixelColour (x, top + y);

                // Pixels that are almost transparent in both images are skipped, as their colour
                // can't be seen. For the others the alpha is compared too, because channelDistance
                // ignores it.
                if ((a.getAlpha() > sameLevels || b.getAlpha() > sameLevels)
                    && juce::jmax (channelDistance (a, b), std::abs (a.getAlpha() - b.getAlpha())) > sameLevels
                    && ! marked.containsPoint ({ x, y }))
                    if (differing++ == 0)
                        first = { x, y };
            }

        if (differing > 0)
            found.add (artwork.name + " frame " + juce::String (frame) + ": " + juce::String (differing)
                       + " pixels outside its marks differ from the layout's drawing, the first at "
                       + first.toString());
    }
}

void Measure::measureShown (juce::Component& root, juce::Component* within)
{
    // The components are listed before the first is measured, because measure hides and shows them
    // while it renders.
    std::vector<juce::Component*> shown;
    // The root shows whether on screen or not.
    std::function<void (juce::Component&)> collect = [&] (juce::Component& component)
    {
        // A hidden component leaves out its whole subtree. The one passed as within is entered
        // even when it is hidden itself.
        if (! component.isVisible() && &component != &root && &component != within)
            return;

        shown.push_back (&component);

        for (auto* child : component.getChildren())
            collect (*child);
    };
    collect (within != nullptr ? *within : root);

    for (auto* component : shown)
        if (const auto* artwork = artworkOf (*component))
            measure (root, *component, *artwork);
}

void Measure::measure (juce::Component& root, juce::Component& component, const Artwork& artwork)
{
    const auto area = root.getLocalArea (&component, component.getLocalBounds());

    // Pixels are compared one to one, so the component must lie wholly inside the root and have
    // exactly the size of a scaled frame. The complaint is added once, however many views repeat
    // it.
    if (! root.getLocalBounds().contains (area) || area.getWidth() != artwork.frameWidth
        || area.getHeight() != artwork.frameHeight)
    {
        found.addIfNotAlreadyThere (component.getComponentID() + ": shows " + artwork.name + " in " + area.toString()
                                    + ", not in a frame of its size");
        return;
    }

    // With the component hidden, the snapshot holds what is behind it, but also whatever is drawn
    // over it, hence the check for covers below. It must be visible again before the second
    // snapshot is taken.
    component.setVisible (false);
    const auto behind = root.createComponentSnapshot (area, true, 1.0f);
    component.setVisible (true);

    // Measured only where its marks show as its frame draws them: another
    // element over them (an open panel over a section) hides them here.
    if (mayBeCovered (root, component, area))
    {
        auto* strip = dynamic_cast<ImageStripComponent*> (&component);
        const auto current =
            strip != nullptr ? juce::jlimit (0, (int) artwork.frames.size() - 1, strip->getCurrentFrame()) : 0;
        // What the area would show if nothing but this component's current frame were drawn over
        // the background.
        const LaidOver composed (behind, artwork.drawn, frameArea (artwork, current));
        const auto shown = root.createComponentSnapshot (area, true, 1.0f);
        const juce::Image::BitmapData onScreen (shown, juce::Image::BitmapData::readOnly);

        for (const auto& mark : artwork.frames[(size_t) current])
        {
            const auto box = pixelBox (mark, artwork);

            // One differing pixel inside a mark's box is enough to give up on the component in
            // this view. It returns before the artwork is noted as measured, so unmeasured still
            // names it unless another component or view shows it uncovered.
            for (int y = box.getY(); y < box.getBottom(); ++y)
                for (int x = box.getX(); x < box.getRight(); ++x)
                    if (channelDistance (onScreen.getPixelColour (x, y), composed.at (x, y)) > sameLevels)
                        return;
        }
    }

    measuredArtworks.insert (artwork.name);

    // The same artwork over identical pixels would give the same readings again, so it is measured
    // once, under the ID of the component that came first.
    if (! seen.insert ({ artwork.name, hashOf (behind) }).second)
        return;

    // All frames are read over this background, not just the one showing, so states the view
    // doesn't put on screen are measured as well.
    for (int frame = 0; frame < (int) artwork.frames.size(); ++frame)
        measureFrame (component.getComponentID(), artwork, frame, behind);
}

// Rounds outwards so that no partly covered pixel is lost: a box from 1.5 to 4.5 at scale 1
// becomes 1 to 5. It is then clipped to the frame, and is empty for a mark wholly outside it.
juce::Rectangle<int> Measure::pixelBox (const SkinLayout::Mark& mark, const Artwork& artwork) const
{
    return (mark.box * (float) scale)
        .getSmallestIntegerContainer()
        .getIntersection ({ 0, 0, artwork.frameWidth, artwork.frameHeight });
}

void Measure::measureFrame (const juce::String& element, const Artwork& artwork, int frame, const juce::Image& behind)
{
    const LaidOver withMarks (behind, artwork.drawn, frameArea (artwork, frame));
    const LaidOver withoutMarks (behind, artwork.unmarked, frameArea (artwork, frame));
    const auto where = element + " (" + artwork.name + " frame " + juce::String (frame) + ")";

    for (const auto& mark : artwork.frames[(size_t) frame])
    {
        const auto box = pixelBox (mark, artwork);
        // True when clipping to the frame took something off the box. Such a mark is excused below
        // from being unseen, smeared or short.
        const auto cut = box != (mark.box * (float) scale).getSmallestIntegerContainer();

        if (box.isEmpty())
            continue;

        Reading reading { element, artwork.name, frame, mark };
        // The starting values give way to the first real reading: no ratio is below 0, and 21:1,
        // black on white, is the highest WCAG contrast.
        auto strongest = 0.0, weakestInFull = 21.0;
        auto footprint = 0;
        juce::Rectangle<int> inFull, shape;

        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
            {
                const auto ink = withMarks.at (x, y);
                const auto back = withoutMarks.at (x, y);

                // A pixel the marks leave unchanged holds no ink. The tolerance keeps rounding
                // differences out of the footprint.
                if (channelDistance (ink, back) <= sameLevels)
                    continue;

                ++footprint;
                strongest = juce::jmax (strongest, ColourContrast::ratio (ink, back));
                const juce::Rectangle<int> pixel (x, y, 1, 1);

                if (coverage (ink, back, mark.ink) >= 0.5f)
                    shape = shape.isEmpty() ? pixel : shape.getUnion (pixel);

                // Where the ink covers a pixel whole, it stands against what
                // is behind that pixel.
                if (channelDistance (ink, mark.ink) <= inkLevels)
                {
                    // Takes the mark's own ink colour, not the pixel's, and keeps the lowest
                    // ratio, so over an uneven background the worst spot decides.
                    weakestInFull = juce::jmin (weakestInFull, ColourContrast::ratio (mark.ink, back));
                    inFull = inFull.isEmpty() ? pixel : inFull.getUnion (pixel);
                }
            }

        reading.drawnInFull = ! inFull.isEmpty();
        // The strongest pixel stands in only when no pixel is inked in full; it then serves the
        // smear's message and isn't held against the needed ratio.
        reading.ratio = reading.drawnInFull ? weakestInFull : strongest;
        // The longer side of the half-inked area, brought back to scale 1: 5 by 4 pixels at scale
        // 2 give 2.5, which is under shortestMarkLength and reads as a dot.
        reading.length = (float) juce::jmax (shape.getWidth(), shape.getHeight()) / (float) scale;
        measured.push_back (reading);

        // Inactive marks keep their reading in measured but never lead to a complaint.
        if (mark.inactive)
            continue;

        // A mark gets at most one complaint from the chain below. The order matters: the ratio is
        // judged only once some ink is known to be drawn in full.
        const auto needed =
            mark.kind == SkinLayout::Mark::Kind::text ? ColourContrast::minimumTextRatio : minimumGlyphRatio;
        const auto what = where + ": " + describe (mark);

        // A mark cut by its frame's edge (the cover sliding away) may have
        // left the frame, whole or in part.
        if (footprint == 0)
        {
            if (! cut)
                found.add (what + " is not seen: it is drawn in the colour behind it");
        }
        else if (! reading.drawnInFull)
        {
            if (! cut)
                found.add (what + " is drawn in full nowhere (a smear, its strongest pixel at "
                           + juce::String (reading.ratio, 2) + ":1)");
        }
        else if (reading.ratio < needed)
        {
            // This applies to cut marks too: the part still in the frame has pixels inked in full,
            // and those must be readable.
            found.add (what + " reads at " + juce::String (reading.ratio, 2) + ":1, not " + juce::String (needed, 1)
                       + ":1");
        }
        else if (reading.length < shortestMarkLength && ! cut)
        {
            found.add (what + " is a dot: its ink spans " + juce::String (reading.length, 1) + " px");
        }
    }
}

// Hidden components are visited as well, so an artwork that no measured view has shown is still
// listed, once, with the first component found to hold it. An artwork met here for the first time
// is built and checked, which may add to found.
juce::StringArray Measure::unmeasured (juce::Component& root)
{
    juce::StringArray missing;
    std::set<juce::String> named;
    std::function<void (juce::Component&)> visit = [&] (juce::Component& component)
    {
        if (const auto* artwork = artworkOf (component);
            artwork != nullptr && measuredArtworks.count (artwork->name) == 0 && named.insert (artwork->name).second)
            missing.add (artwork->name + " (" + component.getComponentID() + ")");

        for (auto* child : component.getChildren())
            visit (*child);
    };
    visit (root);
    return missing;
}
} // namespace RenderedContrastLint
