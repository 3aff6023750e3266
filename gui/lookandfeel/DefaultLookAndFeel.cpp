/*
 * Paints, measures and lays out JUCE's widgets in one style, with the embedded fonts and rounded
 * boxes. Construction loads the shared drawings and arrow paths, sets a table of fixed colours and
 * then a table taken from the theme; a theme change runs only the second table again. The drawing
 * methods look colours up by id at paint time, so a new table value shows at the next repaint. For
 * many of those ids a transparent colour means that the part is not drawn at all. Several
 * measuring methods use the same fonts and margins as the drawing methods, and the two sides must
 * change together or text stops fitting its widget.
 */
#include "gui/lookandfeel/DefaultLookAndFeel.h"

#include "gui/drawing/ColourContrast.h"
#include "gui/drawing/DrawingHelpers.h"
#include "gui/drawing/EmbeddedDrawings.h"
#include "gui/fonts/EmbeddedFonts.h"
#include "gui/widgets/TextButtonWithIcon.h"

using namespace DrawingHelpers;

namespace
{
// Fills and outlines of the same box share this radius, so that an outline follows the edge of its
// fill.
constexpr float cornerSize = 4.0f;
const juce::Colour accentOrange { 0xffff6c00 };

// One row of the constructor's table. The colour is a plain ARGB number, so a computed colour has
// to be turned into one with getARGB first.
struct FixedColour
{
    int id;
    juce::uint32 argb;
};

// Passing false leaves out the parents: the lookup takes a colour set on the component itself,
// else the one its look-and-feel holds. A colour set on a parent component therefore has no effect
// on what is drawn through this helper.
juce::Colour componentColour (const juce::Component& component, int colourId)
{
    return component.findColour (colourId, false);
}
} // namespace

// The theme's colours go in last, so an id that stood in both tables would end up with its theme
// value.
DefaultLookAndFeel::DefaultLookAndFeel()
{
    folderImage = EmbeddedDrawings::create (EmbeddedDrawings::Drawing::folder);
    documentImage = EmbeddedDrawings::create (EmbeddedDrawings::Drawing::document);
    // Paired with removeListener in the destructor. From here on a theme change reaches
    // themeChanged.
    theme->addListener (this);

    // With brighter (0.6) each channel's distance from 255 is divided by 1.6: green 108 becomes
    // 255 - 147 / 1.6, about 163, and blue 0 becomes about 95, while red is already at 255.
    const auto lightOrange = juce::Colour (0xffff6c00).brighter (0.6f).getARGB();
    // These are set once and do not follow the theme. An id that has to change with the theme
    // belongs in the table in applyThemeColours instead. The zero alpha of the hyperlink text
    // makes that text invisible unless a button sets its own colour.
    const FixedColour fixedColours[] = {
        { juce::DirectoryContentsDisplayComponent::textColourId, 0xff000000 },
        { juce::DirectoryContentsDisplayComponent::highlightColourId, 0xffeb6e2a },
        { juce::HyperlinkButton::textColourId, 0x00000000 },
        { 0x01001f01, 0xff000000 },
        { 0x01001f02, 0xffffffff },
        { 0x0e000000, lightOrange },
        { 0x0e000001, 0xffff6c00 },
        { 0x0e000002, 0xffffffff },
        { 0x0e000003, 0xff000000 },
        { 0x0f006000, 0xffffffff },
        { 0x0f006001, 0xff000000 },
        { checkBoxColourId, 0xffffffff },
        { juce::DrawableButton::backgroundColourId, 0xfff0f0f0 },
        { juce::DrawableButton::backgroundOnColourId, 0xfff0f0f0 },
        { juce::DrawableButton::textColourId, 0xff000000 },
        { juce::TooltipWindow::outlineColourId, 0xff444444 },
        { juce::TooltipWindow::textColourId, 0xff000000 },
        { 0, 0xff000000 },
        { 1, 0xff808080 },
        { 2, 0xffffffff },
        { 3, 0xffffff00 },
        { 0x0f005000, 0xff7c7c7c },
        { 0x0f002200, 0xffd0d0d0 },
        { 0x0f002201, 0xff000000 },
        { 0x0f002202, 0xffd0d0d0 },
        { 0x0f003000, 0xffc5c5c5 },
        { tabFrontTextColourId, 0xff000000 },
        { tabOutlineColourId, 0xff5b5b5b },
        { 0x0f000000, 0xffe3e3e3 },
        { 0x01005003, lightOrange },
        { 0x01005004, 0xffff6c00 },
    };

    for (const auto& fixed : fixedColours)
        setColour (fixed.id, juce::Colour (fixed.argb));

    // The arrow is drawn around the point (6.5, 6.5), with its tip at (6.5, 1.6). The other three
    // are turned about that same point, so all four stay centred on one spot.
    upArrow.startNewSubPath (4.0f, 11.0f);
    upArrow.lineTo (4.0f, 8.0f);
    upArrow.lineTo (1.75f, 8.0f);
    upArrow.lineTo (6.5f, 1.6f);
    upArrow.lineTo (11.25f, 8.0f);
    upArrow.lineTo (9.0f, 8.0f);
    upArrow.lineTo (9.0f, 11.0f);
    upArrow.closeSubPath();

    const auto pi = juce::MathConstants<float>::pi;
    // Each arrow is copied before it is turned, because applyTransform changes the path in place.
    // Angles run clockwise on screen: a quarter turn moves the tip from (6.5, 1.6) to (11.4, 6.5),
    // a half turn to (6.5, 11.4) and three quarters to (1.6, 6.5).
    rightArrow = upArrow;
    rightArrow.applyTransform (juce::AffineTransform::rotation (pi * 0.5f, 6.5f, 6.5f));
    downArrow = upArrow;
    downArrow.applyTransform (juce::AffineTransform::rotation (pi, 6.5f, 6.5f));
    leftArrow = upArrow;
    leftArrow.applyTransform (juce::AffineTransform::rotation (pi * 1.5f, 6.5f, 6.5f));

    // Both paths are fetched once and kept at their own size; drawPopupMenuItem scales them to the
    // row each time it paints.
    tick = EmbeddedDrawings::getPath (EmbeddedDrawings::Drawing::checkMark);
    chevron = EmbeddedDrawings::getPath (EmbeddedDrawings::Drawing::chevron);

    applyThemeColours();
}

// The theme must not keep a pointer to this object once it is gone, or the next theme change would
// call into freed memory.
DefaultLookAndFeel::~DefaultLookAndFeel()
{
    theme->removeListener (this);
}

// Only the stored colours change here. No component is asked to repaint, and a colour set directly
// on a component still wins over the new one.
void DefaultLookAndFeel::themeChanged()
{
    applyThemeColours();
}

// Safe to repeat at any time, since each call reads the whole set from the theme again and
// overwrites the values of the last one.
void DefaultLookAndFeel::applyThemeColours()
{
    const auto& scheme = *theme;
    // A default-made juce::Colour has zero alpha. Labels get it for background and outline, so
    // drawLabel paints neither until a label is given a colour of its own.
    const juce::Colour transparent;
    const auto text = scheme.getColour (ThemeColour::text), accent = scheme.getColour (ThemeColour::accent),
               field = scheme.getColour (ThemeColour::fieldBackground);
    const auto fieldOutline = scheme.getColour (ThemeColour::fieldOutline);
    // Text on the accent takes black or white: neither theme's text or button
    // colour reads on the orange.
    const auto textOnAccent = ColourContrast::readableOn (accent, text);

    // The locals text, field and accent each feed many ids, so that editors, combo boxes, lists
    // and trees match. Selected text in an editor is the exception: it stays black in every theme,
    // while a highlighted menu item takes the computed textOnAccent.
    const std::pair<int, juce::Colour> themeColours[] = {
        { buttonFrameOffColourId, scheme.getColour (ThemeColour::buttonFrame) },
        { buttonFrameOnColourId, scheme.getColour (ThemeColour::buttonFrame) },
        { windowBackgroundColourId, scheme.getColour (ThemeColour::windowBackground) },
        { windowFrameColourId, scheme.getColour (ThemeColour::windowFrame) },
        { windowHighlightColourId, scheme.getColour (ThemeColour::windowHighlight) },
        { accentTextColourId, scheme.getColour (ThemeColour::accentText) },
        { textEditorTextColourId, text },
        { textEditorBackgroundColourId, field },
        { readOnlyTextEditorBackgroundColourId, transparent },
        { juce::Label::textColourId, text },
        { juce::Label::outlineColourId, transparent },
        { juce::Label::backgroundColourId, transparent },
        { juce::TextEditor::backgroundColourId, field },
        { juce::TextEditor::textColourId, text },
        { juce::TextEditor::outlineColourId, fieldOutline },
        { juce::TextEditor::highlightColourId, accent },
        { juce::TextEditor::highlightedTextColourId, juce::Colour (0xff000000) },
        { juce::CaretComponent::caretColourId, text },
        { juce::TextButton::buttonColourId, scheme.getColour (ThemeColour::buttonBackground) },
        { juce::TextButton::buttonOnColourId, accent },
        { juce::TextButton::textColourOnId,
          ColourContrast::readableOn (accent, scheme.getColour (ThemeColour::accentText)) },
        { juce::TextButton::textColourOffId, scheme.getColour (ThemeColour::accentText) },
        { juce::PopupMenu::backgroundColourId, scheme.getColour (ThemeColour::windowBackground) },
        { juce::PopupMenu::highlightedBackgroundColourId, accent },
        { juce::PopupMenu::textColourId, text },
        { displayTextColourId, text },
        { juce::ScrollBar::thumbColourId, scheme.getColour (ThemeColour::scrollBarThumb) },

        // Beyond the ids above, the standard controls a skin may hold and the
        // program's own fields follow the theme as well, so that none stays
        // light in the dark theme.
        { juce::PopupMenu::highlightedTextColourId, textOnAccent },
        { juce::PopupMenu::headerTextColourId, text },
        { placeholderTextColourId, scheme.getColour (ThemeColour::placeholderText) },
        { readOnlyFieldBackgroundColourId, scheme.getColour (ThemeColour::readOnlyBackground) },
        { juce::ToggleButton::textColourId, text },
        { juce::ToggleButton::tickColourId, text },
        { juce::ComboBox::backgroundColourId, field },
        { juce::ComboBox::textColourId, text },
        { juce::ComboBox::outlineColourId, fieldOutline },
        { juce::ComboBox::arrowColourId, text },
        { juce::ComboBox::buttonColourId, scheme.getColour (ThemeColour::buttonBackground) },
        { juce::ComboBox::focusedOutlineColourId, accent },
        { juce::ListBox::backgroundColourId, field },
        { juce::ListBox::outlineColourId, fieldOutline },
        { juce::ListBox::textColourId, text },
        { juce::TableHeaderComponent::backgroundColourId, scheme.getColour (ThemeColour::buttonBackground) },
        { juce::TableHeaderComponent::textColourId,
          ColourContrast::readableOn (scheme.getColour (ThemeColour::buttonBackground), text) },
        { juce::TableHeaderComponent::outlineColourId, fieldOutline },
        { juce::TableHeaderComponent::highlightColourId, field },
        { juce::TreeView::backgroundColourId, field },
        { juce::TreeView::linesColourId, scheme.getColour (ThemeColour::line) },
        { juce::TreeView::selectedItemBackgroundColourId, accent },
        { juce::TreeView::dragAndDropIndicatorColourId, accent },
    };

    for (const auto& [id, colour] : themeColours)
        setColour (id, colour);
}

// Directions run clockwise from 0 for up, as JUCE numbers scroll bar buttons, and any number
// outside 1 to 3 also gives the up arrow. The reference points at a member, so it is valid only as
// long as this object.
const juce::Path& DefaultLookAndFeel::getArrowShape (int direction) const noexcept
{
    switch (direction)
    {
        case 1: return rightArrow;
        case 2: return downArrow;
        case 3: return leftArrow;
        default: return upArrow;
    }
}

//==============================================================================
juce::Typeface::Ptr DefaultLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // A null result means that the name does not stand for the program's sans-serif. Such fonts,
    // for instance one a skin names itself, are left to the base class.
    if (auto typeface = EmbeddedFonts::findTypefaceFor (font))
        return typeface;

    return DefaultSliderLAF::getTypefaceForFont (font);
}

// This is not the font that menu rows are painted with: getIdealPopupMenuItemSize and
// drawPopupMenuItem both take getPopupMenuFont, which is 16 high rather than 14.
juce::Font DefaultLookAndFeel::getPopupMenuItemFont()
{
    return EmbeddedFonts::defaultFont();
}

juce::Font DefaultLookAndFeel::getTabFont()
{
    return EmbeddedFonts::defaultBoldFont();
}

float DefaultLookAndFeel::getTextButtonFontProportion()
{
    return 0.8f;
}

// The empty space on each side of a caption, as a share of the button's height. Both
// drawButtonText and getTextButtonWidthToFitText read it, which keeps the measured width and the
// drawn one in step.
float DefaultLookAndFeel::getTextButtonMarginProportion()
{
    return 0.5f;
}

// The text height is 80% of what is left inside the frame: a button 24 high gives (24 - 2) * 0.8 =
// 17.6 with a frame and 19.2 without one. The "off" frame colour is tested whatever the toggle
// state, so the text does not change size when the button is switched.
juce::Font DefaultLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    const auto frame = componentColour (button, buttonFrameOffColourId).isTransparent() ? 0.0f : 2.0f;
    return EmbeddedFonts::buttonFont().withHeight (((float) buttonHeight - frame) * getTextButtonFontProportion());
}

// The label's own font is not used; the size follows from its height. Outline and border overlap,
// so the larger of the two is taken off, not their sum: a label 32 high with borders of 1 above
// and below gives (32 - 2) * 0.8 = 24, with or without an outline.
juce::Font DefaultLookAndFeel::getLabelFont (juce::Label& label)
{
    const auto border = label.getBorderSize();
    const auto outline = componentColour (label, juce::Label::outlineColourId).isTransparent() ? 0 : 2;
    const auto margin = juce::jmax (outline, border.getTopAndBottom());
    return EmbeddedFonts::labelFont().withHeight ((float) (label.getHeight() - margin) * 0.8f);
}

juce::Font DefaultLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return EmbeddedFonts::defaultFont();
}

// Menu rows are both measured and painted with this font, so a change here keeps the two in
// agreement.
juce::Font DefaultLookAndFeel::getPopupMenuFont()
{
    return EmbeddedFonts::defaultFont().withHeight (16.0f);
}

juce::Font DefaultLookAndFeel::getWindowTitleFont()
{
    return EmbeddedFonts::defaultBoldFont().withHeight (15.0f);
}

juce::Font DefaultLookAndFeel::getPanelFont()
{
    return EmbeddedFonts::defaultBoldFont();
}

std::unique_ptr<juce::Drawable> DefaultLookAndFeel::createIcon (int type)
{
    return EmbeddedDrawings::createIconDrawable (type);
}

// The wanted height is ignored. The path comes at its own size, and the caller has to scale it.
juce::Path DefaultLookAndFeel::getTickShape (float)
{
    return tick;
}

//==============================================================================
void DefaultLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& colour,
                                               bool over, bool down)
{
    // Hands the whole button to drawButtonBackgroundIn, which can paint the same background within
    // a smaller rectangle.
    drawButtonBackgroundIn (g, button.getLocalBounds(), button, colour, over, down);
}

// Paints from back to front: fill, frame, focus ring. Either of the first two is left out when its
// colour is transparent, and the mouse being over the button makes no difference.
void DefaultLookAndFeel::drawButtonBackgroundIn (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Button& button,
                                                 juce::Colour colour, bool, bool down)
{
    const auto enabled = button.isEnabled();

    if (! colour.isTransparent())
        fillRoundedRectangle (g, bounds, withEnabledAlpha (darkerIf (colour, down), enabled), cornerSize);

    const auto frame =
        componentColour (button, button.getToggleState() ? buttonFrameOnColourId : buttonFrameOffColourId);

    if (! frame.isTransparent())
        strokeRoundedRectangle (g, bounds, withEnabledAlpha (frame, enabled), cornerSize, 1.0f);

    // The ring has the same bounds, radius and thickness as the frame and comes after it, so it
    // covers the frame. It is drawn even for a button without a frame. Passing false means that
    // focus in a child component does not count.
    if (button.hasKeyboardFocus (false))
        strokeRoundedRectangle (g, bounds, juce::Colours::white, cornerSize, 1.0f);
}

// The margin is taken off both sides: a button 100 by 24 has margins of 12 and leaves 76 for the
// text. A button narrower than its two margins gets an empty text area, not one of negative width.
void DefaultLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto height = button.getHeight();
    const auto margin = (int) (getTextButtonMarginProportion() * (float) height);
    const juce::Rectangle<int> textArea (margin, 0, juce::jmax (0, button.getWidth() - 2 * margin), height);
    drawButtonCaption (g, button, textArea, getTextButtonFont (button, height), juce::Justification::centred);
}

// The reverse of drawButtonText: at height 24 a caption 50 wide asks for 50 + 2 * 12 = 74, and
// drawing then leaves 74 - 24 = 50 for it. The font must be the one for this height, because the
// text grows with the button.
int DefaultLookAndFeel::getTextButtonWidthToFitText (juce::TextButton& button, int buttonHeight)
{
    const auto font = getTextButtonFont (button, buttonHeight);
    return (int) (font.getStringWidthFloat (button.getButtonText())
                  + 2.0f * (getTextButtonMarginProportion() * (float) buttonHeight));
}

// The fixed table gives both background ids the same grey, so toggling shows in the background
// only where one of them has been set to something else.
void DefaultLookAndFeel::drawDrawableButton (juce::Graphics& g, juce::DrawableButton& button, bool over, bool down)
{
    const auto colour = componentColour (button, button.getToggleState() ? juce::DrawableButton::backgroundOnColourId
                                                                         : juce::DrawableButton::backgroundColourId);
    drawButtonBackground (g, button, colour, over, down);
}

void DefaultLookAndFeel::drawImageButton (juce::Graphics& g, juce::Image* image, int imageX, int imageY, int imageW,
                                          int imageH, const juce::Colour& overlayColour, float imageOpacity,
                                          juce::ImageButton& button)
{
    // JUCE dims a disabled image to 0.3; the program's disabled images show
    // at 0.42, a little easier to read.
    if (! button.isEnabled())
        imageOpacity *= 1.4f;

    // LookAndFeel_V2 applies its own factor of 0.3 to a disabled button, so the value passed on
    // may be above 1: an opacity of 1.0 goes in as 1.4 and is drawn at 0.42. The qualified call
    // goes straight to that class, past any override in the classes between.
    juce::LookAndFeel_V2::drawImageButton (g, image, imageX, imageY, imageW, imageH, overlayColour, imageOpacity,
                                           button);
}

//==============================================================================
void DefaultLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // The background comes first and the outline last, so the outline stays on top of both fill
    // and text.
    const auto bounds = label.getLocalBounds();
    const auto enabled = label.isEnabled();
    const auto background = componentColour (label, juce::Label::backgroundColourId);

    if (! background.isTransparent())
        fillRoundedRectangle (g, bounds, withEnabledAlpha (background, enabled), cornerSize);

    // While the label is being edited its text editor shows the text; drawing it here as well
    // would show it twice. Background and outline are still painted.
    if (! label.isBeingEdited())
    {
        const auto font = getLabelFont (label);
        const auto text = componentColour (label, juce::Label::textColourId);
        g.setColour (enabled ? text : text.withMultipliedAlpha (0.5f));
        g.setFont (font);

        const auto area = label.getBorderSize().subtractedFrom (bounds);
        // With the size from getLabelFont this is nearly always one line: a label 42 high with
        // borders of 1 has an area of 40 and a font of 32, and 40 / 32 cuts down to 1. The lower
        // limit keeps one line when the borders leave no height.
        const auto lines = juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight()));
        g.drawFittedText (label.getText(), area, label.getJustificationType(), lines,
                          label.getMinimumHorizontalScale());
    }

    const auto outline = componentColour (label, juce::Label::outlineColourId);

    if (! outline.isTransparent())
        strokeRoundedRectangle (g, bounds, withEnabledAlpha (outline, enabled), cornerSize, 1.0f);
}

// Unlike drawLabel, this paints text alone, on one line, neither squeezed nor shortened with an
// ellipsis: what does not fit is cut off. It also draws the text while the label is being edited.
void DefaultLookAndFeel::drawHardLabel (juce::Graphics& g, juce::Label& label)
{
    const auto text = componentColour (label, juce::Label::textColourId);
    g.setColour (label.isEnabled() ? text : text.withMultipliedAlpha (0.5f));
    g.setFont (getLabelFont (label));
    const auto border = label.getBorderSize();
    g.drawText (label.getText(),
                juce::Rectangle<int> (border.getLeft(), border.getTop(), label.getWidth() - border.getLeftAndRight(),
                                      label.getHeight() - border.getTopAndBottom()),
                label.getJustificationType(), false);
}

void DefaultLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    const auto colour = componentColour (editor, juce::TextEditor::backgroundColourId);

    if (! colour.isTransparent())
        fillRoundedRectangle (g, { width, height }, withEnabledAlpha (colour, editor.isEnabled()), cornerSize);
}

// The outline is the same with and without keyboard focus, since no separate focus colour is
// looked up. The shared radius makes it follow the fill from fillTextEditorBackground.
void DefaultLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    const auto colour = componentColour (editor, juce::TextEditor::outlineColourId);

    if (! colour.isTransparent())
        strokeRoundedRectangle (g, { width, height }, withEnabledAlpha (colour, editor.isEnabled()), cornerSize, 1.0f);
}

//==============================================================================
void DefaultLookAndFeel::drawScrollbarButton (juce::Graphics& g, juce::ScrollBar& bar, int, int, int direction, bool,
                                              bool over, bool)
{
    // The colour comes from this look-and-feel and not from the bar, so a thumb colour set on one
    // bar changes its thumb in drawScrollbar but not its arrows.
    auto colour = over ? juce::Colours::black : findColour (juce::ScrollBar::thumbColourId);

    // Tested after the mouse-over colour, so that a disabled bar never shows the black highlight.
    if (! bar.isEnabled())
        colour = findColour (juce::ScrollBar::thumbColourId).withAlpha (0.5f);

    g.setColour (colour);
    // The arrow is filled at its own coordinates, roughly 13 by 13 from the top left corner, and
    // does not grow with the button.
    g.fillPath (getArrowShape (direction));
}

void DefaultLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                        bool vertical, int thumbStart, int thumbSize, bool over, bool)
{
    const auto background = findColour (juce::ScrollBar::backgroundColourId);

    if (! background.isTransparent())
        fillRectangle (g, { x, y, width, height }, background);

    // Passing true lets a parent component supply the thumb colour, which componentColour would
    // not allow.
    auto thumb = over ? juce::Colours::black : bar.findColour (juce::ScrollBar::thumbColourId, true);

    if (! bar.isEnabled())
        thumb = thumb.withAlpha (0.5f);

    // The thumb is inset by 3 on both sides across the bar and keeps its full length along it: a
    // vertical bar 16 wide has a thumb 10 wide.
    const auto area = vertical ? juce::Rectangle<int> (x + 3, thumbStart, width - 6, thumbSize)
                               : juce::Rectangle<int> (thumbStart, y + 3, thumbSize, height - 6);
    fillRoundedRectangle (g, area, thumb, 1.5f);
}

void DefaultLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The 20 pixels on the right stay free for the arrow. No font is set here, because drawLabel
    // works out the text size from the label's height.
    label.setBounds (0, 0, box.getWidth() - 20, box.getHeight());
}

//==============================================================================
void DefaultLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardHeight,
                                                    int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        // 11 is the height of a separator line with its default margins.
        idealHeight = standardHeight > 0 ? standardHeight / 2 : 11;
        return;
    }

    // A standard height of zero or less means that the caller has no preference, and a row is then
    // 24 high.
    idealHeight = standardHeight > 0 ? standardHeight : 24;
    auto font = getPopupMenuFont();

    // Text may take up to 1 / 1.3 of the row. At 24 the limit is about 18.5 and the font stays at
    // 16; at 18 it shrinks to about 13.8. The same limit stands in drawPopupMenuItem and has to
    // match, or the measured width is wrong for the drawn text.
    if (font.getHeight() > (float) idealHeight / 1.3f)
        font.setHeight ((float) idealHeight / 1.3f);

    // The added 2.5 row heights make room for what drawPopupMenuItem puts beside the text. At 24
    // that is 60, against 27 for the icon column, 22 for the submenu arrow, 3 for the gap and 2
    // for the edges, 54 in all.
    idealWidth = (int) ((float) idealHeight * 2.5f + font.getStringWidthFloat (text));
}

void DefaultLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // The order matters: the fill covers all but the outermost pixel, so only one pixel of the
    // black border remains in view.
    strokeRectangle (g, { width, height }, juce::Colours::black, 2);
    fillRectangle (g, { 1, 1, juce::jmax (0, width - 2), juce::jmax (0, height - 2) },
                   findColour (juce::PopupMenu::backgroundColourId));
}

void DefaultLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                            bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                            const juce::String& text, const juce::String& shortcutText,
                                            const juce::Drawable* icon, const juce::Colour* textColour)
{
    // The line is one pixel high, five below the top. In the default separator height of 11 that
    // leaves five on either side of it.
    if (isSeparator)
    {
        fillRectangle (g, { area.getX() + 5, area.getY() + 5, juce::jmax (0, area.getWidth() - 10), 1 },
                       theme->getColour (ThemeColour::line));
        return;
    }

    auto r = area.reduced (1);
    // A colour given for the item replaces the menu's text colour, but highlighting replaces both,
    // since the text must stay readable on the highlight.
    auto colour = textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId);

    if (isHighlighted)
    {
        fillRectangle (g, r, findColour (juce::PopupMenu::highlightedBackgroundColourId));
        colour = findColour (juce::PopupMenu::highlightedTextColourId);
    }

    g.setColour (colour);

    // This has to follow setColour, which would reset the opacity. The tick, the submenu arrow,
    // the text and the shortcut are all drawn with the dimmed colour, so a setColour added further
    // down would undo it.
    if (! isActive)
        g.setOpacity (0.3f);

    auto font = getPopupMenuFont();

    if (font.getHeight() > (float) area.getHeight() / 1.3f)
        font.setHeight ((float) area.getHeight() / 1.3f);

    g.setFont (font);

    // The column is taken off the row even when there is no icon or tick, so that the texts of all
    // items line up. In a row 24 high, r is 22 high, the column is 22 * 5 / 4 = 27 wide, and 21 by
    // 16 remains for the icon. An icon takes precedence over a tick.
    const auto iconArea = r.removeFromLeft ((r.getHeight() * 5) / 4).reduced (3).toFloat();

    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                          1.0f);
    }
    else if (isTicked)
    {
        const auto tickArea = iconArea.reduced (iconArea.getHeight() * 0.15f);
        g.fillPath (tick, tick.getTransformToScaleToFit (tickArea, true));
    }

    if (hasSubMenu)
    {
        // The arrow sits in a square at the right end, no wider than the space left. With r 22
        // high and enough width, the inset of 5.5 on each side leaves an arrow of up to 11 by 11.
        const auto side = juce::jmin (r.getHeight(), r.getWidth());
        const auto box = r.removeFromRight (side).withSizeKeepingCentre (side, side).toFloat();
        const auto chevronArea = box.reduced ((float) r.getHeight() * 0.25f);
        g.fillPath (chevron, chevron.getTransformToScaleToFit (chevronArea, true));
    }

    r.removeFromRight (3);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    // The shortcut uses the same rectangle as the item's text, aligned to the other end. At the
    // usual menu font of 16 it is 12 high and slightly narrowed.
    if (shortcutText.isNotEmpty())
    {
        g.setFont (font.withHeight (font.getHeight() * 0.75f).withHorizontalScale (0.95f));
        g.drawText (shortcutText, r, juce::Justification::centredRight, true);
    }
}

//==============================================================================
juce::Rectangle<int> DefaultLookAndFeel::getTooltipBounds (const juce::String& text, juce::Point<int> mousePosition,
                                                           juce::Rectangle<int>)
{
    // Must measure with the font that drawTooltip uses. The text is centred there, so the extra 12
    // gives about 6 on each side, and a 14 high font makes a tip 21 high. The tip's top left
    // corner is placed at the mouse position itself.
    const auto& font = EmbeddedFonts::defaultFont();
    return { mousePosition.x, mousePosition.y, (int) font.getStringWidthFloat (text) + 12, (int) font.getHeight() + 7 };
}

void DefaultLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    fillOutlinedBox (g, { width, height }, findColour (juce::TooltipWindow::backgroundColourId),
                     findColour (juce::TooltipWindow::outlineColourId), cornerSize, 1.2f);
    g.setFont (EmbeddedFonts::defaultFont());
    g.setColour (findColour (juce::TooltipWindow::textColourId));
    g.drawText (text, 0, 0, width, height, juce::Justification::centred, false);
}

//==============================================================================
void DefaultLookAndFeel::createTabButtonShape (juce::TabBarButton& button, juce::Path& path, bool, bool)
{
    // The shape is built from the size of the active area alone, starting at the origin. Any path
    // the caller passes in is replaced.
    const auto area = button.getActiveArea();
    const auto w = (float) area.getWidth(), h = (float) area.getHeight();
    const auto overlap = (float) getTabButtonOverlap (h > 0 ? (int) h : 0);

    juce::Path shape;
    shape.startNewSubPath (overlap + 0.5f, 0.5f);
    shape.lineTo (w + 0.5f, 0.5f);
    // The bottom edge lies 4.5 below the tab. The rounding takes up the last 4 pixels, so for a
    // tab 30 high it starts at 30.5, outside the tab, and the visible bottom looks square.
    shape.lineTo (w + 0.5f, h + 4.5f);
    shape.lineTo (overlap + 0.5f, h + 4.5f);
    shape.closeSubPath();
    path = shape.createPathWithRoundedCorners (4.0f);
}

void DefaultLookAndFeel::fillTabButtonShape (juce::TabBarButton& button, juce::Graphics& g, const juce::Path& path,
                                             bool, bool)
{
    const auto background = button.getTabBackgroundColour();
    // The front tab keeps its own colour and stands out because the others are darkened: darker
    // (0.2) divides each channel by 1.2, so 240 becomes about 200.
    g.setColour (button.isFrontTab() ? background : background.darker (0.2f));
    g.fillPath (path);
    g.setColour (withEnabledAlpha (button.findColour (tabOutlineColourId), button.isEnabled()));
    g.strokePath (path, juce::PathStrokeType (1.0f));
}

void DefaultLookAndFeel::drawTabButtonText (juce::TabBarButton& button, juce::Graphics& g, bool, bool)
{
    g.setFont (getTabFont());
    // Tabs at the back write their text in the outline colour, so changing that id changes both
    // their border and their text.
    g.setColour (button.findColour (button.isFrontTab() ? tabFrontTextColourId : tabOutlineColourId));

    if (! button.isEnabled())
        g.setOpacity (0.5f);

    g.drawText (button.getButtonText(), button.getTextArea(), juce::Justification::centred, false);
}

// Adds 15 on each side of the centred text. The font is the one drawTabButtonText uses and does
// not depend on the depth of the tab bar, so the width does not either.
int DefaultLookAndFeel::getTabButtonBestWidth (juce::TabBarButton& button, int)
{
    return (int) getTabFont().getStringWidthFloat (button.getButtonText()) + 30;
}

// The path made first is the one that is filled and outlined, and the text comes last so that the
// fill does not cover it.
void DefaultLookAndFeel::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool over, bool down)
{
    juce::Path shape;
    createTabButtonShape (button, shape, over, down);
    fillTabButtonShape (button, g, shape, over, down);
    drawTabButtonText (button, g, over, down);
}

void DefaultLookAndFeel::drawTabAreaBehindFrontButton (juce::TabbedButtonBar& bar, juce::Graphics& g, int width,
                                                       int height)
{
    // The box starts on the last pixel row and reaches far below the bar, so only its top edge
    // shows, as a line under the tabs.
    fillRoundedRectangle (g, { 0, height - 1, width, height + 2 }, bar.findColour (tabOutlineColourId), cornerSize);
}

//==============================================================================
void DefaultLookAndFeel::drawCornerResizer (juce::Graphics& g, int width, int height, bool over, bool dragging)
{
    const auto active = over || dragging;
    juce::Path triangle;
    // The right angle is in the bottom right corner: a 16 by 16 resizer gets the points (4, 13),
    // (13, 4) and (13, 13).
    triangle.addTriangle (4.0f, (float) height - 3.0f, (float) width - 3.0f, 4.0f, (float) width - 3.0f,
                          (float) height - 3.0f);
    g.setColour (active ? juce::Colours::black : juce::Colour (0xff808080));
    g.strokePath (triangle, juce::PathStrokeType (1.0f));
    // The fill goes over the inner half of the outline. At rest both are the same grey and look
    // like one shape; the black edge shows only while the mouse is over it or dragging.
    g.setColour (active ? juce::Colour (0xffccff52) : juce::Colour (0xff808080));
    g.fillPath (triangle);
}

void DefaultLookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int width,
                                                     int height, int titleX, int, const juce::Image*, bool)
{
    // These colours are fixed, so the title bar looks the same in every theme. The text height
    // follows the bar: 26 high gives 16.9.
    g.fillAll (juce::Colour (0xffcbcbcb));
    g.setFont (EmbeddedFonts::defaultFont().withHeight ((float) height * 0.65f));
    g.setColour (juce::Colours::black);
    g.drawText (window.getName(), titleX, 0, width - titleX, height, juce::Justification::centredLeft, true);
}

void DefaultLookAndFeel::positionDocumentWindowButtons (juce::DocumentWindow&, int, int, int width, int height,
                                                        juce::Button*, juce::Button*, juce::Button* close, bool)
{
    // Only the close button is moved, and its size is left as it is. In a bar 26 high, a button 16
    // high lands at (26 - 16) / 2 + 3 = 8 from the top, with one pixel free at the right.
    if (close != nullptr)
        close->setTopLeftPosition (width - close->getWidth() - 1, (height - close->getHeight()) / 2 + 3);
}

void DefaultLookAndFeel::drawDisclosureTriangle (juce::Graphics& g, float x, float y, float width, float height,
                                                 bool collapsed)
{
    juce::Path triangle;

    // Points right when collapsed and down when open. In a 16 by 16 box at the origin the closed
    // form has its tip at (14, 8), the open one at (9, 12).
    if (collapsed)
        triangle.addTriangle (x + 4.0f, y + 3.0f, x + 4.0f, y + height - 3.0f, x + width - 2.0f, y + height / 2.0f);
    else
        triangle.addTriangle (x + 3.0f, y + 4.0f, x + width - 1.0f, y + 4.0f, x + width / 2.0f + 1.0f,
                              y + height - 4.0f);

    g.setColour (juce::Colour (0xff808080));
    g.fillPath (triangle);
}

//==============================================================================
void DefaultLookAndFeel::drawFileBrowserRow (juce::Graphics& g, int width, int height, const juce::File&,
                                             const juce::String& filename, juce::Image* icon,
                                             const juce::String& sizeText, const juce::String& timeText,
                                             bool isDirectory, bool selected, int,
                                             juce::DirectoryContentsDisplayComponent& list)
{
    auto font = EmbeddedFonts::defaultFont();

    if (selected)
    {
        // The list is passed as an interface that is not itself a component, hence the cast. A
        // highlight colour set on the list then wins, and without a component the look-and-feel's
        // own colour is used.
        const auto* listComponent = dynamic_cast<juce::Component*> (&list);
        const auto highlight =
            listComponent != nullptr
                ? listComponent->findColour (juce::DirectoryContentsDisplayComponent::highlightColourId)
                : findColour (juce::DirectoryContentsDisplayComponent::highlightColourId);
        g.fillAll (highlight);
    }

    const juce::Rectangle<float> iconArea (2.0f, 2.0f, 28.0f, (float) height - 4.0f);
    const auto placement = juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize;

    // The file's own icon is preferred, then the default folder or document drawing; when neither
    // exists the space stays empty. The icon ends at x = 30 and the text starts at 32 in every
    // case, so the names line up.
    if (icon != nullptr && icon->isValid())
        g.drawImageWithin (*icon, 2, 2, 28, height - 4, placement);
    else if (const auto* image = isDirectory ? getDefaultFolderImage() : getDefaultDocumentFileImage())
        image->drawWithin (g, iconArea, placement, 1.0f);

    g.setColour (findColour (juce::DirectoryContentsDisplayComponent::textColourId));
    g.setFont (font.withHeight ((float) height * 0.7f));

    // Folders, and all rows narrower than 451, show just the name, which then has the rest of the
    // width to itself.
    if (width < 451 || isDirectory)
    {
        g.drawFittedText (filename, 32, 0, width - 32, height, juce::Justification::centredLeft, 1);
        return;
    }

    // At a width of 500 the columns start at 350 and 400: the name has 318 pixels, the size 42 and
    // the time 92. The 8 taken off the last two keeps the size clear of the time and the time
    // clear of the edge.
    const auto r7 = juce::roundToInt ((float) width * 0.7f);
    const auto r8 = juce::roundToInt ((float) width * 0.8f);
    g.drawFittedText (filename, 32, 0, r7 - 32, height, juce::Justification::centredLeft, 1);
    g.setFont (font.withHeight ((float) height * 0.5f));
    g.setColour (juce::Colour (0xff555555));
    g.drawText (sizeText, r7, 0, r8 - r7 - 8, height, juce::Justification::centredRight, true);
    g.drawText (timeText, r8, 0, width - r8 - 8, height, juce::Justification::centredRight, true);
}

// The caller owns the returned button and has to delete it.
juce::Button* DefaultLookAndFeel::createFileBrowserGoUpButton()
{
    auto icon = EmbeddedDrawings::createIconDrawable (6);
    auto* button = new TextButtonWithIcon ("up", icon.get());
    // A JUCE button starts with its name as its caption, so the caption is cleared to leave the
    // icon alone. Without keyboard focus, a click on the button does not take the focus from the
    // list or path box.
    button->setButtonText ({});
    button->setWantsKeyboardFocus (false);
    return button;
}

void DefaultLookAndFeel::layoutFileBrowserComponent (juce::FileBrowserComponent& browser,
                                                     juce::DirectoryContentsDisplayComponent* list,
                                                     juce::FilePreviewComponent* preview, juce::ComboBox* pathBox,
                                                     juce::TextEditor*, juce::Button* upButton)
{
    auto width = browser.getWidth();
    const auto height = browser.getHeight();

    if (preview != nullptr)
    {
        preview->setBounds (width - width / 3, 0, width / 3, height);
        // From here on width means the space to the left of the preview, and the path box, button
        // and list below rely on that. With 600 the preview takes 200 at the right, and 600 - 204
        // = 396 remains, including a gap of 4.
        width -= width / 3 + 4;
    }

    // The box ends 6 pixels before the button: of 396 it takes 340, and the button starts at 346.
    // Both are 22 high, which puts the list at 26 with a gap of 4.
    if (pathBox != nullptr)
        pathBox->setBounds (0, 0, width - 56, 22);

    if (upButton != nullptr)
        upButton->setBounds (width - 50, 0, 50, 22);

    // The cast gives null both for a null list and for one that is not a component, so one test
    // covers both cases.
    if (auto* listComponent = dynamic_cast<juce::Component*> (list))
        listComponent->setBounds (0, 26, width, height - 26);
}
