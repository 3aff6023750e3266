#include "tools/packager/KeyFiles.h"
#include "tools/packager/PackageWriter.h"
#include "tools/skingen/SkinLayout.h"

#include <iostream>

// velmora-skingen LAYOUT FONTS_DIR PRIVATE_KEY OUT_DIR
// Draws the strips, writes the descriptions and packs and signs one skin
// per palette as OUT_DIR/<theme>/<width>.nvkskin, the width being that of
// the first description.

namespace
{
int fail (const juce::String& message)
{
    std::cerr << "velmora-skingen: " << message << std::endl;
    return 1;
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

    const auto width = juce::String (layout.descriptions.front().width);

    for (const auto& [theme, palette] : layout.palettes)
    {
        const juce::TemporaryFile staging;
        const auto source = staging.getFile();
        source.createDirectory();

        for (const auto& description : layout.descriptions)
            if (! source.getChildFile (description.entryName)
                      .replaceWithText (SkinLayout::toXml (description, palette)->toString()))
                return fail ("cannot write " + description.entryName);

        for (const auto& strip : layout.strips)
        {
            juce::FileOutputStream stream (source.getChildFile (strip.entryName));

            if (! stream.openedOk()
                || ! juce::PNGImageFormat().writeImageToStream (SkinLayout::drawStrip (strip, palette), stream))
                return fail ("cannot write " + strip.entryName);
        }

        for (const auto& font : layout.fonts)
            if (! fontsFolder.getChildFile (font.sourceFileName).copyFileTo (source.getChildFile (font.entryName)))
                return fail ("cannot copy the font " + font.sourceFileName);

        std::vector<PackageWriter::Entry> entries;

        if (const auto collected = PackageWriter::collectSkinFolder (source, entries); collected.failed())
            return fail (collected.getErrorMessage());

        const auto target = outFolder.getChildFile (theme).getChildFile (width + ".nvkskin");
        target.getParentDirectory().createDirectory();

        if (const auto written =
                PackageWriter::write (entries, privateKey, target, PackageWriter::defaultCompressionLevel,
                                      PackageEntryNames::Rules::skinEntries);
            written.failed())
            return fail (written.getErrorMessage());

        source.deleteRecursively();
    }

    return 0;
}
