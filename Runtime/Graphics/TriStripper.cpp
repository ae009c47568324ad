/*
 * Expands triangle strips into triangle lists and, through the Striper library, joins a list into
 * one strip. The Destripify forms share one walk over the strip, which skips degenerate candidates
 * and hands the others to a callback that can stop it. The vector forms count the triangles first
 * and grow the vector once, while the array form writes until its capacity is used up. Counting
 * and walking must apply the same degenerate test, or the space made would not match what is
 * written.
 */
#include "Runtime/Graphics/TriStripper.h"

#include "External/Tristripper/Striper.h"

namespace
{
    template<typename Index>
    bool Degenerate(const Index* s)
    {
        return s[0] == s[1] || s[1] == s[2] || s[0] == s[2];
    }

    // The swap depends on the position in the strip, not on how many triangles were emitted, so
    // skipped candidates still flip the winding. In 0 1 2 2 3 4 the candidates at 1 and 2 are
    // dropped, and the one at 3, (2, 3, 4), comes out as 3 2 4. A false from emit ends the walk.
    template<typename StripIndex, typename Emit>
    void ForEachTriangle(const StripIndex* strip, int count, Emit emit)
    {
        for (int i = 0; i + 2 < count; ++i)
        {
            const StripIndex* s = strip + i;
            if (Degenerate(s))
                continue;
            if (i % 2 == 0)
            {
                if (!emit(s[0], s[1], s[2]))
                    return;
            }
            else if (!emit(s[1], s[0], s[2]))
                return;
        }
    }

    template<typename StripIndex, typename TriIndex>
    void AppendTriangles(const StripIndex* strip, int count, GeometryVector<TriIndex>& tris)
    {
        size_t at = tris.size();
        // The lambda writes through a raw pointer with no bounds of its own, so the size must be
        // exact beforehand. The strip must not lie inside tris, because resize can move the
        // storage.
        tris.resize(at + 3 * size_t(CountTrianglesInStrip(strip, count)));
        TriIndex* out = tris.data() + at;
        ForEachTriangle(strip, count, [&](StripIndex a, StripIndex b, StripIndex c) {
            *out++ = TriIndex(a);
            *out++ = TriIndex(b);
            *out++ = TriIndex(c);
            return true;
        });
    }
}

template<typename Index>
int CountTrianglesInStrip(const Index* strip, int count)
{
    int triangles = 0;
    for (int i = 0; i + 2 < count; ++i)
        triangles += !Degenerate(strip + i);
    return triangles;
}

// The template bodies are in this source file, so other sources can link only to the index types
// instantiated here.
template int CountTrianglesInStrip<unsigned short>(const unsigned short*, int);
template int CountTrianglesInStrip<unsigned int>(const unsigned int*, int);

void Destripify(const unsigned short* strip, int count, GeometryVector<unsigned short>& tris)
{
    AppendTriangles(strip, count, tris);
}

void Destripify(const unsigned short* strip, int count, GeometryVector<unsigned int>& tris)
{
    AppendTriangles(strip, count, tris);
}

void Destripify(const unsigned int* strip, int count, GeometryVector<unsigned int>& tris)
{
    AppendTriangles(strip, count, tris);
}

template<typename StripIndex, typename TriIndex>
int Destripify(const StripIndex* strip, int count, TriIndex* tris, int capacity)
{
    int written = 0;
    ForEachTriangle(strip, count, [&](StripIndex a, StripIndex b, StripIndex c) {
        // Tested before the first of the three writes, so no triangle is split. With capacity 5,
        // one triangle makes written 3, and 3 + 3 > 5 stops the walk.
        if (written + 3 > capacity)
            return false;
        tris[written++] = TriIndex(a);
        tris[written++] = TriIndex(b);
        tris[written++] = TriIndex(c);
        return true;
    });
    return written;
}

template int Destripify<unsigned short, unsigned short>(const unsigned short*, int, unsigned short*, int);
template int Destripify<unsigned short, unsigned int>(const unsigned short*, int, unsigned int*, int);
template int Destripify<unsigned int, unsigned int>(const unsigned int*, int, unsigned int*, int);

bool Stripify(const unsigned int* indices, int count, GeometryVector<unsigned int>& strip)
{
    // Cleared before the first return, so a failure never leaves old indices behind.
    strip.clear();
    if (count <= 0)
        return false;
    STRIPERCREATE create = {};
    // Integer division drops the rest: 7 indices make 2 faces.
    create.faceCount = uint32_t(count / 3);
    create.indices32 = indices;
    create.indices16 = nullptr;
    Striper striper;
    if (!striper.Init(create))
        return false;
    STRIPERRESULT result = {};
    if (!striper.Compute(result) || result.stripCount != 1)
        return false;
    strip.assign(result.indices, result.indices + result.lengths[0]);
    strip.shrink_to_fit();
    return true;
}
