#pragma once

#include "gui/lookandfeel/DefaultSliderLAF.h"
#include "gui/lookandfeel/LookAndFeelInterfaces.h"
#include "gui/theme/GlobalGuiTheme.h"

#include <memory>

/** The base of every look-and-feel of the program. It fixes the fonts (the
    embedded DejaVu Sans faces, which also stand for "Tahoma" and JUCE's
    default sans-serif), the colour ids with fixed values, the colour ids that
    follow the shared theme, a few metrics and the flat drawing of the
    standard controls.

    Colour ids: the program's own ids are plain integers set on the
    look-and-feel (ColourIds). Two groups:
    - fixed: set once by the constructor and never changed by a theme
      (file list, frame component, tab, tooltip, drawable-button ids and the
      ids 0 to 3, 0x0e000000.., 0x0f006000.., 0x0f010000, 0x0f002200..,
      0x0f003000.., 0x0f005000, 0x0f000000, 0x01005003/4);
    - theme-driven: set again from the theme's slots at every theme change by
      applyThemeColours (button frames 0x0f00a000/1, window colours
      0x0f001000..2, 0xe0000000, the text-editor ids 0x0f00a002/4/5, label,
      text editor, caret, text button, popup menu, 0xf0009001, scroll-bar
      thumb; and, so that nothing stays light in the dark theme, the
      placeholder text 0x0f00a006, the read-only field of a skin 0x0f00a007,
      toggle buttons, combo boxes, lists, table headers and trees).
      Texts on the accent (a text button that is on, the highlighted menu
      row) are black or white, whichever reads there.
    A component that sets its own colour for an id keeps it across themes.

    Message thread (or the skin-loading thread under the message-thread
    lock). Holds the shared theme and listens to it for its whole life. */
class DefaultLookAndFeel : public GlobalGuiTheme::Listener,
                           public DefaultSliderLAF,
                           public WindowComponentLookAndFeelMethods,
                           public HardLabel::LookAndFeelMethods,
                           public PanelComponentLookAndFeelMethods
{
public:
    enum ColourIds
    {
        buttonFrameOffColourId = 0x0f00a000,
        buttonFrameOnColourId = 0x0f00a001,
        textEditorTextColourId = 0x0f00a002,
        textEditorBackgroundColourId = 0x0f00a004,
        readOnlyTextEditorBackgroundColourId = 0x0f00a005,
        placeholderTextColourId = 0x0f00a006,
        readOnlyFieldBackgroundColourId = 0x0f00a007,
        windowBackgroundColourId = 0x0f001000,
        windowFrameColourId = 0x0f001001,
        windowHighlightColourId = 0x0f001002,
        checkBoxColourId = 0x0f010000,
        tabFrontTextColourId = 0x0f003001,
        tabOutlineColourId = 0x0f003002,
        accentTextColourId = static_cast<int> (0xe0000000),
        displayTextColourId = static_cast<int> (0xf0009001)
    };

    DefaultLookAndFeel();
    ~DefaultLookAndFeel() override;

    void themeChanged() override;
    /** Sets the theme-driven colour ids from the shared theme's slots. */
    virtual void applyThemeColours();

    GlobalGuiTheme& getTheme() noexcept { return *theme; }

    //==============================================================================
    // Fonts.
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;
    /** The font of the program's own popup menu. */
    virtual juce::Font getPopupMenuItemFont();
    virtual juce::Font getTabFont();
    /** Text-button font height as a share of the button height. */
    virtual float getTextButtonFontProportion();
    /** Share of the button height kept free on each side of the text. */
    virtual float getTextButtonMarginProportion();
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    juce::Font getLabelFont (juce::Label& label) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    juce::Font getPopupMenuFont() override;
    juce::Font getWindowTitleFont() override;
    void windowLookChanged() override {}
    juce::Font getPanelFont() override;

    /** A new drawing of the embedded icon of that type, 0 to 28; null for
        other types. Toolbar buttons take it as their image. */
    virtual std::unique_ptr<juce::Drawable> createIcon (int type);

    /** The check mark, the same path for every height (a 448 x 512 design box). */
    juce::Path getTickShape (float height) override;
    /** The sub-menu chevron (a 320 x 512 design box). */
    const juce::Path& getChevronShape() const noexcept { return chevron; }
    /** The scroll-bar arrow of a direction: 0 up, 1 right, 2 down, 3 left. */
    const juce::Path& getArrowShape (int direction) const noexcept;

    //==============================================================================
    // Buttons.
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& colour, bool over,
                               bool down) override;
    /** The button background in an area of the button's own: the rounded
        fill (darker while down, half alpha when disabled) and the button's
        frame colour as a one-pixel rounded outline; a white outline while
        the button has the keyboard focus. */
    virtual void drawButtonBackgroundIn (juce::Graphics& g, juce::Rectangle<int> area, juce::Button& button,
                                         juce::Colour colour, bool over, bool down);
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool over, bool down) override;
    int getTextButtonWidthToFitText (juce::TextButton& button, int buttonHeight) override;
    void drawDrawableButton (juce::Graphics& g, juce::DrawableButton& button, bool over, bool down) override;
    void drawImageButton (juce::Graphics& g, juce::Image* image, int imageX, int imageY, int imageW, int imageH,
                          const juce::Colour& overlayColour, float imageOpacity, juce::ImageButton& button) override;

    // Labels and text editors.
    void drawLabel (juce::Graphics& g, juce::Label& label) override;
    void drawHardLabel (juce::Graphics& g, juce::Label& label) override;
    void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;

    // Scroll bars, progress, combo box, level meter.
    int getDefaultScrollbarWidth() override { return 10; }
    int getScrollbarButtonSize (juce::ScrollBar&) override { return 12; }
    bool areScrollbarButtonsVisible() override { return false; }
    void drawScrollbarButton (juce::Graphics& g, juce::ScrollBar& bar, int width, int height, int direction,
                              bool vertical, bool over, bool down) override;
    void drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height, bool vertical,
                        int thumbStart, int thumbSize, bool over, bool down) override;
    void drawProgressBar (juce::Graphics&, juce::ProgressBar&, int, int, double, const juce::String&) override {}
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;
    void drawLevelMeter (juce::Graphics&, int, int, float) override {}

    // Popup menus.
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardHeight, int& idealWidth,
                                    int& idealHeight) override;
    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;

    // Tooltips.
    juce::Rectangle<int> getTooltipBounds (const juce::String& text, juce::Point<int> mousePosition,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;

    // Tabs.
    void createTabButtonShape (juce::TabBarButton& button, juce::Path& path, bool over, bool down) override;
    void fillTabButtonShape (juce::TabBarButton& button, juce::Graphics& g, const juce::Path& path, bool over,
                             bool down) override;
    void drawTabButtonText (juce::TabBarButton& button, juce::Graphics& g, bool over, bool down) override;
    int getTabButtonOverlap (int) override { return 4; }
    int getTabButtonSpaceAroundImage() override { return 1; }
    int getTabButtonBestWidth (juce::TabBarButton& button, int tabDepth) override;
    void drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool over, bool down) override;
    void drawTabAreaBehindFrontButton (juce::TabbedButtonBar& bar, juce::Graphics& g, int width, int height) override;

    // Windows.
    void drawCornerResizer (juce::Graphics& g, int width, int height, bool over, bool dragging) override;
    void drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int width, int height, int titleX,
                                     int titleWidth, const juce::Image* icon, bool onLeft) override;
    void positionDocumentWindowButtons (juce::DocumentWindow& window, int x, int y, int width, int height,
                                        juce::Button* minimise, juce::Button* maximise, juce::Button* close,
                                        bool onLeft) override;
    virtual void drawDisclosureTriangle (juce::Graphics& g, float x, float y, float width, float height,
                                         bool collapsed);

    // File browser.
    void drawFileBrowserRow (juce::Graphics& g, int width, int height, const juce::File& file,
                             const juce::String& filename, juce::Image* icon, const juce::String& sizeText,
                             const juce::String& timeText, bool isDirectory, bool selected, int itemIndex,
                             juce::DirectoryContentsDisplayComponent& list) override;
    juce::Button* createFileBrowserGoUpButton() override;
    void layoutFileBrowserComponent (juce::FileBrowserComponent& browser, juce::DirectoryContentsDisplayComponent* list,
                                     juce::FilePreviewComponent* preview, juce::ComboBox* pathBox,
                                     juce::TextEditor* nameBox, juce::Button* upButton) override;
    const juce::Drawable* getDefaultFolderImage() override { return folderImage.get(); }
    const juce::Drawable* getDefaultDocumentFileImage() override { return documentImage.get(); }

private:
    std::unique_ptr<juce::Drawable> folderImage, documentImage;
    juce::Path upArrow, downArrow, leftArrow, rightArrow;
    juce::Path tick, chevron;
    SharedGuiTheme theme;

    JUCE_DECLARE_NON_COPYABLE (DefaultLookAndFeel)
};

/** The content browser's look-and-feel: the default one under a type of its
    own, so that the browser can carry and recognise it. */
class ContentBrowserLAF : public DefaultLookAndFeel
{
};
