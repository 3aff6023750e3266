#include "gui/skin/FontCheck.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace FontCheck
{
bool isUsableFont (const void* data, std::size_t numBytes)
{
    if (data == nullptr || numBytes < 12 || numBytes > maximumFontBytes)
        return false;

    FT_Library library = nullptr;

    if (FT_Init_FreeType (&library) != 0)
        return false;

    FT_Face face = nullptr;
    auto usable = false;

    if (FT_New_Memory_Face (library, static_cast<const FT_Byte*> (data), (FT_Long) numBytes, 0, &face) == 0)
    {
        FT_UInt glyph = 0;

        if (face->num_glyphs > 0 && face->charmap != nullptr)
        {
            FT_Get_First_Char (face, &glyph);
            // The glyph must also load: a truncated file keeps its tables'
            // headers and loses the outlines behind them.
            usable = glyph != 0 && FT_Load_Glyph (face, glyph, FT_LOAD_NO_SCALE) == 0;
        }

        FT_Done_Face (face);
    }

    FT_Done_FreeType (library);
    return usable;
}
} // namespace FontCheck
