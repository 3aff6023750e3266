#pragma once

#include <juce_graphics/juce_graphics.h>

/** Bounds on skin images, checked on the encoded bytes before anything is
    decoded: a skin is outside input even when signed, and a small PNG that
    claims a huge size would have the decoder allocate its whole area. */
namespace ImageLimits
{
/** An image entry larger than this is not read. */
constexpr juce::int64 maximumImageBytes = 16 * 1024 * 1024;
/** Widest and tallest image a skin may hold. */
constexpr int maximumSide = 8192;
/** Pixels of one image (64 MB of ARGB). */
constexpr juce::int64 maximumPixels = 16 * 1024 * 1024;

/** The width and height that PNG, JPEG or GIF bytes declare; (0, 0) for
    bytes of any other format or a header that cannot be read. */
juce::Point<int> readDeclaredSize (const void* data, size_t numBytes);

/** True for PNG, JPEG or GIF bytes whose declared size is within the
    bounds. */
bool isWithinLimits (const void* data, size_t numBytes);
} // namespace ImageLimits
