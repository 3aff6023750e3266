/*
 * Serves a skin's images, texts, fonts and GUI description out of one package file. Each access
 * first goes through openPackage, then mostly through readEntry, which applies the byte cap its
 * caller names. Images take a further step through findImage, which keeps the decoded image and
 * the declared size together so that both getters answer from one cache. Failures reach the caller
 * as empty values, and opening the package or loading the description also sets the error text.
 */
#include "gui/skin/PackageSkin.h"

#include "framework/packages/PackageLimits.h"
#include "framework/plugin/BasePlugin.h"
#include "framework/xml/SafeXml.h"
#include "gui/skin/FontCheck.h"
#include "gui/skin/GuiElementTypes.h"
#include "gui/skin/ImageDecoder.h"
#include "gui/skin/ImageLimits.h"

// The base class keeps the manager's address, so the plug-in's manager has to outlive this skin.
PackageSkin::PackageSkin (const juce::File& skinFile, BasePlugin& plugin, const WidgetFactory& widgetFactory)
    : PackageSkin (skinFile, &plugin.getParameterManager(), PackageKey::builtIn(), widgetFactory)
{
}

PackageSkin::PackageSkin (const juce::File& skinFile, const ParameterManager* manager,
                          const WidgetFactory& widgetFactory)
    : PackageSkin (skinFile, manager, PackageKey::builtIn(), widgetFactory)
{
}

// The other constructors end up here. The file is not touched yet, so a bad package shows up at
// the first access.
PackageSkin::PackageSkin (const juce::File& skinFile, const ParameterManager* manager, const PackageKey& signatureKey,
                          const WidgetFactory& widgetFactory)
    : Skin (manager, widgetFactory), file (skinFile), key (signatureKey)
{
}

PackageSkin::~PackageSkin() = default;

void PackageSkin::openPackage()
{
    // The pointer is set even when opening fails, so this test also prevents a second attempt, and
    // callers may use package without a null check once this has returned.
    if (package != nullptr)
        return;

    package = std::make_unique<PackageFile> (file, key, PackageEntryNames::Rules::skinEntries);

    if (! package->isOpen())
        setErrorText ("The skin package " + file.getFileName()
                      + " cannot be opened: it is missing, damaged or not signed.");
}

bool PackageSkin::readEntry (const juce::String& name, juce::int64 maximumBytes, juce::MemoryBlock& destination)
{
    openPackage();

    auto stream = package->openEntry (name);

    if (stream == nullptr)
        return false;

    // The length is checked before any byte is read, so an oversized entry costs no memory. A
    // negative length means the stream does not know its size, and that is refused too.
    const auto length = stream->getTotalLength();

    if (length < 0 || length > maximumBytes)
        return false;

    // The stream appends to the block, so callers pass an empty one. A short read returns false
    // though the block may then hold part of the entry.
    return stream->readIntoMemoryBlock (destination) == (size_t) length;
}

juce::Image PackageSkin::getImage (const juce::String& name)
{
    return findImage (name).image;
}

juce::Point<int> PackageSkin::getDeclaredImageSize (const juce::String& name)
{
    return findImage (name).declaredSize;
}

PackageSkin::ImageEntry PackageSkin::findImage (const juce::String& name)
{
    openPackage();

    if (! images.contains (name))
    {
        juce::MemoryBlock bytes;

        // Read within the package's own bound on entries, not the bound on
        // images: an image with too many bytes to be decoded still declares
        // its size, which the bound on panels needs.
        if (! readEntry (name, PackageLimits::maximumEntryBytes, bytes))
        {
            // Missing (looked for again next time) or damaged (cached as a
            // null image, like an undecodable one).
            if (package->hasEntryNamedExactly (name))
                images.set (name, {});

            return {};
        }

        // Size and image are filled in separately: a PNG declaring 10000 x 10 is over the side
        // limit, so its image stays null while its declared size is kept as (10000, 10).
        ImageEntry entry;
        entry.declaredSize = ImageLimits::readDeclaredSize (bytes.getData(), bytes.getSize());

        if (ImageLimits::isWithinLimits (bytes.getData(), bytes.getSize()))
            entry.image = ImageDecoder::decode (bytes.getData(), bytes.getSize());

        images.set (name, entry);
    }

    // The entry is returned by value, but a juce::Image refers to shared pixels, so drawing into
    // the result would change the cached image as well.
    return images[name];
}

bool PackageSkin::hasEntry (const juce::String& name)
{
    openPackage();

    // Skin entry names are exact, unlike the package's own lookup.
    return package->hasEntryNamedExactly (name);
}

juce::String PackageSkin::readTextEntry (const juce::String& name)
{
    juce::MemoryBlock bytes;

    if (! readEntry (name, maximumTextBytes, bytes))
        return {};

    // An entry that cannot be read and one that is empty both give an empty string. The cast to
    // int fits because maximumTextBytes caps the size.
    return juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());
}

juce::ValueTree PackageSkin::getGuiDescription (const juce::String& name)
{
    openPackage();

    if (! package->isOpen())
        return {};

    const auto descriptions = package->findEntries (juce::String ("*") + GuiElementTypes::descriptionExtension, true);

    if (descriptions.isEmpty())
    {
        setErrorText ("The skin holds no GUI description.");
        return {};
    }

    if (name.isNotEmpty() && ! descriptions.contains (name))
    {
        setErrorText ("The skin holds no GUI description named " + name + ".");
        return {};
    }

    // An empty name means the first description found. The entry is recorded before it is read, so
    // that a failure further down can still be reported with its name.
    const auto entryName = name.isEmpty() ? descriptions[0] : name;
    setDescriptionEntry (entryName);
    juce::MemoryBlock bytes;

    if (! readEntry (entryName, maximumTextBytes, bytes))
    {
        setErrorText ("The skin's GUI description cannot be read.");
        return {};
    }

    const auto document = SafeXml::parse (static_cast<const char*> (bytes.getData()), bytes.getSize());

    if (document == nullptr)
    {
        setErrorText ("The skin's GUI description is not readable XML.");
        return {};
    }

    // Letter case in the root tag is ignored, unlike in entry names.
    if (! document->getTagName().equalsIgnoreCase (GuiElementTypes::rootTag))
    {
        setErrorText ("The skin's GUI description has the root element " + document->getTagName() + ", not "
                      + GuiElementTypes::rootTag + ".");
        return {};
    }

    return juce::ValueTree::fromXml (*document);
}

void PackageSkin::readBinaryEntry (const juce::String& name, juce::MemoryBlock& destination)
{
    // Reading into a local block first leaves the destination as it was when the read fails; on
    // success the bytes go after whatever it already holds.
    juce::MemoryBlock bytes;

    // Binary entries are fonts: nothing larger than a font may be read.
    if (readEntry (name, (juce::int64) FontCheck::maximumFontBytes, bytes))
        destination.append (bytes.getData(), bytes.getSize());
}
