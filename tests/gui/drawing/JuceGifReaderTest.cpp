#include "support/XServerTest.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <vector>

namespace JuceGifReaderTest
{

// JUCE's GIF reader, as the build mends it: JUCE's X11 code decodes a GIF for
// its dragging-hand cursor, which an external drag shows, and no input takes
// the reader out of bounds. The sanitizer build is what tells here: an
// out-of-bounds read or write stops the run. The images are made here, code
// by code, so that each reaches the part of the reader it is about.

namespace
{
using Bytes = std::vector<std::uint8_t>;

/** Colour index i of every test image's palette. */
juce::Colour paletteColour (int index)
{
    return juce::Colour ((juce::uint8) index, (juce::uint8) (255 - index), (juce::uint8) ((index * 7) & 0xff));
}

/** LZW codes of one width, packed from the lowest bit up as GIF packs them. */
Bytes packCodes (const std::vector<int>& codes, int widthBits)
{
    Bytes packed;
    int bit = 0;

    for (const auto code : codes)
        for (int i = 0; i < widthBits; ++i, ++bit)
        {
            if (bit % 8 == 0)
                packed.push_back (0);

            if (((code >> i) & 1) != 0)
                packed.back() |= (std::uint8_t) (1 << (bit % 8));
        }

    return packed;
}

/** The codes of an image without compression: each pair of indices after
    clear codes, so that the table never grows past the first code width;
    the end code last. */
std::vector<int> uncompressedCodes (const std::vector<int>& indices, int minimumCodeSize, int clearCodesPerPair = 1)
{
    const auto clearCode = 1 << minimumCodeSize;
    std::vector<int> codes;

    for (size_t i = 0; i < indices.size(); i += 2)
    {
        codes.insert (codes.end(), (size_t) clearCodesPerPair, clearCode);
        codes.push_back (indices[i]);
        if (i + 1 < indices.size())
            codes.push_back (indices[i + 1]);
    }

    codes.push_back (clearCode + 1);
    return codes;
}

void appendShort (Bytes& bytes, int value)
{
    bytes.push_back ((std::uint8_t) (value & 0xff));
    bytes.push_back ((std::uint8_t) ((value >> 8) & 0xff));
}

/** A GIF89a file of one image with the 256 colours of paletteColour: its
    image descriptor's size, the LZW code size byte as given, and the data
    in blocks of at most blockSize bytes. */
Bytes makeGif (int width, int height, int codeSizeByte, const Bytes& data, int blockSize = 255)
{
    Bytes gif { 'G', 'I', 'F', '8', '9', 'a' };
    appendShort (gif, juce::jmax (1, width));
    appendShort (gif, juce::jmax (1, height));
    gif.insert (gif.end(), { 0xf7, 0, 0 });

    for (int i = 0; i < 256; ++i)
    {
        const auto colour = paletteColour (i);
        gif.insert (gif.end(), { colour.getRed(), colour.getGreen(), colour.getBlue() });
    }

    gif.push_back (',');
    appendShort (gif, 0);
    appendShort (gif, 0);
    appendShort (gif, width);
    appendShort (gif, height);
    gif.push_back (0);
    gif.push_back ((std::uint8_t) codeSizeByte);

    for (size_t start = 0; start < data.size(); start += (size_t) blockSize)
    {
        const auto size = juce::jmin ((size_t) blockSize, data.size() - start);
        gif.push_back ((std::uint8_t) size);
        gif.insert (gif.end(), data.begin() + (std::ptrdiff_t) start, data.begin() + (std::ptrdiff_t) (start + size));
    }

    gif.insert (gif.end(), { 0, ';' });
    return gif;
}

juce::Image decode (const Bytes& gif)
{
    juce::MemoryInputStream stream (gif.data(), gif.size(), false);
    juce::GIFImageFormat format;
    return format.decodeImage (stream);
}

/** The indices of a test image: every colour in turn, rows offset. */
std::vector<int> testIndices (int width, int height)
{
    std::vector<int> indices;

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            indices.push_back ((x * 3 + y * 5) & 0xff);

    return indices;
}

/** An 8-bit image of the test indices, uncompressed. */
Bytes testGif (int width, int height, int blockSize = 255, int clearCodesPerPair = 1)
{
    const auto codes = uncompressedCodes (testIndices (width, height), 8, clearCodesPerPair);
    return makeGif (width, height, 8, packCodes (codes, 9), blockSize);
}

/** Every pixel not of its colour, as "x,y"; empty when the image shows the
    test indices. */
juce::StringArray wrongPixels (const juce::Image& image, int width, int height)
{
    if (image.getBounds() != juce::Rectangle<int> (width, height))
        return { "size " + image.getBounds().toString() };

    juce::StringArray wrong;
    const auto indices = testIndices (width, height);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (image.getPixelAt (x, y) != paletteColour (indices[(size_t) (y * width + x)]))
                wrong.add (juce::String (x) + "," + juce::String (y));

    return wrong;
}

/** A decoded damaged image is either none or one of its declared size. */
void expectNoneOrDeclaredSize (const juce::Image& image, int width, int height)
{
    if (image.isValid())
        EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (width, height));
}

struct JucesDraggingHand : XServerTest
{
};
} // namespace

TEST_F (JucesDraggingHand, IsMadeFromItsGifWithinBounds)
{
    // With a display, JUCE makes the cursor at once, decoding its GIF; the
    // copying cursor is made the same way.
    for (const auto type : { juce::MouseCursor::DraggingHandCursor, juce::MouseCursor::CopyingCursor })
    {
        const juce::MouseCursor cursor (type);
        EXPECT_TRUE (cursor == type);
    }
}

TEST (JuceGifReader, IntactImagesDecodeToTheirPixels)
{
    // 64 x 64 pixels in 9-bit codes: more than 2000 codes, which in blocks of
    // one byte (fewer bits than a code) once read past the reader's buffer.
    // A clear code after a clear code is passed over, not taken for a colour.
    struct Case
    {
        const char* what;
        int blockSize, clearCodesPerPair;
    };

    for (const auto& c : { Case { "blocks of 255 bytes", 255, 1 }, Case { "blocks of one byte", 1, 1 },
                           Case { "clear codes twice", 255, 2 } })
    {
        const auto wrong = wrongPixels (decode (testGif (64, 64, c.blockSize, c.clearCodesPerPair)), 64, 64);
        EXPECT_TRUE (wrong.isEmpty()) << c.what << ": " << wrong.size() << " wrong, first " << wrong[0];
    }
}

TEST (JuceGifReader, DamagedImagesKeepTheReaderWithinBounds)
{
    const auto intact = testGif (8, 8);

    // Cut at every length.
    for (size_t length = 0; length < intact.size(); ++length)
    {
        SCOPED_TRACE (length);
        expectNoneOrDeclaredSize (decode (Bytes (intact.begin(), intact.begin() + (std::ptrdiff_t) length)), 8, 8);
    }

    // LZW code sizes out of range: literal codes past the palette (9 to 11),
    // a table cleared past its end (13 and more), shifts past an int's bits.
    const auto codes = packCodes (uncompressedCodes (testIndices (8, 8), 8), 9);
    for (const auto codeSize : { 0, 9, 11, 12, 13, 31, 32, 255 })
    {
        SCOPED_TRACE (codeSize);
        expectNoneOrDeclaredSize (decode (makeGif (8, 8, codeSize, codes)), 8, 8);
    }

    // The table chained into a loop (with 4-bit codes, clear code 8): 12,
    // not yet in the table, becomes the prefix of entry 11, and 11 that of
    // entry 12; the 12 after them leads round the loop.
    expectNoneOrDeclaredSize (decode (makeGif (8, 8, 3, packCodes ({ 8, 0, 12, 11, 5, 12, 9 }, 4))), 8, 8);

    // The first code after a clear code is the end code, or a code not in
    // the table: neither is a colour.
    for (const auto first : { 257, 300, 511 })
        expectNoneOrDeclaredSize (decode (makeGif (8, 8, 8, packCodes ({ 256, first, 1, 2, 257 }, 9))), 8, 8);

    // An image without pixels across, or down, with the data of 64 pixels.
    EXPECT_FALSE (decode (makeGif (0, 8, 8, codes)).isValid());
    EXPECT_FALSE (decode (makeGif (8, 0, 8, codes)).isValid());
}

} // namespace JuceGifReaderTest
