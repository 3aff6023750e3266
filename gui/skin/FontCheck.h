#pragma once

#include <cstddef>

/** Checks font bytes from a skin before JUCE's typeface code sees them:
    a skin is outside input even when signed, and a junk or truncated font
    must fall back to the default font, not reach a font parser that trusts
    it. The face is loaded from memory with FreeType and must have a
    character map that maps at least one character. Any thread. */
namespace FontCheck
{
/** Fonts larger than this are refused unread. */
constexpr std::size_t maximumFontBytes = 16 * 1024 * 1024;

bool isUsableFont (const void* data, std::size_t numBytes);
} // namespace FontCheck
