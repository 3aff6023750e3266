/*
 * Holds the decoder to two promises: an intact image must match, pixel for pixel, what JUCE's own
 * reader gives, and a damaged one must give an invalid image. The inputs are built in memory,
 * through JUCE's writers or through libpng for layouts those don't produce. JUCE's reader is the
 * reference for intact bytes and never gets the damaged ones. The damage goes from orderly to
 * random: every shorter length, single bits of one checksum, then scattered flips from a seeded
 * generator.
 */
#include "gui/skin/ImageDecoder.h"

#include <gtest/gtest.h>

#include <png.h>

#include <vector>

namespace ImageDecoderTest
{

// Skin images are decoded by readers that fail cleanly: JUCE's own crashed
// the host on a truncated PNG or one flipped bit of its checksum.

namespace
{
/** A gradient with transparency, so that every channel differs per pixel. */
juce::Image gradient (juce::Image::PixelFormat format, int width, int height)
{
    // The image starts cleared, so in ARGB the pixels keep the gradient's alpha, 0.2 at the top
    // left rising to 1 at the bottom right; in RGB it is blended onto black.
    juce::Image image (format, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colours::red.withAlpha (0.2f), 0.0f, 0.0f,
                                             juce::Colours::blue, (float) width, (float) height, false));
    g.fillAll();
    return image;
}

juce::MemoryBlock encode (juce::ImageFileFormat& format, const juce::Image& image)
{
    juce::MemoryOutputStream stream;
    EXPECT_TRUE (format.writeImageToStream (image, stream));
    return stream.getMemoryBlock();
}

/** A PNG written by libpng in a layout JUCE's writer never uses. */
juce::MemoryBlock writePng (int colourType, int bitDepth, bool interlaced, bool transparency)
{
    // Thirteen is no multiple of eight, so rows at low bit depths end inside a byte: at 2 bits a
    // row takes 26 bits, which is 4 bytes with 6 bits of padding that a reader must skip.
    constexpr int width = 13, height = 9;
    juce::MemoryOutputStream stream;
    auto* png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    auto* info = png_create_info_struct (png);
    png_set_write_fn (
        png, &stream,
        [] (png_structp p, png_bytep data, png_size_t length)
        { static_cast<juce::MemoryOutputStream*> (png_get_io_ptr (p))->write (data, length); },
        nullptr);
    png_set_IHDR (png, info, width, height, bitDepth, colourType,
                  interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                  PNG_FILTER_TYPE_DEFAULT);

    if (colourType == PNG_COLOR_TYPE_PALETTE)
    {
        png_color palette[16];
        png_byte alphas[16];

        for (int i = 0; i < 16; ++i)
        {
            palette[i] = { (png_byte) (i * 16), (png_byte) (255 - i * 16), (png_byte) (i * 5) };
            alphas[i] = (png_byte) (i * 17);
        }

        png_set_PLTE (png, info, palette, 16);

        if (transparency)
            png_set_tRNS (png, info, alphas, 16, nullptr);
    }
    else if (transparency)
    {
        // A colour key: pixels equal to it count as transparent. In the 8-bit grey image that is
        // one pixel, since byte 7 is 7 * 37 = 259, and 259 % 256 = 3.
        png_color_16 colour {};
        colour.gray = colour.red = 3;
        png_set_tRNS (png, info, nullptr, 0, &colour);
    }

    png_write_info (png, info);
    const auto rowBytes = png_get_rowbytes (png, info);
    std::vector<png_byte> pixels (rowBytes * height);

    // Palette bytes stay below 16. At 4 bits each holds two pixels, so its high half gives index 0
    // and its low half the varying one: byte 1 is 37 % 16 = 5, read as pixels 0 and 5.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (png_byte) ((i * 37) % (colourType == PNG_COLOR_TYPE_PALETTE ? 16 : 256));

    std::vector<png_bytep> rows (height);
    for (int y = 0; y < height; ++y)
        rows[(size_t) y] = pixels.data() + rowBytes * (size_t) y;

    png_write_image (png, rows.data());
    png_write_end (png, info);
    png_destroy_write_struct (&png, &info);
    return stream.getMemoryBlock();
}

// A fatal assertion returns from this helper alone, so the caller's loop still goes on to its next
// case. The first differing pixel is reported and the rest skipped, which keeps a bad decode from
// flooding the log.
void expectSameImage (const juce::Image& decoded, const juce::Image& expected, const char* what)
{
    ASSERT_TRUE (decoded.isValid()) << what;
    ASSERT_TRUE (expected.isValid()) << what;
    EXPECT_EQ (decoded.getFormat(), expected.getFormat()) << what;
    ASSERT_EQ (decoded.getBounds(), expected.getBounds()) << what;

    for (int y = 0; y < expected.getHeight(); ++y)
        for (int x = 0; x < expected.getWidth(); ++x)
            if (decoded.getPixelAt (x, y) != expected.getPixelAt (x, y))
            {
                ADD_FAILURE() << what << ": pixel " << x << ", " << y;
                return;
            }
}

/** Where the first IDAT chunk's CRC starts. */
size_t firstImageDataChecksum (const juce::MemoryBlock& png)
{
    const auto* bytes = static_cast<const juce::uint8*> (png.getData());

    // Starts after the 8-byte signature and hops from chunk to chunk: 4 bytes of length, 4 of
    // type, the data, 4 of CRC. IHDR has 13 data bytes, so from 8 the next chunk is at 8 + 12 + 13
    // = 33.
    for (size_t position = 8; position + 8 <= png.getSize();)
    {
        const auto length = (size_t) juce::ByteOrder::bigEndianInt (bytes + position);

        if (std::memcmp (bytes + position + 4, "IDAT", 4) == 0)
            return position + 8 + length;

        position += 12 + length;
    }

    return 0;
}
} // namespace

TEST (ImageDecoder, AnIntactImageComesOutAsJucesOwnReaderGivesIt)
{
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
    };

    const Case cases[] = {
        { "PNG with transparency", encode (png, gradient (juce::Image::ARGB, 37, 21)) },
        { "opaque PNG", encode (png, gradient (juce::Image::RGB, 37, 21)) },
        { "grey PNG", writePng (PNG_COLOR_TYPE_GRAY, 8, false, false) },
        { "grey PNG with a transparent grey", writePng (PNG_COLOR_TYPE_GRAY, 8, false, true) },
        { "grey PNG with alpha", writePng (PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false) },
        { "two-bit grey PNG", writePng (PNG_COLOR_TYPE_GRAY, 2, false, false) },
        { "palette PNG with transparency", writePng (PNG_COLOR_TYPE_PALETTE, 4, false, true) },
        { "sixteen-bit RGB PNG", writePng (PNG_COLOR_TYPE_RGB, 16, false, false) },
        { "interlaced RGBA PNG", writePng (PNG_COLOR_TYPE_RGB_ALPHA, 8, true, false) },
        { "JPEG", encode (jpeg, gradient (juce::Image::RGB, 37, 21)) },
    };

    for (const auto& c : cases)
        expectSameImage (ImageDecoder::decode (c.bytes.getData(), c.bytes.getSize()),
                         juce::ImageFileFormat::loadFrom (c.bytes.getData(), c.bytes.getSize()), c.what);
}

TEST (ImageDecoder, ADamagedImageGivesNoImage)
{
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    const auto pngBytes = encode (png, gradient (juce::Image::ARGB, 37, 21));
    const auto jpegBytes = encode (jpeg, gradient (juce::Image::RGB, 37, 21));

    // Every proper prefix must fail, even one missing just the last byte. The length shrinks while
    // the buffer stays whole, so a reader that ran past the length would find good data and show
    // itself by giving an image.
    for (const auto* bytes : { &pngBytes, &jpegBytes })
        for (size_t length = 0; length < bytes->getSize(); ++length)
            EXPECT_FALSE (ImageDecoder::decode (bytes->getData(), length).isValid()) << "cut at " << length;

    // One flipped bit of each byte of the image data's checksum.
    const auto checksum = firstImageDataChecksum (pngBytes);
    ASSERT_GT (checksum, 0u);

    for (size_t offset = checksum; offset < checksum + 4; ++offset)
    {
        auto flipped = pngBytes;
        static_cast<juce::uint8*> (flipped.getData())[offset] ^= 0x10;
        EXPECT_FALSE (ImageDecoder::decode (flipped.getData(), flipped.getSize()).isValid()) << offset;
    }

    // Flipped bits anywhere: whatever comes out, nothing crashes.
    juce::Random random (35);

    for (const auto* bytes : { &pngBytes, &jpegBytes })
        for (int attempt = 0; attempt < 2000; ++attempt)
        {
            auto flipped = *bytes;
            auto* data = static_cast<juce::uint8*> (flipped.getData());

            // The limit is drawn anew at each check, which gives one to three flips: 0 passes
            // against any draw, and 3 never does because the draw is at most 2.
            for (int flip = 0; flip <= random.nextInt (3); ++flip)
                data[random.nextInt ((int) flipped.getSize())] ^= (juce::uint8) (1 << random.nextInt (8));

            ImageDecoder::decode (flipped.getData(), flipped.getSize());
        }
}
} // namespace ImageDecoderTest
