/*
 * Sweep-line polygon tessellator.
 *
 * Turns closed contours (which may overlap, self-intersect and nest) into
 * triangles, convex polygons or boundary contours according to a winding rule.
 * Plain C with no engine dependencies: memory comes from the allocation hooks,
 * by default the C library's malloc, realloc and free.
 */
#ifndef NORVO_LIBTESS2_TESSELATOR_H
#define NORVO_LIBTESS2_TESSELATOR_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef float TESSreal;
typedef int TESSindex;
typedef struct TESStesselator TESStesselator;
typedef struct TESSalloc TESSalloc;

/* Index of an output vertex created where edges cross, and padding of short elements. */
#define TESS_UNDEF (~(TESSindex)0)

/* A region is inside when its winding number n satisfies the rule. */
enum TessWindingRule
{
    TESS_WINDING_ODD = 0,        /* n is odd */
    TESS_WINDING_NONZERO = 1,    /* n != 0 */
    TESS_WINDING_POSITIVE = 2,   /* n > 0 */
    TESS_WINDING_NEGATIVE = 3,   /* n < 0 */
    TESS_WINDING_ABS_GEQ_TWO = 4 /* |n| >= 2 */
};

enum TessElementType
{
    /* polySize vertex indices per element, padded with TESS_UNDEF. */
    TESS_POLYGONS = 0,
    /* As TESS_POLYGONS, then polySize neighbour element indices (TESS_UNDEF across the outline). */
    TESS_CONNECTED_POLYGONS = 1,
    /* (first vertex, vertex count) pairs; only edges between inside and outside remain. */
    TESS_BOUNDARY_CONTOURS = 2
};

/* Allocation hooks. Bucket sizes are items per pool block: 0 picks the default,
 * other values are clamped to 16..4096. */
struct TESSalloc
{
    void* (*memalloc)(void* userData, size_t size);
    void* (*memrealloc)(void* userData, void* ptr, size_t size);
    void (*memfree)(void* userData, void* ptr);
    void* userData;
    int meshEdgeBucketSize;
    int meshVertexBucketSize;
    int meshFaceBucketSize;
    int dictNodeBucketSize;
    int regionBucketSize;
    int extraVertices; /* room reserved in the event queue beyond the vertex count (at least 8) */
};

/* alloc may be null for the C library heap. Returns null when the tessellator
 * cannot be allocated or a hook is missing. */
TESStesselator* tessNewTess(const TESSalloc* alloc);

void tessDeleteTess(TESStesselator* tess);

/* Adds one closed contour of count vertices. size is the number of coordinates
 * per vertex (2 or 3; below 3 means z = 0) and stride the bytes from one vertex
 * to the next. Coordinates must be finite and within +-TESS_MAX_COORD, otherwise
 * the next tessTesselate fails. */
void tessAddContour(TESStesselator* tess, int size, const void* pointer, int stride, int count);

/* Tessellates the contours added since the previous call and deletes them.
 * polySize is the most vertices per output polygon (at least 3); vertexSize (2 or
 * 3) the coordinates per output vertex; normal three floats or null to compute
 * one. Returns 1 on success, 0 on failure (no contours, bad arguments or input,
 * out of memory), in which case the contours are dropped and there is no output. */
int tessTesselate(TESStesselator* tess, int windingRule, int elementType, int polySize, int vertexSize,
                  const TESSreal* normal);

int tessGetVertexCount(const TESStesselator* tess);
const TESSreal* tessGetVertices(const TESStesselator* tess);
/* For each output vertex the running number of the input vertex it came from,
 * counted over all contours since the previous tessellation, or TESS_UNDEF. */
const TESSindex* tessGetVertexIndices(const TESStesselator* tess);
int tessGetElementCount(const TESStesselator* tess);
const TESSindex* tessGetElements(const TESStesselator* tess);

/* Larger magnitudes would overflow the float predicates of the sweep. */
#define TESS_MAX_COORD 1.0e15f

#ifdef __cplusplus
}
#endif

#endif
