#pragma once
// The glyph index a face gives a character code, remembered: text asks for
// the same characters at several sizes and styles, and each ask looked the
// code up in the face's character map again. A face's map is chosen when it
// is opened and never changed, so an entry holds until the face is closed;
// whoever closes or replaces a face clears the cache, since a new face may
// take the closed one's address.
#include <cstdint>

typedef struct FT_FaceRec_* FT_Face;

namespace TextRenderingPrivate
{
    class GlyphIndexCache
    {
    public:
        // FT_Get_Char_Index's answer, zero (no glyph) included.
        unsigned int Get(FT_Face face, unsigned int code)
        {
            Entry& entry = m_Entries[code % kEntries];
            if (entry.face != face || entry.code != code)
                entry = Entry{face, code, LookUp(face, code)};
            return entry.index;
        }
        void Clear()
        {
            for (Entry& entry : m_Entries)
                entry = Entry();
        }
        // The answers held, for tests.
        unsigned int Count() const
        {
            unsigned int count = 0;
            for (const Entry& entry : m_Entries)
                count += entry.face != nullptr ? 1u : 0u;
            return count;
        }

    private:
        static unsigned int LookUp(FT_Face face, unsigned int code);

        // Consecutive codes, as a script's letters are, fall in separate entries.
        static constexpr unsigned kEntries = 256;
        struct Entry
        {
            FT_Face face = nullptr;
            unsigned int code = 0;
            unsigned int index = 0;
        };
        Entry m_Entries[kEntries];
    };
}
