#include "gui/support/RenderedTextContrast.h"

#include "gui/support/GuiTestSupport.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace RenderedTextContrast
{
namespace
{
enum class Pass
{
    behind,
    whole,
    coverage
};

/** One glyph as a pass saw it: where it went in the image (clipped), and
    from the coverage pass the pixels it covers with their coverage. */
struct Glyph
{
    juce::Font font;
    int number = 0;
    juce::FillType fill;
    juce::Point<float> origin;
    /** The way its baseline runs in the image, one unit long, and the
        font's height in the image's pixels. */
    juce::Point<float> baseline;
    float emPixels = 0.0f;
    juce::Rectangle<int> box;
    bool inLayer = false;
    /** Its clip cuts it (a name running out of its box, a page number at
        the side of a scrolled view): a piece of a glyph is not read. */
    bool cut = false;
    /** A non-glyph drawing came between it and the glyph before. */
    bool afterOtherDrawing = false;
    /** From the whole pass: the box's pixels just before the glyph went on. */
    std::vector<juce::Colour> before;
    /** From the coverage pass. */
    std::vector<std::pair<juce::Point<int>, juce::uint8>> covered;

    juce::Colour beforeAt (juce::Point<int> pixel) const
    {
        const auto index = (size_t) ((pixel.y - box.getY()) * box.getWidth() + pixel.x - box.getX());
        return index < before.size() ? before[index] : juce::Colour();
    }
};

/** JUCE's software renderer, noting each glyph and drawing what the pass
    asks for. */
class NotingRenderer : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    NotingRenderer (const juce::Image& targetImage, Pass passToRender, std::vector<Glyph>& noted)
        : juce::LowLevelGraphicsSoftwareRenderer (targetImage),
          target (targetImage),
          pass (passToRender),
          glyphs (noted)
    {
    }

    void beginTransparencyLayer (float opacity) override
    {
        ++layers;
        LowLevelGraphicsSoftwareRenderer::beginTransparencyLayer (opacity);
    }

    void endTransparencyLayer() override
    {
        --layers;
        LowLevelGraphicsSoftwareRenderer::endTransparencyLayer();
    }

    void fillRect (const juce::Rectangle<int>& area, bool replace) override
    {
        if (drawsShapes())
            LowLevelGraphicsSoftwareRenderer::fillRect (area, replace);
    }

    void fillRect (const juce::Rectangle<float>& area) override
    {
        if (drawsShapes())
            LowLevelGraphicsSoftwareRenderer::fillRect (area);
    }

    void fillRectList (const juce::RectangleList<float>& list) override
    {
        if (drawsShapes())
            LowLevelGraphicsSoftwareRenderer::fillRectList (list);
    }

    void fillPath (const juce::Path& path, const juce::AffineTransform& transform) override
    {
        if (drawsShapes())
            LowLevelGraphicsSoftwareRenderer::fillPath (path, transform);
    }

    void drawImage (const juce::Image& image, const juce::AffineTransform& transform) override
    {
        if (drawsShapes())
            LowLevelGraphicsSoftwareRenderer::drawImage (image, transform);
    }

    void drawLine (const juce::Line<float>& line) override
    {
        if (drawsShapes())
            LowLevelGraphicsSoftwareRenderer::drawLine (line);
    }

    void drawGlyph (int glyphNumber, const juce::AffineTransform& transform) override
    {
        Glyph glyph;
        glyph.font = stack->font;
        glyph.number = glyphNumber;
        glyph.fill = stack->fillType;
        glyph.inLayer = layers > 0;
        glyph.afterOtherDrawing = std::exchange (otherDrawingSinceGlyph, false);
        glyph.box = deviceBoxOf (glyphNumber, transform, glyph);
        glyphs.push_back (glyph);

        if (pass == Pass::whole)
        {
            if (! glyph.inLayer)
                glyphs.back().before = readBox (glyph.box);

            LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, transform);
        }
        else if (pass == Pass::coverage && ! glyph.inLayer && ! glyph.box.isEmpty())
            noteCoverage (glyphs.back(), glyphNumber, transform);
    }

private:
    bool drawsShapes() noexcept
    {
        otherDrawingSinceGlyph = true;
        return pass != Pass::coverage;
    }

    /** The pixels the glyph may touch, within the clip; where it starts in
        the image and which way it runs, which tells runs apart. */
    juce::Rectangle<int> deviceBoxOf (int glyphNumber, const juce::AffineTransform& transform, Glyph& glyph)
    {
        const auto& font = stack->font;
        const auto toDevice = stack->transform.getTransformWith (transform);
        glyph.origin = juce::Point<float>().transformedBy (toDevice);
        const auto along = juce::Point<float> (1.0f, 0.0f).transformedBy (toDevice) - glyph.origin;
        const auto unit = juce::jmax (1.0e-6f, along.getDistanceFromOrigin());
        glyph.baseline = along / unit;
        glyph.emPixels = font.getHeight() * unit;

        if (stack->clip == nullptr)
            return {};

        juce::Path outline;
        font.getTypefacePtr()->getOutlineForGlyph (glyphNumber, outline);

        if (outline.isEmpty())
            return {};

        const auto height = font.getHeight();
        const auto scaled = juce::AffineTransform::scale (height * font.getHorizontalScale(), height);
        const auto bounds = outline.getBoundsTransformed (scaled.followedBy (toDevice));
        const auto clip = stack->clip->getClipBounds().getIntersection (target.getBounds());
        const auto inClip = bounds.getIntersection (clip.toFloat());
        glyph.cut = inClip.getWidth() * inClip.getHeight() < 0.95f * bounds.getWidth() * bounds.getHeight();
        // Two pixels of slack for the rasteriser's rounding.
        return bounds.getSmallestIntegerContainer().expanded (2).getIntersection (clip);
    }

    std::vector<juce::Colour> readBox (juce::Rectangle<int> box)
    {
        std::vector<juce::Colour> pixels;

        if (box.isEmpty())
            return pixels;

        const juce::Image::BitmapData data (target, box.getX(), box.getY(), box.getWidth(), box.getHeight(),
                                            juce::Image::BitmapData::readOnly);

        for (int y = 0; y < box.getHeight(); ++y)
            for (int x = 0; x < box.getWidth(); ++x)
                pixels.push_back (data.getPixelColour (x, y));

        return pixels;
    }

    /** Draws the glyph alone, opaque, where the image was cleared, and reads
        back how much it covers each pixel. */
    void noteCoverage (Glyph& glyph, int glyphNumber, const juce::AffineTransform& transform)
    {
        target.clear (glyph.box);
        const auto fill = stack->fillType;
        // Opaque in the glyph's own colour: the renderer thickens bright
        // text, and the coverage must be the one the whole render drew.
        LowLevelGraphicsSoftwareRenderer::setFill (
            juce::FillType (fill.isColour() ? fill.colour.withAlpha (1.0f) : juce::Colours::black));
        LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, transform);
        LowLevelGraphicsSoftwareRenderer::setFill (fill);

        const juce::Image::BitmapData pixels (target, glyph.box.getX(), glyph.box.getY(), glyph.box.getWidth(),
                                              glyph.box.getHeight(), juce::Image::BitmapData::readOnly);

        for (int y = 0; y < glyph.box.getHeight(); ++y)
            for (int x = 0; x < glyph.box.getWidth(); ++x)
                if (const auto alpha = pixels.getPixelColour (x, y).getAlpha(); alpha > 0)
                    glyph.covered.push_back ({ glyph.box.getPosition() + juce::Point<int> (x, y), alpha });
    }

    juce::Image target;
    Pass pass;
    std::vector<Glyph>& glyphs;
    int layers = 0;
    bool otherDrawingSinceGlyph = true;
};

std::vector<Glyph> render (juce::Image& image, juce::Colour backdrop, Pass pass,
                           const std::function<void (juce::Graphics&)>& paint)
{
    std::vector<Glyph> glyphs;

    if (pass != Pass::coverage)
        image.clear (image.getBounds(), backdrop);

    NotingRenderer renderer (image, pass, glyphs);
    juce::Graphics g (renderer);
    paint (g);
    return glyphs;
}

/** The character of each glyph number of the font's typeface, as far as
    it maps the printable ones. */
const std::map<int, juce::juce_wchar>& characterMapOf (const juce::Font& font)
{
    static std::map<juce::Typeface*, std::map<int, juce::juce_wchar>> maps;
    auto typeface = font.getTypefacePtr();
    auto& map = maps[typeface.get()];

    if (map.empty())
    {
        juce::String characters;

        for (juce::juce_wchar c = 0x21; c < 0x17f; ++c)
            if (c < 0x7f || c > 0xa0)
                characters += juce::String::charToString (c);

        characters += juce::String (
            juce::CharPointer_UTF8 ("\xe2\x80\xa6\xe2\x80\x93\xe2\x80\x94\xe2\x80\xa2\xe2\x99\xaf\xe2\x99\xad"));
        juce::Array<int> glyphNumbers;
        juce::Array<float> offsets;
        typeface->getGlyphPositions (characters, glyphNumbers, offsets);

        for (int i = 0; i < juce::jmin (glyphNumbers.size(), characters.length()); ++i)
            map.emplace (glyphNumbers[i], characters[i]);
    }

    return map;
}

juce::String classNameOf (const juce::Component& component)
{
    const auto* mangled = typeid (component).name();
    int status = 0;
    std::unique_ptr<char, decltype (&std::free)> demangled (abi::__cxa_demangle (mangled, nullptr, nullptr, &status),
                                                            &std::free);
    return status == 0 ? juce::String (demangled.get()) : juce::String (mangled);
}

juce::String describe (const juce::Component& component)
{
    auto text = classNameOf (component);

    if (component.getName().isNotEmpty())
        text << " \"" << component.getName() << "\"";

    return text;
}

/** The deepest showing component at the point and its two parents. */
juce::String whereIs (juce::Component& root, juce::Point<int> point, const InactiveTest& isInactive, Text& text)
{
    // The root need not be showing; its children are looked into.
    auto* component = &root;

    for (int index = root.getNumChildComponents(); --index >= 0;)
    {
        auto* child = root.getChildComponent (index);

        if (auto* found = child->getComponentAt (child->getLocalPoint (&root, point)))
        {
            component = found;
            break;
        }
    }

    text.exempt = ! component->isEnabled() || (isInactive && isInactive (*component, text));
    auto where = describe (*component);
    auto* parent = component->getParentComponent();

    for (int level = 0; level < 2 && parent != nullptr && component != &root; ++level)
    {
        where << " in " << describe (*parent);

        if (parent == &root)
            break;

        parent = parent->getParentComponent();
    }

    return where;
}

juce::Colour inkOf (const juce::FillType& fill)
{
    return fill.isColour() ? fill.colour.withMultipliedAlpha (fill.getOpacity()) : juce::Colours::transparentBlack;
}

/** The ink as seen at a pixel it covers by the share: the whole render's
    pixel with the share of what lies behind taken back out. */
juce::Colour fullInk (juce::Colour whole, juce::Colour behind, float share)
{
    const auto channel = [share] (juce::uint8 wholeValue, juce::uint8 behindValue)
    {
        const auto value = (float) behindValue + ((float) wholeValue - (float) behindValue) / share;
        return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (value));
    };

    return juce::Colour (channel (whole.getRed(), behind.getRed()), channel (whole.getGreen(), behind.getGreen()),
                         channel (whole.getBlue(), behind.getBlue()));
}

/** A text that shows less than this share of its ink lies under something
    painted after it: a half-transparent highlight over a text still counts. */
constexpr float coveredShare = 0.25f;

/** A glyph reads at the ratio all but this share of its inked pixels reach. */
constexpr double outlierShare = 0.1;

struct PixelReading
{
    double ratio;
    /** How much of the ink's change is left in the whole render. */
    float left;
};

/** What a glyph reads at: the pixels a shape painted later covers more than
    the rest (a frame's smooth edge over a glyph cut at a viewport's side)
    are left out, a highlight over all of them is not; then the ratio that
    all but a few of the others reach. */
double glyphRatio (std::vector<PixelReading>& pixels)
{
    if (pixels.empty())
        return 21.0;

    const auto byLeft = [] (const PixelReading& a, const PixelReading& b) { return a.left < b.left; };
    std::nth_element (pixels.begin(), pixels.begin() + (std::ptrdiff_t) (pixels.size() / 2), pixels.end(), byLeft);
    const auto typical = pixels[pixels.size() / 2].left;
    std::vector<double> ratios;

    for (const auto& pixel : pixels)
        if (pixel.left >= 0.8f * typical)
            ratios.push_back (pixel.ratio);

    std::sort (ratios.begin(), ratios.end());
    return ratios[(size_t) (outlierShare * (double) ratios.size())];
}

int channelDistance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs ((int) a.getRed() - (int) b.getRed()),
                       std::abs ((int) a.getGreen() - (int) b.getGreen()),
                       std::abs ((int) a.getBlue() - (int) b.getBlue()));
}

/** The run's characters, a space wherever the step to the next glyph is
    wider than the glyph (the renderer draws no glyph for a space). */
juce::String textOf (const std::vector<Glyph>& glyphs, size_t first, size_t end)
{
    const auto& map = characterMapOf (glyphs[first].font);
    juce::String text;

    for (auto index = first; index < end; ++index)
    {
        const auto& glyph = glyphs[index];
        const auto found = map.find (glyph.number);
        const auto character = found != map.end() ? found->second : (juce::juce_wchar) '?';
        text += juce::String::charToString (character);

        if (index + 1 < end)
        {
            const auto pixelsPerUnit = glyph.emPixels / juce::jmax (1.0f, glyph.font.getHeight());
            const auto advance =
                glyph.font.getStringWidthFloat (juce::String::charToString (character)) * pixelsPerUnit;
            const auto step = glyphs[index + 1].origin.getDistanceFrom (glyph.origin);

            if (step > advance + 0.2f * glyph.emPixels)
                text += " ";
        }
    }

    return text;
}

juce::Rectangle<int> boxOf (const std::vector<Glyph>& glyphs, std::pair<size_t, size_t> run)
{
    juce::Rectangle<int> box;

    for (auto index = run.first; index < run.second; ++index)
        box = box.isEmpty() ? glyphs[index].box : box.getUnion (glyphs[index].box);

    return box;
}

/** A text drawn right before another over much the same place, with nothing
    between them, is that one's underlay (a display's unlit segments, a
    shadow), not a text to read. */
bool liesUnder (const std::vector<Glyph>& glyphs, std::pair<size_t, size_t> run, std::pair<size_t, size_t> next)
{
    if (glyphs[next.first].afterOtherDrawing)
        return false;

    const auto box = boxOf (glyphs, run), nextBox = boxOf (glyphs, next);
    const auto shared = box.getIntersection (nextBox);
    const auto area = [] (juce::Rectangle<int> r) { return (juce::int64) r.getWidth() * r.getHeight(); };
    return area (shared) * 2 >= juce::jmin (area (box), area (nextBox)) && area (shared) > 0;
}

/** Glyphs that go along one baseline one after the other in one font and
    fill, with nothing else drawn between them. */
bool continuesRun (const Glyph& previous, const Glyph& next)
{
    if (next.afterOtherDrawing || ! (next.font == previous.font) || next.fill != previous.fill
        || next.baseline.getDistanceFrom (previous.baseline) > 0.01f)
        return false;

    const auto step = next.origin - previous.origin;
    const auto forward = step.x * next.baseline.x + step.y * next.baseline.y;
    const auto across = step.x * next.baseline.y - step.y * next.baseline.x;
    return std::abs (across) < 0.01f && forward > 0.0f && forward < 1.5f * next.emPixels;
}

Rendering measureRendered (int width, int height, juce::Colour backdrop,
                           const std::function<void (juce::Graphics&)>& paint, juce::Component* root, float scale,
                           const InactiveTest& isInactive)
{
    Rendering rendering;
    width = juce::jmax (1, width);
    height = juce::jmax (1, height);
    juce::Image behind (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    auto whole = behind.createCopy();
    auto coverage = behind.createCopy();
    const auto behindGlyphs = render (behind, backdrop, Pass::behind, paint);
    const auto glyphs = render (whole, backdrop, Pass::whole, paint);
    const auto coveredGlyphs = render (coverage, backdrop, Pass::coverage, paint);
    rendering.image = whole;

    // The passes paint alike; a control that does not would be measured
    // against another drawing, so it is not measured at all.
    if (behindGlyphs.size() != glyphs.size() || coveredGlyphs.size() != glyphs.size())
    {
        rendering.texts.push_back ({ "(painted differently on each pass)", {}, {}, 0.0, false });
        return rendering;
    }

    // The last glyph that touches each pixel.
    std::vector<int> lastGlyphAt ((size_t) (width * height), -1);

    for (size_t index = 0; index < coveredGlyphs.size(); ++index)
        for (const auto& [pixel, alpha] : coveredGlyphs[index].covered)
            lastGlyphAt[(size_t) (pixel.y * width + pixel.x)] = (int) index;

    const juce::Image::BitmapData behindPixels (behind, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData wholePixels (whole, juce::Image::BitmapData::readOnly);

    // The runs of glyphs, as [first, end).
    std::vector<std::pair<size_t, size_t>> runs;

    for (size_t first = 0; first < glyphs.size();)
    {
        auto end = first + 1;

        while (end < glyphs.size() && continuesRun (glyphs[end - 1], glyphs[end]))
            ++end;

        runs.push_back ({ first, end });
        first = end;
    }

    for (size_t run = 0; run < runs.size(); ++run)
    {
        const auto [first, end] = runs[run];

        if (run + 1 < runs.size() && liesUnder (glyphs, runs[run], runs[run + 1]))
            continue;

        juce::Rectangle<int> area;
        auto ratio = 21.0;
        auto seen = false;

        for (auto index = first; index < end; ++index)
        {
            const auto& glyph = glyphs[index];

            if (glyph.inLayer)
            {
                ++rendering.glyphsInLayers;
                continue;
            }

            if (glyph.cut)
                continue;

            const auto ink = inkOf (glyph.fill);
            std::vector<PixelReading> pixels;
            juce::Rectangle<int> glyphArea;
            size_t inked = 0;

            for (const auto& [pixel, alpha] : coveredGlyphs[index].covered)
            {
                // A later text over this one (a browser's over the pattern
                // editor's) is no background of it.
                if (alpha < 128 || lastGlyphAt[(size_t) (pixel.y * width + pixel.x)] != (int) index)
                    continue;

                const auto back = behindPixels.getPixelColour (pixel.x, pixel.y);
                const auto shown = wholePixels.getPixelColour (pixel.x, pixel.y);
                const auto share = (float) alpha / 255.0f;

                // The ink changed the pixel this much as it went on; where
                // far less of that change is left, something was painted
                // over the text later (a browser over the pattern editor).
                const auto underInk = glyph.beforeAt (pixel);
                const auto drawn = share * (float) channelDistance (ColourContrast::over (ink, underInk), underInk);

                const auto left = drawn >= 16.0f ? (float) channelDistance (shown, back) / drawn : 1.0f;
                ++inked;

                if (left < coveredShare)
                    continue;

                pixels.push_back ({ ColourContrast::ratio (fullInk (shown, back, share), back), left });
                glyphArea = pixels.size() > 1 ? glyphArea.getUnion ({ pixel.x, pixel.y, 1, 1 })
                                              : juce::Rectangle<int> (pixel.x, pixel.y, 1, 1);
            }

            // Mostly hidden, as at the side of a scrolled view under the
            // frame: no glyph one reads there.
            if (pixels.empty() || 2 * pixels.size() < inked)
                continue;

            area = seen ? area.getUnion (glyphArea) : glyphArea;
            seen = true;
            ratio = juce::jmin (ratio, glyphRatio (pixels));
        }

        if (seen)
        {
            Text text;
            text.text = textOf (glyphs, first, end);
            text.area = area;
            text.ratio = ratio;

            if (root != nullptr)
                text.where = whereIs (*root, (area.getCentre().toFloat() / scale).toInt(), isInactive, text);

            rendering.texts.push_back (text);
        }
    }

    return rendering;
}

juce::String describeText (const juce::String& view, const Text& text)
{
    return juce::String (text.ratio, 2).paddedLeft (' ', 6) + ":1  \"" + text.text + "\" in " + view + " at "
           + text.area.toString() + (text.where.isNotEmpty() ? " (" + text.where + ")" : juce::String())
           + (text.exempt ? ", inactive" : "");
}
} // namespace

Rendering measure (juce::Component& component, juce::Colour backdrop, float scale, const InactiveTest& isInactive)
{
    const auto width = juce::roundToInt ((float) component.getWidth() * scale);
    const auto height = juce::roundToInt ((float) component.getHeight() * scale);
    return measureRendered (
        width, height, backdrop,
        [&component, scale] (juce::Graphics& g)
        {
            g.addTransform (juce::AffineTransform::scale (scale));
            component.paintEntireComponent (g, true);
        },
        &component, scale, isInactive);
}

juce::String findUnreadable (juce::Component& component, juce::Colour backdrop, std::initializer_list<float> scales,
                             const InactiveTest& isInactive)
{
    juce::StringArray lines;

    for (const auto scale : scales)
        for (const auto& text : measure (component, backdrop, scale, isInactive).texts)
            if (! text.exempt && text.ratio < ColourContrast::minimumTextRatio)
                lines.add (describeText ("scale " + juce::String (scale, 1), text));

    return lines.joinIntoString ("\n");
}

Rendering measureDrawing (int width, int height, juce::Colour backdrop,
                          const std::function<void (juce::Graphics&)>& paint)
{
    return measureRendered (width, height, backdrop, paint, nullptr, 1.0f, {});
}

void Report::add (const juce::String& view, const Rendering& rendering, const juce::String& prefix)
{
    layerGlyphs += rendering.glyphsInLayers;
    auto image = rendering.image.createCopy();
    juce::Graphics g (image);
    g.setColour (juce::Colours::red);

    for (const auto& text : rendering.texts)
    {
        const auto key = text.text + "|" + text.where;

        if (const auto found = readings.find (key); found == readings.end() || text.ratio < found->second.text.ratio)
            readings[key] = { view, text };

        if (! text.exempt && text.ratio < ColourContrast::minimumTextRatio)
            g.drawRect (text.area.expanded (2), 1);
    }

    GuiTestSupport::saveToGallery (image, prefix + "-" + view);
}

juce::String Report::describeUnreadable (double minimum) const
{
    juce::StringArray lines;

    for (const auto& [key, reading] : readings)
        if (! reading.text.exempt && reading.text.ratio < minimum)
            lines.add (describeText (reading.view, reading.text));

    return lines.joinIntoString ("\n");
}

double Report::weakest() const
{
    auto ratio = 21.0;

    for (const auto& [key, reading] : readings)
        if (! reading.text.exempt)
            ratio = juce::jmin (ratio, reading.text.ratio);

    return ratio;
}

bool Report::save (const juce::String& name) const
{
    std::vector<const Reading*> sorted;

    for (const auto& [key, reading] : readings)
        sorted.push_back (&reading);

    std::stable_sort (sorted.begin(), sorted.end(),
                      [] (const auto* a, const auto* b) { return a->text.ratio < b->text.ratio; });
    juce::StringArray lines;

    for (const auto* reading : sorted)
        lines.add (describeText (reading->view, reading->text));

    const auto folder = GuiTestSupport::getGalleryFolder();
    return folder.createDirectory()
           && folder.getChildFile (name + ".txt").replaceWithText (lines.joinIntoString ("\n") + "\n");
}
} // namespace RenderedTextContrast
