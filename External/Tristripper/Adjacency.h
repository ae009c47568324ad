#pragma once
// Face adjacency of an indexed triangle list: for every edge of every face,
// the neighbouring face across it (or none). Only meshes in which no edge is
// shared by more than two faces are accepted.
#include <cstdint>

namespace Norvo
{
    const uint32_t kNoAdjacency = 0xFFFFFFFFu;
    const uint8_t kNoEdge = 255;
    // Links keep the neighbour's face index in their low 30 bits.
    const uint32_t kMaxAdjacencyFaces = 0x3FFFFFFFu;

    inline uint32_t LinkedFace(uint32_t link) { return link & 0x3FFFFFFFu; }
    inline uint32_t LinkedEdge(uint32_t link) { return link >> 30; }

    struct AdjTriangle
    {
        // Edge 0 is {v0, v1}, edge 1 {v0, v2}, edge 2 {v1, v2}.
        uint32_t vertices[3];
        // Neighbour face across each edge, with the neighbour's edge number in
        // the top two bits; kNoAdjacency on a boundary.
        uint32_t links[3];

        // Edge number of the undirected edge {a, b}, or kNoEdge.
        uint8_t FindEdge(uint32_t a, uint32_t b) const;
        // Edge number of the directed edge a->b (b->a when flip) in the face's
        // winding (v0->v1 edge 0, v2->v0 edge 1, v1->v2 edge 2), or kNoEdge.
        uint8_t FindEdgeDirectional(uint32_t a, uint32_t b, bool flip) const;
        // The vertex that is not a or b, or kNoAdjacency when {a, b} is not
        // an edge of this face.
        uint32_t OppositeVertex(uint32_t a, uint32_t b) const;
    };

    struct AdjacencyEdge
    {
        uint32_t ref0;  // smaller vertex index
        uint32_t ref1;  // larger vertex index
        uint32_t face;
    };

    class Adjacencies
    {
    public:
        Adjacencies();
        Adjacencies(const uint16_t* indices16, const uint32_t* indices32, uint32_t faceCount);
        ~Adjacencies();
        Adjacencies(const Adjacencies&) = delete;
        Adjacencies& operator=(const Adjacencies&) = delete;

        // 16-bit indices are used when given. False when an edge is shared by
        // more than two faces, the input is missing or too large.
        bool Init(const uint16_t* indices16, const uint32_t* indices32, uint32_t faceCount);

        void AddTriangle(uint32_t v0, uint32_t v1, uint32_t v2);
        void AddEdge(uint32_t a, uint32_t b, uint32_t face);
        bool CreateDatabase();
        bool UpdateLink(uint32_t face0, uint32_t face1, uint32_t a, uint32_t b);

        uint32_t edgeCount;
        uint32_t addedFaces;
        AdjacencyEdge* edges;  // only while the links are built
        uint32_t faceCount;
        AdjTriangle* faces;

    private:
        void Release();
    };
}
