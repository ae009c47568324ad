/*
 * Asks FreeType for a glyph index when the cache has no matching entry.
 */
#include "Runtime/TextRendering/GlyphIndexCache.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace TextRenderingPrivate
{
    unsigned int GlyphIndexCache::LookUp(FT_Face face, unsigned int code)
    {
        return unsigned(FT_Get_Char_Index(face, code));
    }
}
