#pragma once
// FreeType load flags for a point size under a rendering mode (0 unhinted,
// 1 hinted, 2 monochrome, 3 the system's threshold). Asked for every glyph
// rendered, so the common modes answer inline.
#include <ft2build.h>
#include FT_FREETYPE_H

namespace TextRenderingPrivate
{
    // Mode 3, which reads the system's threshold, and unknown modes (logged).
    int GetLoadTargetOfOtherMode(int size, int renderingMode);

    inline int GetLoadTarget(int size, int renderingMode)
    {
        switch (renderingMode)
        {
            case 0: return FT_LOAD_NO_HINTING;
            case 1: return FT_LOAD_DEFAULT;
            case 2: return FT_LOAD_TARGET_MONO;
            default: return GetLoadTargetOfOtherMode(size, renderingMode);
        }
    }
}
