// The forms the instrument reads but no longer writes: the older
// single-pattern XML, the version-1.0 bank's text records and the ".pat" text
// of another bass-line instrument. All three give a step's note as a gate and
// treat a slide as carrying into the next step: a step after a slide sounds
// even without its own gate.

#include "instrument/patterns/Pattern.h"

#include "framework/parameters/NoteNames.h"
#include "instrument/patterns/PatternText.h"

namespace
{
std::string_view propertyText (const juce::ValueTree& tree, const char* property, juce::String& storage)
{
    storage = tree[juce::Identifier (property)].toString();
    return PatternText::bytesOf (storage);
}

bool flagProperty (const juce::ValueTree& tree, const char* property)
{
    juce::String storage;
    return PatternText::readFlag (propertyText (tree, property, storage));
}

int integerProperty (const juce::ValueTree& tree, const char* property, int low, int high)
{
    juce::String storage;
    return PatternText::readClampedInteger (propertyText (tree, property, storage), low, high);
}

// Far outside every field's range, yet small enough to add to.
constexpr int anyNumber = 1 << 20;

constexpr std::string_view abl2Tag ("; ABL2 Meta tag:");
constexpr std::string_view abl3Tag ("; ABL3 Meta tag:");
constexpr std::string_view tuneLine ("; Tune: ");
constexpr int abl2Tokens = 4;
constexpr int abl3Tokens = 6;
constexpr int version1Tokens = 6;
constexpr int abl3PitchOfNoteZero = 36;

bool startsWith (std::string_view text, std::string_view prefix) noexcept
{
    return text.substr (0, prefix.size()) == prefix;
}

// The three-character note name of an ABL2 step, upper-cased; -1 when it is
// malformed (anything but three ASCII characters naming a note).
int abl2Pitch (std::string_view token)
{
    if (token.size() != 3)
        return -1;

    char upper[3];

    for (size_t i = 0; i < 3; ++i)
    {
        if ((unsigned char) token[i] >= 0x80)
            return -1;

        upper[i] = (char) juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) token[i]);
    }

    return noteNumberFromName (juce::String (upper, 3));
}
} // namespace

bool Pattern::readLegacyTree (const juce::ValueTree& tree, bool readName)
{
    if (! PatternText::hasType (tree, "Pattern") || tree["application"].toString() != "Velmora")
        return false;

    Pattern read;

    if (readName && tree.hasProperty ("name"))
        read.name = tree["name"].toString();

    if (tree.hasProperty ("length"))
        read.length.exchange (integerProperty (tree, "length", minLength, maxLength));

    if (tree.hasProperty ("shuffle"))
        read.shuffle.exchange (integerProperty (tree, "shuffle", 0, 100));

    const auto stepCount = std::min (read.getLength(), tree.getNumChildren());
    auto previousSlide = false;
    int k = 0;

    for (int i = 0; i < stepCount; ++i)
    {
        const auto child = tree.getChild (i);

        if (! PatternText::hasType (child, "Step"))
            continue;

        auto& step = read.steps[(size_t) k++];
        const auto slide = flagProperty (child, "slide");
        setStepFlags (step, StepBits::accent, flagProperty (child, "accent"));
        setStepFlags (step, StepBits::slide, slide);

        if (flagProperty (child, "gate") || previousSlide)
        {
            setStepNoteWithOctaveFlags (step, integerProperty (child, "note", -anyNumber, anyNumber),
                                        flagProperty (child, "octaveDown"), flagProperty (child, "octaveUp"));
            previousSlide = slide;
        }
    }

    *this = read;
    return true;
}

bool Pattern::readForeignText (std::string_view text, const juce::String& patternName)
{
    // Text editors on some systems put a byte-order mark before the tag.
    if (startsWith (text, "\xEF\xBB\xBF"))
        text.remove_prefix (3);

    const auto lines = PatternText::splitLines (text, 2 + maxSteps);

    if (lines.empty())
        return false;

    const auto isAbl2 = startsWith (lines[0], abl2Tag);

    if (! isAbl2 && ! startsWith (lines[0], abl3Tag))
        return false;

    const auto header = lines.size() > 1 && startsWith (lines[1], tuneLine) ? 2 : 1;
    const auto patternLength = PatternText::readClampedInteger (lines[0].substr (abl2Tag.size()), minLength, maxLength);

    // Files cut short by the programs that wrote them are still worth
    // importing: the steps they hold are read, the rest stay empty.
    const auto stepLines = std::min (patternLength, (int) lines.size() - header);
    Pattern read (patternName);
    read.length.exchange (patternLength);
    auto previousSlide = false;

    for (int i = 0; i < stepLines; ++i)
    {
        const auto tokens = PatternText::splitWhitespace (lines[(size_t) (header + i)], abl3Tokens);

        if ((int) tokens.size() < (isAbl2 ? abl2Tokens : abl3Tokens))
            return false;

        const auto gate = PatternText::isOne (tokens[isAbl2 ? 1 : 5]);
        const auto slide = PatternText::isOne (tokens[isAbl2 ? 2 : 4]);
        const auto accent = PatternText::isOne (tokens[3]);
        auto& step = read.steps[(size_t) i];
        setStepFlags (step, StepBits::accent, accent);
        setStepFlags (step, StepBits::slide, slide);

        if (gate || previousSlide)
        {
            previousSlide = slide;
            auto pitch = isAbl2
                             ? abl2Pitch (tokens[0])
                             : PatternText::readClampedInteger (tokens[0], -anyNumber, anyNumber) + abl3PitchOfNoteZero;

            if (! isAbl2 && PatternText::isOne (tokens[1]))
                pitch -= 12;

            if (! isAbl2 && PatternText::isOne (tokens[2]))
                pitch += 12;

            setStepPitch (step, pitch);
        }
    }

    *this = read;
    return true;
}

bool Pattern::readVersion1Record (const juce::String& record)
{
    return readVersion1RecordBytes (PatternText::bytesOf (record));
}

bool Pattern::readVersion1RecordBytes (std::string_view record)
{
    const auto lines = PatternText::splitLines (record, 1 + maxSteps);

    if (lines.empty())
        return false;

    const auto patternLength = PatternText::readClampedInteger (lines[0], minLength, maxLength);

    // The bank keeps 17 lines per pattern, too few for a length above 16:
    // the steps there are are read, the rest stay empty.
    const auto stepLines = std::min (patternLength + 1, (int) lines.size());
    Pattern read (name);
    read.length.exchange (patternLength);
    auto previousSlide = false;

    for (int j = 1; j < stepLines; ++j)
    {
        const auto tokens = PatternText::splitWhitespace (lines[(size_t) j], version1Tokens);

        if ((int) tokens.size() < version1Tokens)
            return false;

        auto& step = read.steps[(size_t) (j - 1)];
        const auto slide = PatternText::isOne (tokens[5]);
        setStepFlags (step, StepBits::accent, PatternText::isOne (tokens[4]));
        setStepFlags (step, StepBits::slide, slide);

        if (PatternText::isOne (tokens[3]) || previousSlide)
        {
            previousSlide = slide;
            setStepNoteWithOctaveFlags (step, PatternText::readClampedInteger (tokens[0], -anyNumber, anyNumber),
                                        PatternText::isOne (tokens[1]), PatternText::isOne (tokens[2]));
        }
    }

    *this = read;
    return true;
}

Pattern::Pattern (const juce::String& record, const juce::String& patternName) : Pattern (patternName)
{
    readVersion1Record (record);
}
