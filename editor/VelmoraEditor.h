#pragma once

#include "editor/BasePluginEditor.h"
#include "instrument/Velmora.h"

/** The product's editor: for now the editor base with the product's skin
    width and default theme. */
class VelmoraEditor : public BasePluginEditor
{
public:
    static constexpr int productBaseWidth = 1180;

    explicit VelmoraEditor (Velmora& velmora) : BasePluginEditor (velmora) {}

    int getBaseWidth() const override { return productBaseWidth; }
    juce::String getDefaultTheme() const override { return "Light"; }
};

/** The instrument as the bundle builds it: Velmora with its editor. The
    instrument library stays free of the editor; the bundle's factory
    function makes this class. */
class VelmoraWithEditor : public Velmora
{
public:
    PluginEditorInterface* createEditor() override { return new VelmoraEditor (*this); }
};
