#pragma once

#include "framework/packages/PackageFile.h"
#include "gui/skin/Skin.h"

#include <memory>

/** The skin of a signed skin package (".nvkskin"), opened and verified on
    the first entry access. A package that fails to open stays closed for
    the skin's life: every read then gives nothing, and the error text says
    that the package could not be opened (the editor shows it instead of a
    bare path). Images are decoded on first request and cached, also when
    decoding failed; a missing entry is looked for again.

    Entries are read into memory within size caps before anything decodes
    them, images only when their bytes and declared size are within
    ImageLimits and through ImageDecoder, which fails cleanly on a damaged
    one; an image refused for its size still tells the size it declares. Entry
    names are exact and may hold backslashes (the skin rules of
    PackageEntryNames). One thread at a time. */
class BasePlugin;

class PackageSkin : public Skin
{
public:
    /** The editor's form: the plug-in's parameter manager, the build's key.
        Each form builds its widgets through the factory given (the editor
        gives its own, which knows the editor's widgets too). */
    PackageSkin (const juce::File& skinFile, BasePlugin& plugin,
                 const WidgetFactory& widgetFactory = WidgetFactory::getToolkitFactory());
    /** Verified with the build's key. */
    PackageSkin (const juce::File& skinFile, const ParameterManager* manager,
                 const WidgetFactory& widgetFactory = WidgetFactory::getToolkitFactory());
    /** Verified with the given key (tests sign their own packages). */
    PackageSkin (const juce::File& skinFile, const ParameterManager* manager, const PackageKey& key,
                 const WidgetFactory& widgetFactory = WidgetFactory::getToolkitFactory());
    ~PackageSkin() override;

    juce::Image getImage (const juce::String& name) override;
    juce::Point<int> getDeclaredImageSize (const juce::String& name) override;
    bool hasEntry (const juce::String& name) override;
    juce::String readTextEntry (const juce::String& name) override;
    juce::ValueTree getGuiDescription (const juce::String& name) override;
    void readBinaryEntry (const juce::String& name, juce::MemoryBlock& destination) override;

    /** Opens the package once. */
    void openPackage();
    bool isPackageOpen() const noexcept { return package != nullptr && package->isOpen(); }
    const juce::File& getFile() const noexcept { return file; }

    /** GUI descriptions larger than this are not read. */
    static constexpr juce::int64 maximumTextBytes = 4 * 1024 * 1024;

private:
    struct ImageEntry
    {
        juce::Image image;
        juce::Point<int> declaredSize;
    };

    bool readEntry (const juce::String& name, juce::int64 maximumBytes, juce::MemoryBlock& destination);
    /** Reads and decodes the entry on first request. */
    ImageEntry findImage (const juce::String& name);

    juce::File file;
    PackageKey key;
    std::unique_ptr<PackageFile> package;
    juce::HashMap<juce::String, ImageEntry> images { 101 };
};
