#pragma once

#include "editor/BasePluginEditor.h"
#include "instrument/Velmora.h"

#include <array>
#include <memory>

class ContentBrowser;
class Skin;

/** The product's editor: for now the editor base with the product's skin
    width and default theme, and the twelve content browsers, one per
    content type, built with the editor, kept as hidden children and shown
    in place. Their states are part of the editor's state.

    The skin's preset name displays drive the browser of their content type:
    previous and next step through its results, browse shows it in place
    over its section (or closes it, accepted, when it is the open one),
    save, init and reload act on the type's content. Showing a browser
    takes a snapshot of what its type holds; "Cancel" brings that back whole,
    edits made after the last load included. Message thread. */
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

    /** Previous, next, browse, save, init and reload on the browser of the
        display's type; other commands do nothing. */
    void presetNameDisplayCommand (PresetNameDisplay* display, int command) override;
    /** By the display's skin name; a display of the selected insert or of
        the pattern follows the selected insert and the play mode; any other
        display gives the scene. */
    int getContentTypeOfDisplay (const juce::Component* display) const;
    /** Closes all browsers as accepted; unless the type's browser was the
        open one, shows it in place at its area. The distortion browser
        opens only in developer mode. */
    void internalBrowserShow (int type);
    /** The save prompt of the type's browser, proposing the current name. */
    void saveCurrentContent (int type);
    /** In editor coordinates: types 0..8 cover the bottom section ("Internal
        Bottom Panel"), 9..11 the synthesis section (down to the "External
        Bottom Panel"); the whole editor when the skin lacks the panel; empty
        for other types. */
    juce::Rectangle<int> getBrowserArea (int type) const;
    /** The type of the browser open through the editor, -1 for none. */
    int getOpenBrowserType() const noexcept { return openBrowserType; }

    void browserShown (ContentBrowser& browser);
    void browserClosed (ContentBrowser& browser, bool accepted);

protected:
    void initializeBrowsers() override;
    void prepareToUseSkin (Skin& skin, const juce::String& name, const juce::String& theme) override;
    /** A scene preset for the scene, a plain one for the other preset types. */
    std::unique_ptr<Preset> createStateSnapshot (int type) override;

private:
    struct ReferencedSnapshot;

    void initializeBrowser (int type);
    void placeBrowsers();
    ReferencedSnapshot& getReferencedSnapshot();

    Velmora& velmora;
    std::array<std::unique_ptr<ContentBrowser>, numBrowsers> browsers;
    std::unique_ptr<ReferencedSnapshot> referencedSnapshot;
    juce::Component::SafePointer<juce::Component> internalBottomPanel, externalBottomPanel;
    int openBrowserType = -1;
};

/** The instrument as the bundle builds it: Velmora with its editor. The
    instrument library stays free of the editor; the bundle's factory
    function makes this class. */
class VelmoraWithEditor : public Velmora
{
public:
    PluginEditorInterface* createEditor() override { return new VelmoraEditor (*this); }
};
