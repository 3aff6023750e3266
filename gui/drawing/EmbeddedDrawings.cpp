/*
 * Turns the SVG documents compiled into the program into drawables, text or bare paths. Each
 * public call first maps an icon index or an enum value to a block of bytes, and then parses that
 * block or copies it into a string. A block with null data stands for "no such drawing" and comes
 * out as a null pointer, an empty string or an empty path. Nothing parsed is cached, so every call
 * that returns a drawable or a path parses again, and a caller that paints often should keep the
 * result.
 */
#include "gui/drawing/EmbeddedDrawings.h"

#include "framework/xml/SafeXml.h"

#include <VelmoraGuiResources.h>

namespace EmbeddedDrawings
{
namespace
{
// A view of compiled-in bytes that it does not own. The size travels with the pointer, so readers
// need not look for a terminating zero.
struct Resource
{
    const char* data;
    int numBytes;
};

Resource iconResource (int iconIndex)
{
    using namespace VelmoraGuiResources;

    // The position in the table is the icon index, so entries must not be reordered. The settings
    // drawing appears twice to fill both 17 and 18. When numIcons grows without a new row, the
    // last entry is zero-filled and acts like a missing icon; a row too many does not compile.
    static const Resource icons[numIcons] = {
        { icon00_cross_svg, icon00_cross_svgSize },
        { icon01_plus_svg, icon01_plus_svgSize },
        { icon02_minus_svg, icon02_minus_svgSize },
        { icon03_play_svg, icon03_play_svgSize },
        { icon04_stop_svg, icon04_stop_svgSize },
        { icon05_move_down_svg, icon05_move_down_svgSize },
        { icon06_folder_up_svg, icon06_folder_up_svgSize },
        { icon07_folder_down_svg, icon07_folder_down_svgSize },
        { icon08_refresh_svg, icon08_refresh_svgSize },
        { icon09_arrow_left_svg, icon09_arrow_left_svgSize },
        { icon10_arrow_up_svg, icon10_arrow_up_svgSize },
        { icon11_double_left_svg, icon11_double_left_svgSize },
        { icon12_double_up_svg, icon12_double_up_svgSize },
        { icon13_add_row_svg, icon13_add_row_svgSize },
        { icon14_delete_row_svg, icon14_delete_row_svgSize },
        { icon15_folder_svg, icon15_folder_svgSize },
        { icon16_trash_svg, icon16_trash_svgSize },
        { icon17_18_settings_svg, icon17_18_settings_svgSize },
        { icon17_18_settings_svg, icon17_18_settings_svgSize },
        { icon19_edit_svg, icon19_edit_svgSize },
        { icon20_copy_svg, icon20_copy_svgSize },
        { icon21_paste_svg, icon21_paste_svgSize },
        { icon22_star_svg, icon22_star_svgSize },
        { icon23_filter_svg, icon23_filter_svgSize },
        { icon24_record_svg, icon24_record_svgSize },
        { icon25_speaker_svg, icon25_speaker_svgSize },
        { icon26_tag_svg, icon26_tag_svgSize },
        { icon27_user_svg, icon27_user_svgSize },
        { icon28_info_svg, icon28_info_svgSize },
    };

    // Checked before the lookup, as the table has no entry for a negative index or for numIcons
    // itself.
    if (iconIndex < 0 || iconIndex >= numIcons)
        return { nullptr, 0 };

    return icons[iconIndex];
}

Resource drawingResource (Drawing drawing)
{
    using namespace VelmoraGuiResources;

    // There is no default case, so that a compiler with switch warnings can point out an
    // enumerator added without a resource.
    switch (drawing)
    {
        case Drawing::thumbtack: return { thumbtack_svg, thumbtack_svgSize };
        case Drawing::heart: return { heart_svg, heart_svgSize };
        case Drawing::folder: return { folder_svg, folder_svgSize };
        case Drawing::document: return { document_svg, document_svgSize };
        case Drawing::checkMark: return { checkmark_svg, checkmark_svgSize };
        case Drawing::chevron: return { chevron_svg, chevron_svgSize };
        case Drawing::knobPlaceholder: return { placeholder_knob_svg, placeholder_knob_svgSize };
        case Drawing::buttonPlaceholder: return { placeholder_button_svg, placeholder_button_svgSize };
        case Drawing::sliderPlaceholder: return { placeholder_slider_svg, placeholder_slider_svgSize };
        case Drawing::switchPlaceholder: return { placeholder_switch_svg, placeholder_switch_svgSize };
        case Drawing::animationPlaceholder: return { placeholder_anim_svg, placeholder_anim_svgSize };
        case Drawing::mixerPlaceholder: return { placeholder_mixer_svg, placeholder_mixer_svgSize };
        case Drawing::enumPlaceholder: return { placeholder_enum_svg, placeholder_enum_svgSize };
        case Drawing::includePlaceholder: return { placeholder_include_svg, placeholder_include_svgSize };
        case Drawing::previousChevron: return { chevron_left_svg, chevron_left_svgSize };
        case Drawing::nextChevron: return { chevron_right_svg, chevron_right_svgSize };
        case Drawing::dial: return { dial_svg, dial_svgSize };
        case Drawing::midiConnector: return { midi_svg, midi_svgSize };
        case Drawing::caretDown: return { caret_down_svg, caret_down_svgSize };
        case Drawing::caretUp: return { caret_up_svg, caret_up_svgSize };
        case Drawing::aboutLogo: return { about_logo_svg, about_logo_svgSize };
    }

    // Reached only by a value that matches no case, such as an integer cast to the enum.
    return { nullptr, 0 };
}

juce::String textOf (const Resource& resource)
{
    // Null data becomes an empty string here, so the callers need no check of their own.
    if (resource.data == nullptr)
        return {};

    return juce::String::fromUTF8 (resource.data, resource.numBytes);
}
} // namespace

std::unique_ptr<juce::Drawable> createDrawableFromSvg (const char* utf8Text, int numBytes)
{
    // Catches the empty resource of an unknown index. It also stops a negative size before the
    // cast below, which would turn -1 into the largest size_t.
    if (utf8Text == nullptr || numBytes <= 0)
        return nullptr;

    auto document = SafeXml::parse (utf8Text, (size_t) numBytes);

    // Well-formed XML with another document element is refused here, before JUCE tries to build a
    // drawing from it.
    if (document == nullptr || ! document->hasTagName ("svg"))
        return nullptr;

    // The caller owns the drawable. The XML document is freed on return.
    return juce::Drawable::createFromSVG (*document);
}

std::unique_ptr<juce::Drawable> createIconDrawable (int iconIndex)
{
    const auto resource = iconResource (iconIndex);
    // An index outside the set arrives here as null data with size 0, which yields a null
    // drawable.
    return createDrawableFromSvg (resource.data, resource.numBytes);
}

juce::String getIconSvgText (int iconIndex)
{
    return textOf (iconResource (iconIndex));
}

std::unique_ptr<juce::Drawable> create (Drawing drawing)
{
    const auto resource = drawingResource (drawing);
    return createDrawableFromSvg (resource.data, resource.numBytes);
}

juce::String getSvgText (Drawing drawing)
{
    return textOf (drawingResource (drawing));
}

// Reads only the geometry: fill, stroke and any transform in the document are not applied, so the
// caller chooses the colour and the scale.
juce::Path getPath (Drawing drawing)
{
    const auto resource = drawingResource (drawing);

    if (resource.data == nullptr)
        return {};

    const auto document = SafeXml::parse (resource.data, (size_t) resource.numBytes);

    if (document == nullptr)
        return {};

    // Looks only at direct children of the document element and takes the first match. A path
    // nested in a group is not found, and further paths are ignored, so a drawing used this way
    // must keep its whole shape in one top-level path.
    if (auto* pathElement = document->getChildByName ("path"))
        return juce::Drawable::parseSVGPath (pathElement->getStringAttribute ("d"));

    return {};
}
} // namespace EmbeddedDrawings
