#include "framework/parameters/ParameterTextConversion.h"

#include "framework/parameters/Parameter.h"
#include "framework/parameters/ParameterDisplayText.h"

#include <cmath>
#include <limits>
#include <optional>

namespace
{
// The formats that show thousands without a "k".
bool showsThousandsWithoutSuffix (DisplayFormat format) noexcept
{
    return format == DisplayFormat::decimalKilo1 || format == DisplayFormat::decimalKilo2;
}

// The formats that may end their number with a "k".
bool mayShowKiloSuffix (DisplayFormat format) noexcept
{
    return format >= DisplayFormat::decimalOrKilo && format <= DisplayFormat::significantPlaces4;
}

// Rounding in a curve or in a format can leave the exact number a few float
// steps beside the positions that show its text.
constexpr int maxNudgeSteps = 16;
constexpr int maxBisectionSteps = 64;

bool isDigit (juce::juce_wchar character) noexcept
{
    return character >= '0' && character <= '9';
}

struct NumberInText
{
    double number = 0.0;
    int end = 0; // the index of the first character after the number
};

bool startsNumberAt (const juce::String& text, int index)
{
    const auto character = text[index];
    const auto next = text[index + 1];

    if (isDigit (character))
        return true;

    if (character == '.')
        return isDigit (next);

    if (character == '+' || character == '-')
        return isDigit (next) || (next == '.' && isDigit (text[index + 2]));

    return false;
}

// The first number at or after `start`, read without regard to the locale.
std::optional<NumberInText> findNumber (const juce::String& text, int start)
{
    for (int index = start; index < text.length(); ++index)
    {
        if (! startsNumberAt (text, index))
            continue;

        const auto begin = text.getCharPointer() + index;
        auto end = begin;
        const auto number = juce::CharacterFunctions::readDoubleValue (end);
        return NumberInText { number, index + (int) begin.lengthUpTo (end) };
    }

    return std::nullopt;
}

// After a number, "k" means thousands unless it starts the unit itself.
double kiloFactor (const juce::String& rest, const juce::String& unit)
{
    if (unit.isNotEmpty() && rest.equalsIgnoreCase (unit))
        return 1.0;

    return rest.startsWithIgnoreCase ("k") ? 1000.0 : 1.0;
}

double prefixFactor (const juce::String& rest, const juce::String& unit)
{
    if (rest.isEmpty() || rest == unit)
        return 1.0;

    if (rest.startsWithIgnoreCase ("nano"))
        return 1e-9;
    if (rest.startsWithIgnoreCase ("micro"))
        return 1e-6;
    if (rest.startsWithIgnoreCase ("milli"))
        return 1e-3;

    const auto prefix = rest[0];

    if (prefix == 'n')
        return 1e-9;
    if (prefix == 'u' || prefix == 0xb5 || prefix == 0x3bc) // micro sign or Greek mu
        return 1e-6;
    if (prefix == 'm')
        return 1e-3;

    return 1.0;
}

// A split such as "70/30" or "L 100% / 60% R": the position in 0..1. A
// single number is read as the position in percent.
std::optional<double> readSplit (DisplayFormat format, const juce::String& text)
{
    const auto first = findNumber (text, 0);
    if (! first.has_value())
        return std::nullopt;

    const auto afterFirst = text.substring (first->end).trimStart();
    const auto second =
        format == DisplayFormat::crossfade
            ? (afterFirst.startsWithChar ('/') ? findNumber (text, first->end) : std::optional<NumberInText>())
            : findNumber (text, first->end);

    if (! second.has_value())
        return first->number / 100.0;

    if (format == DisplayFormat::crossfade)
        return second->number / 100.0;

    // Panning: the right share grows to 100 % at the middle, then the left one shrinks.
    return second->number < 100.0 ? second->number / 200.0 : 1.0 - first->number / 200.0;
}

// The number a display text shows, in the quantity its format starts from:
// the value, or the normalised position for the two split formats.
std::optional<double> readShownNumber (DisplayFormat format, const juce::String& unit, const juce::String& text)
{
    if (format == DisplayFormat::crossfade || format == DisplayFormat::panning)
        return readSplit (format, text);

    if (format == DisplayFormat::decimal1MinusInfinity && text.trimStart().startsWithIgnoreCase ("-inf"))
        return -std::numeric_limits<double>::infinity();

    const auto found = findNumber (text, 0);
    if (! found.has_value())
        return std::nullopt;

    const auto rest = text.substring (found->end).trim();

    if (showsThousandsWithoutSuffix (format))
        return found->number * 1000.0;

    if (mayShowKiloSuffix (format))
        return found->number * kiloFactor (rest, unit);

    if (format == DisplayFormat::nanosMillis || format == DisplayFormat::nanosMillisShort)
        return found->number * prefixFactor (rest, unit);

    return found->number;
}

void setShownQuantity (Parameter& parameter, double number)
{
    const auto format = parameter.getFormat();

    if (format == DisplayFormat::crossfade || format == DisplayFormat::panning)
        parameter.setNormalisedValue ((float) number, false);
    else
        parameter.setValue ((float) number, false);
}

bool showsText (const juce::String& shown, const juce::String& typed, const juce::String& unit)
{
    const auto squeeze = [] (const juce::String& text) { return text.removeCharacters (" \t").toLowerCase(); };
    const auto squeezedShown = squeeze (shown);
    return squeezedShown == squeeze (typed) || squeezedShown == squeeze (typed + unit);
}

juce::String withoutUnit (const juce::String& text, const juce::String& unit)
{
    const auto trimmedUnit = unit.trim();

    if (trimmedUnit.isNotEmpty() && text.endsWithIgnoreCase (trimmedUnit))
        return text.dropLastCharacters (trimmedUnit.length()).trim();

    return text;
}

// Numbers of the display formats, read from the texts a scratch copy shows
// at positions.
class ScratchReader
{
public:
    ScratchReader (Parameter& scratchCopy, const juce::String& typedText)
        : scratch (scratchCopy), typed (typedText), unit (scratchCopy.getUnit().trim())
    {
    }

    juce::String shownAt (float position)
    {
        scratch.setNormalisedValue (position, false);
        return scratch.getDisplayText();
    }

    double numberAt (float position)
    {
        const auto number = readShownNumber (scratch.getFormat(), unit, shownAt (position));
        return number.value_or (std::numeric_limits<double>::quiet_NaN());
    }

    bool showsTypedAt (float position) { return showsText (shownAt (position), typed, unit); }

    // The first position at or beyond `start`, moving one float step at a
    // time, that shows the typed text.
    std::optional<float> nudge (float start)
    {
        auto up = start, down = start;

        for (int step = 0; step < maxNudgeSteps; ++step)
        {
            up = std::nextafter (up, 2.0f);
            down = std::nextafter (down, -1.0f);

            if (up <= 1.0f && showsTypedAt (up))
                return up;
            if (down >= 0.0f && showsTypedAt (down))
                return down;
        }

        return std::nullopt;
    }

    // The first position whose number reaches the target, or the last one
    // that stays at or below it (with `direction` making numbers rise with
    // the position).
    std::optional<float> findEdge (double target, double direction, bool first)
    {
        const auto rank = [&] (float position) { return direction * numberAt (position); };
        const auto wanted = direction * target;
        float low = 0.0f, high = 1.0f;

        if (first)
        {
            if (rank (low) >= wanted)
                return low;
            if (! (rank (high) >= wanted))
                return std::nullopt;
        }
        else
        {
            if (rank (high) <= wanted)
                return high;
            if (! (rank (low) <= wanted))
                return std::nullopt;
        }

        for (int step = 0; step < maxBisectionSteps; ++step)
        {
            const auto middle = low + (high - low) * 0.5f;
            if (middle <= low || middle >= high)
                break;

            const auto reached = first ? rank (middle) >= wanted : rank (middle) <= wanted;
            (reached == first ? high : low) = middle;
        }

        return first ? high : low;
    }

private:
    Parameter& scratch;
    const juce::String typed;
    const juce::String unit;
};
} // namespace

juce::String getDisplayTextAtPosition (const Parameter& parameter, float normalised)
{
    auto scratch = parameter.clone (parameter.getIndex(), parameter.getName());
    scratch->setNormalisedValue (normalised, false);
    return scratch->getDisplayText();
}

float getPositionForDisplayText (const Parameter& parameter, const juce::String& text)
{
    auto scratch = parameter.clone (parameter.getIndex(), parameter.getName());
    const auto typed = text.trim();
    const auto format = parameter.getFormat();
    const auto hasFormatter = format == DisplayFormat::none && parameter.getFormatter() != nullptr;

    // Without a format, a float shows its number; the other kinds show their
    // value text (a choice, a switch word, a note name), which they read back.
    const auto showsNumber = format != DisplayFormat::none
                             || (! hasFormatter && dynamic_cast<const FloatParameter*> (&parameter) != nullptr);
    const auto wanted = showsNumber ? readShownNumber (format, parameter.getUnit().trim(), typed) : std::nullopt;

    if (! wanted.has_value())
    {
        scratch->setValueFromText (hasFormatter ? typed : withoutUnit (typed, parameter.getUnit()), false);
        return scratch->getNormalisedValue();
    }

    setShownQuantity (*scratch, *wanted);
    const auto plain = scratch->getNormalisedValue();

    ScratchReader reader (*scratch, typed);

    if (reader.showsTypedAt (plain))
        return plain;

    if (const auto nudged = reader.nudge (plain))
        return *nudged;

    // Formats that truncate or switch notation (a whole number of thousands
    // loses its decimals) show some texts only at one end of the range of
    // positions that share their number.
    const auto direction = reader.numberAt (1.0f) >= reader.numberAt (0.0f) ? 1.0 : -1.0;
    const auto lowEdge = reader.findEdge (*wanted, direction, true);
    const auto highEdge = reader.findEdge (*wanted, direction, false);

    for (const auto& edge : { lowEdge, highEdge })
        if (edge.has_value() && reader.showsTypedAt (*edge))
            return *edge;

    for (const auto& candidate : { std::optional<float> (plain), lowEdge, highEdge })
        if (candidate.has_value() && reader.numberAt (*candidate) == *wanted)
            return *candidate;

    return plain;
}
