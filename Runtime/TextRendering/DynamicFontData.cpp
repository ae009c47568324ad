/*
 * Finds a FreeType face for a character and renders its glyph to 8-bit coverage. The FreeType
 * library, the map of installed fonts and the conversion bitmap are shared by all fonts, while
 * each DynamicFontData owns the faces it has opened. A request goes from GetCharacterBitmap
 * through FaceForCharacter into the search: the font's names, then the fallback names, then the
 * system's choice, and at last the built-in font. The face found is sized, transformed and drawn
 * into the caller's array. InitializeClass must come before this work and CleanupClass after it;
 * faces must be closed before the library goes.
 */
#include "Runtime/TextRendering/DynamicFontData.h"

#include "Platform/Foundation/PreferencesStore.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/TextRendering/AtlasZeroBlock.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/GetFontsManager.h"
#include "Runtime/TextRendering/GlyphLoadTarget.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_MODULE_H
#include FT_OUTLINE_H
#include FT_SYSTEM_H

namespace TextRenderingPrivate
{
    namespace
    {
        // Null with g_ftLibInit set means that setup was tried and failed; users of
        // GetFreeTypeLibrary have to check for null.
        FT_Library g_ftLib = nullptr;
        // The record the library was made with; freed after the library.
        FT_Memory g_ftMemory = nullptr;
        bool g_ftLibInit = false;
        FT_Bitmap g_bitmap8bpp;
        bool g_bitmap8bppInit = false;
        // -1 until the preference has been read.
        int antiAliasingTreshold = -1;
        // Null until the installed fonts have been read. An empty map means that they were read
        // and none was usable, so the files are not read again.
        std::unique_ptr<std::map<FontRef, OSFont>> gOSFontMap;

        // FreeType frees the last glyph's bitmap and allocates the next
        // one's for every glyph it renders. The last small block freed is
        // kept for the next allocation it can hold, so that the memory
        // manager's code stays out of FreeType's way while it renders: each
        // trip through it cost FreeType part of its instruction cache. Each
        // block carries its capacity in a header ahead of it.
        struct alignas(16) FTBlockHeader
        {
            size_t capacity;
        };
        // Bigger blocks go straight back to the memory manager, so at most this much, plus the
        // header, stays held between glyphs.
        const size_t kKeptFTBlockLimit = 4096;
        std::atomic<FTBlockHeader*> gKeptFTBlock{nullptr};

        FTBlockHeader* HeaderOf(void* block)
        {
            return static_cast<FTBlockHeader*>(block) - 1;
        }

        void* FTAlloc(FT_Memory, long size)
        {
            const size_t wanted = size_t(size);
            if (wanted <= kKeptFTBlockLimit)
            {
                // The exchange takes the block out of the slot in one step, so two threads can
                // never be handed the same one. A block too small for the request is freed: with
                // 100 bytes kept and 300 wanted, a block of 300 is allocated, and that one is kept
                // once it is freed.
                if (FTBlockHeader* kept = gKeptFTBlock.exchange(nullptr, std::memory_order_acquire))
                {
                    // The block keeps its full capacity in the header even when less was asked
                    // for, so it can serve a larger request later.
                    if (kept->capacity >= wanted)
                        return kept + 1;
                    NORVO_FREE(kMemFont, kept);
                }
            }
            FTBlockHeader* header = static_cast<FTBlockHeader*>(
                NORVO_MALLOC_ALIGNED(kMemFont, sizeof(FTBlockHeader) + wanted, 16));
            if (header == nullptr)
                return nullptr;
            header->capacity = wanted;
            return header + 1;
        }

        void FTFree(FT_Memory, void* block)
        {
            FTBlockHeader* header = HeaderOf(block);
            // The new block takes the slot, and header becomes the one kept before, which is freed
            // below; null means that the slot was empty.
            if (header->capacity <= kKeptFTBlockLimit)
                header = gKeptFTBlock.exchange(header, std::memory_order_acq_rel);
            if (header != nullptr)
                NORVO_FREE(kMemFont, header);
        }

        void* FTRealloc(FT_Memory, long, long newSize, void* block)
        {
            // Reallocated from its header on, so the header moves along with the contents and only
            // the capacity needs a new value.
            FTBlockHeader* header = static_cast<FTBlockHeader*>(
                NORVO_REALLOC_ALIGNED(kMemFont, HeaderOf(block), sizeof(FTBlockHeader) + size_t(newSize), 16));
            if (header == nullptr)
                return nullptr;
            header->capacity = size_t(newSize);
            return header + 1;
        }

        void FreeKeptFTBlock()
        {
            if (FTBlockHeader* kept = gKeptFTBlock.exchange(nullptr))
                NORVO_FREE(kMemFont, kept);
        }

        // Does the steps of FT_Init_FreeType with our own allocator. The record must live as long
        // as the library, which keeps a pointer to it, so it is put on the heap and handed back
        // for Norvo_FT_Done_FreeType to free. On failure nothing is kept and memoryOut is not
        // written.
        int Norvo_FT_Init_FreeType(FT_Library* library, FT_Memory* memoryOut, const FT_MemoryRec_& record)
        {
            FT_Memory memory = static_cast<FT_Memory>(NORVO_MALLOC(kMemFont, sizeof(FT_MemoryRec_)));
            if (memory == nullptr)
            {
                ErrorString("FT_Init_FreeType: cannot allocate memory manager");
                return FT_Err_Out_Of_Memory;
            }
            *memory = record;
            FT_Error error = FT_New_Library(memory, library);
            if (error != 0)
            {
                NORVO_FREE(kMemFont, memory);
                return error;
            }
            // FT_New_Library makes a library without modules; until the font drivers and renderers
            // are added it can open no font.
            FT_Add_Default_Modules(*library);
            *memoryOut = memory;
            return 0;
        }

        int Norvo_FT_Done_FreeType(FT_Library library, FT_Memory memory)
        {
            if (library != nullptr)
            {
                // The library releases its own memory through the record, so the record has to go
                // last.
                FT_Done_Library(library);
                NORVO_FREE(kMemFont, memory);
            }
            return 0;
        }

        // FreeType has italic in bit 0 and bold in bit 1; the engine's styles have them the other
        // way round. A bold face, flags 2, gives 1, an italic one, flags 1, gives 2, and 3 stays
        // 3.
        int EngineStyleFromFaceFlags(long flags)
        {
            return int(((flags >> 1) & 1) | ((flags << 1) & 2));
        }

        const char* CanonicalStyleName(int style)
        {
            static const char* const names[] = {"Regular", "Bold", "Italic", "Bold Italic"};
            return names[style & 3];
        }

        struct FaceMetadata
        {
            std::string family;
            std::string styleName;
            long styleFlags = 0;
            long faceFlags = 0;
        };

        // Opens a face just long enough to copy its names and flags. faceCount is set whenever the
        // face opens, even if it has no family name and the result is false; if it doesn't open,
        // the caller's count stays as it was.
        bool GetFontMetadata(const std::string& path, int index, int& faceCount, FaceMetadata& out)
        {
            FT_Library library = GetFreeTypeLibrary();
            FT_Face face = nullptr;
            if (library == nullptr || FT_New_Face(library, path.c_str(), index, &face) != 0)
                return false;
            faceCount = int(face->num_faces);
            const bool named = face->family_name != nullptr;
            if (named)
            {
                out.family = face->family_name;
                out.styleName = face->style_name != nullptr ? face->style_name : "";
                out.styleFlags = face->style_flags;
                out.faceFlags = face->face_flags;
            }
            FT_Done_Face(face);
            return named;
        }

        void ReadFontFileAndAddToCache(const std::string& path)
        {
            // A collection lists its own count; a broken file's claim is not
            // trusted past what FreeType will open.
            const int kMaxFacesPerFile = 4096;
            // One face is assumed so that the loop starts; opening face 0 then replaces this with
            // the file's real count.
            int faceCount = 1;
            for (int i = 0; i < faceCount && i < kMaxFacesPerFile; ++i)
            {
                FaceMetadata meta;
                if (!GetFontMetadata(path, i, faceCount, meta))
                    continue;
                // Bitmap-only faces are left out, since glyphs are asked for at arbitrary sizes.
                if ((meta.faceFlags & FT_FACE_FLAG_SCALABLE) == 0)
                    continue;
                const int style = EngineStyleFromFaceFlags(meta.styleFlags);
                FontRef key(meta.family, style);
                auto found = gOSFontMap->find(key);
                // The first face read for a family and style takes the entry. Style holds only
                // bold and italic, so a light or condensed cut can share the key of the regular
                // one.
                if (found == gOSFontMap->end())
                {
                    (*gOSFontMap)[key] = OSFont{path, i};
                    continue;
                }
                const bool sameFace = found->second.path == path && found->second.faceIndex == i;
                // A later face replaces the entry only if its style name is the plain one for that
                // style. If "Condensed" was read first for style 0, "Regular" takes its place, but
                // not the other way round.
                if (!sameFace && meta.styleName == CanonicalStyleName(style))
                    found->second = OSFont{path, i};
            }
        }

        void ReadOSFontFiles()
        {
            gOSFontMap = std::make_unique<std::map<FontRef, OSFont>>();
            std::vector<std::string> paths;
            GetFontPaths(paths);
            for (const std::string& path : paths)
                ReadFontFileAndAddToCache(path);
        }

        void CopyRowsTopDown(const FT_Bitmap& bitmap, unsigned int pitch, std::uint8_t* pixels)
        {
            for (unsigned int row = 0; row < bitmap.rows; ++row)
            {
                // A negative pitch means that the rows are stored bottom first. With three rows,
                // the top one is then read from stored row 2.
                const unsigned char* source =
                    bitmap.pitch >= 0 ? bitmap.buffer + size_t(row) * pitch : bitmap.buffer + size_t(bitmap.rows - 1 - row) * pitch;
                // Row padding past the width is left unwritten by FreeType's
                // conversion; it reads as empty here.
                const unsigned int used = std::min(bitmap.width, pitch);
                std::uint8_t* target = pixels + size_t(row) * pitch;
                std::memcpy(target, source, used);
                std::memset(target + used, 0, pitch - used);
            }
        }

        // Whether the loaded outline can be drawn by FreeType's raster straight
        // into our pixels, as its own renderer would into a bitmap of its own:
        // an anti-aliased rendering of a plain outline (overlapping contours
        // take the renderer's own path), into the tight bitmap the load
        // preset, placed well inside 16-bit coordinates.
        bool OutlineDrawsInPlace(const FT_GlyphSlotRec& slot, FT_Render_Mode mode)
        {
            // FT_Load_Glyph has already worked out the size and placement of the bitmap for an
            // outline, though it has drawn nothing yet. That lets the caller size its array before
            // the drawing.
            const FT_Bitmap& preset = slot.bitmap;
            const long long left = slot.bitmap_left, top = slot.bitmap_top;
            return slot.format == FT_GLYPH_FORMAT_OUTLINE && mode == FT_RENDER_MODE_NORMAL &&
#if defined(FT_OUTLINE_OVERLAP)
                   (slot.outline.flags & FT_OUTLINE_OVERLAP) == 0 &&
#endif
                   preset.pixel_mode == FT_PIXEL_MODE_GRAY && preset.width != 0 && preset.rows != 0 &&
                   preset.pitch == int(preset.width) && left >= -0x8000 && left + preset.width <= 0x7FFF &&
                   top <= 0x7FFF && top - preset.rows >= -0x8000;
        }

        // The outline drawn into the cleared pixels (rows * width of them,
        // top row first), placed as FreeType's renderer places it. The
        // slot's outline is left moved: every rendering loads its glyph anew.
        bool DrawOutlineInPlace(FT_GlyphSlot slot, std::uint8_t* pixels)
        {
            // A copy, so that the slot's own bitmap never points at the caller's pixels; its
            // width, rows and pitch are still read after the drawing.
            FT_Bitmap target = slot->bitmap;
            target.buffer = pixels;
            std::memset(pixels, 0, size_t(target.rows) * target.width);
            // Moves the lower left corner of the glyph's box to the origin, in 26.6 units of 64
            // per pixel. With left 1, top 12 and 16 rows, the box starts at y 12 - 16 = -4, so the
            // outline moves left by 64 and up by 256.
            FT_Outline_Translate(&slot->outline, -64 * FT_Pos(slot->bitmap_left),
                                 -64 * (FT_Pos(slot->bitmap_top) - FT_Pos(target.rows)));
            FT_Raster_Params params;
            std::memset(&params, 0, sizeof(params));
            params.target = &target;
            params.source = &slot->outline;
            params.flags = FT_RASTER_FLAG_AA;
            return FT_Outline_Render(slot->library, &slot->outline, &params) == 0;
        }

        int GetAntiAliasingThreshold()
        {
            // The preference is read once and kept until ResetDynamicFontStateForTests; without a
            // stored value the threshold is 4.
            if (antiAliasingTreshold == -1)
            {
                long long value = 0;
                PreferencesStore store("Apple Global Domain");
                antiAliasingTreshold = store.GetInteger("AppleAntiAliasingThreshold", value) ? int(value) : 4;
            }
            return antiAliasingTreshold;
        }
    }

    FT_Library GetFreeTypeLibrary()
    {
        if (!g_ftLibInit)
            InitializeFreeTypeLibrary();
        return g_ftLib;
    }

    void InitializeFreeTypeLibrary()
    {
        if (g_ftLibInit)
            return;
        FT_MemoryRec_ record;
        record.user = nullptr;
        record.alloc = &FTAlloc;
        record.free = &FTFree;
        record.realloc = &FTRealloc;
        if (Norvo_FT_Init_FreeType(&g_ftLib, &g_ftMemory, record) != 0)
        {
            g_ftLib = nullptr;
            ErrorString("Could not initialize FreeType");
        }
        // Set after a failure too, so that the setup isn't repeated and the error isn't logged for
        // each glyph.
        g_ftLibInit = true;
    }

    void CleanupFreeTypeLibrary()
    {
        // The conversion bitmap's buffer came from the library's allocator, so it has to be
        // released while the library still exists.
        if (g_bitmap8bppInit)
            FT_Bitmap_Done(g_ftLib, &g_bitmap8bpp);
        g_bitmap8bppInit = false;
        if (g_ftLibInit)
            Norvo_FT_Done_FreeType(g_ftLib, g_ftMemory);
        // Shutting the library down frees through FTFree, which may put a block in the slot again,
        // so the slot is emptied only afterwards.
        FreeKeptFTBlock();
        g_ftLib = nullptr;
        g_ftMemory = nullptr;
        g_ftLibInit = false;
        gOSFontMap.reset();
    }

    // Leaves the library and open faces alone; only the answers remembered from the system are
    // dropped, so that a test can change what the system reports.
    void ResetDynamicFontStateForTests()
    {
        antiAliasingTreshold = -1;
        gOSFontMap.reset();
        GetFontsManager::ForgetSystemFallbackFonts();
    }

    int GetLoadTargetOfOtherMode(int size, int renderingMode)
    {
        // Up to the threshold glyphs are drawn in black and white, above it in gray without
        // hinting. With a threshold of 4, size 4 is mono and size 5 is gray. The render mode sits
        // in the flags from bit 16 on, where GetCharacterBitmapAt reads it back.
        if (renderingMode == 3)
            return size > GetAntiAliasingThreshold() ? FT_LOAD_NO_HINTING : FT_LOAD_TARGET_MONO;
        ErrorString("Unknown font rendering mode.");
        return FT_LOAD_NO_HINTING;
    }

    DynamicFontData::~DynamicFontData()
    {
        CloseFaces();
    }

    // Closes the faces in both maps, where a null entry records a face that could not be opened.
    // Faces borrowed from fallback fonts are not in these maps and stay with their owners.
    void DynamicFontData::CloseFaces()
    {
        for (auto& entry : m_Faces)
        {
            if (entry.second != nullptr)
                FT_Done_Face(entry.second);
        }
        m_Faces.clear();
        // The remembered first face and its glyph indices refer to faces just closed, and FreeType
        // may give a new face the same address, so both are forgotten.
        SetFirstFace(FirstFace());
        m_FirstFaceGlyphs.Clear();
        for (auto& entry : m_SystemFaces)
        {
            if (entry.second != nullptr)
                FT_Done_Face(entry.second);
        }
        m_SystemFaces.clear();
    }

    void DynamicFontData::LoadEmbeddedFaces(const std::uint8_t* data, size_t size, FontNames& names)
    {
        FT_Library library = GetFreeTypeLibrary();
        FT_Face face = nullptr;
        // FreeType reads from data without copying it, so the bytes must stay in place for as long
        // as the face is open.
        if (library == nullptr || FT_New_Memory_Face(library, data, FT_Long(size), 0, &face) != 0)
        {
            ErrorString("Failed to load font from memory");
            return;
        }
        const std::string family = face->family_name != nullptr ? face->family_name : "Unreadeable font name.";
        // The family goes to the front so that the search tries the embedded font first; a name
        // already in front is not added twice.
        if (names.empty() || std::string(names.front().c_str()) != family)
            names.insert(names.begin(), NorvoStr(family.c_str()));
        const int style = EngineStyleFromFaceFlags(face->style_flags);
        // Must come before the slot is replaced, as the remembered face may be the one closed
        // there.
        SetFirstFace(FirstFace());
        m_FirstFaceGlyphs.Clear();
        FT_Face& slot = m_Faces[FontRef(family, style)];
        if (slot != nullptr)
            FT_Done_Face(slot);
        slot = face;
        if (style != 0)
        {
            // The plain family name finds the embedded font too.
            FT_Face plain = nullptr;
            // A second face from the same bytes, not the same pointer stored twice: CloseFaces
            // closes each entry, and a shared face would be closed two times.
            if (FT_New_Memory_Face(library, data, FT_Long(size), 0, &plain) == 0)
            {
                FT_Face& plainSlot = m_Faces[FontRef(family, 0)];
                if (plainSlot != nullptr)
                    FT_Done_Face(plainSlot);
                plainSlot = plain;
            }
        }
    }

    // Reads the installed fonts on the first call. A name the map doesn't know leaves no entry,
    // while a font that is listed but fails to open is stored as null and not tried again.
    FT_Face DynamicFontData::GetFaceForFontRefFromOSFonts(const FontRef& ref)
    {
        if (gOSFontMap == nullptr)
            ReadOSFontFiles();
        auto found = gOSFontMap->find(ref);
        if (found == gOSFontMap->end() || found->second.path.empty())
            return nullptr;
        FT_Face& slot = m_Faces[ref];
        FT_Library library = GetFreeTypeLibrary();
        if (library == nullptr || FT_New_Face(library, found->second.path.c_str(), found->second.faceIndex, &slot) != 0)
            slot = nullptr;
        return slot;
    }

    // Kept apart from m_Faces because the system names a file and a face index, not a family and
    // style. A file that fails to open is remembered as null.
    FT_Face DynamicFontData::GetFaceForSystemFontFile(const std::string& path, int faceIndex)
    {
        auto found = m_SystemFaces.find(std::make_pair(path, faceIndex));
        if (found != m_SystemFaces.end())
            return found->second;
        FT_Face& slot = m_SystemFaces[std::make_pair(path, faceIndex)];
        FT_Library library = GetFreeTypeLibrary();
        if (library == nullptr || FT_New_Face(library, path.c_str(), faceIndex, &slot) != 0)
            slot = nullptr;
        return slot;
    }

    FT_Face DynamicFontData::GetFaceForFontRef(const FontRef& ref, const FallbackFonts& fallbacks)
    {
        auto own = m_Faces.find(ref);
        // A null entry ends the lookup here too: a face that once failed to open is looked for
        // neither in the fallbacks nor on the system again.
        if (own != m_Faces.end())
            return own->second;
        for (const PPtr<Font>& fallbackPtr : fallbacks)
        {
            Font* fallback = fallbackPtr;
            // A font may list itself as a fallback; its own faces were searched above.
            if (fallback == nullptr || fallback->m_DynamicFontData == nullptr || fallback->m_DynamicFontData.get() == this)
                continue;
            // Only faces the fallback has already opened are found; none is opened for it. The
            // face still belongs to the fallback, so it is not entered in this font's map.
            auto entry = fallback->m_DynamicFontData->m_Faces.find(ref);
            if (entry != fallback->m_DynamicFontData->m_Faces.end())
                return entry->second;
        }
        return GetFaceForFontRefFromOSFonts(ref);
    }

    FT_Face DynamicFontData::GetFaceForCharacterIfAvailableInFont(const FontRef& ref, const FallbackFonts& fallbacks,
                                                                 unsigned int character)
    {
        FT_Face face = GetFaceForFontRef(ref, fallbacks);
        // Index 0 is the glyph for missing characters, so it counts as not found.
        if (face != nullptr && FT_Get_Char_Index(face, character) != 0)
            return face;
        // Falls back to the plain face of the family, which GetCharacterBitmapAt then widens or
        // slants to stand in for the missing style.
        if (ref.style != 0)
        {
            face = GetFaceForFontRef(FontRef(ref.name, 0), fallbacks);
            if (face != nullptr && FT_Get_Char_Index(face, character) != 0)
                return face;
        }
        return nullptr;
    }

    // Answers the common case, a character in the font's first name, from the remembered face and
    // glyph index. Whenever the name or style differs, or no face is remembered, m_Faces is asked
    // again. glyphIndex may be null and is written only if a face is found.
    FT_Face DynamicFontData::SearchFaceForCharacter(const FontNames& names, const FallbackFonts& fallbacks,
                                                    unsigned int style, unsigned int character,
                                                    unsigned int* glyphIndex)
    {
        // The name is compared by its length and bytes: no strlen per glyph.
        if (!names.empty() && (m_FirstFace.face == nullptr || m_FirstFace.style != style || !FirstFaceIsNamedBy(names)))
        {
            auto own = m_Faces.find(FontRef(names.front().c_str(), int(style)));
            SetFirstFace(own != m_Faces.end() && own->second != nullptr
                             ? FirstFace{names.front().c_str(), style, own->second}
                             : FirstFace());
        }
        // The same first step as the whole search below, without its name
        // copies and map lookups.
        if (!names.empty() && m_FirstFace.face != nullptr)
        {
            const unsigned int index = m_FirstFaceGlyphs.Get(m_FirstFace.face, character);
            if (index != 0)
            {
                if (glyphIndex != nullptr)
                    *glyphIndex = index;
                return m_FirstFace.face;
            }
        }
        // Reached if the first face lacks the character or isn't open yet. The search may open it,
        // and the next call then picks it up from m_Faces.
        FT_Face face = FindFaceForCharacter(names, fallbacks, style, character);
        if (face != nullptr && glyphIndex != nullptr)
            *glyphIndex = FT_Get_Char_Index(face, character);
        return face;
    }

    FT_Face DynamicFontData::FindFaceForCharacter(const FontNames& names, const FallbackFonts& fallbacks,
                                                  unsigned int style, unsigned int character)
    {
        for (const NorvoStr& storedName : names)
        {
            const std::string name(storedName.c_str());
            if (FT_Face face = GetFaceForCharacterIfAvailableInFont(FontRef(name, int(style)), fallbacks, character))
                return face;
            // The style may be part of the name, as in the names GetOSFontNames hands out. "Arial
            // Bold Italic" asked for in style 0 is first tried as a family of that name, then as
            // "Arial" in bold italic. The full name goes first because a family can really be
            // called that.
            std::string derived = name;
            int derivedStyle = int(style);
            size_t at = derived.find(" Bold");
            if (at != std::string::npos)
            {
                derived.erase(at, 5);
                derivedStyle |= kFontStyleBold;
            }
            at = derived.find(" Italic");
            if (at != std::string::npos)
            {
                derived.erase(at, 7);
                derivedStyle |= kFontStyleItalic;
            }
            if (FT_Face face = GetFaceForCharacterIfAvailableInFont(FontRef(derived, derivedStyle), fallbacks, character))
                return face;
        }
        for (const std::string& family : GetFallbacks())
        {
            if (FT_Face face = GetFaceForCharacterIfAvailableInFont(FontRef(family, int(style)), fallbacks, character))
                return face;
        }
        // None of those names is a Linux font: the system's own choice for
        // the code point.
        SystemFontFile system;
        if (FindSystemFallbackFont(character, system))
        {
            FT_Face face = GetFaceForSystemFontFile(system.path, system.faceIndex);
            // The system's suggestion is checked as well, so any face returned from here has a
            // glyph for the character.
            if (face != nullptr && FT_Get_Char_Index(face, character) != 0)
                return face;
        }
        return nullptr;
    }

    // Takes the metrics from the first name whose plain face opens and leaves ascent and
    // lineSpacing alone if none does.
    bool DynamicFontData::GetFontMetricsForFace(const std::vector<std::string>& names, int size, const FallbackFonts& fallbacks,
                                                float& ascent, float& lineSpacing)
    {
        for (const std::string& name : names)
        {
            FT_Face face = GetFaceForFontRef(FontRef(name, 0), fallbacks);
            if (face == nullptr)
                continue;
            // The size changes behind the back of the key that GetCharacterBitmapAt keeps here;
            // null makes the next rendering set size and transform afresh.
            face->generic.data = nullptr;
            FT_Set_Pixel_Sizes(face, FT_UInt(size), 0);
            const float perEm = float(face->size->metrics.y_ppem);
            // Faces without outlines can report 0 units per em; 1 avoids the division by zero.
            const float units = face->units_per_EM != 0 ? float(face->units_per_EM) : 1.0F;
            // Scales font units to pixels: an ascender of 1800 in an em of 2000 units gives 14.4
            // at 16 pixels.
            ascent = float(face->ascender) * perEm / units;
            lineSpacing = float(face->height) * perEm / units;
            return true;
        }
        return false;
    }

    void Font::InitializeClass()
    {
        GetFontsManager::StaticInitialize();
        InitializeFreeTypeLibrary();
    }

    void Font::CleanupClass()
    {
        CleanupFreeTypeLibrary();
        GetFontsManager::StaticDestroy();
        ReleaseAtlasZeros();
    }

    void Font::SetupDynamicFont()
    {
        // Runs before the measuring below, because loading puts the embedded family first in
        // m_FontNames and opens a plain face for it, so the metrics come from the embedded font.
        if (!m_FontData.empty() && !m_DynamicFontData->HasFaces())
            m_DynamicFontData->LoadEmbeddedFaces(m_FontData.data(), m_FontData.size(), m_FontNames);
        // An ascent of 0 counts as not measured yet; a value already there is kept.
        if (m_Ascent == 0.0F)
        {
            std::vector<std::string> names;
            for (const NorvoStr& name : m_FontNames)
                names.emplace_back(name.c_str());
            if (!m_DynamicFontData->GetFontMetricsForFace(names, m_FontSize, m_FallbackFonts, m_Ascent, m_LineSpacing))
                m_DynamicFontData->GetFontMetricsForFace(GetFallbacks(), m_FontSize, m_FallbackFonts, m_Ascent, m_LineSpacing);
        }
    }

    void Font::GetOSFontNames(std::vector<std::string>& names)
    {
        if (gOSFontMap == nullptr)
            ReadOSFontFiles();
        // Indexed by the style bits: 1 for bold, 2 for italic, 3 for both. The suffixes match the
        // ones FindFaceForCharacter strips, so a listed name can be used as a font name.
        static const char* const suffixes[] = {"", " Bold", " Italic", " Bold Italic"};
        for (const auto& entry : *gOSFontMap)
            names.push_back(entry.first.name + suffixes[entry.first.style & 3]);
    }

    // Asked for every glyph rendered: inline in the rendering.
    [[gnu::always_inline]] inline FT_Face Font::FaceForCharacter(unsigned int character, unsigned int style,
                                                                 unsigned int& glyphIndex)
    {
        if (FT_Face face = m_DynamicFontData->GetFaceForCharacter(m_FontNames, m_FallbackFonts, style, character,
                                                                  &glyphIndex))
            return face;
        // The last resort is the built-in font with its own names and fallbacks. The check against
        // this keeps it from repeating the search it has just lost. A face found here belongs to
        // the built-in font.
        Font* builtin = dynamic_cast<Font*>(GetBuiltinResourceManager().GetResource(Font::kClassID, "Arial.ttf"));
        if (builtin == nullptr || builtin == this || builtin->m_DynamicFontData == nullptr)
            return nullptr;
        return builtin->m_DynamicFontData->GetFaceForCharacter(builtin->m_FontNames, builtin->m_FallbackFonts, style,
                                                               character, &glyphIndex);
    }

    bool Font::FacesDrawCharacter(unsigned int character, unsigned int style)
    {
        unsigned int glyphIndex = 0;
        return FaceForCharacter(character, style, glyphIndex) != nullptr && glyphIndex != 0;
    }

    const std::uint8_t* Font::GetCharacterBitmap(unsigned int& width, unsigned int& rows, unsigned int& pitch, Rectf& vert,
                                                 float& advance, unsigned int character, int size, float scale,
                                                 unsigned int style, dynamic_array<std::uint8_t>& pixels)
    {
        return GetCharacterBitmapAt(width, rows, pitch, vert, advance, character, size, scale, style, pixels, 0);
    }

    // Renders one glyph into pixels from offset at on and returns its first byte. A null result
    // has two meanings: a failure before the metrics leaves the outputs unwritten, while a blank
    // glyph such as a space still gets its size, rectangle and advance. The pointer refers to the
    // caller's array and holds until that is resized.
    const std::uint8_t* Font::GetCharacterBitmapAt(unsigned int& width, unsigned int& rows, unsigned int& pitch,
                                                   Rectf& vert, float& advance, unsigned int character, int size,
                                                   float scale, unsigned int style, dynamic_array<std::uint8_t>& pixels,
                                                   size_t at)
    {
        if (size == 0)
            size = m_FontSize;
        unsigned int glyphIndex = 0;
        FT_Face face = FaceForCharacter(character, style, glyphIndex);
        if (face == nullptr)
            return nullptr;

        const bool faceBold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
        const bool faceItalic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
        // The style is imitated only where the face lacks it; a face that is bold already would
        // otherwise be widened a second time.
        const bool embolden = (style & kFontStyleBold) != 0 && !faceBold;
        const bool slant = (style & kFontStyleItalic) != 0 && !faceItalic;
        // A non-finite or absurd scale must not reach FreeType's fixed point.
        const double charSize = double(size) * double(scale) * 64.0;
        // Written as a negated range so that NaN, which fails every comparison, is rejected as
        // well.
        if (!(charSize >= 1.0 && charSize < double(1 << 30)))
            return nullptr;
        // Re-sizing a face is costly, and so is setting its transform per
        // glyph; the face's client field remembers the size (above two bits)
        // and the transform (those two bits) it was last set to, or holds
        // null while it is unknown.
        const std::intptr_t sizeKey = std::intptr_t(charSize) + 1;
        const std::intptr_t transformKey = (embolden ? 1 : 0) | (slant ? 2 : 0);
        // Size 16 at scale 1 gives a charSize of 1024 and a sizeKey of 1025, so the key is 4100,
        // or 4101 when emboldened. The fraction is cut off here just as in the call that sets the
        // size, so equal keys mean equal sizes.
        const std::intptr_t key = sizeKey * 4 + transformKey;
        const std::intptr_t known = reinterpret_cast<std::intptr_t>(face->generic.data);
        if (known != key)
        {
            // Cleared before anything changes, so that an early return leaves the state marked
            // unknown, not wrongly remembered.
            face->generic.data = nullptr;
            if (known == 0 || known % 4 != transformKey)
            {
                FT_Matrix matrix;
                // The matrix is in 16.16 fixed point: 0x14000 stretches the glyph to 1.25 times
                // its width, and 0x4000 leans it to the right by a quarter of its height.
                matrix.xx = embolden ? 0x14000 : 0x10000;
                matrix.xy = slant ? 0x4000 : 0;
                matrix.yx = 0;
                matrix.yy = 0x10000;
                FT_Set_Transform(face, &matrix, nullptr);
            }
            if (known == 0 || known / 4 != sizeKey)
            {
                if (FT_Set_Char_Size(face, 0, FT_F26Dot6(charSize), 72, 72) != 0)
                    return nullptr;
            }
            // Stored only now that both the transform and the size are known to be set.
            face->generic.data = reinterpret_cast<void*>(key);
        }
        if (glyphIndex == 0)
            return nullptr;
        // Chosen by the nominal size, not the scaled one, so a glyph keeps its rendering mode
        // whatever the scale.
        const int flags = GetLoadTarget(size, m_FontRenderingMode);
        // Nothing reads the linear advances: left in font units, FreeType
        // skips scaling them for every glyph.
        if (FT_Load_Glyph(face, glyphIndex, flags | FT_LOAD_LINEAR_DESIGN) != 0)
            return nullptr;
        FT_GlyphSlot slot = face->glyph;
        // FreeType's renderer draws into a bitmap it allocates and clears, to
        // be copied here; drawn in place, the glyph skips that and the copy.
        bool drawnInPlace = false;
        if (OutlineDrawsInPlace(*slot, FT_Render_Mode(flags >> 16)))
        {
            // Only the part from at on is written here, so glyphs rendered one after another can
            // share the array.
            pixels.resize_uninitialized(at + size_t(slot->bitmap.rows) * slot->bitmap.width);
            if (!DrawOutlineInPlace(slot, pixels.data() + at))
                return nullptr;
            drawnInPlace = true;
        }
        else if (slot->format != FT_GLYPH_FORMAT_BITMAP)
        {
            // Covers mono rendering, overlapping contours and blank outlines. Glyphs that come as
            // bitmaps from the font skip the rendering altogether.
            if (FT_Render_Glyph(slot, FT_Render_Mode(flags >> 16)) != 0)
                return nullptr;
        }
        const FT_Bitmap* bitmap = &slot->bitmap;
        if (!drawnInPlace && bitmap->pixel_mode != FT_PIXEL_MODE_GRAY)
        {
            if (!g_bitmap8bppInit)
            {
                FT_Bitmap_New(&g_bitmap8bpp);
                g_bitmap8bppInit = true;
            }
            // Unpacks to one byte per pixel with rows padded to a multiple of 4, so a mono glyph 5
            // pixels wide gets a pitch of 8.
            if (FT_Bitmap_Convert(GetFreeTypeLibrary(), bitmap, &g_bitmap8bpp, 4) != 0)
                return nullptr;
            bitmap = &g_bitmap8bpp;
        }

        // The converted bitmap is shared by every font and overwritten by the
        // next conversion, so the caller gets its own copy.
        const unsigned int bitmapPitch = unsigned(std::abs(bitmap->pitch));
        const std::uint64_t byteCount = std::uint64_t(bitmap->rows) * bitmapPitch;
        // After drawing in place this asks for the same size again, as the pitch equals the width
        // there, so the finished pixels stay.
        pixels.resize_uninitialized(at + size_t(byteCount));
        std::uint8_t* const out = pixels.data() + at;
        if (!drawnInPlace && byteCount != 0 && bitmap->buffer != nullptr)
        {
            // FreeType's own renderings are tight and top-down: one copy.
            if (bitmap->pitch >= 0 && bitmap->width == bitmapPitch)
                std::memcpy(out, bitmap->buffer, size_t(byteCount));
            else
                CopyRowsTopDown(*bitmap, bitmapPitch, out);
            if (bitmap == &g_bitmap8bpp && bitmap->num_grays != 256 && bitmap->num_grays > 1)
            {
                // The conversion keeps the source's gray levels. A mono bitmap has two, 0 and 1,
                // so the factor is 255 and a set pixel becomes fully opaque.
                const float factor = 1.0F / float(bitmap->num_grays - 1) * 255.0F;
                for (std::uint8_t* value = out; value != out + byteCount; ++value)
                    *value = std::uint8_t(float(*value) * factor);
            }
        }

        width = bitmap->width;
        rows = bitmap->rows;
        pitch = bitmapPitch;
        // The glyph was rendered scale times larger, so its measures are divided back. The height
        // is negative because y points up and the rectangle hangs from its top: left 1, top 12, 9
        // by 16 pixels at scale 2 give 0.5, 6, 4.5 and -8.
        vert = Rectf(float(slot->bitmap_left) / scale, float(slot->bitmap_top) / scale, float(width) / scale,
                     -float(rows) / scale);
        // Unscaled, the rounding is exact in integers, where floorf is a
        // library call: a 26.6 advance under 2^23 and its half are whole
        // floats and sum exactly.
        const FT_Pos horiAdvance = slot->metrics.horiAdvance;
        // Both branches round halves up to whole pixels: 600 is 9.375 pixels and gives 632 >> 6 =
        // 9, while 608, exactly 9.5, gives 10. The transform does not touch this metric, so a
        // widened glyph keeps the advance of the plain one.
        if (scale == 1.0F && horiAdvance > -(FT_Pos(1) << 23) && horiAdvance < (FT_Pos(1) << 23))
            advance = float((horiAdvance + 32) >> 6);
        else
            advance = std::floor(float(horiAdvance) / 64.0F / scale + 0.5F);
        return (std::uint64_t(rows) * width != 0 && byteCount != 0) ? out : nullptr;
    }
}
