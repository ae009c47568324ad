// The glyph atlas of dynamic fonts: glyphs rendered on demand are packed
// into the font's Alpha 8 texture, one square of the texture at a time.
#include "Runtime/TextRendering/Font.h"

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/TextRendering/AtlasZeroBlock.h"
#include "Runtime/TextRendering/TextFormatting.h"
#include "Runtime/TextRendering/UprightGlyphCopy.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace TextRenderingPrivate
{
    namespace
    {
        // Nested mesh refreshes after a rebuild; scripts hear of the rebuild
        // once, at the outermost level.
        int gAtlasRecursionDepth = 0;
        // ResetCachedTexture takes the smaller of this and the device's own limit, so a device
        // that allows larger textures still gets an atlas of at most 4096 a side.
        const std::uint32_t kMaxAtlasTextureSize = 4096;
        // Glyphs queued to be rendered ahead of their placing, and the
        // pixels those renderings may hold, before the batch is placed.
        const int kBatchGlyphs = 64;
        // Tested before a glyph is rendered, not after, so the last glyph of a batch can carry the
        // buffer past this size. PlacePendingCharacters frees a buffer that grew beyond it.
        const size_t kBatchBytes = 256 * 1024;

        // Copies the highest set bit into all lower ones, then adds one: 100 becomes 99, then 127,
        // then 128. Taking one off first keeps an exact power as it is, 64 giving 64. Zero wraps
        // round and comes back as zero, which the std::max around the calls relies on to keep the
        // former square size.
        std::uint32_t AtlasNextPowerOfTwo(std::uint32_t v)
        {
            v -= 1;
            v |= v >> 16;
            v |= v >> 8;
            v |= v >> 4;
            v |= v >> 2;
            v |= v >> 1;
            return v + 1;
        }

        // Goes through the instance ID at each call, so a texture that no longer exists, or is no
        // Texture2D, comes back as null. Callers have to test for that.
        Texture2D* ResolveAtlasTexture(const PPtr<Texture>& texture)
        {
            return dynamic_cast<Texture2D*>(InstanceIDToObject(texture.GetInstanceID()));
        }

        // The stored colour space counts only while the project renders in linear space. Both the
        // clearing upload and the glyph uploads must use this same answer, as they write to one
        // texture.
        TextureColorSpace AtlasUploadColorSpace(const Texture2D& texture)
        {
            return GetActiveColorSpace() == kColorSpaceLinear ? texture.GetStoredColorSpace() : kTexColorSpaceLinear;
        }

        // For these renderers ResetCachedTexture initialises the texture anew even when its size
        // is unchanged and it is already uploaded.
        bool RendererAlwaysRecreatesAtlas(GfxDeviceRenderer renderer)
        {
            return renderer == kGfxRendererOpenGLES20 || renderer == GfxDeviceRenderer(11) || renderer == GfxDeviceRenderer(16) ||
                   renderer == kGfxRendererOpenGLCore;
        }
    }

    // Empties the state of one packing square. The corners hold indices into m_UsedRects (see
    // MadeBy), and m_CellEdges mirrors the same cells, so the three have to be cleared together.
    // Glyph entries are left alone: cells in earlier squares stay valid when FindFreePosition
    // moves on.
    void Font::ResetPackingData()
    {
        m_TexturePositions.clear();
        m_UsedRects.clear();
        m_CellEdges.Clear();
        // The seed corner: with no corner in the list the search would have nowhere to try, and
        // even an empty square would refuse each cell.
        m_TexturePositions.insert(TexturePosition{0, 0});
        m_NextPosition = 0;
    }

    // Drops all glyphs and starts an empty atlas at the current m_TexWidth by m_TexHeight. Returns
    // false when that size is past the limit, or when the texture is missing or cannot be
    // initialised; packing is restarted only on success. A font that is not dynamic has nothing to
    // reset and counts as success.
    bool Font::ResetCachedTexture()
    {
        if (!IsDynamic())
            return true;
        // Emptied ahead of the failure returns below, so no entry outlives a failed reset with
        // coordinates that belong to the old layout.
        m_CharacterRects.clear();
        CacheRects();

        const std::uint32_t limit = std::min(std::uint32_t(GetGraphicsCaps().maxTextureSize), kMaxAtlasTextureSize);
        if (m_TexWidth > limit || m_TexHeight > limit)
        {
            char message[512];
            std::snprintf(message, sizeof(message),
                          "Failed to update dynamic font (%s) texture; all the needed characters do not fit onto a single "
                          "texture (max size %i). Try using less text or a smaller font size.",
                          GetName(), int(limit));
            ErrorStringObject(message, this);
            // GrowTexture may have doubled a side past the limit, for example 4096 by 4096 to 4096
            // by 8192. Bringing the sides back lets a later reset pass the size test again;
            // otherwise it would go on failing even for a short text.
            m_TexWidth = limit;
            m_TexHeight = limit;
            return false;
        }

        Texture2D* texture = ResolveAtlasTexture(m_Texture);
        if (texture == nullptr)
            return false;
        // Its pixels exist only on the device: never reloaded from disk.
        texture->SetIsUnreloadable(true);
        GfxDevice* device = GetGfxDevice();
        // An atlas of the right size that is already on the device is reused and merely cleared
        // below, which spares a new allocation on each rebuild.
        const bool recreate = texture->GetDataWidth() != int(m_TexWidth) || texture->GetDataHeight() != int(m_TexHeight) ||
                              !texture->IsTextureUploaded() ||
                              (device != nullptr && RendererAlwaysRecreatesAtlas(device->GetRenderer()));
        if (recreate)
        {
            if (!texture->InitTexture(int(m_TexWidth), int(m_TexHeight), kTexFormatAlpha8, 0, 1, -1, 0))
                return false;
            texture->UpdateImageData();
        }
        if (device != nullptr)
        {
            const std::uint64_t byteCount = std::uint64_t(m_TexWidth) * m_TexHeight;
            // Declared outside the branch that fills it, because zeros may point into it until the
            // upload is done. It stays empty when GetAtlasZeros can supply a block of the needed
            // size.
            dynamic_array<std::uint8_t> filled(kMemTempAlloc);
            const std::uint8_t* zeros = GetAtlasZeros(size_t(byteCount));
            if (zeros == nullptr)
            {
                filled.resize_initialized(size_t(byteCount), std::uint8_t(0));
                zeros = filled.data();
            }
            // The whole texture is cleared because glyph uploads write just the glyph's own
            // pixels. Padding and spacing around them are never written, so old pixels left there
            // would show at glyph edges.
            device->UploadTextureSubData2D(texture->GetTextureID(), zeros, int(byteCount), 0, 0, 0, int(m_TexWidth),
                                           int(m_TexHeight), kTexFormatAlpha8, AtlasUploadColorSpace(*texture));
        }
        ResetPackingData();
        m_PackingSquare = 0;
        // The square side is a power of two of at least eight times the font size, never smaller
        // than before unless the texture is narrower. Font size 20 gives 160, rounded up to 256;
        // in a texture 128 wide it is cut to 128, since a square may not be wider than the
        // texture.
        m_PackingSize = int(std::min(m_TexWidth, std::max(std::uint32_t(m_PackingSize), AtlasNextPowerOfTwo(std::uint32_t(8 * m_FontSize)))));
        return true;
    }

    // Coordinates are relative to the current square, not to the texture. A cell may end exactly
    // on the border: in a square of 256, x 250 with width 6 is accepted and width 7 is not. The
    // sums are made in 64 bits so that large extents cannot wrap round and pass the test.
    bool Font::IsRectFree(const IntRect& rect) const
    {
        const long long right = (long long)rect.x + rect.width, bottom = (long long)rect.y + rect.height;
        if (rect.x < 0 || rect.y < 0 || right > m_PackingSize || bottom > m_PackingSize)
            return false;
        return !m_CellEdges.Overlaps(rect.x, rect.y, int(right), int(bottom));
    }

    // Asked twice a glyph, and mostly answered by its first test: the call
    // cost as much as the answer.
    [[gnu::always_inline]] inline int Font::SlideTowardsOrigin(int along, int across, int length, int breadth,
                                                               bool horizontal, const IntRect* neighbour) const
    {
        // A cell already at 0 stays there, and there is no pixel before it to test.
        if (along < 1)
            return along;
        // Most cells already rest against a neighbour: when the first step
        // back is blocked, the full scan below would answer along as well.
        const int stepBack = along - 1;
        // One routine serves both directions. Sliding left, along is x and length the width;
        // sliding up, along is y and length the height. The values are put back into x and y order
        // here for the overlap tests.
        const int left = horizontal ? stepBack : across, top = horizontal ? across : stepBack;
        const int right = left + (horizontal ? length : breadth), bottom = top + (horizontal ? breadth : length);
        // The cell whose side made the corner usually is the one in the way.
        const bool neighbourBlocks = neighbour != nullptr && left < neighbour->x + neighbour->width &&
                                     neighbour->x < right && top < neighbour->y + neighbour->height &&
                                     neighbour->y < bottom;
        // The comparisons are strict, so cells that merely touch do not block each other. The
        // neighbour test is a cheap shortcut; a null or non-blocking neighbour falls through to
        // the full query.
        if (neighbourBlocks || m_CellEdges.Overlaps(left, top, right, bottom))
            return along;
        // Stepping back one pixel at a time stops at the first place that
        // overlaps a placed cell of the same band.
        const int lastBlocked = horizontal ? m_CellEdges.LastBlockedPlace<true>(along, across, length, breadth)
                                           : m_CellEdges.LastBlockedPlace<false>(along, across, length, breadth);
        // Never onto column or row 0 by sliding.
        return std::max(lastBlocked + 1, 1);
    }

    // Asked of every corner the search walks: inline in the walk.
    [[gnu::always_inline]] inline bool Font::CornerTakesCell(size_t corner, int cellWidth, int cellHeight)
    {
        // A refusal can be remembered because cells are only ever added to a square: a corner that
        // could not take a size will not take it later. The memory must go when the square is
        // emptied, which is why ResetPackingData clears the corners.
        if (m_TexturePositions.KnownToRefuse(corner, cellWidth, cellHeight))
            return false;
        if (IsRectFree(IntRect{m_TexturePositions[corner].x, m_TexturePositions[corner].y, cellWidth, cellHeight}))
            return true;
        m_TexturePositions.NoteRefused(corner, cellWidth, cellHeight);
        return false;
    }

    // Sets found to an index into m_TexturePositions, valid until that list next changes. When no
    // corner of the square takes the cell it moves to the next square for good; gaps left behind
    // are not tried again before a reset. The caller has checked that the cell is no larger than a
    // square, so a fresh square takes it at its origin.
    bool Font::FindFreePosition(int cellWidth, int cellHeight, size_t& found)
    {
        for (;;)
        {
            // From the corner after the last accepted to the end, then from
            // the first one up to it: nothing is placed between the two, so
            // the corners the first part refused would refuse again.
            const size_t count = m_TexturePositions.size();
            // The remembered place can lie past the last corner, in which case the walk starts at
            // the first.
            size_t i = m_NextPosition < count ? m_NextPosition : 0;
            for (size_t step = 0; step < count; ++step)
            {
                if (CornerTakesCell(i, cellWidth, cellHeight))
                {
                    found = i;
                    return true;
                }
                if (++i == count)
                    i = 0;
            }
            m_NextPosition = 0;
            const long long squares = (long long)(m_TexHeight / std::uint32_t(m_PackingSize)) * (m_TexWidth / std::uint32_t(m_PackingSize));
            // Squares are counted from 0. A texture of 512 by 1024 with squares of 256 has 2 * 4 =
            // 8, so in square 7 the test 7 + 1 >= 8 ends the search and the texture is full.
            if ((long long)m_PackingSquare + 1 >= squares)
                return false;
            ++m_PackingSquare;
            ResetPackingData();
        }
    }

    // m_NextPosition is an index, so a corner inserted at or before it pushes the corner it stood
    // for one place on: with the search at 3 and an insert at 2, the same corner is now at 4. An
    // index at or past the list's size leaves the search's place alone.
    void Font::AddTexturePosition(const TexturePosition& corner, int madeBy)
    {
        // The search's place stays on the same corner.
        const size_t at = m_TexturePositions.insert(corner, madeBy);
        if (at < m_TexturePositions.size() && at <= m_NextPosition)
            ++m_NextPosition;
    }

    // What a placement needs from outside the font, resolved once for many glyphs instead of once
    // for each. The pointers are not owned and either may be null: glyphs are then still packed
    // and recorded, only the upload is skipped. It must be resolved again after the texture is
    // reset.
    struct Font::AtlasUpload
    {
        Texture2D* texture;
        GfxDevice* device;
        TextureColorSpace colorSpace;
        // The frame placed glyphs are stamped as used in: no frame passes
        // while a pass places them.
        int frame;
    };

    Font::AtlasUpload Font::ResolveAtlasUpload() const
    {
        Texture2D* texture = ResolveAtlasTexture(m_Texture);
        return AtlasUpload{texture, GetGfxDevice(),
                           texture != nullptr ? AtlasUploadColorSpace(*texture) : kTexColorSpaceLinear,
                           GetTextRenderedFrameCount()};
    }

    // Renders and places one glyph outside a batch. The pixels lie in m_GlyphPixels, which the
    // next rendering overwrites, so they have to be placed at once. No missed key is passed, so
    // the entry is added without claiming that a lookup has failed before.
    bool Font::AddCharacterToTexture(unsigned int character, int size, float scale, unsigned int style)
    {
        const GlyphImage glyph = RenderGlyph(character, size, scale, style);
        return AddCharacterToTexture(character, size, style, glyph, m_GlyphPixels.data(), ResolveAtlasUpload(),
                                     nullptr);
    }

    // Renders to the start of the shared single-glyph buffer, over whatever glyph was there.
    Font::GlyphImage Font::RenderGlyph(unsigned int character, int size, float scale, unsigned int style)
    {
        return RenderGlyph(character, size, scale, style, m_GlyphPixels, 0);
    }

    // A thin step of every glyph rendered: inline where glyphs are rendered.
    [[gnu::always_inline]] inline Font::GlyphImage Font::RenderGlyph(unsigned int character, int size, float scale,
                                                                     unsigned int style,
                                                                     dynamic_array<std::uint8_t>& pixels, size_t at)
    {
        GlyphImage glyph;
        // The font's default style is mixed in for the rendering alone. Lookup key and stored
        // entry keep the style that was asked for, so the two still match.
        const std::uint8_t* image = GetCharacterBitmapAt(glyph.width, glyph.rows, glyph.pitch, glyph.vert,
                                                         glyph.advance, character, size, scale, style | m_DefaultStyle,
                                                         pixels, at);
        // Only the fact that there is an image is kept, not its address: the buffer can move when
        // later glyphs enlarge it. Callers find the pixels again from the buffer and the offset.
        glyph.hasImage = image != nullptr;
        // No image but a non-empty size means that the rendering failed, and the glyph is turned
        // into an empty one without advance. A glyph that is empty by nature, with zero width or
        // rows, keeps its advance so that text still moves on.
        if (image == nullptr && std::uint64_t(glyph.width) * glyph.rows != 0)
        {
            glyph.width = glyph.rows = 0;
            glyph.advance = 0.0F;
        }
        return glyph;
    }

    // Packs one rendered glyph, uploads its pixels and records its entry. Returns false when the
    // cell is larger than a packing square or no square has room left; no cell or entry is added
    // then, though the search may have moved on to the last square. A glyph without an image still
    // gets a cell and an entry, so the next lookup finds it.
    bool Font::AddCharacterToTexture(unsigned int character, int size, unsigned int style, const GlyphImage& glyph,
                                     const std::uint8_t* rendered, const AtlasUpload& upload,
                                     const LookupKey* missedKey)
    {
        unsigned int width = glyph.width, rows = glyph.rows, pitch = glyph.pitch;
        Rectf vert = glyph.vert;
        const float advance = glyph.advance;
        const std::uint8_t* image = glyph.hasImage ? rendered : nullptr;

        // Stored never wider than tall, tightly packed.
        bool flipped = false;
        dynamic_array<std::uint8_t>& stored = m_UprightGlyphPixels;
        const std::uint8_t* pixels = image;
        // A glyph 30 wide and 12 high is stored as 12 by 30. From here width and rows mean the
        // stored shape, while vert and advance keep the upright glyph's measures; the flipped flag
        // in the entry records the difference.
        if (image != nullptr && width > rows)
        {
            stored.resize_uninitialized(size_t(std::uint64_t(width) * rows));
            CopyGlyphTurnedUpright(image, width, rows, pitch, stored.data());
            std::swap(width, rows);
            flipped = true;
            pixels = stored.data();
        }
        else if (image != nullptr && width < pitch)
        {
            // The upload is told a size of width * rows bytes, so the unused bytes at the end of
            // each source row have to go. An image without such bytes that needs no turning is
            // uploaded straight from where it was rendered.
            stored.resize_uninitialized(size_t(std::uint64_t(width) * rows));
            for (unsigned int y = 0; y < rows; ++y)
                std::copy(image + size_t(y) * pitch, image + size_t(y) * pitch + width, stored.data() + size_t(y) * width);
            pixels = stored.data();
        }

        const int pad = m_CharacterPadding;
        const int spacing = m_CharacterSpacing;
        // The quad grows by the padding on each side. Its height runs negative from y, so growing
        // it means raising y and subtracting from the height: y 10 with height -12 and padding 1
        // becomes 11 and -14.
        vert.x -= float(pad);
        vert.y += float(pad);
        vert.width += float(2 * pad);
        vert.height -= float(2 * pad);
        // Padding and spacing come from the file: a cell never has a negative
        // extent, whatever they say.
        const long long rawCellWidth = (long long)width + spacing + 2LL * pad;
        // Padding counts on both sides, spacing once: 30 rows with padding 1 and spacing 1 need a
        // cell 33 high. As the pixels start right after the padding, the spacing falls at the
        // right and bottom.
        const long long rawCellHeight = (long long)rows + spacing + 2LL * pad;
        // Such a cell would fit in no square, however empty. Failing here makes CacheFontForText
        // rebuild the atlas, where GrowTexture can enlarge the square.
        if (rawCellWidth > m_PackingSize || rawCellHeight > m_PackingSize)
            return false;
        const int cellWidth = int(std::max(0LL, rawCellWidth));
        const int cellHeight = int(std::max(0LL, rawCellHeight));

        size_t accepted = 0;
        if (!FindFreePosition(cellWidth, cellHeight, accepted))
            return false;
        // Slide towards the square's origin, left then up, one pixel at a
        // time in effect: up to the nearest placed cell, never onto column or
        // row 0 (a cell found there stays there).
        const TexturePosition corner = m_TexturePositions[accepted];
        const int madeBy = m_TexturePositions.MadeBy(accepted);
        // Points into m_UsedRects, so it may only be used before the push_back below, which can
        // move the array.
        const IntRect* neighbour = madeBy >= 0 ? &m_UsedRects[size_t(madeBy)] : nullptr;
        int x = SlideTowardsOrigin(corner.x, corner.y, cellWidth, cellHeight, true, neighbour);
        // The upward slide tests the column the cell has already moved to, so it takes the new x
        // and not the corner's. Swapping the two slides would give other positions.
        int y = SlideTowardsOrigin(corner.y, x, cellHeight, cellWidth, false, neighbour);

        // Taken before the push_back, this is the index the new cell will have. Both corners made
        // below carry it, which is how MadeBy later leads back to the cell.
        const int placed = int(m_UsedRects.size());
        m_UsedRects.push_back(IntRect{x, y, cellWidth, cellHeight});
        m_CellEdges.Add(x, y, cellWidth, cellHeight);
        // The accepted corner gives way to the cell's top right one.
        const size_t right = m_TexturePositions.replace(accepted, TexturePosition{x + cellWidth, y}, placed);
        // With the accepted corner gone, its index now belongs to the corner after it, where the
        // next search goes on. If the new corner landed at or before that index, the place moves
        // one further to stay on the same corner.
        m_NextPosition = accepted;
        if (right < m_TexturePositions.size() && right <= m_NextPosition)
            ++m_NextPosition;
        AddTexturePosition(TexturePosition{x, y + cellHeight}, placed);

        // Squares are numbered along rows of the texture. With squares of 256 in a texture 512
        // wide, square 3 has base 768: the remainder 256 is its left side, and 768 / 512 = 1 row
        // of 256 its top. This needs the width to be a whole multiple of the square.
        const long long base = (long long)m_PackingSquare * m_PackingSize;
        const long long texX = base % m_TexWidth + x;
        const long long texY = base / m_TexWidth * m_PackingSize + y;

        if (pixels != nullptr && width != 0 && rows != 0)
        {
            const long long left = texX + pad, top = texY + pad;
            // An upload is only ever made inside the texture.
            const bool inside = left >= 0 && top >= 0 && left + width <= (long long)m_TexWidth && top + rows <= (long long)m_TexHeight;
            if (upload.texture != nullptr && upload.device != nullptr && inside)
            {
                upload.device->UploadTextureSubData2D(upload.texture->GetTextureID(), pixels,
                                                      int(std::uint64_t(width) * rows), 0, int(left), int(top),
                                                      int(width), int(rows), kTexFormatAlpha8, upload.colorSpace);
            }
        }

        const float texWidth = float(m_TexWidth), texHeight = float(m_TexHeight);
        // The rectangle takes in the padding but not the spacing, and runs from the glyph's last
        // row back up, hence the negative height. A stored glyph of 12 by 30 with padding 1 at the
        // origin of a 256 by 256 atlas gets y 32 / 256 = 0.125, height -0.125 and width 14 / 256.
        const Rectf uv(float(texX) / texWidth, float(texY + rows + 2LL * pad) / texHeight, float(width + 2LL * pad) / texWidth,
                       -float(rows + 2LL * pad) / texHeight);
        AddCharacterInfoEntry(uv, vert, advance, character, flipped, size, style, upload.frame, missedKey);
        return true;
    }

    // Once a placed glyph, from one place: inline there.
    [[gnu::always_inline]] inline void Font::AddCharacterInfoEntry(const Rectf& uv, const Rectf& vert, float advance,
                                                                   unsigned int character, bool flipped, int size,
                                                                   unsigned int style, int frame,
                                                                   const LookupKey* missedKey)
    {
        CharacterInfo info;
        info.index = character - unsigned(m_AsciiStartOffset);
        // The font's own size is written as 0, the same form CacheFontForText gives sizes before
        // it looks them up. Storing the plain number would make the lookup miss the glyph.
        info.size = size == m_FontSize ? 0 : size;
        info.style = style;
        info.lastUsedInFrame = frame;
        info.uv = uv;
        info.vert = vert;
        info.advance = advance;
        info.flipped = flipped;
        m_CharacterRects.push_back(info);
        // The lookup's key can differ from the entry's (a size past the
        // largest is looked up clamped): only the same key is known missing.
        const bool knownMissing = missedKey != nullptr && missedKey->index == info.index &&
                                  missedKey->size == info.size && missedKey->style == info.style;
        AddRectToCache(info, knownMissing);
    }

    // Appends to text the glyphs used in the current frame and keeps the three vectors equally
    // long. The characters already in text get size -1, meaning that their format comes from the
    // format stack. Three characters plus two used glyphs of sizes 0 and 24 give sizes -1, -1, -1,
    // 0, 24; the 0 is a real value, the font's own size.
    void Font::CollectAllUsedCharacters(std::vector<std::uint16_t>& text, std::vector<int>& sizes, std::vector<unsigned int>& styles)
    {
        const int frame = GetTextRenderedFrameCount();
        sizes.assign(text.size(), -1);
        styles.assign(text.size(), 0xFFFFFFFFu);
        auto append = [&](const CharacterInfo& info) {
            // An empty direct slot is no glyph.
            if (info.index == 0xFFFFFFFFu || info.lastUsedInFrame != frame)
                return;
            text.push_back(std::uint16_t(info.index & 0xFFFFu));
            sizes.push_back(info.size);
            styles.push_back(info.style);
        };
        for (const CharacterInfo& info : m_AsciiCharacterRects)
            append(info);
        for (const CharacterInfo& info : m_UnicodeCharacterRects)
            append(info);
    }

    // Doubles the shorter side, the height when both are equal: 256 by 256 goes to 256 by 512,
    // then to 512 by 512. Only the numbers change here, so ResetCachedTexture has to follow; it
    // checks the limit and makes the texture.
    void Font::GrowTexture(int largestSize)
    {
        if (m_TexWidth < m_TexHeight)
            m_TexWidth *= 2;
        else
            m_TexHeight *= 2;
        // The square must also hold the largest size in the text: size 50 gives 200, rounded up to
        // 256. When only the font's own size occurred, largestSize is 0 and the former square size
        // stays.
        m_PackingSize = int(std::min(m_TexWidth, std::max(std::uint32_t(m_PackingSize), AtlasNextPowerOfTwo(std::uint32_t(4 * largestSize)))));
    }

    // Once a character to cache, from one place: inline there.
    [[gnu::always_inline]] inline void Font::QueueCharacter(unsigned int character, int size, unsigned int style,
                                                            int largestSize)
    {
        // Each character carries the largest size seen up to its own place in the text, so that a
        // failed placement can report that value and not one raised by characters queued after it.
        PendingCharacter pending{character, size,         style, largestSize, MakeKey(character, size, style),
                                 false,     GlyphImage(), 0};
        // A known character is queued all the same. It is looked up again at its turn, in text
        // order, and marked as used then.
        bool known = FindInTexture(pending.key) != nullptr;
        // A glyph twice in one batch is rendered once, as the second would
        // find the first in the atlas.
        const unsigned filterBit = pending.key.index % kPendingFilterBits;
        // The filter answers quickly that a glyph is not in the batch: a clear bit proves it, a
        // set bit may come from another glyph. Bit 65 is bit 1 of word 1. The index alone picks
        // the bit, so one character in two sizes shares it and the full keys are compared below.
        const std::uint64_t filterMask = std::uint64_t(1) << (filterBit % 64);
        if (!known && (m_PendingFilter[filterBit / 64] & filterMask) != 0)
        {
            for (const PendingCharacter& earlier : m_PendingCharacters)
                known = known || (earlier.renderedAhead && earlier.key.index == pending.key.index &&
                                  earlier.key.size == pending.key.size && earlier.key.style == pending.key.style);
        }
        // An unknown rendering mode's error is logged once a glyph, as it is
        // met: such glyphs are rendered at their turn.
        const bool modeKnown = m_FontRenderingMode >= 0 && m_FontRenderingMode <= 3;
        if (!known && modeKnown)
        {
            pending.renderedAhead = true;
            m_PendingFilter[filterBit / 64] |= filterMask;
            // Only glyphs to be rendered count towards kBatchGlyphs. Known and repeated characters
            // do not, so the queue can grow longer than that.
            ++m_RenderedAhead;
        }
        m_PendingCharacters.push_back(pending);
    }

    void Font::RenderPendingCharacters(float scale)
    {
        for (PendingCharacter& pending : m_PendingCharacters)
        {
            if (!pending.renderedAhead)
                continue;
            // Past the batch's bytes the rest wait for their turn, which
            // finds them missing from the atlas and renders them then.
            if (m_BatchPixels.size() >= kBatchBytes)
            {
                // Clearing the flag also sends the character through the atlas lookup at its turn.
                // A repeat of it later in the batch was queued without the flag and then finds it
                // placed.
                pending.renderedAhead = false;
                continue;
            }
            // Rendered straight behind the batch's earlier glyphs; only an
            // image keeps its bytes there.
            pending.pixelsAt = m_BatchPixels.size();
            pending.glyph = RenderGlyph(pending.character, pending.size, scale, pending.style, m_BatchPixels,
                                        pending.pixelsAt);
            // Cuts off whatever the rendering added, so that the next glyph starts at the same
            // offset and empty glyphs do not use up the batch's bytes.
            if (!pending.glyph.hasImage)
                m_BatchPixels.resize_uninitialized(pending.pixelsAt);
        }
    }

    // Renders the queued characters, then places them in text order. It stops at the first that
    // does not fit, and the rest are dropped with the queue: the caller rebuilds the atlas and
    // walks the text again from its start. largestSizeAtFailure is written only on failure. An
    // empty queue succeeds.
    bool Font::PlacePendingCharacters(float scale, const AtlasUpload& upload, int& largestSizeAtFailure)
    {
        // Nothing renames the font while its batch renders.
        m_DynamicFontData->HoldNames(&m_FontNames);
        RenderPendingCharacters(scale);
        GatherSortedInserts(true);
        bool placed = true;
        for (const PendingCharacter& pending : m_PendingCharacters)
        {
            // A glyph rendered ahead was in neither the atlas nor the batch
            // before it, so only the others are looked up (and marked used).
            if (!pending.renderedAhead && HasCharacterInTexture(pending.character, pending.size, pending.style))
                continue;
            bool fits = false;
            if (pending.renderedAhead)
            {
                fits = AddCharacterToTexture(pending.character, pending.size, pending.style, pending.glyph,
                                             m_BatchPixels.data() + pending.pixelsAt, upload, &pending.key);
            }
            else
            {
                // Uses the single-glyph buffer, not the batch's: growing m_BatchPixels here could
                // move the pixels of glyphs still to be placed.
                const GlyphImage glyph = RenderGlyph(pending.character, pending.size, scale, pending.style);
                fits = AddCharacterToTexture(pending.character, pending.size, pending.style, glyph,
                                             m_GlyphPixels.data(), upload, &pending.key);
            }
            if (!fits)
            {
                largestSizeAtFailure = pending.largestSize;
                placed = false;
                // Leaves the loop rather than the method, because the held names, the gathered
                // inserts and the queue below have to be released on failure too.
                break;
            }
        }
        GatherSortedInserts(false);
        m_DynamicFontData->HoldNames(nullptr);
        m_PendingCharacters.clear();
        std::fill(std::begin(m_PendingFilter), std::end(m_PendingFilter), 0);
        // One very large glyph can enlarge the buffer far beyond a normal batch. That memory is
        // given back, while a buffer of ordinary size is kept for the next batch.
        if (m_BatchPixels.capacity() > kBatchBytes)
            m_BatchPixels.clear_and_free();
        else
            m_BatchPixels.clear();
        m_RenderedAhead = 0;
        return placed;
    }

    // Makes sure the atlas holds the glyphs the text needs. If one does not fit, the atlas is
    // rebuilt from this text plus the glyphs used this frame, and the pass starts over. Each
    // failure after the first enlarges the texture, so the loop ends with a complete pass or with
    // ResetCachedTexture refusing the size. Returns false only when the atlas could not be set up.
    bool Font::CacheFontForText(const std::uint16_t* chars, int length, int size, float scale, unsigned int style,
                                const std::vector<TextFormatChange>& changes)
    {
        if (!IsDynamic())
            return true;
        PROFILER_AUTO(gFontTextureCacheProfile);
        if (InstanceIDToObject(m_Texture.GetInstanceID()) == nullptr)
        {
            if (!ResetCachedTexture())
                return false;
        }

        bool collected = false;
        std::vector<std::uint16_t> collectedText;
        std::vector<int> collectedSizes;
        std::vector<unsigned int> collectedStyles;
        const std::uint16_t* text = chars;
        int textLength = std::max(0, length);
        // Declared outside the pass loop, so a size met in a failed pass still counts when the
        // texture has to grow again.
        int largestSize = 0;
        // Only a rebuild of the texture changes where glyphs go.
        AtlasUpload upload = ResolveAtlasUpload();

        for (bool passComplete = false; !passComplete;)
        {
            passComplete = true;
            // Built anew for each pass, since walking the changes uses the stack up. The positions
            // still match after a rebuild because the collected text begins with the original
            // characters.
            FormatStack stack;
            TextFormat base;
            base.style = std::int32_t(style);
            base.size = size;
            stack.push_back(base);
            size_t nextChange = 0;
            bool placingFailed = false;
            for (int i = 0;;)
            {
                // Several changes can apply at one place, and skipping one can lead straight to
                // the next. With "a<b>c" a change at 1 that skips 3 moves i to 4, the character
                // after the tag.
                while (nextChange < changes.size() && changes[nextChange].startPosition <= i)
                {
                    i += std::max(0, changes[nextChange].skipCharacters);
                    stack.PushFormat(changes[nextChange]);
                    ++nextChange;
                }
                // Tested after the changes, since a skip at the end of the text can carry i past
                // the last character.
                if (i >= textLength)
                    break;
                int charSize = stack.Current().size;
                unsigned int charStyle = unsigned(stack.Current().style);
                // The characters appended by CollectAllUsedCharacters bring their own size and
                // style, and the format stack does not apply to them. The -1 of the original
                // characters leaves theirs as formatted.
                if (collected && collectedSizes[size_t(i)] != -1)
                {
                    charSize = collectedSizes[size_t(i)];
                    charStyle = collectedStyles[size_t(i)];
                }
                // The font's own size is always asked for as 0. Otherwise a glyph requested once
                // by number and once by default would take two places in the atlas.
                if (charSize == m_FontSize)
                    charSize = 0;
                if (charSize > kMaxFontSize)
                    charSize = kMaxFontSize;
                largestSize = std::max(largestSize, charSize);
                const unsigned int character = text[i];
                ++i;
                if (!HasCharacterDynamic(character))
                    continue;
                // A character the atlas holds needs nothing more, unless it
                // has to wait its turn behind characters to be placed.
                if (m_PendingCharacters.empty() && HasCharacterInTexture(character, charSize, charStyle))
                    continue;
                QueueCharacter(character, charSize, charStyle, largestSize);
                if (m_RenderedAhead < kBatchGlyphs)
                    continue;
                if (!PlacePendingCharacters(scale, upload, largestSize))
                {
                    placingFailed = true;
                    break;
                }
            }
            // Places what is left after the last full batch. This must happen before the pass can
            // count as complete.
            if (!placingFailed && !PlacePendingCharacters(scale, upload, largestSize))
                placingFailed = true;
            if (placingFailed)
            {
                if (!collected)
                {
                    collectedText.assign(chars, chars + textLength);
                    // Has to run before ResetCachedTexture, which empties the glyph entries this
                    // reads. Glyphs last used in an earlier frame are left out and come back when
                    // a text asks for them.
                    CollectAllUsedCharacters(collectedText, collectedSizes, collectedStyles);
                    collected = true;
                    // If the characters still needed are few against the entries held, much of the
                    // atlas is stale and packing it afresh may be enough. With 100 entries, 85
                    // collected characters enlarge the texture, while 50 are first tried at the
                    // present size. Repeated characters in the text count each time.
                    if (double(collectedText.size()) > 0.8 * double(m_CharacterRects.size()))
                        GrowTexture(largestSize);
                }
                else
                {
                    GrowTexture(largestSize);
                }
                if (!ResetCachedTexture())
                    return false;
                upload = ResolveAtlasUpload();
                text = collectedText.data();
                textLength = int(collectedText.size());
                passComplete = false;
            }
        }

        if (collected)
        {
            // A rebuild moves glyphs, so meshes made earlier hold outdated coordinates and are
            // refreshed. If that refresh leads to another rebuild, the depth goes to 2 and back to
            // 1 and the callback is held back; only the outermost call reaches 0 and makes it.
            ++gAtlasRecursionDepth;
            ApplyToMeshes();
            --gAtlasRecursionDepth;
            if (gAtlasRecursionDepth == 0)
                InvokeFontTextureRebuiltCallback();
        }
        return true;
    }

    // Returns how many leading characters fit. With width 25 and advances of 10 the sums are 10,
    // 20 and 30, so the answer is 2; a sum equal to the width still fits. A character with zero
    // advance ends the count with -1, and a negative length gives 0.
    int Font::GetNumCharactersThatFitWithinWidth(const std::uint16_t* text, int length, float width, int size,
                                                 unsigned int style)
    {
        CacheFontForText(text, length, 0, 1.0F, 0, std::vector<TextFormatChange>());
        float sum = 0.0F;
        for (int i = 0; i < length; ++i)
        {
            const float advance = GetCharacterAdvance(text[i], size, style);
            if (advance == 0.0F)
                return -1;
            sum += advance;
            if (sum > width)
                return i;
        }
        return std::max(0, length);
    }

    void Font::SetFontNames(const std::vector<NorvoStr>& names)
    {
        if (!IsDynamic())
        {
            ErrorStringObject("Font.names can only be set for dynamic fonts.", this);
            return;
        }
        // Setting the same names again costs nothing. A real change discards the glyphs drawn with
        // the old names, which would otherwise go on being found in the atlas.
        if (names == m_FontNames)
            return;
        m_FontNames = names;
        ResetCachedTexture();
    }

    Font* Font::CreateDynamicFont(const std::vector<NorvoStr>& names, int size)
    {
        Font* font = CreateObjectFromCode<Font>();
        Texture2D* texture = CreateObjectFromCode<Texture2D>();
        Norvo::Material* material = CreateObjectFromCode<Norvo::Material>();
        if (!names.empty())
        {
            font->SetName(names.front().c_str());
            texture->SetName(names.front().c_str());
            material->SetName(names.front().c_str());
        }
        // Comes before SetFontNames, which rejects fonts that are not dynamic.
        font->m_ConvertCase = kDynamicFont;
        font->SetFontNames(names);
        font->m_Texture = texture;
        font->m_DefaultMaterial = material;
        font->m_FontSize = std::min(size, int(kMaxFontSize));
        font->SetupDynamicFont();
        // Has to follow the texture and the font size: it initialises the one and derives the
        // packing square from the other.
        font->ResetCachedTexture();
        if (Shader* shader = dynamic_cast<Shader*>(GetBuiltinResourceManager().GetResource(Shader::kClassID, "Font.shader")))
            material->SetShader(shader);
        // Shared by all fonts created here and looked up by name once, on the first call, when the
        // index is still -1.
        static Prismal::FastPropertyName mainTex;
        if (mainTex.index == -1)
            mainTex.Init("_MainTex");
        material->SetTexture(mainTex, texture);
        return font;
    }
}
