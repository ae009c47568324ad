/*
 * Turns strings into ready meshes and caches them by text, font, colour and layout settings. Get
 * searches the cache and, on a miss, builds an entry whose Generate runs the text layout and takes
 * back mesh, bounds and cursor positions. Anchor offsets and cursor queries are then answered from
 * that stored result without a new layout. The cache owns its entries: GarbageCollect deletes
 * those unused for some frames and Flush deletes them all, so a pointer from Get is borrowed and
 * should not be kept.
 */
#include "Runtime/TextRendering/TextMeshGenerator.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/TextRendering/BuiltinTextFont.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextGenerator.h"
#include "Runtime/TextRendering/TextIntegerConversion.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>

namespace TextRenderingPrivate
{
    namespace
    {
        // Owns its entries through raw pointers, so whoever removes one must also delete it. There
        // is no lock.
        std::vector<TextMeshGenerator*> sTextMeshGenerators;
        int sDefaultTextFontID = 0;
        const int kMeshTextChannels = 13; // position, colour, uv0
        // This is 4 * 16383, so the cap never splits a four-vertex quad, and the highest index,
        // 65531, fits in 16 bits.
        const int kMaxTextMeshVertices = 65532;
        const size_t kStackIndexBlockLimit = 2000;
        ProfilerInformation gTextMeshGenerator("TextRendering.Cleanup", kGroupOther, false);

        bool SameFloatForCache(float a, float b)
        {
            return a == b; // exact; a NaN never matches
        }
    }

    size_t TextMeshGenerator::GetCachedCount()
    {
        return sTextMeshGenerators.size();
    }

    // The text is copied, so the caller's buffer may go away after the call; a negative length
    // gives an empty text. The font is kept as an ID, not a pointer, so a destroyed font is
    // noticed later instead of being followed. The any-anchor value is stored as upper left, which
    // gives GetTextOffset a real row and column.
    TextMeshGenerator::TextMeshGenerator(const TextUnit* text, int length, Font* font, int anchor, int alignment,
                                         float wrapWidth, float tabSize, float lineSpacing, bool richText, bool pixelCorrect,
                                         ColorRGBA32 color, float pixelScale, int fontSize, int fontStyle)
        : m_FontID(font != nullptr ? font->GetInstanceID() : 0),
          m_Anchor(anchor == kAnyAnchor ? kUpperLeft : anchor),
          m_PixelCorrect(pixelCorrect),
          m_WrapWidth(wrapWidth),
          m_Alignment(alignment),
          m_LineSpacing(lineSpacing),
          m_TabSize(tabSize),
          m_RichText(richText),
          m_FontSize(fontSize),
          m_PixelScale(pixelScale),
          m_FontStyle(fontStyle),
          m_Color(color),
          m_Text(text, text + std::max(length, 0))
    {
    }

    TextMeshGenerator::~TextMeshGenerator()
    {
        if (m_Mesh != nullptr)
            DestroySingleObject(m_Mesh);
    }

    Font* TextMeshGenerator::ResolveFont() const
    {
        // Gives null both when the font is gone and when the ID belongs to an object of another
        // type.
        return dynamic_cast<Font*>(InstanceIDToObject(m_FontID));
    }

    bool TextMeshGenerator::Matches(const TextUnit* text, int length, int fontID, int anchor, int alignment, float wrapWidth,
                                    float tabSize, float lineSpacing, bool richText, bool pixelCorrect, ColorRGBA32 color,
                                    float pixelScale, int fontSize, int fontStyle) const
    {
        if (m_FontID != fontID)
            return false;
        // With the any-anchor value the caller does not care about placement, so alignment is not
        // compared either.
        if (anchor != kAnyAnchor && (m_Anchor != anchor || m_Alignment != alignment))
            return false;
        if (!SameFloatForCache(m_WrapWidth, wrapWidth) || !SameFloatForCache(m_TabSize, tabSize) ||
            !SameFloatForCache(m_LineSpacing, lineSpacing) || !SameFloatForCache(m_PixelScale, pixelScale))
            return false;
        if (m_FontSize != fontSize || m_FontStyle != fontStyle || m_RichText != richText || m_PixelCorrect != pixelCorrect)
            return false;
        // The colour is written into the vertices, so the same text in another colour needs its
        // own entry.
        if (m_Color.r != color.r || m_Color.g != color.g || m_Color.b != color.b || m_Color.a != color.a)
            return false;
        // Lengths must agree before the bytes are compared, two per unit; an empty text skips
        // memcmp, as its pointer may be null.
        return int(m_Text.size()) == length && (length == 0 || std::memcmp(m_Text.data(), text, size_t(length) * 2) == 0);
    }

    TextMeshGenerator* TextMeshGenerator::Get(const TextUnit* text, int length, Font* font, int anchor, int alignment,
                                              float wrapWidth, float tabSize, float lineSpacing, bool richText,
                                              bool pixelCorrect, ColorRGBA32 color, float pixelScale, int fontSize,
                                              int fontStyle)
    {
        if (font == nullptr)
            font = GetBuiltinTextFont(sDefaultTextFontID);
        if (font == nullptr)
            return nullptr;
        bool droppedOverride = false;
        // Such a font has its glyphs at one size. The override is dropped before the search, so
        // requests for sizes 20 and 30 share the entry for size 0.
        if (!font->IsDynamic() && (fontSize != 0 || fontStyle != 0))
        {
            droppedOverride = true;
            fontSize = 0;
            fontStyle = 0;
        }
        // Also done before the search, so sizes above the limit all find the same entry.
        fontSize = std::min(fontSize, int(Font::kMaxFontSize));
        // The range check protects the table lookup. Resolving the automatic alignment here lets
        // it share an entry with a request that names the same alignment.
        if (anchor >= 0 && anchor <= 8 && alignment == kAutoAlignment)
            alignment = kTextAnchorToAlignment[anchor];

        const int frame = GetTextRenderedFrameCount();
        const int fontID = font->GetInstanceID();
        for (TextMeshGenerator* entry : sTextMeshGenerators)
        {
            if (entry->Matches(text, length, fontID, anchor, alignment, wrapWidth, tabSize, lineSpacing, richText,
                               pixelCorrect, color, pixelScale, fontSize, fontStyle))
            {
                // Marks the entry as in use, which keeps GarbageCollect away from it.
                entry->m_LastUsedFrame = frame;
                return entry;
            }
        }
        // Placed after the search, so the warning comes when an entry is built and not on each
        // frame that reuses it.
        if (droppedOverride)
            DebugStringToFile("Font size and style overrides are only supported for dynamic fonts.", 0, __FILE__, __LINE__,
                              kLogModeWarning);
        TextMeshGenerator* entry = new TextMeshGenerator(text, length, font, anchor, alignment, wrapWidth, tabSize,
                                                         lineSpacing, richText, pixelCorrect, color, pixelScale, fontSize,
                                                         fontStyle);
        // The entry joins the cache only once its layout is done, so nothing reached from the
        // layout can find or delete it half built.
        entry->Generate();
        entry->m_LastUsedFrame = frame;
        sTextMeshGenerators.push_back(entry);
        return entry;
    }

    void TextMeshGenerator::Generate()
    {
        Font* font = ResolveFont();
        // The entry then stays without a mesh, yet Get still caches and returns it; callers must
        // check GetMesh.
        if (font == nullptr)
            return;
        NativeTextGenerator::Vertices vertices(kMemTempAlloc);
        // Four vertices per text unit and one spare quad: a text of 5 units gets 24. They are left
        // uninitialized for the layout to fill.
        vertices.resize_uninitialized(4 * (m_Text.size() + 1));
        // The height is unlimited, so the wrap width alone bounds the text. The tab size loses its
        // fraction here: 4.7 counts as 4.
        NativeTextGenerator layout(m_Text.data(), int(m_Text.size()), font, m_Color, m_FontSize, 1.0F,
                                   Vector2f(m_WrapWidth, FLT_MAX), m_RichText, m_FontStyle, m_LineSpacing, m_Alignment,
                                   TruncateTextFloatToInt(m_TabSize), m_PixelCorrect, m_PixelScale, 1.0F, true, false, false, &vertices);
        layout.Setup();

        // Material 0's indices live in a block of ours: on the stack for short texts.
        const size_t indexCount = 6 * (std::min(m_Text.size(), size_t(kMaxTextCharacters)) + 1);
        const size_t blockBytes = indexCount * sizeof(std::uint16_t);
        std::uint16_t stackBlock[(kStackIndexBlockLimit - 16) / sizeof(std::uint16_t)];
        std::unique_ptr<std::uint16_t[]> heapBlock;
        std::uint16_t* block = stackBlock;
        // The stack array holds (2000 - 16) / 2 = 992 indices. A text of 164 units needs 6 * 165 =
        // 990 and stays on the stack; 165 units need 996 and go to the heap.
        if (blockBytes + 15 >= kStackIndexBlockLimit)
        {
            heapBlock.reset(new std::uint16_t[indexCount]);
            block = heapBlock.get();
        }
        // The block is lent, not given: it remains this function's and must last until SetMeshData
        // has copied the indices.
        layout.LendMaterialZeroIndices(block, indexCount);

        layout.ProcessString();
        // Stored before SetMeshData, which reads the bounds from the entry to set those of the
        // mesh.
        m_Bounds = layout.GetBounds();
        layout.SetMeshData(*this);
    }

    void NativeTextGenerator::SetMeshData(TextMeshGenerator& generator)
    {
        if (generator.m_Mesh == nullptr)
        {
            generator.m_Mesh = CreateObjectFromCode<Mesh>(kAwakeCreatedByCode, kMemBaseObject);
            // The entry is left with neither mesh nor cursor positions; GetCursorPosition covers
            // the second case by falling back to the text offset.
            if (generator.m_Mesh == nullptr)
                return;
            generator.m_Mesh->SetHideFlags(61);
            generator.m_Mesh->MarkInternal();
        }
        else
        {
            generator.m_Mesh->Clear(true);
        }
        Mesh& mesh = *generator.m_Mesh;
        // Vertices beyond the cap are not copied.
        const uint32_t count = uint32_t(std::min<size_t>(m_Vertices->size(), size_t(kMaxTextMeshVertices)));
        mesh.ResizeVertices(count, kMeshTextChannels);
        // The layout wrote colours in the order the device asked for.
        mesh.SetColorsSwizzled(m_SwizzleColors);
        {
            SharedMeshData& data = mesh.GetWritableSharedMeshData();
            const VertexData& vertexData = data.m_VertexData;
            const UI::UIVertex* source = m_Vertices->data();
            for (uint32_t i = 0; i < count; ++i)
            {
                // Copied channel by channel, since the mesh lays out its vertices differently from
                // UIVertex and takes only three of its members.
                std::memcpy(vertexData.GetChannelPointer(kShaderChannelVertex, i), &source[i].position, sizeof(Vector3f));
                std::memcpy(vertexData.GetChannelPointer(kShaderChannelColor, i), &source[i].color, sizeof(ColorRGBA32));
                std::memcpy(vertexData.GetChannelPointer(kShaderChannelTexCoord0, i), &source[i].uv0, sizeof(Vector2f));
            }
        }
        // One submesh per material, so submesh numbers and material numbers agree; a material
        // without indices keeps its empty submesh.
        mesh.SetSubMeshCount(uint32_t(m_MaterialCount), false);
        for (int material = 0; material < m_MaterialCount; ++material)
        {
            const dynamic_array<std::uint16_t>& indices = m_MaterialIndices[material];
            if (!indices.empty())
                mesh.SetIndicesComplex(indices.data(), uint32_t(indices.size()), uint32_t(material), kPrimitiveTriangles,
                                       Mesh::kIndicesFrom16Bit);
        }
        const Rectf& bounds = generator.m_Bounds;
        // The box takes a centre and half sizes: a rectangle at (0, 0) of 10 by 4 gives centre (5,
        // 2, 0) and extent (5, 2, 0), flat in z.
        mesh.SetBounds(AABB(Vector3f(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2, 0),
                            Vector3f(bounds.width / 2, bounds.height / 2, 0)));
        // The vertices were written through raw pointers, so the mesh has to be told which
        // channels changed.
        mesh.SetChannelsDirty(kMeshTextChannels, true);
        // Copied because the layout object ends with Generate, while cursor queries come later.
        generator.m_CursorPositions.assign(m_CursorPositions.begin(), m_CursorPositions.end());
    }

    Vector2f TextMeshGenerator::GetTextOffset(const Rectf& rect) const
    {
        if (m_Anchor < 0 || m_Anchor > 8)
            return Vector2f(0, 0);
        const int column = m_Anchor % 3, row = m_Anchor / 3;
        // The text width is not subtracted, as the lines already lie about x 0 according to their
        // alignment.
        float x = column == 0 ? rect.x : column == 1 ? rect.x + rect.width * 0.5F : rect.x + rect.width;
        // With a rectangle at y 10 of height 100 and text 20 high, the rows give 10, (100 + 20 -
        // 20) / 2 = 50 and 10 + 100 - 20 = 90.
        float y = row == 0 ? rect.y
                           : row == 1 ? (rect.height + 2.0F * rect.y - m_Bounds.height) * 0.5F
                                      : rect.y + rect.height - m_Bounds.height;
        // Rounds to whole units, halves upwards: 2.5 becomes 3 and -2.5 becomes -2.
        if (m_PixelCorrect)
        {
            x = std::floor(x + 0.5F);
            y = std::floor(y + 0.5F);
        }
        return Vector2f(x, y);
    }

    Vector2f TextMeshGenerator::GetCursorPosition(const Rectf& rect, int index) const
    {
        if (m_CursorPositions.empty())
            return GetTextOffset(rect);
        if (index < 0)
            index = 0;
        // An index equal to the length is valid: it is the cursor behind the last character.
        index = std::min(index, int(m_Text.size()));
        // Beyond the 16-bit vertex range the cursor stays at the character limit. Index 16382
        // gives 65532 and passes, 16383 gives 65536 and is capped. The 64-bit product cannot
        // overflow.
        if (4 * std::int64_t(index) + 4 > 65535)
            index = kMaxTextCharacters;
        // The layout may have stored fewer positions than the text has units, so the index is held
        // within the array as well.
        index = std::min(index, int(m_CursorPositions.size()) - 1);
        const Vector2f offset = GetTextOffset(rect);
        return Vector2f(m_CursorPositions[index].x + offset.x, m_CursorPositions[index].y + offset.y);
    }

    // Binary search over the cursor positions, which must lie in reading order: by line downwards,
    // then by x within a line. The point is first moved into layout space by taking off the anchor
    // offset.
    int TextMeshGenerator::GetCursorIndexAtPosition(const Rectf& rect, const Vector2f& point) const
    {
        const Vector2f offset = GetTextOffset(rect);
        const Vector2f p(point.x - offset.x, point.y - offset.y);
        Font* font = ResolveFont();
        float h = 0.0F;
        if (font != nullptr)
        {
            const int size = std::min(m_FontSize, int(Font::kMaxFontSize));
            // Scales the font's line height to the requested size: spacing 18 at size 16 becomes
            // 36 at size 32. Size 0 means the font's own size.
            h = size != 0 && font->m_FontSize != 0 ? float(size) * font->m_LineSpacing / float(font->m_FontSize)
                                                   : font->m_LineSpacing;
        }
        if (m_PixelCorrect)
            h = std::floor(h + 0.5F);
        const int count = int(m_CursorPositions.size());
        int lo = 0, hi = count - 1;
        while (lo <= hi)
        {
            const int mid = (lo + hi) / 2;
            const Vector2f& c = m_CursorPositions[mid];
            // The line of this cursor ends at or above the point, so the search goes on behind it.
            if (c.y <= p.y - h)
            {
                lo = mid + 1;
                continue;
            }
            if (p.y < c.y)
            {
                hi = mid - 1;
                continue;
            }
            const int next = std::min(mid + 1, count - 1), previous = std::max(mid - 1, 0);
            // A neighbour on another line does not count; a far value takes its place, so the last
            // cursor of a line wins for points well to its right, and the first for points to its
            // left.
            const float right = m_CursorPositions[next].y == c.y ? m_CursorPositions[next].x : 10000.0F;
            const float left = m_CursorPositions[previous].y == c.y ? m_CursorPositions[previous].x : -10000.0F;
            // The nearest cursor wins, with borders halfway between neighbours: among 10, 20 and
            // 30, the middle one takes x from 15 to 25.
            if (p.x > (c.x + right) / 2)
                lo = mid + 1;
            else if (p.x >= (c.x + left) / 2)
                return mid;
            else
                hi = mid - 1;
        }
        // Without a direct hit this is the last cursor before the point, or 0 when the point lies
        // before them all or there are none.
        return std::max(hi, 0);
    }

    void TextMeshGenerator::GarbageCollect()
    {
        const int frame = GetTextRenderedFrameCount();
        // Walks backwards, so erasing an entry does not shift those still to be visited.
        for (size_t i = sTextMeshGenerators.size(); i-- > 0;)
        {
            TextMeshGenerator* entry = sTextMeshGenerators[i];
            // The age is counted in rendered frames since the last hit in Get.
            if (frame - entry->m_LastUsedFrame >= kFramesBeforeCollection)
            {
                PROFILER_AUTO(gTextMeshGenerator);
                delete entry;
                sTextMeshGenerators.erase(sTextMeshGenerators.begin() + std::ptrdiff_t(i));
            }
        }
    }

    // Pointers obtained from Get are invalid afterwards. A TextMesh keeps its picture, as it holds
    // a transformed copy of the geometry.
    void TextMeshGenerator::Flush()
    {
        for (size_t i = sTextMeshGenerators.size(); i-- > 0;)
            delete sTextMeshGenerators[i];
        sTextMeshGenerators.clear();
    }
}
