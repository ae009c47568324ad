#pragma once
// Turns an indexed triangle list into a single triangle strip: strips are
// grown greedily from the faces with fewest neighbours, each face keeps its
// winding, and the strips are joined with degenerate triangles.
#include <cstdint>

class CustomArray;
namespace Norvo { class Adjacencies; }

struct STRIPERCREATE
{
    uint32_t faceCount;
    const uint32_t* indices32;
    const uint16_t* indices16;  // used instead of indices32 when not null
};

// After Compute: one strip. The arrays belong to the Striper and stay valid
// until it is initialised again or destroyed.
struct STRIPERRESULT
{
    uint32_t stripCount;
    uint32_t* lengths;
    uint32_t* indices;
};

class Striper
{
public:
    struct BestStripCache;

    Striper();
    ~Striper();
    Striper(const Striper&) = delete;
    Striper& operator=(const Striper&) = delete;

    // False when an edge is shared by more than two faces (the caller then
    // draws the triangle list).
    bool Init(const STRIPERCREATE& create);
    // False without a successful Init.
    bool Compute(STRIPERRESULT& result);
    void FreeUsedRam();

private:
    uint32_t ComputeBestStrip(uint32_t face, BestStripCache& cache);
    uint32_t TrackStrip(uint32_t face, uint32_t oldest, uint32_t middle, uint32_t* strip, uint32_t* faces, uint8_t* tags,
                        bool parity) const;
    bool ConnectAllStrips(STRIPERRESULT& result);
    void FreeOutput();

    Norvo::Adjacencies* adjacency;
    uint8_t* tags;  // 1: the face is in a strip already
    uint32_t stripCount;
    CustomArray* lengths;
    CustomArray* runs;
    uint32_t totalLength;
    CustomArray* connected;
};
