/*
 * Tells PNG, GIF and JPEG apart by their leading bytes and takes width and height from the header,
 * at fixed offsets for the first two and by walking the segments for JPEG. A size that cannot be
 * found comes out as (0, 0), which isWithinLimits refuses because it demands positive sides.
 */
#include "gui/skin/ImageLimits.h"

namespace ImageLimits
{
namespace
{
int bigEndian16 (const juce::uint8* bytes)
{
    return (bytes[0] << 8) | bytes[1];
}

juce::int64 bigEndian32 (const juce::uint8* bytes)
{
    // The top byte is widened before its shift, since 0x80 or more shifted by 24 does not fit an
    // int.
    return ((juce::int64) bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3];
}

// A PNG side of 4294967295 becomes 2147483647 here instead of wrapping to a negative int, so it
// still fails the upper bound.
juce::Point<int> clampToInt (juce::int64 width, juce::int64 height)
{
    const auto limit = (juce::int64) std::numeric_limits<int>::max();
    return { (int) juce::jmin (width, limit), (int) juce::jmin (height, limit) };
}

juce::Point<int> jpegSize (const juce::uint8* bytes, size_t numBytes)
{
    size_t position = 2;

    // The furthest byte read in a pass is position + 8, the low byte of the width.
    while (position + 9 < numBytes)
    {
        if (bytes[position] != 0xff)
            return {};

        const auto marker = bytes[position + 1];

        // Fill bytes before a marker.
        if (marker == 0xff)
        {
            ++position;
            continue;
        }

        const auto isFrameHeader =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;

        if (isFrameHeader)
            return { bigEndian16 (bytes + position + 7), bigEndian16 (bytes + position + 5) };

        const auto segmentLength = (size_t) bigEndian16 (bytes + position + 2);

        if (segmentLength < 2)
            return {};

        // The length counts its own two bytes but not the marker's two, so a length of 16 moves 18
        // bytes on.
        position += 2 + segmentLength;
    }

    return {};
}
} // namespace

juce::Point<int> readDeclaredSize (const void* data, size_t numBytes)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);

    if (bytes == nullptr)
        return {};

    static const juce::uint8 pngSignature[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };

    if (numBytes >= 24 && std::memcmp (bytes, pngSignature, sizeof (pngSignature)) == 0
        && std::memcmp (bytes + 12, "IHDR", 4) == 0)
        return clampToInt (bigEndian32 (bytes + 16), bigEndian32 (bytes + 20));

    if (numBytes >= 10 && std::memcmp (bytes, "GIF8", 4) == 0)
        return { bytes[6] | (bytes[7] << 8), bytes[8] | (bytes[9] << 8) };

    if (numBytes >= 4 && bytes[0] == 0xff && bytes[1] == 0xd8)
        return jpegSize (bytes, numBytes);

    return {};
}

bool isWithinLimits (const void* data, size_t numBytes)
{
    if ((juce::int64) numBytes > maximumImageBytes)
        return false;

    const auto size = readDeclaredSize (data, numBytes);

    // Both sides can pass and the area still fail: 8192 x 8192 is 67108864 pixels, over the
    // 16777216 allowed, while 4096 x 4096 just fits.
    return size.x > 0 && size.y > 0 && size.x <= maximumSide && size.y <= maximumSide
           && (juce::int64) size.x * size.y <= maximumPixels;
}
} // namespace ImageLimits
