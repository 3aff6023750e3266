/*
 * Shows a number in fixed character columns and edits it by dragging a single digit or turning the
 * wheel. setRange turns the limits into digit counts, and measure turns these and the font into
 * column edges and the component's size, which drawing and digitAt work from. Value changes pass
 * through setDisplayedValue, which clamps, notifies on request and rebuilds the text. setRange
 * does neither, so setDisplayedValue or rebuildText has to follow it. Text, shadow template and
 * columns must agree position by position.
 */
#include "gui/widgets/NumericDisplay.h"

#include "framework/parameters/Parameter.h"
#include "gui/drawing/DrawingHelpers.h"
#include "gui/skin/GuiElementTypes.h"
#include "gui/skin/Skin.h"

#include <cmath>

namespace
{
// Trailing zeros count: "0.50" gives 2 and "5" gives 0, so a skin sets the precision by how it
// writes its limits.
int countDecimalsOf (const juce::String& numberText)
{
    const auto point = numberText.indexOfChar ('.');
    return point < 0 ? 0 : numberText.length() - point - 1;
}
} // namespace

NumericDisplay::NumericDisplay (const juce::String& displayName) : juce::Component (displayName)
{
    setColour (backgroundColourId, juce::Colours::transparentBlack);
    setColour (digitColourId, juce::Colours::black);
    setColour (shadowColourId, juce::Colours::transparentBlack);
    setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    // The box colours are set before this, because measuring reads them for the text inset.
    setRange (0, minimum, maximum);
    rebuildText();
}

NumericDisplay::NumericDisplay (const juce::ValueTree& element, Skin& skin)
    : NumericDisplay (element.isValid() ? element["name"].toString() : juce::String())
{
    if (element.getType() == GuiElementTypes::numericDisplay)
    {
        setTopLeftPosition ((int) element["x"], (int) element["y"]);

        const auto fontElement = element.getChildWithName ("font");

        if (fontElement.isValid())
        {
            auto skinFont = skin.getTypeface (fontElement.getProperty ("name", "Tahoma").toString())
                                .withHeight ((float) (double) fontElement.getProperty ("height", defaultFontHeight));

            if (fontElement.hasProperty ("kerning"))
                skinFont.setExtraKerningFactor ((float) (double) fontElement["kerning"]);

            setFont (skinFont);
        }
        else
        {
            setFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), defaultFontHeight, juce::Font::plain));
        }

        const auto readColour = [this, &element] (const char* attribute, int colourId)
        {
            if (element.hasProperty (attribute))
                setColour (colourId, juce::Colour (element[attribute].toString().getHexValue32()));
        };
        readColour ("txtCol", digitColourId);
        readColour ("bkgCol", backgroundColourId);
        readColour ("shdCol", shadowColourId);
        // The key is matched letter for letter in this spelling. When set, a drag changes the
        // units digit wherever it starts.
        continuous = (bool) element.getProperty ("continous", false);

        if (auto* manager = skin.getParameterManager())
            attachFromSkinAttribute (element, *manager);

        // Without a parameter the element's own limits apply. They are read as text so that
        // decimals can be counted: "0" and "1.25" give two.
        if (getNumAttachedParameters() == 0)
        {
            const auto minimumText = element["min"].toString();
            const auto maximumText = element["max"].toString();
            setRange (juce::jmax (countDecimalsOf (minimumText), countDecimalsOf (maximumText)),
                      minimumText.getDoubleValue(), maximumText.getDoubleValue());
            setDisplayedValue (minimum, false);
        }
    }

    readContainer (element, *this);
}

NumericDisplay::~NumericDisplay() = default;

void NumericDisplay::setFont (const juce::Font& newFont)
{
    if (newFont == font)
        return;

    font = newFont;
    measure();
}

int NumericDisplay::countIntegerDigits (double magnitude)
{
    // Starting at 1 gives zero and fractions their one digit; 1234.5 goes 1234, 123, 12, 1 and
    // ends at 4. The cap also ends the loop for infinity.
    auto digits = 1;

    // Counted on the whole part, so a million has seven digits where a
    // six-significant-digit print would switch to an exponent.
    for (auto whole = std::floor (std::abs (magnitude)); whole >= 10.0 && digits < 18;
         whole = std::floor (whole / 10.0))
        ++digits;

    return digits;
}

int NumericDisplay::decimalsForFormat (DisplayFormat format)
{
    return ParameterDisplayFormat::decimalsOf (format);
}

void NumericDisplay::setRange (int newDecimals, double a, double b)
{
    // The limits may come in either order. Two decimals with 10 and -5 give two integer digits,
    // four in total, units at index 1 and the template "888.88", whose first 8 stands in the
    // sign's column.
    minimum = juce::jmin (a, b);
    maximum = juce::jmax (a, b);
    decimals = juce::jlimit (0, 9, newDecimals);
    integerDigits = countIntegerDigits (juce::jmax (std::abs (minimum), std::abs (maximum)));
    totalDigits = integerDigits + decimals;
    unitsIndex = integerDigits - 1;

    shadowTemplate = juce::String::repeatedString ("8", integerDigits + (minimum < 0.0 ? 1 : 0));

    if (decimals > 0)
        shadowTemplate << "." << juce::String::repeatedString ("8", decimals);

    measure();
}

void NumericDisplay::setDisplayedValue (double newValue, bool notify)
{
    const auto clamped = juce::jlimit (minimum, maximum, newValue);

    if (clamped != value)
    {
        value = clamped;

        if (notify)
        {
            // parameterValueChanged comes back in with notify false, so a report of this write
            // cannot cause another.
            setParameterValue (nullptr, (float) value);
            notifyControllerChanged();

            // Counting down and rechecking the size lets a listener remove itself or others during
            // the call.
            for (int i = listeners.size(); --i >= 0;)
                if (i < listeners.size())
                    listeners.getUnchecked (i)->numericDisplayValueChanged (this);
        }

        repaint();
    }

    // Done even for an equal value, because setRange may have changed the digit counts in the
    // meantime.
    rebuildText();
}

void NumericDisplay::rebuildText()
{
    // Rounding the scaled value first lets carries run through: 9.999 with two decimals becomes
    // 1000 and shows the digits 10.00. With limits -10 and 10, -3.14159 becomes 314; place 1000
    // gives a blank, then 3, 1 and 4 follow, for "- 3.14".
    auto remaining = std::round (std::abs (value) * std::pow (10.0, decimals));
    auto placeValue = std::pow (10.0, totalDigits - 1);
    text = {};

    // The blank keeps the sign's column occupied, so the later characters stay aligned with their
    // columns.
    if (minimum < 0.0)
        text << (value < 0.0 ? "-" : " ");

    auto digitSeen = false;

    for (int i = 0; i < totalDigits; ++i)
    {
        if (decimals > 0 && i == integerDigits)
            text << ".";

        const auto digit = (int) std::floor (remaining / placeValue);
        // Leading zeros stay blank up to the units digit, which is shown even for 0.
        digitSeen = digitSeen || digit > 0 || i >= unitsIndex;
        text << (digitSeen ? juce::String (juce::jlimit (0, 9, digit)) : juce::String (" "));
        remaining -= digit * placeValue;
        placeValue /= 10.0;
    }
}

void NumericDisplay::setJustification (int justificationFlags)
{
    if (justificationFlags == justification)
        return;

    justification = justificationFlags;
    repaint();
}

void NumericDisplay::addListener (Listener* listener)
{
    listeners.addIfNotAlreadyThere (listener);
}

void NumericDisplay::removeListener (Listener* listener)
{
    listeners.removeFirstMatchingValue (listener);
}

bool NumericDisplay::acceptsParameter (Parameter* parameter)
{
    return dynamic_cast<FloatParameter*> (parameter) != nullptr || dynamic_cast<IntParameter*> (parameter) != nullptr;
}

void NumericDisplay::parameterAttached (Parameter& parameter)
{
    // A float parameter's decimals follow its display format, an integer's are 0. Just the range
    // is taken here; the value arrives through parameterValueChanged.
    if (auto* floatParameter = dynamic_cast<FloatParameter*> (&parameter))
        setRange (decimalsForFormat (floatParameter->getFormat()), floatParameter->getMinimum(),
                  floatParameter->getMaximum());
    else if (auto* intParameter = dynamic_cast<IntParameter*> (&parameter))
        setRange (0, intParameter->getMinimum(), intParameter->getMaximum());
}

void NumericDisplay::parameterValueChanged (Parameter& parameter)
{
    setDisplayedValue (parameter.getValue(), false);
}

int NumericDisplay::getTextInset() const
{
    const auto box = ! findColour (juce::TextEditor::backgroundColourId).isTransparent()
                     || ! findColour (juce::TextEditor::outlineColourId).isTransparent();
    return box ? DrawingHelpers::boxTextInset : 0;
}

void NumericDisplay::measure()
{
    // The sign's column holds the template's unlit "8" as well as the minus,
    // so it is as wide as the wider of the two.
    signEnd = minimum < 0.0
                  ? juce::roundToInt (juce::jmax (font.getStringWidthFloat ("-"), font.getStringWidthFloat ("8")))
                  : 0;
    // The edges are cumulative and leave out the inset. With digits 7 wide, a minus of 4 and a
    // point of 3, limits -10 and 10 and two decimals give signEnd 7, integerEnd 21, pointEnd 24
    // and contentWidth 38.
    integerEnd =
        signEnd + juce::roundToInt (font.getStringWidthFloat (juce::String::repeatedString ("9", integerDigits)));
    pointEnd = integerEnd + juce::roundToInt (font.getStringWidthFloat ("."));
    contentWidth =
        decimals > 0
            ? pointEnd + juce::roundToInt (font.getStringWidthFloat (juce::String::repeatedString ("9", decimals)))
            : integerEnd;
    setSize (contentWidth + 2 * getTextInset(), (int) std::ceil (font.getHeight()));
    // Needed for changes that leave the size the same, where setSize does not repaint.
    repaint();
}

juce::Array<juce::Rectangle<float>> NumericDisplay::getCharacterColumns() const
{
    const auto area = getLocalBounds().toFloat().reduced ((float) getTextInset(), 0.0f);
    const juce::Justification placement (justification);
    const auto block = (float) contentWidth;
    // Justification moves the block of columns as a whole; within it the order is sign, integer
    // digits, point, decimals, as in the text.
    const auto left = placement.testFlags (juce::Justification::right)                 ? area.getRight() - block
                      : placement.testFlags (juce::Justification::horizontallyCentred) ? area.getCentreX() - block / 2
                                                                                       : area.getX();
    juce::Array<juce::Rectangle<float>> columns;
    const auto add = [&columns, &area, left] (float start, float end) {
        columns.add ({ left + start, area.getY(), end - start, area.getHeight() });
    };

    if (minimum < 0.0)
        add (0.0f, (float) signEnd);

    const auto digitWidth = (float) (integerEnd - signEnd) / (float) juce::jmax (1, integerDigits);

    for (int digit = 0; digit < integerDigits; ++digit)
        add ((float) signEnd + digitWidth * (float) digit, (float) signEnd + digitWidth * (float) (digit + 1));

    if (decimals > 0)
    {
        add ((float) integerEnd, (float) pointEnd);
        const auto decimalWidth = (float) (contentWidth - pointEnd) / (float) decimals;

        for (int digit = 0; digit < decimals; ++digit)
            add ((float) pointEnd + decimalWidth * (float) digit,
                 (float) pointEnd + decimalWidth * (float) (digit + 1));
    }

    return columns;
}

// Turns a mouse position into a digit index, 0 being the highest place. With edges 7, 21, 24 and
// 38 and no inset, x 10 gives 2 * 3 / 14, cut to 0, the tens, and x 35 gives 2 plus 2 * 11 / 14,
// cut to 1, so 3, the hundredths. The sign counts as the highest digit and the point as the first
// decimal.
int NumericDisplay::digitAt (float x) const
{
    x -= (float) getTextInset();

    if (continuous)
        return unitsIndex;

    if (x < (float) signEnd)
        return 0;

    if (x < (float) integerEnd)
        return (int) ((float) integerDigits * (x - (float) signEnd) / (float) juce::jmax (1, integerEnd - signEnd));

    if (x < (float) pointEnd || decimals == 0)
        return juce::jmin (integerDigits, totalDigits - 1);

    return juce::jmin (totalDigits - 1, integerDigits
                                            + (int) ((float) decimals * (x - (float) pointEnd)
                                                     / (float) juce::jmax (1, contentWidth - pointEnd)));
}

void NumericDisplay::mouseDown (const juce::MouseEvent& event)
{
    if (! isEnabled())
        return;

    dragging = true;
    beginParameterGesture();
    notifyControllerChanged();
    dragStartValue = value;
    // One step is worth the place of the digit pressed: with unitsIndex 1, index 0 gives 10 and
    // index 3 gives 0.01.
    dragStep = std::pow (10.0, unitsIndex - digitAt (event.position.x));
}

void NumericDisplay::mouseDrag (const juce::MouseEvent& event)
{
    if (! isEnabled() || ! dragging)
        return;

    // Upward distances are negative, so the negative divisor makes them raise the value; part
    // steps are dropped. Adding to the start value keeps repeated drag events from piling up.
    const auto steps = (int) ((float) event.getDistanceFromDragStartY() / (float) -pixelsPerStep);
    setDisplayedValue (dragStartValue + steps * dragStep, true);
}

void NumericDisplay::mouseUp (const juce::MouseEvent&)
{
    if (! isEnabled() || ! dragging)
        return;

    endParameterGesture();
    notifyControllerChanged();
    dragging = false;
}

void NumericDisplay::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // A held button may mean an open drag gesture, and the begin and end below must not fall
    // inside it.
    if (! isEnabled() || event.mods.isAnyMouseButtonDown() || wheel.deltaY == 0.0f)
        return;

    beginParameterGesture();
    // Steps by 1 whatever the size of the wheel movement or the digit under the pointer; in a
    // range of 0 to 1, clamping takes 0.4 to 1.
    setDisplayedValue (value + (wheel.deltaY > 0.0f ? 1.0 : -1.0), true);
    endParameterGesture();
    notifyControllerChanged();
}

void NumericDisplay::paint (juce::Graphics& g)
{
    const auto alpha = isEnabled() ? 1.0f : 0.5f;
    const auto background = findColour (juce::TextEditor::backgroundColourId);
    const auto outline = findColour (juce::TextEditor::outlineColourId);
    const auto shadow = findColour (shadowColourId);

    // withAlpha replaces the colour's own alpha, so a half-transparent fill is drawn opaque while
    // the display is enabled.
    if (! background.isTransparent())
        DrawingHelpers::fillRoundedRectangle (g, getLocalBounds(), background.withAlpha (alpha), 4.0f);

    if (! outline.isTransparent())
        DrawingHelpers::strokeRoundedRectangle (g, getLocalBounds(), outline.withAlpha (alpha), 4.0f, 1.0f);

    g.setFont (font);
    const auto columns = getCharacterColumns();
    const auto vertical = juce::Justification (justification).getOnlyVerticalFlags();
    // Keeps the vertical placement asked for, but centres each character in its column.
    const juce::Justification centred (vertical | juce::Justification::horizontallyCentred);
    const auto drawColumns = [&g, &columns, centred] (const juce::String& characters)
    {
        for (int index = 0; index < juce::jmin (characters.length(), columns.size()); ++index)
            if (characters[index] != ' ')
                g.drawText (juce::String::charToString (characters[index]), columns[index], centred, false);
    };

    g.setColour (findColour (digitColourId));

    // Without unlit digits behind it there is nothing to line up with: the
    // value's digits are placed as one text by the justification (a centred
    // readout shows its digits centred).
    if (shadow.isTransparent())
    {
        g.drawText (text, getLocalBounds().reduced (getTextInset(), 0), juce::Justification (justification), false);
        return;
    }

    // The shadow goes first, so that the value's digits are drawn over it.
    g.setColour (shadow);
    drawColumns (shadowTemplate);
    g.setColour (findColour (digitColourId));
    drawColumns (text);
}
