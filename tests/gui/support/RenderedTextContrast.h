#pragma once

#include "gui/drawing/ColourContrast.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <vector>

/** Whether the texts the program draws itself read, measured on their
    pixels. A component tree (or a drawing) is rendered three times by a
    software renderer that notes every glyph: once without glyphs (the pixels
    behind the texts), once whole, and once with each glyph alone and
    opaque, which gives the pixels it covers and how much. A text is a run of glyphs
    drawn one after the other in one font and fill along one line (a text
    drawn right before another over the same place is its underlay, a
    display's unlit segments or a shadow, and not read); its ratio
    is that of its weakest glyph, which reads at the WCAG contrast
    (ColourContrast) of its ink against the pixels behind it that nine in
    ten of the pixels it covers at least half reach. The ink
    is read from the whole render (undoing the coverage), so what is laid
    over a text after it (a translucent highlight) counts too; a glyph's
    pixel where a later paint lets less than a quarter of the ink through
    (a browser over the pattern editor) is left out, as is one that a later
    text covers too; so is a glyph its clip cuts (a page number at the side
    of a scrolled view) or a later paint leaves less than half of, and a
    text hidden whole or drawn out of sight.

    Nothing is taken from colour ids or rules: a control that draws with
    other colours than its ids say cannot escape. A text whose component (the
    deepest one showing at the text's centre) is disabled, or inactive by
    the caller's test, is marked exempt, as inactive captions need not stand
    out. Glyphs drawn into a transparency
    layer (a component with an alpha below 1) are counted apart, unmeasured.

    Message thread (it paints components); allocates freely. */
namespace RenderedTextContrast
{
struct Text
{
    juce::String text;
    /** In the render's pixels. */
    juce::Rectangle<int> area;
    /** The component showing at the text's centre and its parents. */
    juce::String where;
    double ratio = 0.0;
    bool exempt = false;
};

struct Rendering
{
    /** The whole render. */
    juce::Image image;
    /** In drawing order. */
    std::vector<Text> texts;
    int glyphsInLayers = 0;
};

/** Whether a text is inactive, given the component showing at its centre:
    under a modal box's cover that dims it, or a disabled item of a menu. */
using InactiveTest = std::function<bool (juce::Component& showing, const Text& text)>;

/** The component with its children at the scale, over an opaque backdrop
    (what lies under a component that does not fill its bounds). */
Rendering measure (juce::Component& component, juce::Colour backdrop, float scale = 1.0f,
                   const InactiveTest& isInactive = {});

/** The texts of the component below the minimum ratio, exempt ones left
    out, one line each, rendered at each scale (a sheet of controls at both
    sizes of the GUI); empty when all read. */
juce::String findUnreadable (juce::Component& component, juce::Colour backdrop,
                             std::initializer_list<float> scales = { 1.0f, 2.0f }, const InactiveTest& isInactive = {});

/** What the function paints into an image of that size over the backdrop. */
Rendering measureDrawing (int width, int height, juce::Colour backdrop,
                          const std::function<void (juce::Graphics&)>& paint);

/** The figures of many renders (the views of one theme and size): the
    weakest reading of each text at each place. */
class Report
{
public:
    /** Adds the render's texts under the view's name and writes the render
        as <gallery>/<prefix>-<view>.png, unreadable texts framed. */
    void add (const juce::String& view, const Rendering& rendering, const juce::String& prefix);

    /** Texts below the minimum ratio, exempt ones left out, one line each;
        empty when all read. */
    juce::String describeUnreadable (double minimum = ColourContrast::minimumTextRatio) const;

    /** The weakest ratio of a text that is not exempt (21 without any). */
    double weakest() const;
    int size() const noexcept { return (int) readings.size(); }
    int glyphsInLayers() const noexcept { return layerGlyphs; }

    /** Writes the weakest reading of each text, weakest first, as
        <gallery>/<name>.txt; false when it could not. */
    bool save (const juce::String& name) const;

private:
    struct Reading
    {
        juce::String view;
        Text text;
    };

    std::map<juce::String, Reading> readings;
    int layerGlyphs = 0;
};
} // namespace RenderedTextContrast
