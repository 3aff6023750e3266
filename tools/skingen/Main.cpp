#include "tools/packager/KeyFiles.h"
#include "tools/packager/PackageWriter.h"
#include "tools/skingen/SkinLayout.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <iostream>

// velmora-skingen LAYOUT FONTS_DIR PRIVATE_KEY OUT_DIR
// Draws the strips and the panels' backgrounds, writes the descriptions and
// packs and signs one skin per palette and scale as
// OUT_DIR/<theme>/<width>.nvkskin, the width being that of the first
// description at the scale (1180 and 2360 for a layout of 1180 at scales 1
// and 2: the size menu names them 100% and 200%). The skins are built one
// after the other (see main).

namespace
{
int fail (const juce::String& message)
{
    std::cerr << "velmora-skingen: " << message << std::endl;
    return 1;
}

/** Unpremultiplied RGBA rows of the image, top to bottom. */
std::vector<png_byte> rgbaRows (const juce::Image& image)
{
    std::vector<png_byte> pixels ((size_t) image.getWidth() * (size_t) image.getHeight() * 4);
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    auto* out = pixels.data();

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto colour = data.getPixelColour (x, y);
            *out++ = colour.getRed();
            *out++ = colour.getGreen();
            *out++ = colour.getBlue();
            *out++ = colour.getAlpha();
        }

    return pixels;
}

/** The PNG stream of the image into the open file; false when libpng
    gave up (it returns here through its jump buffer). */
bool writePngRows (png_structp png, png_infop info, std::FILE* handle, const juce::Image& image,
                   const std::vector<png_byte>& pixels)
{
    if (setjmp (png_jmpbuf (png)) != 0)
        return false;

    png_init_io (png, handle);
    png_set_IHDR (png, info, (png_uint_32) image.getWidth(), (png_uint_32) image.getHeight(), 8, PNG_COLOR_TYPE_RGBA,
                  PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level (png, 2);
    png_set_filter (png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info (png, info);

    for (int y = 0; y < image.getHeight(); ++y)
        png_write_row (png, pixels.data() + (size_t) y * (size_t) image.getWidth() * 4);

    png_write_end (png, info);
    return true;
}

/** A PNG written at a low zlib level with one cheap filter: the skins' flat
    artwork packs nearly as small, and the build writes every image of every
    skin at each link of the bundle (JUCE's writer tries every filter at the
    default level, several times slower). */
bool writePng (const juce::File& file, const juce::Image& image)
{
    const auto pixels = rgbaRows (image);
    auto* handle = std::fopen (file.getFullPathName().toRawUTF8(), "wb");

    if (handle == nullptr)
        return false;

    auto* png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    auto* info = png != nullptr ? png_create_info_struct (png) : nullptr;
    const auto written = info != nullptr && writePngRows (png, info, handle, image, pixels);
    png_destroy_write_struct (&png, info != nullptr ? &info : nullptr);
    return std::fclose (handle) == 0 && written;
}

/** One skin: what it failed at, or empty. */
juce::String buildSkin (const SkinLayout::Layout& layout, const SkinLayout::Palette& palette, const juce::String& theme,
                        int scale, const juce::File& fontsFolder, const juce::RSAKey& privateKey,
                        const juce::File& outFolder)
{
    const juce::TemporaryFile staging;
    const auto source = staging.getFile();
    source.createDirectory();

    for (const auto& description : layout.descriptions)
    {
        if (! source.getChildFile (description.entryName)
                  .replaceWithText (SkinLayout::toXml (description, palette, scale)->toString()))
            return "cannot write " + description.entryName;

        for (size_t index = 0; index < description.lines.size(); ++index)
        {
            const auto& line = description.lines[index];

            if (line.type != "Panel" || ! SkinLayout::hasBackgroundImage (description, line))
                continue;

            const auto entry = SkinLayout::backgroundEntryOf (line.attributes["name"]);

            if (! writePng (source.getChildFile (entry),
                            SkinLayout::drawBackground (description, index, layout, palette, scale)))
                return "cannot write " + entry;
        }
    }

    for (const auto& strip : layout.strips)
        if (! writePng (source.getChildFile (strip.entryName), SkinLayout::drawStrip (strip, palette, scale)))
            return "cannot write " + strip.entryName;

    for (const auto& font : layout.fonts)
        if (! fontsFolder.getChildFile (font.sourceFileName).copyFileTo (source.getChildFile (font.entryName)))
            return "cannot copy the font " + font.sourceFileName;

    std::vector<PackageWriter::Entry> entries;

    if (const auto collected = PackageWriter::collectSkinFolder (source, entries); collected.failed())
        return collected.getErrorMessage();

    const auto width = juce::String (layout.descriptions.front().width * scale);
    const auto target = outFolder.getChildFile (theme).getChildFile (width + ".nvkskin");
    target.getParentDirectory().createDirectory();

    if (const auto written = PackageWriter::write (entries, privateKey, target, PackageWriter::defaultCompressionLevel,
                                                   PackageEntryNames::Rules::skinEntries);
        written.failed())
        return written.getErrorMessage();

    source.deleteRecursively();
    return {};
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 5)
        return fail ("usage: velmora-skingen LAYOUT FONTS_DIR PRIVATE_KEY OUT_DIR");

    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File layoutFile (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File fontsFolder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    const juce::File outFolder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[4]));

    SkinLayout::Layout layout;

    if (const auto parsed = SkinLayout::parse (layoutFile.loadFileAsString(), layout); parsed.failed())
        return fail (layoutFile.getFullPathName() + ": " + parsed.getErrorMessage());

    if (layout.descriptions.empty())
        return fail ("the layout has no skin");

    juce::RSAKey privateKey;

    if (const auto read =
            KeyFiles::readPrivateKey (juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]), privateKey);
        read.failed())
        return fail (read.getErrorMessage());

    // One skin after another: JUCE's typefaces and glyph caches are shared,
    // and drawing text on several threads at once corrupted the heap.
    auto result = 0;

    for (const auto scale : layout.scales)
        for (const auto& [theme, palette] : layout.palettes)
            if (const auto error = buildSkin (layout, palette, theme, scale, fontsFolder, privateKey, outFolder);
                error.isNotEmpty())
                result = fail (error);

    return result;
}
