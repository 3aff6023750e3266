#pragma once

#include <array>
#include <optional>

/** The instrument's kinds of content: what its presets and items are made
    of. Their values are the framework's content type numbers (it keeps two
    of its own after them: the settings kept out of presets and the
    editor's); states and the browsers' states name a kind by its name, so
    the values are stored nowhere. Plain C++, so that the engine, the
    instrument, the editor and the browsers share the one numbering. */
enum class ContentKind : int
{
    scene = 0, // the whole instrument: every section, both pattern banks and the randomizer settings
    synthesis = 1, // the synthesis parameters with those of every effect section
    calibration = 2,
    distortion = 3, // the distortion models, factory items only
    equalizer = 4, // the five insert effects, in effect order
    delay = 5,
    reverb = 6,
    chorus = 7,
    limiter = 8,
    sequencerPatterns = 9,
    arpeggiatorPatterns = 10,
    randomizer = 11 // randomizer presets
};

namespace ContentKinds
{
inline constexpr int count = 12;

/** Every kind, in order. */
inline constexpr std::array<ContentKind, count> all {
    ContentKind::scene,
    ContentKind::synthesis,
    ContentKind::calibration,
    ContentKind::distortion,
    ContentKind::equalizer,
    ContentKind::delay,
    ContentKind::reverb,
    ContentKind::chorus,
    ContentKind::limiter,
    ContentKind::sequencerPatterns,
    ContentKind::arpeggiatorPatterns,
    ContentKind::randomizer,
};

/** The insert effects' kinds in effect order: the order of "Selected
    Insert"'s choices and of the effect order's digits. */
inline constexpr std::array<ContentKind, 5> inserts { ContentKind::equalizer, ContentKind::delay, ContentKind::reverb,
                                                      ContentKind::chorus, ContentKind::limiter };

/** The position of a kind in all, for arrays by kind. */
constexpr std::size_t indexOf (ContentKind kind) noexcept
{
    return static_cast<std::size_t> (kind);
}

/** The kinds whose items are parameter values: the scene and the sections
    from synthesis to the limiter. */
constexpr bool holdsParameters (ContentKind kind) noexcept
{
    return kind >= ContentKind::scene && kind <= ContentKind::limiter;
}
inline constexpr int numParameterKinds = 9;

constexpr bool isInsert (ContentKind kind) noexcept
{
    return kind >= ContentKind::equalizer && kind <= ContentKind::limiter;
}

constexpr bool isPatterns (ContentKind kind) noexcept
{
    return kind == ContentKind::sequencerPatterns || kind == ContentKind::arpeggiatorPatterns;
}
} // namespace ContentKinds

/** The framework's content type number of a kind; the framework's
    ContentTypeId finds it by argument-dependent lookup, so that it takes a
    ContentKind. */
constexpr int contentTypeNumberOf (ContentKind kind) noexcept
{
    return static_cast<int> (kind);
}

/** The kind of a framework content type number; none for the framework's own
    types and numbers that are no type. */
constexpr std::optional<ContentKind> contentKindOf (int typeNumber) noexcept
{
    if (typeNumber >= 0 && typeNumber < ContentKinds::count)
        return static_cast<ContentKind> (typeNumber);

    return std::nullopt;
}
