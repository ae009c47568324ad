#pragma once
// Everything between a dynamic font and FreeType: the process's library,
// the faces a font loaded (its embedded file, then operating-system files,
// then the system font fontconfig names for a code point), and the order a
// glyph is looked for in.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/TextRendering/GlyphIndexCache.h"
#include "Runtime/Utilities/NorvoStr.h"
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_LibraryRec_* FT_Library;

namespace TextRenderingPrivate
{
    class Font;

    enum { kFontStyleBold = 1, kFontStyleItalic = 2 };

    struct FontRef
    {
        std::string name;
        int style = 0;

        FontRef() = default;
        FontRef(std::string n, int s) : name(std::move(n)), style(s) {}
        bool operator<(const FontRef& other) const
        {
            if (name != other.name)
                return name < other.name;
            return style < other.style;
        }
    };

    struct OSFont
    {
        std::string path;
        int faceIndex = 0;
    };

    class DynamicFontData
    {
    public:
        DynamicFontData() = default;
        ~DynamicFontData();
        DynamicFontData(const DynamicFontData&) = delete;
        DynamicFontData& operator=(const DynamicFontData&) = delete;

        typedef std::vector<PPtr<Font>> FallbackFonts;
        typedef std::vector<NorvoStr> FontNames;

        // The face that draws the character, and when asked its glyph index
        // there (written only when a face is found).
        FT_Face GetFaceForCharacter(const FontNames& names, const FallbackFonts& fallbacks, unsigned int style,
                                    unsigned int character, unsigned int* glyphIndex = nullptr)
        {
            // Nearly every glyph: the first face found already, which the
            // search below would try first as well.
            if (m_FirstFace.face != nullptr && m_FirstFace.style == style && FirstFaceIsNamedBy(names))
            {
                const unsigned int index = m_FirstFaceGlyphs.Get(m_FirstFace.face, character);
                if (index != 0)
                {
                    if (glyphIndex != nullptr)
                        *glyphIndex = index;
                    return m_FirstFace.face;
                }
            }
            return SearchFaceForCharacter(names, fallbacks, style, character, glyphIndex);
        }
        FT_Face GetFaceForCharacterIfAvailableInFont(const FontRef& ref, const FallbackFonts& fallbacks, unsigned int character);
        FT_Face GetFaceForFontRef(const FontRef& ref, const FallbackFonts& fallbacks);
        FT_Face GetFaceForFontRefFromOSFonts(const FontRef& ref);
        // The face of a system font file fontconfig named, opened once.
        FT_Face GetFaceForSystemFontFile(const std::string& path, int faceIndex);
        bool GetFontMetricsForFace(const std::vector<std::string>& names, int size, const FallbackFonts& fallbacks,
                                   float& ascent, float& lineSpacing);

        // Loads face 0 of an embedded font file; fills in the font's names.
        void LoadEmbeddedFaces(const std::uint8_t* data, size_t size, FontNames& names);
        bool HasFaces() const { return !m_Faces.empty(); }
        // Hands every face back to the process's FreeType library.
        void CloseFaces();
        // A caching pass holds its font's names (null ends the hold): they
        // stay as they are while it renders, so whether the first face is
        // the first name's is answered once, not by a compare per glyph.
        void HoldNames(const FontNames* names)
        {
            m_HeldNames = names;
            NoteFirstFaceForHeldNames();
        }
        // Tests only: the glyph numbers remembered for the first face.
        unsigned int GlyphIndicesKeptForTests() const { return m_FirstFaceGlyphs.Count(); }

    private:
        FT_Face SearchFaceForCharacter(const FontNames& names, const FallbackFonts& fallbacks, unsigned int style,
                                       unsigned int character, unsigned int* glyphIndex);
        FT_Face FindFaceForCharacter(const FontNames& names, const FallbackFonts& fallbacks, unsigned int style,
                                     unsigned int character);

        // The first name's own face at the style last asked for, found
        // first for nearly every glyph. Only this font's own faces are kept
        // here: they stay until the faces are closed or loaded again.
        struct FirstFace
        {
            std::string name;
            unsigned int style = 0;
            FT_Face face = nullptr;
        };
        FirstFace m_FirstFace;
        // Set through here, so that the held names' answer follows it.
        void SetFirstFace(FirstFace first)
        {
            m_FirstFace = std::move(first);
            NoteFirstFaceForHeldNames();
        }
        static bool NamesFirstFace(const FontNames& names, const FirstFace& first)
        {
            return !names.empty() &&
                   std::string_view(first.name) == std::string_view(names.front().data(), names.front().size());
        }
        bool FirstFaceIsNamedBy(const FontNames& names) const
        {
            return &names == m_HeldNames ? m_FirstFaceNamedByHeld : NamesFirstFace(names, m_FirstFace);
        }
        void NoteFirstFaceForHeldNames()
        {
            m_FirstFaceNamedByHeld = m_HeldNames != nullptr && NamesFirstFace(*m_HeldNames, m_FirstFace);
        }
        const FontNames* m_HeldNames = nullptr;
        bool m_FirstFaceNamedByHeld = false;
        // The glyph indices of the faces m_FirstFace has held.
        GlyphIndexCache m_FirstFaceGlyphs;
        // An entry without a face remembers a failed load; it is not retried.
        std::map<FontRef, FT_Face> m_Faces;
        // System fallback faces by file and face index, the same rule.
        std::map<std::pair<std::string, int>, FT_Face> m_SystemFaces;
    };

    // The process's FreeType library, created on first use when the class
    // set-up has not run; null when it cannot be created.
    FT_Library GetFreeTypeLibrary();
    void InitializeFreeTypeLibrary();
    void CleanupFreeTypeLibrary();

    // GetLoadTarget, the load flags of a rendering mode: GlyphLoadTarget.h.

    // Tests only: forget the cached anti-aliasing threshold, the scanned
    // system font table and fontconfig's font list.
    void ResetDynamicFontStateForTests();
}
