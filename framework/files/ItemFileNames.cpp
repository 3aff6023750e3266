/*
 * Turns free text into file names and joins them to a folder. makeLegal() drops forbidden
 * characters, trims, cuts to the byte limit and trims again; isLegal() accepts just the non-empty
 * names this leaves unchanged. fileInFolder() repairs nothing: it refuses a name that is not legal
 * already, then checks the joined path.
 */
#include "framework/files/ItemFileNames.h"

namespace
{
bool isForbidden (juce::juce_wchar character)
{
    return character < 0x20 || character == 0x7f || juce::String ("/\\:*?\"<>|").containsChar (character);
}

bool isLegalExtension (const juce::String& extension)
{
    // The length test is needed because containsOnly() is true for empty text, so "." alone would
    // pass.
    return extension.length() >= 2 && extension[0] == '.'
           && extension.substring (1).containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
}

/** The longest start of the text that fits the byte count in UTF-8. */
juce::String cutToBytes (const juce::String& text, int maximumBytes)
{
    if ((int) text.getNumBytesAsUTF8() <= maximumBytes)
        return text;

    juce::String result;
    int bytes = 0;

    for (auto pointer = text.getCharPointer(); ! pointer.isEmpty();)
    {
        const auto character = pointer.getAndAdvance();
        const auto characterBytes = (int) juce::CharPointer_UTF8::getBytesRequiredFor (character);

        // With a limit of 200, 199 bytes followed by a two-byte character stop here at 199, not
        // inside the character.
        if (bytes + characterBytes > maximumBytes)
            break;

        result += juce::String::charToString (character);
        bytes += characterBytes;
    }

    return result;
}

juce::String trimEnds (const juce::String& text)
{
    auto result = text.trim();

    // Trimming after each dot exposes the next one: ". .a" becomes ".a", then "a".
    while (result.startsWithChar ('.'))
        result = result.substring (1).trimStart();

    while (result.endsWithChar ('.'))
        result = result.dropLastCharacters (1).trimEnd();

    return result;
}
} // namespace

namespace ItemFileNames
{
juce::String makeLegal (const juce::String& name)
{
    juce::String kept;
    kept.preallocateBytes (name.getNumBytesAsUTF8());

    for (auto pointer = name.getCharPointer(); ! pointer.isEmpty();)
        if (const auto character = pointer.getAndAdvance(); ! isForbidden (character))
            kept += juce::String::charToString (character);

    // Cutting may leave white space or a dot at the new end.
    return trimEnds (cutToBytes (trimEnds (kept), maximumNameBytes));
}

bool isLegal (const juce::String& name)
{
    return name.isNotEmpty() && makeLegal (name) == name;
}

juce::File fileInFolder (const juce::File& folder, const juce::String& name, const juce::String& extension)
{
    if (folder == juce::File() || ! isLegal (name) || ! isLegalExtension (extension))
        return {};

    const auto file = folder.getChildFile (name + extension);

    // getChildFile() resolves relative parts such as "..", so the outcome is compared with what
    // was asked for.
    if (file.getParentDirectory() != folder || file.getFileName() != name + extension)
        return {};

    return file;
}
} // namespace ItemFileNames
