#pragma once

#include "editor/BasePluginEditor.h"
#include "instrument/Velmora.h"

#include <array>
#include <memory>

class ContentBrowser;

/** The product's editor: for now the editor base with the product's skin
    width and default theme, and the twelve content browsers, one per
    content type, built with the editor, kept as hidden children and shown
    in place. Their states are part of the editor's state. */
class VelmoraEditor : public BasePluginEditor
{
public:
    static constexpr int productBaseWidth = 1180;
    static constexpr int numBrowsers = 12;

    explicit VelmoraEditor (Velmora& velmora);
    ~VelmoraEditor() override;

    int getBaseWidth() const override { return productBaseWidth; }
    juce::String getDefaultTheme() const override { return "Light"; }

    /** The browser of the type; any other value gives the scene browser. */
    ContentBrowser* getContentBrowser (int contentType) const override;
    /** Closes all twelve as accepted, so a skin change keeps the current
        items. */
    void closeProductBrowsers() override;

protected:
    void initializeBrowsers() override;

private:
    void initializeBrowser (int type);

    std::array<std::unique_ptr<ContentBrowser>, numBrowsers> browsers;
};

/** The instrument as the bundle builds it: Velmora with its editor. The
    instrument library stays free of the editor; the bundle's factory
    function makes this class. */
class VelmoraWithEditor : public Velmora
{
public:
    PluginEditorInterface* createEditor() override { return new VelmoraEditor (*this); }
};
