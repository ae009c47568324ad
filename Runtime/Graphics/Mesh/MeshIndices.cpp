/*
 * Stores, edits and reads the 16-bit index data of a mesh, where the sub-meshes are consecutive
 * slices of one byte buffer. The SetIndices overloads lead to SetIndicesComplex, which validates,
 * lets SetIndexData resize the slice and shift the later ones, then refreshes the vertex range and
 * bounds. Reading goes through GetSubMeshIndices, whose null result is treated as an empty slice.
 * Triangle extraction and ConvertSubMeshesToTriangles share the same strip and quad expansion, so
 * both give the same triangles in the same order.
 */
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Graphics/TriStripper.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <cstring>

namespace
{
    enum AppendResult
    {
        kAppendOutOfRange,
        kAppendNotTriangles,
        kAppendDone,
    };

    // Slides a window of three over the strip, each step giving at most one triangle. Strip {0, 1,
    // 2, 2, 3, 4} gives (0, 1, 2), skips the two windows that repeat 2, and ends with window 3,
    // written as (3, 2, 4).
    template<typename Index>
    void AppendStripTriangles(const uint16_t* strip, uint32_t count, Index& out)
    {
        // Written as i + 2 < count because count - 2 would wrap around for strips shorter than two
        // indices.
        for (uint32_t i = 0; i + 2 < count; ++i)
        {
            const uint16_t a = strip[i], b = strip[i + 1], c = strip[i + 2];
            // A repeated index makes a triangle without area. The window is dropped but i still
            // advances, so the winding of later triangles keeps following their position in the
            // strip.
            if (a == b || a == c || b == c)
                continue;
            // Winding alternates along a strip, so odd windows swap their first two indices to
            // face the same way as the even ones.
            if (i & 1)
            {
                out.push_back(b);
                out.push_back(a);
            }
            else
            {
                out.push_back(a);
                out.push_back(b);
            }
            out.push_back(c);
        }
    }

    // Splits each quad along the diagonal from its first to its third corner: (0, 1, 2, 3) becomes
    // (0, 1, 2) and (0, 2, 3). One to three left-over indices are ignored.
    template<typename Index>
    void AppendQuadTriangles(const uint16_t* quads, uint32_t count, Index& out)
    {
        for (uint32_t i = 0; i + 3 < count; i += 4)
        {
            out.push_back(quads[i]);
            out.push_back(quads[i + 1]);
            out.push_back(quads[i + 2]);
            out.push_back(quads[i]);
            out.push_back(quads[i + 2]);
            out.push_back(quads[i + 3]);
        }
    }

    // Appends to out without clearing it and leaves the reporting to the caller. Both failure
    // results return before anything is appended.
    AppendResult AppendSubMeshTriangles(dynamic_array<uint32_t>& out, uint32_t subMesh, const SharedMeshData& data)
    {
        if (subMesh >= data.m_SubMeshes.size())
            return kAppendOutOfRange;
        const SubMesh& sub = data.m_SubMeshes[subMesh];
        const uint16_t* indices = data.GetSubMeshIndices(sub);
        // A null slice counts as zero indices, so the loops below never touch the pointer and the
        // result is still kAppendDone, not an error.
        const uint32_t count = indices != nullptr ? sub.indexCount : 0;
        switch (sub.topology)
        {
            case kPrimitiveTriangles:
                for (uint32_t i = 0; i < count; ++i)
                    out.push_back(indices[i]);
                return kAppendDone;
            case kPrimitiveQuads:
                AppendQuadTriangles(indices, count, out);
                return kAppendDone;
            case kPrimitiveTriangleStrip:
                AppendStripTriangles(indices, count, out);
                return kAppendDone;
            default:
                return kAppendNotTriangles;
        }
    }
}

// Appends a triangle list for each quad or strip sub-mesh behind the existing indices and records
// where it lies; the original slices stay in place. With a quad and a four-index strip, 8 indices
// take 16 bytes: the quad's 6 new indices start at byte 16, the strip's 6 at byte 28, and the
// array ends with 20 indices.
void ConvertSubMeshesToTriangles(dynamic_array<SubMesh>& subMeshes, dynamic_array<uint16_t>& indexArray)
{
    // The slices read below all lie in the original part of the array.
    const size_t originalBytes = indexArray.size() * 2;
    // Triangles are collected here first, because growing indexArray while reading from it could
    // move the memory that source points to.
    dynamic_array<uint16_t> converted(kMemTempAlloc);
    for (SubMesh& sub : subMeshes)
    {
        const bool strip = sub.topology == kPrimitiveTriangleStrip && sub.indexCount >= 3;
        const bool quads = sub.topology == kPrimitiveQuads && sub.indexCount >= 4;
        if (!strip && !quads)
            continue;
        converted.clear();
        if (sub.IsInside(originalBytes) && originalBytes != 0)
        {
            // Fetched anew for each sub-mesh, since the appends of the previous round may have
            // reallocated the array.
            const uint16_t* source = indexArray.data() + sub.firstByte / 2;
            if (strip)
                AppendStripTriangles(source, sub.indexCount, converted);
            else
                AppendQuadTriangles(source, sub.indexCount, converted);
        }
        sub.triangleFirstByte = uint32_t(indexArray.size() * 2);
        sub.triangleIndexCount = uint32_t(converted.size());
        for (uint16_t index : converted)
            indexArray.push_back(index);
    }
}

bool Mesh::SetIndices(const uint32_t* indices, uint32_t count, uint32_t subMesh, GfxPrimitiveType topology)
{
    return SetIndicesComplex(indices, count, subMesh, topology, 0);
}

bool Mesh::SetIndices(const uint16_t* indices, uint32_t count, uint32_t subMesh, GfxPrimitiveType topology)
{
    return SetIndicesComplex(indices, count, subMesh, topology, kIndicesFrom16Bit);
}

// Checks run before any index is stored, so a refused call leaves the slice as it was. A null
// pointer is accepted with a count of zero, which empties the sub-mesh, or with kIndicesNoSource,
// which only sizes the slice and skips the range check.
bool Mesh::SetIndicesComplex(const void* indices, uint32_t count, uint32_t subMesh, GfxPrimitiveType topology, int flags)
{
    UnshareMeshData();
    const bool noSource = (flags & kIndicesNoSource) != 0;
    if (indices == nullptr && count != 0 && !noSource)
    {
        ErrorStringObject("failed setting triangles. triangles is NULL", this);
        return false;
    }
    if (subMesh >= GetSubMeshCount())
    {
        ErrorStringObject("Failed setting triangles. Submesh index is out of bounds.", this);
        return false;
    }
    if (topology == kPrimitiveTriangles && count % 3 != 0)
    {
        ErrorStringObject("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.", this);
        return false;
    }
    if (!noSource)
    {
        const uint32_t vertexCount = GetVertexCount();
        // Both loops stop at the first index that is not below vertexCount; with 6 vertices, index
        // 5 passes and 6 is refused.
        bool inside = true;
        if (flags & kIndicesFrom16Bit)
        {
            const uint16_t* source = static_cast<const uint16_t*>(indices);
            for (uint32_t i = 0; i < count && inside; ++i)
                inside = source[i] < vertexCount;
        }
        else
        {
            const uint32_t* source = static_cast<const uint32_t*>(indices);
            for (uint32_t i = 0; i < count && inside; ++i)
                inside = source[i] < vertexCount;
        }
        if (!inside)
        {
            // The string made by Format lives until the end of this full statement, so the pointer
            // from c_str stays valid during the call.
            ErrorStringObject(Format("Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: %d, VertexCount: %d",
                                     int(count), int(vertexCount))
                                  .c_str(),
                              this);
            return false;
        }
    }

    SetIndexData(subMesh, count, indices, topology, flags);
    // This path takes the range and box of the whole mesh without scanning indices, so m_LocalAABB
    // has to be current before the call.
    if (flags & kIndicesWholeVertexRange)
    {
        SubMesh& sub = m_SharedMeshData->m_SubMeshes[subMesh];
        sub.firstVertex = 0;
        sub.vertexCount = GetVertexCount();
        sub.localAABB = m_LocalAABB;
    }
    else
    {
        // Has to follow SetIndexData, because it scans the stored indices. After sizing without a
        // source, that means whatever the slice now holds, including new zeros.
        UpdateSubMeshVertexRange(subMesh);
        if (!(flags & kIndicesKeepBounds))
            RecalculateSubmeshBounds(subMesh);
    }
    SetChannelsDirty(0, true);
    return true;
}

// Resizes one slice inside the shared buffer, then copies the indices in. If sub-mesh 0 grows from
// 0 to 6 indices in front of a 3-index neighbour, 12 bytes are inserted at 0 and the neighbour's
// firstByte moves from 0 to 12. It does no validation itself; subMesh must already be in range.
void Mesh::SetIndexData(uint32_t subMesh, uint32_t count, const void* indices, GfxPrimitiveType topology, int flags)
{
    SharedMeshData& data = Writable();
    dynamic_array<uint8_t>& buffer = data.m_IndexBuffer;
    SubMesh& sub = data.m_SubMeshes[subMesh];

    // A stored slice past the buffer is treated as empty and re-placed at its end.
    size_t first = std::min<size_t>(sub.firstByte, buffer.size());
    size_t oldBytes = sub.IsInside(buffer.size()) ? size_t(sub.indexCount) * 2 : 0;
    const size_t newBytes = size_t(count) * 2;
    // Bytes are added or removed at the end of the old slice, so the indices of later sub-meshes
    // move as a block and keep their values. The part of this slice that remains also survives,
    // which matters when there is no source.
    if (newBytes > oldBytes)
        buffer.insert(buffer.begin() + first + oldBytes, newBytes - oldBytes, uint8_t(0));
    else if (newBytes < oldBytes)
        buffer.erase(buffer.begin() + first + newBytes, buffer.begin() + first + oldBytes);

    sub.firstByte = uint32_t(first);
    sub.indexCount = count;
    sub.topology = topology;
    // Each start follows from the one before it, so the loop must run upwards and after this
    // sub-mesh's own fields are set.
    for (size_t i = subMesh + 1; i < data.m_SubMeshes.size(); ++i)
    {
        const SubMesh& previous = data.m_SubMeshes[i - 1];
        data.m_SubMeshes[i].firstByte = previous.firstByte + 2 * previous.indexCount;
    }

    if (flags & kIndicesNoSource)
        return;
    // Taken only after the insert or erase, which may have moved the buffer.
    uint16_t* dst = reinterpret_cast<uint16_t*>(buffer.data() + first);
    if (flags & kIndicesFrom16Bit)
    {
        if (count != 0)
            memcpy(dst, indices, newBytes);
    }
    else
    {
        const uint32_t* source = static_cast<const uint32_t*>(indices);
        for (uint32_t i = 0; i < count; ++i)
            dst[i] = uint16_t(source[i]);
    }
}

// Stores the lowest index used and the length of the span up to the highest, both ends included:
// {5, 9, 7} gives firstVertex 5 and vertexCount 9 - 5 + 1 = 5. Unused vertices inside the span are
// counted.
void Mesh::UpdateSubMeshVertexRange(uint32_t subMesh)
{
    SharedMeshData& data = Writable();
    SubMesh& sub = data.m_SubMeshes[subMesh];
    const uint16_t* indices = data.GetSubMeshIndices(sub);
    if (indices == nullptr || sub.indexCount == 0)
    {
        sub.firstVertex = 0;
        sub.vertexCount = 0;
        return;
    }
    const auto range = std::minmax_element(indices, indices + sub.indexCount);
    sub.firstVertex = *range.first;
    sub.vertexCount = uint32_t(*range.second) - *range.first + 1;
}

// Zero frees the index buffer, a smaller count cuts it, a larger one adds empty sub-meshes, and an
// equal count changes nothing. recalculateBounds is read only when growing.
void Mesh::SetSubMeshCount(uint32_t count, bool recalculateBounds)
{
    SharedMeshData& data = Writable();
    const uint32_t current = GetSubMeshCount();
    if (count == 0)
    {
        data.m_IndexBuffer.clear_and_free();
        data.m_SubMeshes.clear();
        return;
    }
    if (count < current)
    {
        // Slices are packed in order, so the start of the first dropped sub-mesh is also where the
        // kept indices end. It has to be read before the array is shortened.
        const uint32_t cut = data.m_SubMeshes[count].firstByte;
        data.m_IndexBuffer.resize_initialized(cut, uint8_t(0));
        data.m_SubMeshes.resize_uninitialized(count);
        return;
    }
    if (count > current)
    {
        SubMesh added;
        // The added sub-meshes hold no indices, so they can all share this start at the end of the
        // buffer.
        added.firstByte = uint32_t(data.m_IndexBuffer.size());
        data.m_SubMeshes.resize_initialized(count, added);
        if (recalculateBounds)
            RecalculateBounds();
    }
}

void Mesh::AppendTriangles(dynamic_array<uint32_t>& out, uint32_t subMesh) const
{
    switch (AppendSubMeshTriangles(out, subMesh, *m_SharedMeshData))
    {
        case kAppendOutOfRange:
            ErrorStringObject("Failed getting triangles. Submesh index is out of bounds.", this);
            break;
        case kAppendNotTriangles:
            ErrorStringObject("Failed getting triangles. Submesh topology is lines or points.", this);
            break;
        case kAppendDone:
            break;
    }
}

// A sub-mesh of lines or points logs its error and adds nothing, and the loop goes on with the
// next one.
void Mesh::GetTriangles(dynamic_array<uint32_t>& out) const
{
    out.clear();
    for (uint32_t i = 0; i < GetSubMeshCount(); ++i)
        AppendTriangles(out, i);
}

void Mesh::GetTriangles(dynamic_array<uint32_t>& out, uint32_t subMesh) const
{
    out.clear();
    AppendTriangles(out, subMesh);
}

void Mesh::GetIndices(dynamic_array<uint32_t>& out, uint32_t subMesh) const
{
    out.clear();
    if (subMesh >= GetSubMeshCount())
    {
        ErrorStringObject("Failed getting indices. Submesh index is out of bounds.", this);
        return;
    }
    const SubMesh& sub = GetSubMesh(subMesh);
    if (const uint16_t* indices = m_SharedMeshData->GetSubMeshIndices(sub))
        for (uint32_t i = 0; i < sub.indexCount; ++i)
            out.push_back(indices[i]);
}

const uint16_t* Mesh::GetSubMeshBuffer16(uint32_t subMesh) const
{
    return m_SharedMeshData->GetSubMeshIndices(GetSubMesh(subMesh));
}

DrawBuffersRange Mesh::GetSubMeshDrawBuffersRange(uint32_t subMesh, bool convertStrips) const
{
    return m_SharedMeshData->GetSubMeshDrawBuffersRange(subMesh, convertStrips);
}

// Sets one bit per topology in use, at the position of its enum value. The & 31 keeps the shift
// within the 32 bits of the mask.
uint32_t Mesh::GetTopologyMask() const
{
    uint32_t mask = 0;
    for (const SubMesh& sub : m_SharedMeshData->m_SubMeshes)
        mask |= 1u << (uint32_t(sub.topology) & 31);
    return mask;
}

// Works from the stored counts alone and never looks at the indices, so strip windows with
// repeated indices count too: {0, 1, 2, 2, 3, 4} gives 4 although only two triangles are extracted
// from it.
int Mesh::GetPrimitiveCount() const
{
    int total = 0;
    for (const SubMesh& sub : m_SharedMeshData->m_SubMeshes)
    {
        const int count = int(sub.indexCount);
        switch (sub.topology)
        {
            case kPrimitiveTriangles: total += count / 3; break;
            case kPrimitiveTriangleStrip: total += count - 2; break;
            case kPrimitiveQuads: total += (count / 4) * 2; break;
            case kPrimitiveLines: total += count / 2; break;
            case kPrimitiveLineStrip: total += count - 1; break;
            case kPrimitivePoints: total += count; break;
            default: break;
        }
    }
    return total;
}

// Unlike GetPrimitiveCount, this hands the strip's indices to CountTrianglesInStrip, and
// sub-meshes of other topologies, quads included, add nothing.
int Mesh::CalculateTriangleCount() const
{
    int total = 0;
    for (const SubMesh& sub : m_SharedMeshData->m_SubMeshes)
    {
        const uint32_t count = m_SharedMeshData->GetReadableIndexCount(sub);
        if (sub.topology == kPrimitiveTriangles)
            total += int(count / 3);
        else if (sub.topology == kPrimitiveTriangleStrip && count != 0)
            total += CountTrianglesInStrip(m_SharedMeshData->GetSubMeshIndices(sub), int(count));
    }
    return total;
}

// Numbers triangles across all sub-meshes after quads and strips are expanded. Each call rebuilds
// the whole list, so it costs time in proportion to the mesh and logs the line or point error
// again. On false, out is untouched.
bool Mesh::ExtractTriangle(uint32_t triangleIndex, uint32_t out[3]) const
{
    dynamic_array<uint32_t> triangles(kMemTempAlloc);
    GetTriangles(triangles);
    if (triangleIndex >= triangles.size() / 3)
        return false;
    memcpy(out, triangles.data() + size_t(triangleIndex) * 3, 3 * sizeof(uint32_t));
    return true;
}

bool Mesh::ValidateVertexCount(uint32_t vertexCount, const uint16_t* indices, size_t count) const
{
    // A null pointer selects the mesh's own whole buffer, and the count passed in is then
    // replaced.
    if (indices == nullptr)
    {
        indices = m_SharedMeshData->GetIndices();
        count = m_SharedMeshData->m_IndexBuffer.size() / 2;
    }
    for (size_t i = 0; i < count; ++i)
        if (indices[i] >= vertexCount)
            return false;
    return true;
}

// Swaps the two bytes of each index in place, so a second call restores the first state. An odd
// last byte would stay as it is.
void Mesh::ByteSwapIndices()
{
    SharedMeshData& data = Writable();
    uint8_t* bytes = data.m_IndexBuffer.data();
    for (size_t i = 0; i + 1 < data.m_IndexBuffer.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
}
