/*
 * Turns embedded SVG data into drawings and keeps one per icon in a process-wide cache. A request
 * goes through get, which parses an icon that has no drawing yet and returns a reference to the
 * stored one; createCopy builds on it and recolours only its own copy. The cache goes at JUCE's
 * shutdown, and references from get end with it.
 */
#include "browser/BrowserIcons.h"

#include "framework/threads/ThreadRole.h"
#include "gui/drawing/EmbeddedDrawings.h"

#include <VelmoraBrowserResources.h>

#include <array>

namespace BrowserIcons
{
namespace
{
// Sizes the cache array from the last enumerator. An icon added after verticalEllipsis has to be
// named here instead, or get would index past the end.
constexpr int numIcons = static_cast<int> (Icon::verticalEllipsis) + 1;
int parses = 0;

std::unique_ptr<juce::Drawable> parse (Icon icon)
{
    using namespace VelmoraBrowserResources;
    ++parses;

    const auto fromSvg = [] (const char* data, int numBytes)
    { return EmbeddedDrawings::createDrawableFromSvg (data, numBytes); };

    switch (icon)
    {
        case Icon::caretDown: return fromSvg (caret_down_svg, caret_down_svgSize);
        case Icon::caretRight: return fromSvg (caret_right_svg, caret_right_svgSize);
        case Icon::switchOn: return fromSvg (switch_on_svg, switch_on_svgSize);
        case Icon::switchOff: return fromSvg (switch_off_svg, switch_off_svgSize);
        case Icon::cross: return EmbeddedDrawings::createIconDrawable (0);
        case Icon::pin: return EmbeddedDrawings::create (EmbeddedDrawings::Drawing::thumbtack);
        case Icon::asterisk: return fromSvg (asterisk_svg, asterisk_svgSize);
        case Icon::banned: return fromSvg (banned_svg, banned_svgSize);
        case Icon::factory: return fromSvg (factory_svg, factory_svgSize);
        case Icon::person: return fromSvg (person_svg, person_svgSize);
        case Icon::wasteBin: return fromSvg (waste_bin_svg, waste_bin_svgSize);
        case Icon::pencil: return fromSvg (pencil_svg, pencil_svgSize);
        case Icon::checkMark: return fromSvg (check_svg, check_svgSize);
        case Icon::heart: return EmbeddedDrawings::create (EmbeddedDrawings::Drawing::heart);
        case Icon::verticalEllipsis: return fromSvg (ellipsis_vertical_svg, ellipsis_vertical_svgSize);
    }

    return nullptr;
}
} // namespace

// Deleted with JUCE's other shutdown objects, while the message manager and
// the leak detectors still exist; a plug-in host that later starts JUCE again
// gets the icons parsed again on their first use.
class Cache : public juce::DeletedAtShutdown
{
public:
    // Resets the singleton pointer, so a later getInstance makes a new cache with empty slots.
    ~Cache() override { clearSingletonInstance(); }

    std::array<std::unique_ptr<juce::Drawable>, numIcons> drawings;

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (Cache)
};

JUCE_IMPLEMENT_SINGLETON (Cache)

const juce::Drawable& get (Icon icon)
{
    ThreadRole::assertMessageThread();
    auto& drawing = Cache::getInstance()->drawings[(size_t) static_cast<int> (icon)];

    if (drawing == nullptr)
    {
        drawing = parse (icon);

        // Every icon is compiled in; an empty one would be a broken build.
        jassert (drawing != nullptr);

        // Without assertions the empty drawing still fills the slot: the reference returned is
        // valid, and a failed parse is not repeated at each call.
        if (drawing == nullptr)
            drawing = std::make_unique<juce::DrawableComposite>();
    }

    return *drawing;
}

std::unique_ptr<juce::Drawable> createCopy (Icon icon, juce::Colour colour)
{
    auto copy = get (icon).createCopy();

    // The icons are black already, so the default colour needs no search through the drawing.
    if (colour != juce::Colours::black)
        copy->replaceColour (juce::Colours::black, colour);

    return copy;
}

int getNumberOfParses() noexcept
{
    return parses;
}
} // namespace BrowserIcons
