/*
 * Links the faces of an indexed triangle list across their shared edges and answers edge queries
 * on single triangles. Init stores each triangle together with three undirected edges, then
 * CreateDatabase sorts the edges so that equal ones lie side by side and passes each pair to
 * UpdateLink, which writes the links of both faces. An edge used by more than two faces makes the
 * build fail.
 */
#include "External/Tristripper/Adjacency.h"
#include "Runtime/Math/RadixSort.h"
#include <algorithm>

namespace Norvo
{
    uint8_t AdjTriangle::FindEdge(uint32_t a, uint32_t b) const
    {
        const uint32_t v0 = vertices[0], v1 = vertices[1], v2 = vertices[2];
        if ((v0 == a && v1 == b) || (v0 == b && v1 == a))
            return 0;
        if ((v0 == a && v2 == b) || (v0 == b && v2 == a))
            return 1;
        if ((v1 == a && v2 == b) || (v1 == b && v2 == a))
            return 2;
        return kNoEdge;
    }

    uint8_t AdjTriangle::FindEdgeDirectional(uint32_t a, uint32_t b, bool flip) const
    {
        // One swap lets the three tests below serve both directions. In a face {4, 9, 2} the edge
        // 2->4 is edge 1, while 4->2 is found only with flip set.
        if (flip)
            std::swap(a, b);
        const uint32_t v0 = vertices[0], v1 = vertices[1], v2 = vertices[2];
        if (v0 == a && v1 == b)
            return 0;
        if (v2 == a && v0 == b)
            return 1;
        if (v1 == a && v2 == b)
            return 2;
        return kNoEdge;
    }

    uint32_t AdjTriangle::OppositeVertex(uint32_t a, uint32_t b) const
    {
        // An edge's number and the index of the corner facing it add up to 2.
        switch (FindEdge(a, b))
        {
            case 0: return vertices[2];
            case 1: return vertices[1];
            case 2: return vertices[0];
            default: return kNoAdjacency;
        }
    }

    Adjacencies::Adjacencies() : edgeCount(0), addedFaces(0), edges(nullptr), faceCount(0), faces(nullptr)
    {
    }

    Adjacencies::Adjacencies(const uint16_t* indices16, const uint32_t* indices32, uint32_t count) : Adjacencies()
    {
        // The result is dropped here; a caller that must know whether the mesh was accepted calls
        // Init itself, as Striper::Init does.
        Init(indices16, indices32, count);
    }

    Adjacencies::~Adjacencies()
    {
        Release();
    }

    void Adjacencies::Release()
    {
        delete[] edges;
        delete[] faces;
        edges = nullptr;
        faces = nullptr;
        edgeCount = addedFaces = faceCount = 0;
    }

    bool Adjacencies::Init(const uint16_t* indices16, const uint32_t* indices32, uint32_t count)
    {
        Release();
        // The face limit keeps every index within the 30 bits of a link and 3 * count within 32
        // bits. A count of 0 is accepted even with null indices.
        if (count > kMaxAdjacencyFaces || (count != 0 && indices16 == nullptr && indices32 == nullptr))
            return false;
        faces = new AdjTriangle[count];
        edges = new AdjacencyEdge[3 * size_t(count)];
        if (faces == nullptr || edges == nullptr)
        {
            Release();
            return false;
        }
        faceCount = count;
        for (uint32_t f = 0; f < count; ++f)
        {
            if (indices16 != nullptr)
                AddTriangle(indices16[3 * f], indices16[3 * f + 1], indices16[3 * f + 2]);
            else
                AddTriangle(indices32[3 * size_t(f)], indices32[3 * size_t(f) + 1], indices32[3 * size_t(f) + 2]);
        }
        return CreateDatabase();
    }

    void Adjacencies::AddTriangle(uint32_t v0, uint32_t v1, uint32_t v2)
    {
        // No bounds are checked: Init allocates room for exactly faceCount calls, each using one
        // face and three edges.
        AdjTriangle& face = faces[addedFaces];
        face.vertices[0] = v0;
        face.vertices[1] = v1;
        face.vertices[2] = v2;
        // Every edge starts as a boundary; UpdateLink overwrites those that turn out to have a
        // neighbour.
        face.links[0] = face.links[1] = face.links[2] = kNoAdjacency;
        AddEdge(v0, v1, addedFaces);
        AddEdge(v0, v2, addedFaces);
        AddEdge(v1, v2, addedFaces);
        ++addedFaces;
    }

    void Adjacencies::AddEdge(uint32_t a, uint32_t b, uint32_t face)
    {
        AdjacencyEdge& edge = edges[edgeCount++];
        // Ordering the two vertices gives 7->3 and 3->7 the same key (3, 7), so neighbours that
        // run along the edge in opposite directions still meet in the sort.
        edge.ref0 = std::min(a, b);
        edge.ref1 = std::max(a, b);
        edge.face = face;
    }

    bool Adjacencies::CreateDatabase()
    {
        uint32_t* faceKeys = new uint32_t[edgeCount];
        uint32_t* ref0Keys = new uint32_t[edgeCount];
        uint32_t* ref1Keys = new uint32_t[edgeCount];
        bool linked = faceKeys != nullptr && ref0Keys != nullptr && ref1Keys != nullptr;
        if (linked)
        {
            for (uint32_t i = 0; i < edgeCount; ++i)
            {
                faceKeys[i] = edges[i].face;
                ref0Keys[i] = edges[i].ref0;
                ref1Keys[i] = edges[i].ref1;
            }
            // Chained stable passes: ordered by ref1, then ref0, then face.
            RadixSorter sorter;
            const uint32_t* order = sorter.Sort(faceKeys, edgeCount).Sort(ref0Keys, edgeCount).Sort(ref1Keys, edgeCount).GetRanks();
            linked = edgeCount == 0 || order != nullptr;

            // Each run covers the equal edges of one vertex pair. For (1,2) of face 0, (1,2) of
            // face 3 and (2,3) of face 0, the first run links faces 0 and 3, and the second has
            // length 1 and stays a boundary.
            for (uint32_t run = 0; linked && run < edgeCount;)
            {
                const AdjacencyEdge& first = edges[order[run]];
                uint32_t end = run + 1;
                while (end < edgeCount && edges[order[end]].ref0 == first.ref0 && edges[order[end]].ref1 == first.ref1)
                    ++end;
                if (end - run > 2)
                    linked = false;
                else if (end - run == 2)
                    linked = UpdateLink(first.face, edges[order[run + 1]].face, first.ref0, first.ref1);
                run = end;
            }
        }
        delete[] faceKeys;
        delete[] ref0Keys;
        delete[] ref1Keys;
        if (linked)
        {
            delete[] edges;
            edges = nullptr;
        }
        return linked;
    }

    bool Adjacencies::UpdateLink(uint32_t face0, uint32_t face1, uint32_t a, uint32_t b)
    {
        AdjTriangle& t0 = faces[face0];
        AdjTriangle& t1 = faces[face1];
        uint8_t e0 = t0.FindEdge(a, b);
        uint8_t e1 = t1.FindEdge(a, b);
        // kNoEdge is 255 and would index far past the three links.
        if (e0 == kNoEdge || e1 == kNoEdge)
            return false;
        // Face 5 met at its edge 2 is stored as 0x80000005. Edge numbers stop at 2, so the top
        // bits are never both set and a real link cannot equal kNoAdjacency.
        t0.links[e0] = face1 | (uint32_t(e1) << 30);
        t1.links[e1] = face0 | (uint32_t(e0) << 30);
        return true;
    }
}
