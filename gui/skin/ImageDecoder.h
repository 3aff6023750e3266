#pragma once

#include <juce_graphics/juce_graphics.h>

/** Decodes the images of a skin, failing cleanly on damaged ones.

    JUCE 7.0.5's image readers, built on the system's libraries, do not stop
    when an image turns out damaged: its PNG reader returns from libpng's
    error callback, which libpng then follows with a jump into a stack frame
    that is gone, its JPEG reader lets libjpeg go on after a fatal error, and
    its GIF reader read beyond its tables (the build mends that one now, see
    cmake/patches/juce_GIFLoader.patch). A truncated image, or one flipped
    bit of a checksum, crashed the host when the editor opened.

    PNG and JPEG are decoded here through libpng and libjpeg, leaving them by
    the jump they require on any error; a JPEG that libjpeg reads only with a
    corrupt-data warning counts as damaged too. An intact image comes out as
    JUCE's readers give it (the same pixel format and premultiplied pixels,
    no colour or gamma conversion). Other formats, GIF among them, are not
    decoded: the product's skins hold PNG images.

    Any thread; allocates the image. */
namespace ImageDecoder
{
/** The image of the encoded bytes; null for a damaged image or another
    format. The caller bounds the declared size first (ImageLimits). */
juce::Image decode (const void* data, size_t numBytes);
} // namespace ImageDecoder
