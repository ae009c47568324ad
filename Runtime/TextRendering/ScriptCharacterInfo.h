#pragma once
// The scripts' glyph record: the native glyph entry without its last-used
// frame, 52 bytes, read by scripts as raw memory.
#include "Runtime/TextRendering/Font.h"
#include <cstddef>
#include <cstdint>

namespace TextRenderingPrivate
{
    struct ScriptCharacterInfo
    {
        std::int32_t index;
        Rectf uv;
        Rectf vert;
        float advance;
        std::int32_t size;
        std::int32_t style;
        bool flipped;

        static ScriptCharacterInfo FromNative(const Font::CharacterInfo& info)
        {
            ScriptCharacterInfo record{};
            record.index = std::int32_t(info.index);
            record.uv = info.uv;
            record.vert = info.vert;
            record.advance = info.advance;
            record.size = info.size;
            record.style = std::int32_t(info.style);
            record.flipped = info.flipped;
            return record;
        }
        // A default entry with the seven fields copied (last used in frame 0).
        Font::CharacterInfo ToNative() const
        {
            Font::CharacterInfo info;
            info.index = unsigned(index);
            info.uv = uv;
            info.vert = vert;
            info.advance = advance;
            info.size = size;
            info.style = unsigned(style);
            info.flipped = flipped;
            return info;
        }
    };
    static_assert(sizeof(ScriptCharacterInfo) == 52, "scripts read glyph records as 52 bytes");
    static_assert(offsetof(ScriptCharacterInfo, advance) == 36 && offsetof(ScriptCharacterInfo, flipped) == 48);
}
