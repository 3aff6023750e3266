#pragma once

#include "framework/packages/PackageKey.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Signed skin packages made at run time by the packing tool's library with
    a test key pair (never a key of the build), in a temporary folder that
    goes with the fixture. */
class SkinPackageFixture
{
public:
    SkinPackageFixture();
    ~SkinPackageFixture();

    /** A file of the skin folder being assembled; names are kept verbatim. */
    void addText (const juce::String& name, const juce::String& text);
    void addBytes (const juce::String& name, const void* data, size_t size);
    void addImage (const juce::String& name, const juce::Image& image);

    /** Packs the folder (as velmora-package pack-skin does) into name and
        returns the file; an invalid file when packing failed. */
    juce::File pack (const juce::String& name);
    /** As pack, but every entry in name order, the skin's descriptions
        unchecked: a package that another tool could have made. */
    juce::File packAsGiven (const juce::String& name);

    const PackageKey& getPublicKey() const;
    /** A key that did not sign anything here. */
    const PackageKey& getOtherPublicKey() const;

    juce::File getRoot() const { return root; }

private:
    juce::File write (const juce::String& name, bool asPackerDoes);

    juce::File root, source;
};

/** PNG bytes whose header declares a size, followed by no real image data. */
juce::MemoryBlock pngHeaderDeclaring (juce::uint32 width, juce::uint32 height);
