#pragma once
// The font asset: glyph table, kerning, line metrics and the texture text is
// drawn with. A static font comes with its glyphs baked into a texture; a
// dynamic one (convert case -2) renders glyphs at run time and its glyph
// list fills as text asks for characters.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Hook.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/TextRendering/AtlasCellEdges.h"
#include "Runtime/TextRendering/GlyphKeyFilter.h"
#include "Runtime/Utilities/NorvoStr.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct ProfilerInformation;
class Texture;
namespace Norvo { class Material; }
typedef struct FT_FaceRec_* FT_Face;

namespace TextRenderingPrivate
{
    struct TextFormatChange;
    class DynamicFontData;

    class Font : public NamedObject
    {
        DECLARE_OBJECT_CLASS(Font, NamedObject, 128)
        DECLARE_OBJECT_SERIALIZE()
    public:
        enum { kDynamicFont = -2, kMaxFontSize = 500, kDirectSlotCount = 256 };

        struct CharacterInfo
        {
            unsigned int index = 0xFFFFFFFFu;
            Rectf uv;
            Rectf vert;
            float advance = 0.0F;
            int size = 0;
            unsigned int style = 0;
            int lastUsedInFrame = 0;
            bool flipped = false;

            DECLARE_SERIALIZE_NO_PPTR(CharacterInfo)

            bool operator<(const CharacterInfo& other) const
            {
                if (index != other.index)
                    return index < other.index;
                if (size != other.size)
                    return size < other.size;
                return style < other.style;
            }
        };

        typedef std::pair<std::uint16_t, std::uint16_t> KerningPair;
        typedef std::vector<std::pair<KerningPair, float>> KerningValues;
        typedef std::vector<CharacterInfo> CharacterInfos;

        Font(MemLabelId label, ObjectCreationMode mode);
        ~Font() override;

        void Reset() override;
        void AwakeFromLoad(AwakeFromLoadMode mode) override;
        void MainThreadCleanup() override;
        void ThreadedCleanup() {}

        bool IsDynamic() const { return m_ConvertCase == kDynamicFont; }

        // The FreeType library and the font-folder lists live between these.
        static void InitializeClass();
        static void CleanupClass();

        // Loads the embedded font file as faces; fills a missing ascent and
        // line spacing from the first name that resolves.
        void SetupDynamicFont();
        // Renders one glyph into pixels (8-bit coverage, rows of pitch bytes)
        // and returns them, or null for no image; the outputs are written
        // only when a glyph was rendered. size 0 is the font's own; scale
        // enlarges the raster, not the quad or the advance.
        const std::uint8_t* GetCharacterBitmap(unsigned int& width, unsigned int& rows, unsigned int& pitch, Rectf& vert,
                                               float& advance, unsigned int character, int size, float scale,
                                               unsigned int style, dynamic_array<std::uint8_t>& pixels);
        static bool HasCharacterDynamic(unsigned int character) { return character >= 32; }
        // Whether a face this dynamic font draws from (its own, its
        // fallbacks', the system's choice, the built-in font's) has a glyph
        // for the character: the faces the atlas renders it from.
        bool FacesDrawCharacter(unsigned int character, unsigned int style);
        // Family names of every operating-system face, styled ones with
        // " Bold", " Italic" or " Bold Italic" after them.
        static void GetOSFontNames(std::vector<std::string>& names);

        // Lookups. A size equal to the font's own counts as 0; sizes are
        // capped at 500; only a dynamic font honours size and style.
        int GetGlyphNo(unsigned int code) const;
        void GetCharacterRenderInfo(unsigned int code, int size, unsigned int style, Rectf& vert, Rectf& uv,
                                    bool& flipped) const;
        void GetCharacterRenderInfo(unsigned int code, Rectf& vert, Rectf& uv, bool& flipped) const
        {
            GetCharacterRenderInfo(code, 0, 0, vert, uv, flipped);
        }
        bool HasCharacterInTexture(unsigned int code, int size, unsigned int style);
        // A dynamic font has what its faces draw, in the atlas yet or not; any
        // other font what its atlas holds.
        bool HasCharacter(unsigned int code, int size, unsigned int style)
        {
            if (IsDynamic())
                return HasCharacterDynamic(code) && FacesDrawCharacter(code, style);
            return HasCharacterInTexture(code, size, style);
        }
        float GetCharacterAdvance(unsigned int code, int size, unsigned int style) const;
        float GetTabWidth() const { return GetCharacterAdvance(32, 0, 0); }

        // One lookup for the layout's common case (no override to report):
        // the glyph's entry, or null when missing. A size or style a static
        // font cannot honour goes through the reporting lookups instead.
        const CharacterInfo* FindGlyphWithoutOverride(unsigned int code, int size, unsigned int style) const
        {
            if (size == m_FontSize)
                size = 0;
            if (size == 0 && style == 0 && m_ConvertCase == 0)
            {
                // The common case: one access into the direct table.
                const unsigned int index = code - unsigned(m_AsciiStartOffset);
                if (index < unsigned(kDirectSlotCount))
                    return &m_AsciiCharacterRects[index];
            }
            if (!IsDynamic() && (size != 0 || style != 0))
                return nullptr;
            return Find(MakeKey(code, size, style));
        }

        // Rebuilds both lookup tables from the glyph list.
        void CacheRects();
        // The texture text in this font samples: the font's own, else its
        // material's "_MainTex"; null when neither resolves.
        Texture* GetTexture() const;

        // The glyph atlas of a dynamic font (both answer true for others).
        // Empties the glyph cache and restarts the texture: false when it
        // would pass the size limit or the texture is missing.
        bool ResetCachedTexture();
        // Places every character of the text that is not cached yet; when
        // the texture is full it is rebuilt from the characters in use,
        // grown first when that is not enough. False when they cannot fit.
        bool CacheFontForText(const std::uint16_t* chars, int length, int size, float scale, unsigned int style,
                              const std::vector<TextFormatChange>& changes);
        // Renders and places one glyph; false when no square has room.
        bool AddCharacterToTexture(unsigned int character, int size, float scale, unsigned int style);
        // How many leading characters fit the width; -1 when one has no advance.
        int GetNumCharactersThatFitWithinWidth(const std::uint16_t* text, int length, float width, int size,
                                               unsigned int style);
        float GetFontSizeFromSpacing(float spacing) const { return float(m_FontSize) * spacing / m_LineSpacing; }
        // Logs for a static font; a changed list restarts the atlas.
        void SetFontNames(const std::vector<NorvoStr>& names);
        // A dynamic font over system font names, with its own texture and
        // material; sizes above 500 are capped.
        static Font* CreateDynamicFont(const std::vector<NorvoStr>& names, int size);
        // Tells the scripts the atlas was rebuilt (through the installed hook).
        void InvokeFontTextureRebuiltCallback();

        struct TexturePosition
        {
            int x;
            int y;
            bool operator<(const TexturePosition& other) const
            {
                const long long sum = (long long)x + y, otherSum = (long long)other.x + other.y;
                if (sum != otherSum)
                    return sum < otherSum;
                return x < other.x;
            }
            bool operator==(const TexturePosition& other) const { return x == other.x && y == other.y; }
        };
        struct IntRect
        {
            int x;
            int y;
            int width;
            int height;
        };
        // The square's free corners in the order the search tries them,
        // each once. A square holds a few dozen, walked in order: a sorted
        // vector, where the search keeps its place by index.
        //
        // Each corner also keeps the smallest cell it has been seen to
        // refuse. Cells only ever join a square, and a cell at least as wide
        // and as tall covers whatever the refused one met, so such a cell is
        // refused without asking the placed cells again: a nearly full square
        // is walked once per glyph before the search moves on.
        class TexturePositions
        {
        public:
            TexturePositions() = default;
            TexturePositions(std::initializer_list<TexturePosition> corners)
            {
                for (const TexturePosition& corner : corners)
                    insert(corner);
            }
            // Where the corner went, or size() when it was there already.
            // The cell whose side made the corner is remembered by its
            // number (-1 for none); a corner there already keeps its own.
            size_t insert(const TexturePosition& corner, int madeBy = -1)
            {
                const std::int64_t order = SearchOrder(corner);
                const size_t at = LowerBound(order);
                if (at != m_Corners.size() && m_Corners[at].order == order)
                    return m_Corners.size();
                m_Corners.insert(m_Corners.begin() + std::ptrdiff_t(at), Corner{order, madeBy});
                return at;
            }
            void erase(size_t index) { m_Corners.erase(m_Corners.begin() + std::ptrdiff_t(index)); }
            // erase(index) then insert(corner, madeBy), with the same answer,
            // moving only the corners between the two places.
            size_t replace(size_t index, const TexturePosition& corner, int madeBy)
            {
                const std::int64_t order = SearchOrder(corner);
                const size_t at = LowerBound(order);
                Corner* const corners = m_Corners.data();
                if (at != m_Corners.size() && corners[at].order == order && at != index)
                {
                    erase(index);
                    return m_Corners.size();
                }
                size_t to = at;
                if (at <= index)
                    std::memmove(corners + at + 1, corners + at, (index - at) * sizeof(Corner));
                else
                {
                    to = at - 1;
                    std::memmove(corners + index, corners + index + 1, (to - index) * sizeof(Corner));
                }
                corners[to] = Corner{order, madeBy};
                return to;
            }
            void clear() { m_Corners.clear(); }
            size_t size() const { return m_Corners.size(); }
            TexturePosition operator[](size_t index) const
            {
                const std::int64_t order = m_Corners[index].order;
                const int x = int(std::uint32_t(std::uint64_t(order) ^ 0x80000000u));
                return TexturePosition{x, int(order >> 32) - x};
            }
            // The number of the placed cell whose side made the corner, or -1.
            int MadeBy(size_t index) const { return m_Corners[index].madeBy; }
            // The same corners in the same order; what they refused is no part of it.
            bool operator==(const TexturePositions& other) const
            {
                return std::equal(m_Corners.begin(), m_Corners.end(), other.m_Corners.begin(), other.m_Corners.end(),
                                  [](const Corner& a, const Corner& b) { return a.order == b.order; });
            }
            // Whether the corner refused a cell no wider and no taller.
            bool KnownToRefuse(size_t index, int width, int height) const
            {
                const Corner& corner = m_Corners[index];
                return width >= corner.refusedWidth && height >= corner.refusedHeight;
            }
            // Of two refused cells neither of which covers the other, the
            // smaller one is kept.
            void NoteRefused(size_t index, int width, int height)
            {
                Corner& corner = m_Corners[index];
                if ((long long)width * height < (long long)corner.refusedWidth * corner.refusedHeight)
                {
                    corner.refusedWidth = RefusedEdge(width);
                    corner.refusedHeight = RefusedEdge(height);
                }
            }

        private:
            // The search order as one number: the sum of the coordinates
            // above, x below. A square is at most 4096 pixels wide, so its
            // corners' coordinates and sums fit 31 bits.
            static std::int64_t SearchOrder(const TexturePosition& corner)
            {
                return std::int64_t((std::uint64_t(std::int64_t(corner.x) + corner.y) << 32) |
                                    (std::uint64_t(std::uint32_t(corner.x)) ^ 0x80000000u));
            }
            // std::lower_bound without its branches: which half a corner
            // falls in is a coin toss the processor cannot learn.
            size_t LowerBound(std::int64_t order) const
            {
                const Corner* first = m_Corners.data();
                size_t length = m_Corners.size();
                while (length > 1)
                {
                    const size_t half = length / 2;
                    first = first[half - 1].order < order ? first + half : first;
                    length -= half;
                }
                return size_t(first - m_Corners.data()) + size_t(length == 1 && first->order < order);
            }

            // A refused cell's side in 16 bits: a cell no square can hold is
            // kept as the longest side held, which is refused as well.
            static std::int16_t RefusedEdge(int side)
            {
                return std::int16_t(std::min(side, int(std::numeric_limits<std::int16_t>::max())));
            }
            // Sixteen bytes, so the moves of the sorted corners move less: a
            // cell is no wider or taller than its square, at most 4096.
            struct Corner
            {
                std::int64_t order;
                int madeBy;
                // Larger than any cell until a cell is refused.
                std::int16_t refusedWidth = std::numeric_limits<std::int16_t>::max();
                std::int16_t refusedHeight = std::numeric_limits<std::int16_t>::max();
            };
            std::vector<Corner> m_Corners;
        };

        std::uint32_t GetTexWidth() const { return m_TexWidth; }
        std::uint32_t GetTexHeight() const { return m_TexHeight; }
        int GetPackingSize() const { return m_PackingSize; }
        int GetPackingSquare() const { return m_PackingSquare; }
        const TexturePositions& GetTexturePositions() const { return m_TexturePositions; }
        const std::vector<IntRect>& GetUsedRects() const { return m_UsedRects; }
        // Tests only: start from a chosen texture size.
        void SetTexSizeForTests(std::uint32_t width, std::uint32_t height)
        {
            m_TexWidth = width;
            m_TexHeight = height;
        }

        // Fields read directly by the layout and the components.
        float m_LineSpacing;
        int m_FontSize;
        PPtr<Norvo::Material> m_DefaultMaterial;
        PPtr<Texture> m_Texture;
        KerningValues m_KerningValues;
        float m_Tracking;
        int m_CharacterSpacing;
        int m_CharacterPadding;
        int m_AsciiStartOffset;
        int m_ConvertCase;
        float m_PixelScale;
        CharacterInfos m_CharacterRects;
        dynamic_array<std::uint8_t> m_FontData;
        std::vector<NorvoStr> m_FontNames;
        std::vector<PPtr<Font>> m_FallbackFonts;
        unsigned int m_DefaultStyle;
        float m_Ascent;
        int m_FontRenderingMode;
        std::unique_ptr<DynamicFontData> m_DynamicFontData;

        // Tables derived from m_CharacterRects (CacheRects).
        const CharacterInfos& GetUnicodeCharacterRects() const { return m_UnicodeCharacterRects; }
        const CharacterInfo& GetDirectSlot(int slot) const { return m_AsciiCharacterRects[slot]; }

    private:
        // The face the atlas renders the character from and its glyph there
        // (written only when a face is found); null when none has it.
        FT_Face FaceForCharacter(unsigned int character, unsigned int style, unsigned int& glyphIndex);

        struct LookupKey
        {
            unsigned int index;
            int size;
            unsigned int style;
        };
        // Inline: every glyph a pass caches makes one.
        LookupKey MakeKey(unsigned int code, int size, unsigned int style) const
        {
            // Case folding covers ASCII letters only; other codes stay as they are.
            if (m_ConvertCase == 2 && code >= 'A' && code <= 'Z')
                code += 'a' - 'A';
            else if (m_ConvertCase == 1 && code >= 'a' && code <= 'z')
                code -= 'a' - 'A';
            const unsigned int index = code - unsigned(m_AsciiStartOffset);
            if (size == m_FontSize)
                size = 0;
            if (size > kMaxFontSize)
                size = kMaxFontSize;
            if (!IsDynamic() && (size != 0 || style != 0))
                return ReportOverrideOnStaticFont(index);
            LookupKey key;
            key.index = index;
            key.size = size;
            key.style = style;
            return key;
        }
        // Logs that a static font has no size or style overrides: the key
        // of the font's own size and style.
        LookupKey ReportOverrideOnStaticFont(unsigned int index) const;
        // The entry the key names, or null (a direct slot is never null).
        const CharacterInfo* Find(const LookupKey& key) const;
        // A caller whose lookup of the entry's own key just missed says so:
        // the table is not searched for it again.
        void AddRectToCache(const CharacterInfo& info, bool knownMissing = false);
        // The sorted table's entry of the key, gathered entries included.
        const CharacterInfo* FindSorted(unsigned int index, int size, unsigned int style) const;
        // While on, sorted-table entries are gathered behind the table;
        // turning it off merges them in, the table sorted as before.
        void GatherSortedInserts(bool gather);
        void MergeGatheredSortedInserts();

        template<class TransferFunction>
        void TransferCharacterRects(TransferFunction& transfer);
        template<class TransferFunction>
        void TransferGridFont(TransferFunction& transfer);

        // Where a caching pass uploads its glyphs, resolved once a pass.
        struct AtlasUpload;
        AtlasUpload ResolveAtlasUpload() const;
        // A glyph as rendered: what GetCharacterBitmap answers.
        struct GlyphImage
        {
            unsigned int width = 0;
            unsigned int rows = 0;
            unsigned int pitch = 0;
            Rectf vert = Rectf(0.0F, 0.0F, 0.0F, 0.0F);
            float advance = 0.0F;
            bool hasImage = false;
        };
        // Into m_GlyphPixels, or into the pixels from the place given (those
        // before it stay), as GetCharacterBitmap renders.
        GlyphImage RenderGlyph(unsigned int character, int size, float scale, unsigned int style);
        GlyphImage RenderGlyph(unsigned int character, int size, float scale, unsigned int style,
                               dynamic_array<std::uint8_t>& pixels, size_t at);
        const std::uint8_t* GetCharacterBitmapAt(unsigned int& width, unsigned int& rows, unsigned int& pitch,
                                                 Rectf& vert, float& advance, unsigned int character, int size,
                                                 float scale, unsigned int style, dynamic_array<std::uint8_t>& pixels,
                                                 size_t at);
        // The key the caller looked up and missed, or null.
        bool AddCharacterToTexture(unsigned int character, int size, unsigned int style, const GlyphImage& glyph,
                                   const std::uint8_t* image, const AtlasUpload& upload, const LookupKey* missedKey);

        // A character of a caching pass waiting for its turn, in text order.
        // A glyph missing from the atlas is rendered ahead into
        // m_BatchPixels: looking a batch up, rendering it, then placing it,
        // keeps FreeType's code, the lookups and the placing code each in
        // the processor's caches while they run, where one glyph after
        // another had them evict each other.
        struct PendingCharacter
        {
            unsigned int character;
            int size;
            unsigned int style;
            // The pass's largest size up to this character.
            int largestSize;
            LookupKey key;
            bool renderedAhead;
            GlyphImage glyph;
            size_t pixelsAt;
        };
        // Nothing cached yet, and nothing in the texture yet: the character
        // is rendered ahead unless an earlier one of the batch is the same.
        void QueueCharacter(unsigned int character, int size, unsigned int style, int largestSize);
        // The batch's glyphs to be rendered ahead, one after another, up to
        // the batch's bytes.
        void RenderPendingCharacters(float scale);
        // Each character of the batch as the pass takes it: looked up, then
        // placed when missing. False, with the largest size the pass had
        // reached, when one does not fit; the batch is emptied either way.
        bool PlacePendingCharacters(float scale, const AtlasUpload& upload, int& largestSizeAtFailure);
        // The atlas's entry for the character, without marking it used.
        const CharacterInfo* FindInTexture(unsigned int code, int size, unsigned int style) const
        {
            return FindInTexture(MakeKey(code, size, style));
        }
        // The same for a key made already.
        const CharacterInfo* FindInTexture(const LookupKey& key) const;

        bool IsRectFree(const IntRect& rect) const;
        // Whether the cell fits at the corner; a refusal is remembered there.
        bool CornerTakesCell(size_t corner, int cellWidth, int cellHeight);
        void ResetPackingData();
        void GrowTexture(int largestSize);
        // The index of the first free corner in search order.
        bool FindFreePosition(int cellWidth, int cellHeight, size_t& found);
        void AddTexturePosition(const TexturePosition& corner, int madeBy);
        // The neighbour, a placed cell or null, is asked first whether it
        // blocks the first step back.
        int SlideTowardsOrigin(int along, int across, int length, int breadth, bool horizontal,
                               const IntRect* neighbour) const;
        void AddCharacterInfoEntry(const Rectf& uv, const Rectf& vert, float advance, unsigned int character,
                                   bool flipped, int size, unsigned int style, int frame, const LookupKey* missedKey);
        // Appends every glyph used this frame to the text; -1 sizes and
        // styles mean "from the format stack".
        void CollectAllUsedCharacters(std::vector<std::uint16_t>& text, std::vector<int>& sizes,
                                      std::vector<unsigned int>& styles);

        CharacterInfos m_UnicodeCharacterRects;
        // The keys m_UnicodeCharacterRects holds, for lookups that miss.
        GlyphKeyFilter m_UnicodeKeys;
        // m_UnicodeCharacterRects' merged entries; the gathered ones follow.
        size_t m_UnicodeSortedCount = 0;
        // Where the gathered entries are set aside while they are merged in.
        CharacterInfos m_GatheredScratch;
        bool m_GatherSortedInserts = false;
        CharacterInfos m_AsciiCharacterRects;

        std::uint32_t m_TexWidth = 256;
        std::uint32_t m_TexHeight = 256;
        int m_PackingSize = 1;
        int m_PackingSquare = 0;
        TexturePositions m_TexturePositions;
        // Where the next search starts: the corner after the last accepted.
        size_t m_NextPosition = 0;
        std::vector<IntRect> m_UsedRects;
        // m_UsedRects' edges, laid out for the search's overlap tests.
        AtlasCellEdges m_CellEdges;
        // The last glyph's rendering and its upright copy, kept so that a
        // glyph does not allocate its own.
        dynamic_array<std::uint8_t> m_GlyphPixels{kMemFont};
        dynamic_array<std::uint8_t> m_UprightGlyphPixels{kMemFont};
        std::vector<PendingCharacter> m_PendingCharacters;
        dynamic_array<std::uint8_t> m_BatchPixels{kMemFont};
        int m_RenderedAhead = 0;
        // The batch's rendered keys by index, a bit each, for the check
        // against rendering one twice.
        static constexpr unsigned kPendingFilterBits = 1024;
        std::uint64_t m_PendingFilter[kPendingFilterBits / 64] = {};
    };

    // Class registration entry of the text module.
    void RegisterClass_Font();

    // Installed by the scripting layer: tells scripts that a dynamic font's
    // glyph texture was rebuilt. Null until installed.
    typedef void FontTextureRebuiltHook(Font& font);
    extern HookSlot<FontTextureRebuiltHook*> gFontTextureRebuiltHook;

    // Lays every loaded text mesh out again; installed by the text
    // components. Null until installed.
    typedef void TextMeshesReapplyHook();
    extern HookSlot<TextMeshesReapplyHook*> gTextMeshesReapplyHook;

    // Rebuilds every text mesh (the generator cache is flushed first).
    void ApplyToMeshes();
    // Restarts every dynamic font's glyph texture, then ApplyToMeshes.
    void LoadAllFonts();

    // "Font.CacheFontForText": the marker glyph caching runs under.
    extern ProfilerInformation gFontTextureCacheProfile;

    // The rendered-frame count glyph stamps and the mesh cache use; 0
    // without a time manager.
    int GetTextRenderedFrameCount();
}

namespace TextRendering
{
    using TextRenderingPrivate::Font;
}
