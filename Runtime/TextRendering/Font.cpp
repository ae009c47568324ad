/*
 * Stores and looks up a font's glyph entries, and turns a loaded font asset into one that text can
 * be laid out from. Transfer reads the fields and glyph list, AwakeFromLoad converts old grid
 * data, and CacheRects then copies the list into two tables: 256 direct slots for the font's own
 * size and style, and a vector sorted by index, size and style. Lookups turn a character code into
 * a key, then go to a slot or to the sorted vector. Glyphs added later go straight into those
 * tables through AddRectToCache, either in place or gathered as a batch behind the sorted part and
 * merged once. The size of the sorted part is kept in m_UnicodeSortedCount, which every change to
 * the vector has to keep in step.
 */
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextIntegerConversion.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/TextRendering/DynamicFontData.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include <algorithm>
#include <type_traits>

namespace TextRenderingPrivate
{
    namespace
    {
        const char* const kFontOverrideMessage = "Font size and style overrides are only supported for dynamic fonts.";
        // A grid cell is addressed by a UTF-16 code unit, so no more cells than that.
        const std::int64_t kMaxGridFontCells = 65536;

    }

    constinit HookSlot<FontTextureRebuiltHook*> gFontTextureRebuiltHook;
    constinit HookSlot<TextMeshesReapplyHook*> gTextMeshesReapplyHook;

    // The glyph atlas times its caching under this marker.
    ProfilerInformation gFontTextureCacheProfile("Font.CacheFontForText", kGroupOther, false);

    namespace
    {
        // An object rather than a function's address, so that the searches
        // and the merge compare inline.
        struct FontKeyLess
        {
            bool operator()(const Font::CharacterInfo& a, const Font::CharacterInfo& b) const { return a < b; }
        };

        void RegisterFontNameConversions(void*)
        {
            // Lets a stored CharacterInfo whose field is still called "width" load it into
            // advance.
            RegisterAllowNameConversion("CharacterInfo", "width", "advance");
        }

        // After the rename table itself exists (order 0).
        RegisterRuntimeInitializeAndCleanup gFontNameConversions(&RegisterFontNameConversions, nullptr, 1);
    }

    void Font::InvokeFontTextureRebuiltCallback()
    {
        if (FontTextureRebuiltHook* rebuilt = gFontTextureRebuiltHook.Get())
            rebuilt(*this);
    }

    int GetTextRenderedFrameCount()
    {
        TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? time->GetRenderFrameCount() : 0;
    }

    // The direct table gets its full 256 entries here, because Find indexes it without a size
    // check and may run before CacheRects has.
    Font::Font(MemLabelId label, ObjectCreationMode mode)
        : NamedObject(label, mode),
          m_LineSpacing(0.1F),
          m_FontSize(0),
          m_Tracking(1.0F),
          m_CharacterSpacing(1),
          m_CharacterPadding(0),
          m_AsciiStartOffset(0),
          m_ConvertCase(0),
          m_PixelScale(0.1F),
          m_FontData(label),
          m_DefaultStyle(0),
          m_Ascent(0.0F),
          m_FontRenderingMode(0),
          m_DynamicFontData(std::make_unique<DynamicFontData>()),
          m_AsciiCharacterRects(kDirectSlotCount)
    {
        // An empty square has one free corner, its origin, so the first search has a place to try.
        m_TexturePositions.insert(TexturePosition{0, 0});
        m_NextPosition = 0;
    }

    // Defined here, where DynamicFontData is a complete type; the header only declares it, and the
    // unique_ptr could not delete it there.
    Font::~Font() = default;

    // Unloading frees the font later on the batch-delete thread, while fonts
    // here open faces in the same FreeType library, which allows no two
    // threads in it at once: the faces close here. Other fonts that fall
    // back on this one stop finding its faces at the same time.
    void Font::MainThreadCleanup()
    {
        m_DynamicFontData->CloseFaces();
        Super::MainThreadCleanup();
    }

    void Font::RegisterClass()
    {
        RegisterObjectClass<Font>(kClassConcrete);
    }

    void RegisterClass_Font()
    {
        RegisterInitializeClassCallback(Font::kClassID, &Font::RegisterClass, &Font::InitializeClass, nullptr, &Font::CleanupClass);
    }

    // Resets just these four fields. Convert case 0 also means the font no longer counts as
    // dynamic, since that is marked by -2 in the same field.
    void Font::Reset()
    {
        Super::Reset();
        m_Tracking = 1.0F;
        m_LineSpacing = 0.1F;
        m_AsciiStartOffset = 0;
        m_ConvertCase = 0;
    }

    // The glyph number is the case-folded code less the start offset: with offset 32, 'A' (65)
    // gives 33. A code below the offset wraps, so 31 comes back as -1.
    int Font::GetGlyphNo(unsigned int code) const
    {
        return int(MakeKey(code, 0, 0).index);
    }

    // The returned key keeps the index but drops size and style, so after the logged error the
    // caller still gets the font's own glyph instead of none.
    Font::LookupKey Font::ReportOverrideOnStaticFont(unsigned int index) const
    {
        ErrorString(kFontOverrideMessage);
        LookupKey key;
        key.index = index;
        key.size = 0;
        key.style = 0;
        return key;
    }

    // For a direct key the result is never null, even when the slot holds no glyph. The pointer
    // leads into a vector, so adding glyphs or rebuilding the tables can invalidate it.
    const Font::CharacterInfo* Font::Find(const LookupKey& key) const
    {
        // The index is unsigned, so a code below the start offset has wrapped to a huge value and
        // fails this test instead of reading before the table.
        if (key.index < unsigned(kDirectSlotCount) && key.size == 0 && key.style == 0)
            return &m_AsciiCharacterRects[key.index];
        return FindSorted(key.index, key.size, key.style);
    }

    const Font::CharacterInfo* Font::FindSorted(unsigned int index, int size, unsigned int style) const
    {
        // The filter can rule a key out but not confirm it, so a positive answer still needs the
        // searches below. A key must therefore be in the filter before its entry can be found.
        if (!m_UnicodeKeys.MayHold(index, size, style))
            return nullptr;
        CharacterInfo probe;
        probe.index = index;
        probe.size = size;
        probe.style = style;
        const auto findIn = [&](CharacterInfos::const_iterator first,
                                CharacterInfos::const_iterator last) -> const CharacterInfo* {
            CharacterInfos::const_iterator it = std::lower_bound(first, last, probe, FontKeyLess());
            // lower_bound stops at the first entry not less than the probe, which may belong to
            // another key, so all three parts are compared.
            if (it == last || it->index != index || it->size != size || it->style != style)
                return nullptr;
            return &*it;
        };
        // Entries before this point are merged and sorted; those after it are gathered ones,
        // sorted only among themselves. One binary search over both would miss entries, so each
        // run is searched separately.
        const CharacterInfos::const_iterator tail = m_UnicodeCharacterRects.begin() +
                                                    std::ptrdiff_t(m_UnicodeSortedCount);
        if (const CharacterInfo* info = findIn(m_UnicodeCharacterRects.begin(), tail))
            return info;
        return tail == m_UnicodeCharacterRects.end() ? nullptr : findIn(tail, m_UnicodeCharacterRects.end());
    }

    void Font::GetCharacterRenderInfo(unsigned int code, int size, unsigned int style, Rectf& vert, Rectf& uv,
                                      bool& flipped) const
    {
        const CharacterInfo* info = Find(MakeKey(code, size, style));
        if (info == nullptr)
        {
            // The outputs are written on a miss too, so a caller never keeps the previous
            // character's rectangles.
            vert = Rectf();
            uv = Rectf();
            flipped = false;
            return;
        }
        vert = info->vert;
        uv = info->uv;
        flipped = info->flipped;
    }

    // Unlike Find, this can answer null for a direct key: a slot counts as filled only when its
    // advance is nonzero.
    const Font::CharacterInfo* Font::FindInTexture(const LookupKey& key) const
    {
        const CharacterInfo* info = Find(key);
        const bool direct = key.index < unsigned(kDirectSlotCount) && key.size == 0 && key.style == 0;
        if (direct && !(info->advance != 0.0F))
        {
            // An empty slot: the glyph may still sit in the sorted table.
            info = FindSorted(key.index, 0, 0);
        }
        return info;
    }

    bool Font::HasCharacterInTexture(unsigned int code, int size, unsigned int style)
    {
        const CharacterInfo* info = FindInTexture(code, size, style);
        if (info == nullptr)
            return false;
        // The stamp marks the glyph as in use this frame, which is why this lookup is not const.
        // The cast is sound because the entry belongs to this non-const object.
        const_cast<CharacterInfo*>(info)->lastUsedInFrame = GetTextRenderedFrameCount();
        return true;
    }

    float Font::GetCharacterAdvance(unsigned int code, int size, unsigned int style) const
    {
        const CharacterInfo* info = Find(MakeKey(code, size, style));
        // Tracking scales the stored advance: 10 with tracking 1.2 gives 12. A missing glyph takes
        // no width.
        return info != nullptr ? info->advance * m_Tracking : 0.0F;
    }

    // The tables treat a repeated key differently: a direct slot is overwritten by the newer
    // entry, while the sorted table keeps the older one.
    void Font::AddRectToCache(const CharacterInfo& info, bool knownMissing)
    {
        if (info.index < unsigned(kDirectSlotCount) && info.size == 0 && info.style == 0)
        {
            m_AsciiCharacterRects[info.index] = info;
            return;
        }
        // Entries left over from gathering are merged first, because the single insertion below
        // searches the whole vector and needs it sorted throughout.
        if (!m_GatherSortedInserts && m_UnicodeSortedCount != m_UnicodeCharacterRects.size())
            MergeGatheredSortedInserts();
        // With knownMissing the check is skipped, so passing true for a key that is present would
        // store it twice.
        if (!knownMissing && FindSorted(info.index, info.size, info.style) != nullptr)
            return; // the earlier entry of the key stays
        m_UnicodeKeys.Add(info.index, info.size, info.style);
        // Glyphs of one size often come in the table's own order: past the
        // last entry, no search is needed.
        const bool nothingGathered = m_UnicodeSortedCount == m_UnicodeCharacterRects.size();
        // This shortcut applies while gathering too, but only until the first entry is gathered.
        // After that, a push at the end would land behind the gathered run and not in the sorted
        // part.
        if (nothingGathered && (m_UnicodeCharacterRects.empty() || m_UnicodeCharacterRects.back() < info))
        {
            m_UnicodeCharacterRects.push_back(info);
            ++m_UnicodeSortedCount;
            return;
        }
        if (!m_GatherSortedInserts)
        {
            m_UnicodeCharacterRects.insert(
                std::lower_bound(m_UnicodeCharacterRects.begin(), m_UnicodeCharacterRects.end(), info, FontKeyLess()),
                info);
            ++m_UnicodeSortedCount;
            return;
        }
        // Gathered behind the sorted entries in their own order, and merged
        // once: a glyph of another size lands amid the table, and moving the
        // table's tail for each one cost more than the rest of its entry.
        const CharacterInfos::iterator tail = m_UnicodeCharacterRects.begin() + std::ptrdiff_t(m_UnicodeSortedCount);
        // With 10, 20, 30 sorted, adding 15 starts the gathered run, 12 is inserted before it, and
        // 40 is appended to it although it exceeds 30. The vector then reads 10, 20, 30 | 12, 15,
        // 40 and the sorted count stays 3.
        if (nothingGathered || m_UnicodeCharacterRects.back() < info)
            m_UnicodeCharacterRects.push_back(info);
        else
            m_UnicodeCharacterRects.insert(std::lower_bound(tail, m_UnicodeCharacterRects.end(), info, FontKeyLess()),
                                           info);
    }

    void Font::GatherSortedInserts(bool gather)
    {
        m_GatherSortedInserts = gather;
        if (!gather)
            MergeGatheredSortedInserts();
    }

    // With 10, 20, 30 sorted and 15, 25 gathered, the slots fill from the back as 30, 25, 20, 15,
    // and 10 is already in place. With nothing gathered the loop does not run.
    void Font::MergeGatheredSortedInserts()
    {
        // The gathered entries (a batch's) are set aside and merged in from
        // the back, as a stable merge orders them; the copy's room is kept
        // for the next batch, where the library's merge allocated its own.
        const CharacterInfos::iterator first = m_UnicodeCharacterRects.begin();
        CharacterInfos::iterator sorted = first + std::ptrdiff_t(m_UnicodeSortedCount);
        CharacterInfos::iterator out = m_UnicodeCharacterRects.end();
        // The copy is needed because the loop writes over the places the gathered entries occupy.
        m_GatheredScratch.assign(sorted, out);
        // The loop may stop once the gathered entries run out: whatever sorted entries remain are
        // already where they belong.
        for (CharacterInfos::const_iterator gathered = m_GatheredScratch.end(); gathered != m_GatheredScratch.begin();)
        {
            // The comparison is strict, so of two equal keys the sorted entry ends up in front,
            // where a search finds it first. The test against first must come before it, or the
            // entry before the vector would be read.
            if (sorted != first && *(gathered - 1) < *(sorted - 1))
                *--out = *--sorted;
            else
                *--out = *--gathered;
        }
        m_UnicodeSortedCount = m_UnicodeCharacterRects.size();
    }

    // Starts both tables over from m_CharacterRects, so glyphs that were only added through
    // AddRectToCache are dropped. Here too the last entry of a direct key wins.
    void Font::CacheRects()
    {
        m_AsciiCharacterRects.assign(kDirectSlotCount, CharacterInfo());
        m_UnicodeCharacterRects.clear();
        m_UnicodeKeys.Clear();
        for (size_t i = 0; i < m_CharacterRects.size(); ++i)
        {
            CharacterInfo& info = m_CharacterRects[i];
            // An entry without an index takes its position in the list as one. It is written back
            // into the list, so a later rebuild sees the same number.
            if (info.index == 0xFFFFFFFFu)
                info.index = unsigned(i);
            if (info.index < unsigned(kDirectSlotCount) && info.size == 0 && info.style == 0)
                m_AsciiCharacterRects[info.index] = info;
            else
            {
                m_UnicodeCharacterRects.push_back(info);
                m_UnicodeKeys.Add(info.index, info.size, info.style);
            }
        }
        // One sort instead of an insertion per entry; the first entry of a key wins.
        std::stable_sort(m_UnicodeCharacterRects.begin(), m_UnicodeCharacterRects.end(), FontKeyLess());
        // Two entries count as equal when neither sorts before the other, which compares index,
        // size and style but not the rectangles. unique relies on the sort having put equal keys
        // side by side.
        m_UnicodeCharacterRects.erase(
            std::unique(m_UnicodeCharacterRects.begin(), m_UnicodeCharacterRects.end(),
                        [](const CharacterInfo& a, const CharacterInfo& b) { return !(a < b) && !(b < a); }),
            m_UnicodeCharacterRects.end());
        m_UnicodeSortedCount = m_UnicodeCharacterRects.size();
    }

    Texture* Font::GetTexture() const
    {
        if (!m_Texture.IsNull())
        {
            // A reference that no longer resolves, or resolves to something other than a texture,
            // falls through to the material.
            if (Texture* texture = dynamic_cast<Texture*>(InstanceIDToObject(m_Texture.GetInstanceID())))
                return texture;
        }
        if (m_DefaultMaterial.IsNull())
            return nullptr;
        Norvo::Material* material = dynamic_cast<Norvo::Material*>(InstanceIDToObject(m_DefaultMaterial.GetInstanceID()));
        if (material == nullptr)
            return nullptr;
        // Shared by all fonts, so the property name is looked up on the first use only.
        static Prismal::FastPropertyName mainTex;
        if (mainTex.index == -1)
            mainTex.Init("_MainTex");
        return material->GetTexture(mainTex);
    }

    void Font::AwakeFromLoad(AwakeFromLoadMode mode)
    {
        Super::AwakeFromLoad(mode);
        // TransferGridFont leaves minus the column count here as a marker, since the texture is
        // not consulted while reading. With 16 columns and a 256 pixel wide texture the scale
        // becomes 16 / 256 = 0.0625, so a quad of one cell becomes 16 by -16 and an advance of 1
        // becomes 16. The scale stored is positive, so a second awake does not convert again.
        if (m_PixelScale < 0.0F)
        {
            // An old grid font: its quads are one cell of the texture.
            float scale = 1.0F;
            if (Texture* texture = GetTexture())
            {
                if (texture->GetDataWidth() > 0)
                    scale = -m_PixelScale / float(texture->GetDataWidth());
            }
            m_PixelScale = scale;
            for (CharacterInfo& info : m_CharacterRects)
            {
                info.vert = Rectf(0.0F, 0.0F, 1.0F / scale, -1.0F / scale);
                info.advance /= scale;
            }
            m_LineSpacing /= scale;
        }
        // Must follow the conversion above, because the tables hold copies of the glyph entries
        // and would keep the unscaled ones.
        CacheRects();
        if (IsDynamic())
        {
            if (m_FontNames.empty())
            {
                ErrorString("Font does not contain font names!");
                m_FontNames.push_back(NorvoStr("Arial"));
            }
            // The faces are set up before the atlas restarts and before anyone is told about the
            // new texture.
            SetupDynamicFont();
            ResetCachedTexture();
            if (mode == kAwakeDefault || (mode & kAwakeLoadedFromFile) != 0)
                InvokeFontTextureRebuiltCallback();
        }
        // A font loaded from a file leaves existing text meshes alone; any other awake may have
        // changed a font they already use.
        if ((mode & kAwakeLoadedFromFile) == 0)
            ApplyToMeshes();
    }

    void ApplyToMeshes()
    {
        // The other text users lay out again from the flushed cache on their
        // next draw; a text mesh keeps its layout until told.
        TextMeshGenerator::Flush();
        if (TextMeshesReapplyHook* reapply = gTextMeshesReapplyHook.Get())
            reapply();
    }

    void LoadAllFonts()
    {
        dynamic_array<Object*> fonts(kMemTempAlloc);
        Object::FindObjectsOfType(Font::kClassID, fonts);
        for (Object* object : fonts)
        {
            // Static fonts pass through here as well; for them the reset does nothing and answers
            // true.
            if (Font* font = dynamic_cast<Font*>(object))
                font->ResetCachedTexture();
        }
        // Done once after the loop, so the meshes are laid out again when all the atlases have
        // restarted, not once per font.
        ApplyToMeshes();
    }

    // Size, style and the frame stamp are not stored, so a loaded entry has size 0 and style 0,
    // and any index below 256 goes to a direct slot.
    template<class TransferFunction>
    void Font::CharacterInfo::Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(index, "index");
        transfer.Transfer(uv, "uv");
        transfer.Transfer(vert, "vert");
        transfer.Transfer(advance, "advance");
        transfer.Transfer(flipped, "flipped");
        transfer.Align();
        if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
        {
            // Before version 2 the quad's width was the advance.
            if (!transfer.IsCurrentVersion())
                advance = vert.width;
        }
    }

    template<class TransferFunction>
    void Font::TransferCharacterRects(TransferFunction& transfer)
    {
        // A dynamic font's glyphs are rendered anew at run time: stored empty,
        // and whatever a file holds is dropped.
        if (IsDynamic())
        {
            // A reader still has to consume the stored list to reach the fields after it, so it
            // goes into a throwaway vector; a writer stores that vector empty.
            CharacterInfos discarded;
            transfer.Transfer(discarded, "m_CharacterRects");
        }
        else
        {
            transfer.Transfer(m_CharacterRects, "m_CharacterRects");
        }
    }

    // Turns an old font, described as a texture cut into equal cells, into ordinary glyph entries.
    // Sizes are left in units of one cell, and AwakeFromLoad converts them once the texture can be
    // asked for its width.
    template<class TransferFunction>
    void Font::TransferGridFont(TransferFunction& transfer)
    {
        bool gridFont = false;
        transfer.Transfer(gridFont, "m_GridFont");
        if (!gridFont)
            return;
        int countX = 0, countY = 0;
        transfer.Transfer(countX, "m_FontCountX");
        transfer.Transfer(countY, "m_FontCountY");
        m_PixelScale = -float(countX);
        std::vector<std::pair<int, float>> perCharacterAdvance;
        transfer.Transfer(perCharacterAdvance, "m_PerCharacterKerning");

        // Multiplied in 64 bits, since two large int counts could overflow before the limit is
        // checked.
        const std::int64_t cells = std::int64_t(countX) * std::int64_t(countY);
        // Each count is tested as well as the product, because two negative counts multiply to a
        // positive one: -2 times -3 is 6.
        if (cells <= 0 || countX <= 0 || countY <= 0)
            return;
        if (cells > kMaxGridFontCells)
        {
            ErrorString("Grid font has more cells than characters can address; no glyphs generated.");
            return;
        }
        std::vector<float> advances(size_t(cells), 1.0F);
        for (const std::pair<int, float>& pair : perCharacterAdvance)
        {
            // Pairs name character codes, cells start at the offset: with offset 32, code 65 is
            // cell 33. Code 10 wraps to 4294967274, which the range test drops.
            const unsigned cell = unsigned(pair.first) - unsigned(m_AsciiStartOffset);
            if (cell < unsigned(cells))
                advances[cell] = pair.second; // the last pair of a cell wins
        }
        // Grid glyphs are appended, so entries already read into the list stay in front.
        const size_t first = m_CharacterRects.size();
        m_CharacterRects.resize(first + size_t(cells));
        for (int i = 0; i < int(cells); ++i)
        {
            CharacterInfo& info = m_CharacterRects[first + size_t(i)];
            // Cells run left to right, then down. With 16 columns and 8 rows, cell 33 is column 1,
            // row 2: its left edge is 0.0625, its top 1 - 2/8 = 0.75 and its bottom 0.625, as v
            // grows upward.
            const int column = i % countX, row = i / countX;
            const float stepX = 1.0F / float(countX), stepY = 1.0F / float(countY);
            // The index is the cell number, not the character code; lookups subtract the start
            // offset from the code to arrive at the same number.
            info.index = unsigned(i);
            info.uv.x = float(column) / float(countX);
            const float top = 1.0F - float(row) / float(countY);
            info.uv.y = top - stepY;
            info.uv.width = (info.uv.x + stepX) - info.uv.x;
            info.uv.height = top - info.uv.y;
            info.vert = Rectf(0.0F, 0.0F, 1.0F, -1.0F);
            info.advance = advances[size_t(i)];
        }
    }

    // The order of the calls is the stored layout, and some later steps also depend on fields read
    // earlier.
    template<class TransferFunction>
    void Font::Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(4);
        constexpr bool kSafeRead = std::is_same_v<TransferFunction, SafeBinaryRead>;
        transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
        transfer.Transfer(m_Tracking, "m_Tracking");
        transfer.Transfer(m_LineSpacing, "m_LineSpacing");
        transfer.Transfer(m_CharacterSpacing, "m_CharacterSpacing");
        transfer.Transfer(m_CharacterPadding, "m_CharacterPadding");
        // Has to come before the glyph list: TransferCharacterRects asks IsDynamic, which reads
        // this field.
        transfer.Transfer(m_ConvertCase, "m_ConvertCase");
        transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
        TransferCharacterRects(transfer);
        transfer.Transfer(m_Texture, "m_Texture", kMetaHidden);
        transfer.TransferWithTypeString(m_KerningValues, "m_KerningValues", "map", kMetaHidden);
        // Data of version 1 holds the line spacing less one, so a stored 0.1 becomes 1.1.
        if constexpr (kSafeRead)
        {
            if (transfer.IsOldVersion(1))
                m_LineSpacing += 1.0F;
        }
        transfer.Transfer(m_PixelScale, "m_PixelScale", kMetaHidden);
        // Comes after m_PixelScale, which it overwrites with the grid marker, and after
        // m_AsciiStartOffset, which it uses to place the advances.
        if constexpr (kSafeRead)
        {
            if (transfer.IsVersionSmallerOrEqual(3))
                TransferGridFont(transfer);
        }
        transfer.Align();
        transfer.Transfer(m_FontData, "m_FontData", kMetaHidden);
        transfer.Align();
        // Held as an int, stored as a float; reading truncates toward zero.
        float fontSize = float(m_FontSize);
        transfer.Transfer(fontSize, "m_FontSize", kMetaHidden);
        // Only a read assigns the size back, so 12.7 in a file becomes 12 while writing leaves the
        // field untouched.
        if (transfer.IsReading())
            m_FontSize = TruncateTextFloatToInt(fontSize);
        transfer.Transfer(m_Ascent, "m_Ascent", kMetaHidden);
        transfer.Transfer(m_DefaultStyle, "m_DefaultStyle", kMetaHidden);
        transfer.Transfer(m_FontNames, "m_FontNames", kMetaHidden);
        transfer.Transfer(m_FallbackFonts, "m_FallbackFonts", kMetaHidden);
        transfer.Align();
        transfer.Transfer(m_FontRenderingMode, "m_FontRenderingMode");
    }

    IMPLEMENT_OBJECT_SERIALIZE(Font)
}
