/*
 * Decodes PNG and JPEG data from memory into JUCE images, choosing the format by the leading
 * bytes. Both decoders go the same way: read the header and check the size, allocate the pixel
 * buffer, read the rows, then let makeImage convert them. Library errors jump back to the setjmp
 * of the step that is running, which returns false, and the decoder then returns a null image, so
 * no partly read picture gets out. The library structs belong to local objects whose destructors
 * release them on every return path.
 */
#include "gui/skin/ImageDecoder.h"

#include "gui/skin/ImageLimits.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

// Each setjmp below sits in a function of its own that holds no object with
// a destructor, so that the libraries' jump back skips nothing that needs one.

namespace
{
/** Pixels of a decoded image: width * height pixels of bytesPerPixel bytes
    (R, G, B and, with four, A not premultiplied), row after row. */
struct DecodedPixels
{
    int width = 0, height = 0, bytesPerPixel = 0;
    // Kept apart from bytesPerPixel, because PNG rows have four bytes per pixel even when the file
    // is opaque.
    bool hasAlpha = false;
    juce::HeapBlock<juce::uint8> bytes;
};

/** The image JUCE's own readers make of such pixels: ARGB premultiplied when
    the file had transparency, RGB otherwise. */
juce::Image makeImage (const DecodedPixels& pixels)
{
    juce::Image image (pixels.hasAlpha ? juce::Image::ARGB : juce::Image::RGB, pixels.width, pixels.height,
                       pixels.hasAlpha);
    image.getProperties()->set ("originalImageHadAlpha", image.hasAlphaChannel());
    const auto withAlpha = image.hasAlphaChannel();
    const juce::Image::BitmapData destination (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < pixels.height; ++y)
    {
        // Widened to size_t before multiplying, so the offset is not computed in int.
        const auto* source = pixels.bytes.get() + (size_t) y * (size_t) pixels.width * (size_t) pixels.bytesPerPixel;
        auto* line = destination.getLinePointer (y);

        for (int x = 0; x < pixels.width; ++x, source += pixels.bytesPerPixel, line += destination.pixelStride)
        {
            const auto alpha = pixels.bytesPerPixel == 4 ? source[3] : (juce::uint8) 0xff;

            if (withAlpha)
            {
                auto* pixel = reinterpret_cast<juce::PixelARGB*> (line);
                pixel->setARGB (alpha, source[0], source[1], source[2]);
                // JUCE's ARGB format holds colours already multiplied by alpha; without this step
                // half-transparent pixels would be blended too bright.
                pixel->premultiply();
            }
            else
            {
                reinterpret_cast<juce::PixelRGB*> (line)->setARGB (0xff, source[0], source[1], source[2]);
            }
        }
    }

    return image;
}

bool hasSizeWithinLimits (juce::int64 width, juce::int64 height)
{
    // The sides are checked before the product, which therefore stays small enough for 64 bits.
    return width > 0 && height > 0 && width <= ImageLimits::maximumSide && height <= ImageLimits::maximumSide
           && width * height <= ImageLimits::maximumPixels;
}

//==============================================================================
struct PngSource
{
    const png_byte* bytes;
    size_t numBytes;
    size_t position;
};

void readPngBytes (png_structp png, png_bytep destination, png_size_t length)
{
    auto& source = *static_cast<PngSource*> (png_get_io_ptr (png));

    // position never passes numBytes, so the subtraction cannot wrap, whereas position + length
    // could. png_error does not return, so the copy below runs only when enough bytes are left.
    if (length > source.numBytes - source.position)
        png_error (png, "the image is cut short");

    std::memcpy (destination, source.bytes + source.position, length);
    source.position += length;
}

void leavePng (png_structp png, png_const_charp)
{
    // libpng requires its error handler not to return. The jump lands in readPngHeader or
    // readPngRows, whichever set the buffer last; the message is dropped.
    png_longjmp (png, 1);
}

void ignorePngWarning (png_structp, png_const_charp) {}

/** The header, with libpng set to deliver RGBA rows of 8 bits as JUCE's
    reader has it. */
bool readPngHeader (png_structp png, png_infop info, DecodedPixels& pixels)
{
    // setjmp gives 0 when first called and 1 after an error in any libpng call below. Each step
    // needs its own, since a jump buffer is no longer valid once the function that set it has
    // returned.
    if (setjmp (png_jmpbuf (png)) != 0)
        return false;

    png_read_info (png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
    png_get_IHDR (png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);

    // Checked before any buffer is sized from these numbers.
    if (! hasSizeWithinLimits (width, height))
        return false;

    if (bitDepth == 16)
        png_set_strip_16 (png);

    // Palette entries become RGB and low-depth grey becomes 8 bits, so that the later steps see
    // whole bytes per channel.
    if (colourType == PNG_COLOR_TYPE_PALETTE || bitDepth < 8)
        png_set_expand (png);

    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb (png);

    const auto transparent = png_get_valid (png, info, PNG_INFO_tRNS) != 0;

    if (transparent)
        png_set_expand (png);

    // Adds an opaque alpha byte only where the rows have none; existing alpha is kept.
    png_set_add_alpha (png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling (png);
    // Must follow all the transformation settings: it updates info to the converted layout, which
    // the row size check below relies on.
    png_read_update_info (png, info);

    // The row buffers are sized at four bytes per pixel, so any other layout would not fit them: a
    // width of 100 must give exactly 400.
    if (png_get_rowbytes (png, info) != (size_t) width * 4)
        return false;

    pixels.width = (int) width;
    pixels.height = (int) height;
    pixels.bytesPerPixel = 4;
    // Taken from the file's own colour type and transparency chunk, since the delivered rows have
    // an alpha byte in any case.
    pixels.hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || transparent;
    return true;
}

/** Every row, then the chunks after them, each checked against its CRC. */
bool readPngRows (png_structp png, png_infop info, png_bytepp rows)
{
    if (setjmp (png_jmpbuf (png)) != 0)
        return false;

    png_read_image (png, rows);
    png_read_end (png, info);
    return true;
}

juce::Image decodePng (const void* data, size_t numBytes)
{
    struct ReadStructs
    {
        // Declared before info, which is created from it; members are initialised in this order.
        png_structp png = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, leavePng, ignorePngWarning);
        png_infop info = png != nullptr ? png_create_info_struct (png) : nullptr;

        ~ReadStructs()
        {
            if (png != nullptr)
                png_destroy_read_struct (&png, info != nullptr ? &info : nullptr, nullptr);
        }
    } structs;

    // Covers both failures, as info is also null when png is.
    if (structs.info == nullptr)
        return {};

    PngSource source { static_cast<const png_byte*> (data), numBytes, 0 };
    png_set_read_fn (structs.png, &source, readPngBytes);
    DecodedPixels pixels;

    if (! readPngHeader (structs.png, structs.info, pixels))
        return {};

    const auto stride = (size_t) pixels.width * 4;
    pixels.bytes.malloc (stride * (size_t) pixels.height);
    // libpng takes all the row pointers at once, because an interlaced image visits the rows in
    // several passes.
    juce::HeapBlock<png_bytep> rows ((size_t) pixels.height);

    for (int y = 0; y < pixels.height; ++y)
        rows[y] = pixels.bytes.get() + stride * (size_t) y;

    if (! readPngRows (structs.png, structs.info, rows.get()))
        return {};

    return makeImage (pixels);
}

//==============================================================================
struct JpegErrors
{
    // Must stay the first member: libjpeg only keeps a pointer to the manager, and errorsOf casts
    // that back to the whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool damaged;
};

JpegErrors& errorsOf (j_common_ptr info)
{
    return *reinterpret_cast<JpegErrors*> (info->err);
}

void leaveJpeg (j_common_ptr info)
{
    // libjpeg expects error_exit not to return; this goes back to the setjmp in startJpeg or
    // readJpegRows.
    std::longjmp (errorsOf (info).jump, 1);
}

/** Level -1 is a warning, which libjpeg gives for corrupt data it reads on
    (a missing end, damaged entropy-coded data). */
void noteJpegMessage (j_common_ptr info, int level)
{
    // Levels from 0 up are trace messages and are ignored. The flag is only raised here, so one
    // warning is enough to reject the image.
    if (level < 0)
        errorsOf (info).damaged = true;
}

// Replaces libjpeg's default, which prints to stderr.
void ignoreJpegOutput (j_common_ptr) {}

bool startJpeg (jpeg_decompress_struct& info, JpegErrors& errors, const void* data, size_t numBytes)
{
    if (setjmp (errors.jump) != 0)
        return false;

    // Creating can already fail through error_exit, so the jump must be set before it.
    jpeg_create_decompress (&info);
    jpeg_mem_src (&info, static_cast<const unsigned char*> (data), (unsigned long) numBytes);
    jpeg_read_header (&info, TRUE);
    // Reading the header chooses a default output format, so this has to come after it and before
    // decompression starts.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress (&info);
    return ! errors.damaged && info.output_components == 3
           && hasSizeWithinLimits (info.output_width, info.output_height);
}

bool readJpegRows (jpeg_decompress_struct& info, JpegErrors& errors, juce::uint8* bytes)
{
    if (setjmp (errors.jump) != 0)
        return false;

    while (info.output_scanline < info.output_height)
    {
        // libjpeg advances output_scanline itself, so each turn writes the next row: at width 100,
        // scanline 2 starts at byte 600.
        JSAMPROW row = bytes + (size_t) info.output_scanline * info.output_width * 3;

        if (jpeg_read_scanlines (&info, &row, 1) != 1)
            return false;
    }

    jpeg_finish_decompress (&info);
    // Tested after finishing, because the rest of the data is read there and may still raise a
    // warning.
    return ! errors.damaged;
}

juce::Image decodeJpeg (const void* data, size_t numBytes)
{
    struct Decompressor
    {
        jpeg_decompress_struct info {};
        JpegErrors errors {};

        Decompressor()
        {
            // Fills in all the default handlers, so the replacements must come after it. info.err
            // points into this same object, which must therefore stay where it is.
            info.err = jpeg_std_error (&errors.manager);
            errors.manager.error_exit = leaveJpeg;
            errors.manager.emit_message = noteJpegMessage;
            errors.manager.output_message = ignoreJpegOutput;
        }

        // Safe also when creating failed: libjpeg then has no memory to free.
        ~Decompressor() { jpeg_destroy_decompress (&info); }
    } decompressor;

    if (! startJpeg (decompressor.info, decompressor.errors, data, numBytes))
        return {};

    DecodedPixels pixels;
    pixels.width = (int) decompressor.info.output_width;
    pixels.height = (int) decompressor.info.output_height;
    pixels.bytesPerPixel = 3;
    pixels.bytes.malloc ((size_t) pixels.width * (size_t) pixels.height * 3);

    if (! readJpegRows (decompressor.info, decompressor.errors, pixels.bytes.get()))
        return {};

    return makeImage (pixels);
}
} // namespace

namespace ImageDecoder
{
juce::Image decode (const void* data, size_t numBytes)
{
    static const unsigned char pngSignature[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
    const auto* bytes = static_cast<const unsigned char*> (data);

    // A null image is the answer for null data, for a format not recognised below and for a failed
    // decode alike.
    if (bytes == nullptr)
        return {};

    // The length is tested first, so short data is not read past its end.
    if (numBytes >= sizeof (pngSignature) && std::memcmp (bytes, pngSignature, sizeof (pngSignature)) == 0)
        return decodePng (data, numBytes);

    if (numBytes >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff)
        return decodeJpeg (data, numBytes);

    return {};
}
} // namespace ImageDecoder
