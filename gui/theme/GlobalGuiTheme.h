#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

/** The 30 colours of the scheme, named after what they colour first; the
    values are their positions in the palettes. */
enum class ThemeColour : int
{
    text = 0, // labels, fields, menus, the pinned icon
    secondaryText = 1, // a switched-off source
    warningText = 2, // the hint line of a prompt
    line = 3, // separators and outlines
    accent = 4, // selections, buttons that are on, highlighted menu rows
    accentText = 5, // button text, pane headers, hovered labels
    confirmButton = 6, // the default buttons of message boxes
    buttonBackground = 7, // text buttons and table headers
    buttonFrame = 8,
    windowBackground = 9, // windows and menus
    windowFrame = 10, // the title bar and frame of a window
    windowHighlight = 11,
    fieldBackground = 12,
    fieldOutline = 13,
    placeholderText = 14,
    scrollBarThumb = 15,
    spareLine = 16, // always line's colour; nothing reads it
    tagOff = 17, // the tag pills of the filter
    tagOn = 18, // always accent's colour
    tagText = 19,
    tagOffDisabled = 20,
    tagOnDisabled = 21,
    tagTextDisabled = 22,
    listBackground = 23, // the results list and the sources list
    resultText = 24, // always text's colour
    resultTextSelected = 25,
    resultHovered = 26,
    resultSelected = 27,
    readOnlyBackground = 28, // read-only fields, behind the results
    secondaryIcon = 29 // always secondaryText's colour: the unpinned and not-favourite icons
};

/** The one colour scheme of the whole GUI: 30 colour slots, the pin and
    favourite icons that follow it, the current theme name and its listeners.

    Exactly one instance lives per process while anybody holds it: users keep
    a juce::SharedResourcePointer<GlobalGuiTheme> as a member, so every
    look-and-feel of every plug-in instance shares it and a theme change made
    for one editor is seen by all. The instance starts light with an empty
    name; when the last holder goes it is deleted, and a later holder gets a
    fresh light one.

    Four colours always copy another of the same palette: spareLine, tagOn,
    resultText and secondaryIcon copy line, accent, text and secondaryText. The icons are black drawings recoloured with
    juce::Drawable::replaceColour, which only replaces the colour a drawing has
    now, so the colours last applied are remembered to keep every switch exact.

    Threads: creation and release are guarded by the shared pointer's lock
    (holders may be made on the skin-loading thread under the message-thread
    lock); everything else is message thread only. */
class GlobalGuiTheme
{
public:
    static constexpr int numColourSlots = 30;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** Called after a palette has been applied. */
        virtual void themeChanged() = 0;
    };

    GlobalGuiTheme();
    ~GlobalGuiTheme();

    /** The empty name, "." and "Light" (any letter case) select the light
        palette, "Dark" the dark one, and listeners are told, last registered
        first. Any other name is stored but changes nothing; the name equal to
        the stored one (ignoring case) does nothing at all. */
    void setTheme (const juce::String& themeName);
    const juce::String& getThemeName() const noexcept { return themeName; }

    /** Adding one already registered does nothing. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    juce::Colour getColour (ThemeColour colour) const noexcept;
    bool isDark() const noexcept { return dark; }

    const juce::Drawable* getPinnedIcon() const noexcept { return pinnedIcon.get(); }
    const juce::Drawable* getUnpinnedIcon() const noexcept { return unpinnedIcon.get(); }
    const juce::Drawable* getFavouriteIcon() const noexcept { return favouriteIcon.get(); }
    const juce::Drawable* getNotFavouriteIcon() const noexcept { return notFavouriteIcon.get(); }

    /** The palette value of one colour (what setTheme writes), for readers
        that need a colour of the other palette. */
    static juce::Colour getPaletteColour (ThemeColour colour, bool darkPalette) noexcept;

private:
    void applyPalette (bool darkPalette);

    std::array<juce::Colour, numColourSlots> colours {};
    std::unique_ptr<juce::Drawable> pinnedIcon, unpinnedIcon, favouriteIcon, notFavouriteIcon;
    juce::Colour pinnedIconColour { 0xff000000 };
    juce::Colour iconColour { 0xff000000 };
    juce::String themeName;
    juce::Array<Listener*> listeners;
    bool dark = false;

    JUCE_DECLARE_NON_COPYABLE (GlobalGuiTheme)
};

/** Holds the shared theme for the life of its owner. */
using SharedGuiTheme = juce::SharedResourcePointer<GlobalGuiTheme>;
