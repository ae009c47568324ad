/* Public interface: input contours, projection, and the output arrays. */
#include "External/libtess2/tess.h"

#include "External/libtess2/bucketalloc.h"
#include "External/libtess2/geom.h"
#include "External/libtess2/sweep.h"

#include <assert.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

/* Gathers closed contours into a mesh, flattens them onto a plane, has the sweep mark inside faces
   and copies those faces into flat arrays the caller can read. Input builds up in the tessellator
   with each added contour; one tessellation call then consumes it, whether it succeeds or fails.
   That call projects the vertices and finds their bounds before the sweep runs, and numbers or
   counts the results before it allocates output. Input failures are recorded as flags and surface
   at the next tessellation. Memory goes through the hooks stored in the tessellator, which default
   to the C heap functions. */
static void* heapAlloc(void* userData, size_t size)
{
    (void)userData;
    return malloc(size);
}

static void* heapRealloc(void* userData, void* ptr, size_t size)
{
    (void)userData;
    return realloc(ptr, size);
}

static void heapFree(void* userData, void* ptr)
{
    (void)userData;
    free(ptr);
}

/* The numbers are the bucket sizes for edges, vertices, faces, dictionary nodes and regions, in
   that order, then no extra event room. tessNewTess also takes single sizes from here when a
   caller leaves them at 0. */
static const TESSalloc defaultAlloc = {heapAlloc, heapRealloc, heapFree, NULL, 512, 512, 256, 512, 256, 0};

/* ---- Projection ---- */

static int LongAxis(const TESSreal v[3])
{
    int i = 0;
    if (ABS(v[1]) > ABS(v[0]))
        i = 1;
    if (ABS(v[2]) > ABS(v[i]))
        i = 2;
    return i;
}

/* Index of the component with the smallest magnitude, again with the lower index on a tie: (5, 0,
   0) gives 1. */
static int ShortAxis(const TESSreal v[3])
{
    int i = 0;
    if (ABS(v[1]) < ABS(v[0]))
        i = 1;
    if (ABS(v[2]) < ABS(v[i]))
        i = 2;
    return i;
}

/* A normal from the triangle of largest area spanned by the two vertices
 * furthest apart along one axis and any third vertex. */
static void ComputeNormal(TESStesselator* tess, TESSreal norm[3])
{
    TESSvertex* vHead = &tess->mesh->vHead;
    TESSvertex* minVert[3];
    TESSvertex* maxVert[3];
    TESSreal minVal[3], maxVal[3];

    /* Starting the extremes from a real vertex needs at least one in the mesh; tessTesselate
       rejects a null mesh before getting here. */
    TESSvertex* v = vHead->next;
    for (int i = 0; i < 3; ++i)
    {
        minVal[i] = maxVal[i] = v->coords[i];
        minVert[i] = maxVert[i] = v;
    }
    for (v = vHead->next; v != vHead; v = v->next)
    {
        for (int i = 0; i < 3; ++i)
        {
            const TESSreal c = v->coords[i];
            if (c < minVal[i])
            {
                minVal[i] = c;
                minVert[i] = v;
            }
            if (c > maxVal[i])
            {
                maxVal[i] = c;
                maxVert[i] = v;
            }
        }
    }

    /* Picks the axis with the widest extent, so that the two vertices chosen from it form a long
       baseline for the cross products. */
    int i = 0;
    if (maxVal[1] - minVal[1] > maxVal[0] - minVal[0])
        i = 1;
    if (maxVal[2] - minVal[2] > maxVal[i] - minVal[i])
        i = 2;
    if (minVal[i] >= maxVal[i])
    {
        /* All vertices coincide: any normal will do. */
        norm[0] = 0;
        norm[1] = 0;
        norm[2] = 1;
        return;
    }

    const TESSvertex* v1 = minVert[i];
    const TESSvertex* v2 = maxVert[i];
    TESSreal d1[3], d2[3], tNorm[3];
    /* d1 is the baseline and d2 runs from the same end to each vertex in turn. The squared length
       of their cross product grows with the triangle's area, so comparing it needs no square root.
       The two baseline vertices themselves give zero and are never picked. */
    d1[0] = v1->coords[0] - v2->coords[0];
    d1[1] = v1->coords[1] - v2->coords[1];
    d1[2] = v1->coords[2] - v2->coords[2];
    TESSreal maxLen2 = 0;
    for (v = vHead->next; v != vHead; v = v->next)
    {
        d2[0] = v->coords[0] - v2->coords[0];
        d2[1] = v->coords[1] - v2->coords[1];
        d2[2] = v->coords[2] - v2->coords[2];
        tNorm[0] = d1[1] * d2[2] - d1[2] * d2[1];
        tNorm[1] = d1[2] * d2[0] - d1[0] * d2[2];
        tNorm[2] = d1[0] * d2[1] - d1[1] * d2[0];
        const TESSreal tLen2 = tNorm[0] * tNorm[0] + tNorm[1] * tNorm[1] + tNorm[2] * tNorm[2];
        if (tLen2 > maxLen2)
        {
            maxLen2 = tLen2;
            norm[0] = tNorm[0];
            norm[1] = tNorm[1];
            norm[2] = tNorm[2];
        }
    }
    if (maxLen2 <= 0)
    {
        /* All vertices on one line: any normal across it will do. */
        norm[0] = norm[1] = norm[2] = 0;
        /* ProjectPolygon drops the axis chosen here, so it must be one the line hardly extends
           along. For a line along x, d1 is like (5, 0, 0), axis 1 is set, and the projection keeps
           x. */
        norm[ShortAxis(d1)] = 1;
    }
}

/* With a computed normal the sign is arbitrary: flip the projection so that
 * the contours' total signed area is not negative. */
static void CheckOrientation(TESStesselator* tess)
{
    TESSface* fHead = &tess->mesh->fHead;
    TESSvertex* vHead = &tess->mesh->vHead;
    /* Becomes twice the signed area, positive for counter-clockwise contours in (s, t). The square
       (0,0), (1,0), (1,1), (0,1) gets its whole sum from the edge (1,1) to (0,1): (1 - 0) * (1 +
       1) = 2. */
    TESSreal area = 0;
    for (TESSface* f = fHead->next; f != fHead; f = f->next)
    {
        /* Each contour has a face on either side; count the one it runs around. */
        TESShalfEdge* e = f->anEdge;
        /* tessAddContour gives the forward half-edge winding 1 and its Sym -1, so this skips the
           face on the other side. Counting both would cancel the area out. */
        if (e->winding <= 0)
            continue;
        do
        {
            area += (e->Org->s - e->Dst->s) * (e->Org->t + e->Dst->t);
            e = e->Lnext;
        } while (e != f->anEdge);
    }
    /* Mirroring t turns a lone clockwise contour into a counter-clockwise one, so it counts +1
       inside under the positive rule. The windings on the edges stay as they are, and tUnit is
       negated too so that it still describes how t was made. */
    if (area < 0)
    {
        for (TESSvertex* v = vHead->next; v != vHead; v = v->next)
            v->t = -v->t;
        tess->tUnit[0] = -tess->tUnit[0];
        tess->tUnit[1] = -tess->tUnit[1];
        tess->tUnit[2] = -tess->tUnit[2];
    }
}

/* Projects along the coordinate axis nearest the normal, which is exact for
 * the usual axis-aligned input, and computes the projected bounds. */
static void ProjectPolygon(TESStesselator* tess)
{
    TESSvertex* vHead = &tess->mesh->vHead;
    TESSreal norm[3] = {tess->normal[0], tess->normal[1], tess->normal[2]};
    int computedNormal = 0;
    /* A zero normal is the request to compute one, which is also what tessTesselate stores when
       the caller passes null. */
    if (norm[0] == 0 && norm[1] == 0 && norm[2] == 0)
    {
        ComputeNormal(tess, norm);
        computedNormal = 1;
    }

    TESSreal* sUnit = tess->sUnit;
    TESSreal* tUnit = tess->tUnit;
    /* With only 0 and 1 or -1 in the unit vectors, s and t are input coordinates with at most a
       change of sign. A normal of (0, 0, 1) gives s = x and t = y; (0, 0, -1) gives s = x and t =
       -y, so the contours are seen from the other side. */
    const int i = LongAxis(norm);
    sUnit[i] = 0;
    sUnit[(i + 1) % 3] = 1;
    sUnit[(i + 2) % 3] = 0;
    tUnit[i] = 0;
    tUnit[(i + 1) % 3] = 0;
    tUnit[(i + 2) % 3] = norm[i] > 0 ? 1 : -1;

    for (TESSvertex* v = vHead->next; v != vHead; v = v->next)
    {
        v->s = v->coords[0] * sUnit[0] + v->coords[1] * sUnit[1] + v->coords[2] * sUnit[2];
        v->t = v->coords[0] * tUnit[0] + v->coords[1] * tUnit[1] + v->coords[2] * tUnit[2];
    }
    /* Must run before the bounds are taken, because it may negate every t. A caller's own normal
       is left alone, so there the contour direction keeps its meaning for the signed winding
       rules. */
    if (computedNormal)
        CheckOrientation(tess);

    int first = 1;
    for (TESSvertex* v = vHead->next; v != vHead; v = v->next)
    {
        if (first)
        {
            tess->bmin[0] = tess->bmax[0] = v->s;
            tess->bmin[1] = tess->bmax[1] = v->t;
            first = 0;
            continue;
        }
        if (v->s < tess->bmin[0])
            tess->bmin[0] = v->s;
        if (v->s > tess->bmax[0])
            tess->bmax[0] = v->s;
        if (v->t < tess->bmin[1])
            tess->bmin[1] = v->t;
        if (v->t > tess->bmax[1])
            tess->bmax[1] = v->t;
    }
}

/* ---- Output ---- */

/* Output arrays always get at least one item, so that a successful result
 * never hands out null even when it is empty. */
static void* AllocOutput(TESStesselator* tess, size_t count, size_t itemSize)
{
    /* malloc may return null for a size of zero, which AllocateOutput would take for running out
       of memory. */
    if (count == 0)
        count = 1;
    return tess->alloc.memalloc(tess->alloc.userData, count * itemSize);
}

static void FreeOutput(TESStesselator* tess)
{
    if (tess->vertices != NULL)
        tess->alloc.memfree(tess->alloc.userData, tess->vertices);
    if (tess->vertexIndices != NULL)
        tess->alloc.memfree(tess->alloc.userData, tess->vertexIndices);
    if (tess->elements != NULL)
        tess->alloc.memfree(tess->alloc.userData, tess->elements);
    /* Cleared so that a second call, or tessDeleteTess after a failed run, does not free the
       arrays again. */
    tess->vertices = NULL;
    tess->vertexIndices = NULL;
    tess->elements = NULL;
    tess->vertexCount = 0;
    tess->elementCount = 0;
}

/* tess->vertexCount must be set before the call, since it sizes both vertex arrays. The casts to
   size_t make the products wider than int where size_t is. */
static int AllocateOutput(TESStesselator* tess, size_t elementIndices, int vertexSize)
{
    tess->elements = (TESSindex*)AllocOutput(tess, elementIndices, sizeof(TESSindex));
    tess->vertices = (TESSreal*)AllocOutput(tess, (size_t)tess->vertexCount * (size_t)vertexSize, sizeof(TESSreal));
    tess->vertexIndices = (TESSindex*)AllocOutput(tess, (size_t)tess->vertexCount, sizeof(TESSindex));
    /* On failure the arrays that were allocated stay in tess; tessTesselate releases them through
       FreeOutput. */
    return tess->elements != NULL && tess->vertices != NULL && tess->vertexIndices != NULL;
}

static void WriteVertex(TESSreal* out, const TESSvertex* v, int vertexSize)
{
    out[0] = v->coords[0];
    out[1] = v->coords[1];
    if (vertexSize > 2)
        out[2] = v->coords[2];
}

/* Element number of the face across the edge, or TESS_UNDEF at the outline. It reads Rface->n, so
   all inside faces must have been numbered first. */
static TESSindex GetNeighbourFace(const TESShalfEdge* edge)
{
    if (edge->Rface == NULL || !edge->Rface->inside)
        return TESS_UNDEF;
    return edge->Rface->n;
}

/* Writes fixed-size elements that share vertices. A first pass numbers vertices and faces, which
   gives the array sizes; later passes fill the arrays using those numbers. */
static int OutputPolymesh(TESStesselator* tess, TESSmesh* mesh, int elementType, int polySize, int vertexSize)
{
    /* With a polySize of 3 the triangles are used as they are; larger limits first join neighbours
       into convex polygons of at most that many corners. */
    if (polySize > 3 && !tessMeshMergeConvexFaces(mesh, polySize))
        return 0;

    /* Number the vertices used by inside faces, and the inside faces. */
    for (TESSvertex* v = mesh->vHead.next; v != &mesh->vHead; v = v->next)
        v->n = TESS_UNDEF;
    int faceCount = 0;
    int vertexCount = 0;
    for (TESSface* f = mesh->fHead.next; f != &mesh->fHead; f = f->next)
    {
        f->n = TESS_UNDEF;
        if (!f->inside)
            continue;
        TESShalfEdge* edge = f->anEdge;
        int faceVerts = 0;
        do
        {
            TESSvertex* v = edge->Org;
            /* A vertex is numbered the first time a face reaches it and shared afterwards. A
               square cut into two triangles gives 4 vertices and 6 indices. */
            if (v->n == TESS_UNDEF)
                v->n = vertexCount++;
            faceVerts++;
            edge = edge->Lnext;
        } while (edge != f->anEdge);
        assert(faceVerts <= polySize);
        (void)faceVerts;
        f->n = faceCount++;
    }

    tess->elementCount = faceCount;
    tess->vertexCount = vertexCount;
    /* Connected elements hold corner slots and then as many neighbour slots. With polySize 4 a
       triangle takes 8: three corners, TESS_UNDEF, three neighbours, TESS_UNDEF. */
    const size_t perElement = (size_t)polySize * (elementType == TESS_CONNECTED_POLYGONS ? 2 : 1);
    if (!AllocateOutput(tess, (size_t)faceCount * perElement, vertexSize))
        return 0;

    for (TESSvertex* v = mesh->vHead.next; v != &mesh->vHead; v = v->next)
    {
        /* Vertices no inside face uses were never numbered and have no slot in the output. */
        if (v->n == TESS_UNDEF)
            continue;
        WriteVertex(&tess->vertices[(size_t)v->n * (size_t)vertexSize], v, vertexSize);
        tess->vertexIndices[v->n] = v->idx;
    }

    TESSindex* elements = tess->elements;
    /* Walks the faces in the same order as the numbering pass, so the element with number n starts
       at n * perElement. Neighbour indices rely on this. */
    for (TESSface* f = mesh->fHead.next; f != &mesh->fHead; f = f->next)
    {
        if (!f->inside)
            continue;
        TESShalfEdge* edge = f->anEdge;
        int faceVerts = 0;
        do
        {
            *elements++ = edge->Org->n;
            faceVerts++;
            edge = edge->Lnext;
        } while (edge != f->anEdge);
        for (int i = faceVerts; i < polySize; ++i)
            *elements++ = TESS_UNDEF;

        if (elementType == TESS_CONNECTED_POLYGONS)
        {
            /* Neighbour i lies across the edge from corner i to corner i + 1. */
            edge = f->anEdge;
            do
            {
                *elements++ = GetNeighbourFace(edge);
                edge = edge->Lnext;
            } while (edge != f->anEdge);
            for (int i = faceVerts; i < polySize; ++i)
                *elements++ = TESS_UNDEF;
        }
    }
    return 1;
}

/* Writes each inside face as its own run of vertices, with a (first vertex, count) pair per face.
   Vertices are not shared between runs, so one that lies on two contours is written twice. Two
   separate squares give the pairs (0, 4) and (4, 4). */
static int OutputContours(TESStesselator* tess, TESSmesh* mesh, int vertexSize)
{
    tess->vertexCount = 0;
    tess->elementCount = 0;
    for (TESSface* f = mesh->fHead.next; f != &mesh->fHead; f = f->next)
    {
        if (!f->inside)
            continue;
        const TESShalfEdge* edge = f->anEdge;
        do
        {
            ++tess->vertexCount;
            edge = edge->Lnext;
        } while (edge != f->anEdge);
        ++tess->elementCount;
    }

    if (!AllocateOutput(tess, (size_t)tess->elementCount * 2, vertexSize))
        return 0;

    TESSreal* verts = tess->vertices;
    TESSindex* vertInds = tess->vertexIndices;
    TESSindex* elements = tess->elements;
    int startVert = 0;
    for (TESSface* f = mesh->fHead.next; f != &mesh->fHead; f = f->next)
    {
        if (!f->inside)
            continue;
        int vertCount = 0;
        const TESShalfEdge* edge = f->anEdge;
        do
        {
            WriteVertex(verts, edge->Org, vertexSize);
            verts += vertexSize;
            *vertInds++ = edge->Org->idx;
            ++vertCount;
            edge = edge->Lnext;
        } while (edge != f->anEdge);
        elements[0] = startVert;
        elements[1] = vertCount;
        elements += 2;
        startVert += vertCount;
    }
    return 1;
}

/* ---- Public interface ---- */

TESStesselator* tessNewTess(const TESSalloc* alloc)
{
    /* Creates a tessellator with no input. The hooks are copied into it, so the caller's struct
       need not outlive the call. */
    if (alloc == NULL)
        alloc = &defaultAlloc;
    if (alloc->memalloc == NULL || alloc->memrealloc == NULL || alloc->memfree == NULL)
        return NULL;

    TESStesselator* tess = (TESStesselator*)alloc->memalloc(alloc->userData, sizeof(TESStesselator));
    if (tess == NULL)
        return NULL;
    /* Zeroing leaves the mesh and output pointers null and the counts at 0, which the getters and
       tessDeleteTess rely on before the first tessellation. */
    memset(tess, 0, sizeof(*tess));
    tess->alloc = *alloc;
    if (tess->alloc.meshEdgeBucketSize == 0)
        tess->alloc.meshEdgeBucketSize = defaultAlloc.meshEdgeBucketSize;
    if (tess->alloc.meshVertexBucketSize == 0)
        tess->alloc.meshVertexBucketSize = defaultAlloc.meshVertexBucketSize;
    if (tess->alloc.meshFaceBucketSize == 0)
        tess->alloc.meshFaceBucketSize = defaultAlloc.meshFaceBucketSize;
    if (tess->alloc.dictNodeBucketSize == 0)
        tess->alloc.dictNodeBucketSize = defaultAlloc.dictNodeBucketSize;
    if (tess->alloc.regionBucketSize == 0)
        tess->alloc.regionBucketSize = defaultAlloc.regionBucketSize;
    /* The region pool is created directly below, so its size is clamped here: 5 becomes 16 and
       10000 becomes 4096. A 0 has already become 256. */
    if (tess->alloc.regionBucketSize < 16)
        tess->alloc.regionBucketSize = 16;
    if (tess->alloc.regionBucketSize > 4096)
        tess->alloc.regionBucketSize = 4096;

    tess->windingRule = TESS_WINDING_ODD;
    tess->regionPool = createBucketAlloc(&tess->alloc, "Regions", sizeof(ActiveRegion), tess->alloc.regionBucketSize);
    if (tess->regionPool == NULL)
    {
        tess->alloc.memfree(tess->alloc.userData, tess);
        return NULL;
    }
    return tess;
}

/* Drops the contours added so far and any failure they recorded. */
static void DiscardInput(TESStesselator* tess)
{
    if (tess->mesh != NULL)
        tessMeshDeleteMesh(tess->mesh);
    tess->mesh = NULL;
    tess->outOfMemory = 0;
    tess->invalidInput = 0;
}

/* The tessellator holds the hooks that free everything else, so its own memory goes last. The
   output arrays go with it, and pointers obtained from the getters end here. */
void tessDeleteTess(TESStesselator* tess)
{
    if (tess == NULL)
        return;
    DiscardInput(tess);
    FreeOutput(tess);
    deleteBucketAlloc(tess->regionPool);
    tess->alloc.memfree(tess->alloc.userData, tess);
}

static int IsUsableCoordinate(TESSreal c)
{
    return isfinite(c) && c <= TESS_MAX_COORD && c >= -TESS_MAX_COORD;
}

/* Grows one closed loop in the mesh, vertex by vertex. The loop is closed from its first edge on,
   so the last vertex joins the first without the caller repeating it. */
void tessAddContour(TESStesselator* tess, int size, const void* pointer, int stride, int count)
{
    /* An empty contour is ignored and is not an error, whereas a null pointer with a positive
       count makes the next tessellation fail. */
    if (tess == NULL || count <= 0)
        return;
    if (pointer == NULL)
    {
        tess->invalidInput = 1;
        return;
    }
    if (tess->outOfMemory || tess->invalidInput)
        return; /* tessTesselate fails anyway */
    if (tess->mesh == NULL)
        tess->mesh = tessMeshNewMesh(&tess->alloc);
    if (tess->mesh == NULL)
    {
        tess->outOfMemory = 1;
        return;
    }
    /* Sizes outside 2 to 3 are clamped, so each vertex is read as at least two floats. With two, z
       keeps the 0 it is initialised to. */
    if (size < 2)
        size = 2;
    if (size > 3)
        size = 3;

    const unsigned char* src = (const unsigned char*)pointer;
    TESShalfEdge* e = NULL;
    for (int i = 0; i < count; ++i, src += stride)
    {
        /* The caller's stride need not keep floats aligned. */
        TESSreal coords[3] = {0, 0, 0};
        memcpy(coords, src, (size_t)size * sizeof(TESSreal));
        if (!IsUsableCoordinate(coords[0]) || !IsUsableCoordinate(coords[1]) || !IsUsableCoordinate(coords[2]))
        {
            /* Vertices already added from this contour stay in the mesh. The flag makes
               tessTesselate reject and discard them along with the earlier contours. */
            tess->invalidInput = 1;
            return;
        }

        if (e == NULL)
        {
            /* The first vertex: a loop of one edge around one vertex. */
            e = tessMeshMakeEdge(tess->mesh);
            if (e == NULL || !tessMeshSplice(tess->mesh, e, e->Sym))
            {
                tess->outOfMemory = 1;
                return;
            }
        }
        else
        {
            /* A new vertex and edge right after e along the loop. */
            if (tessMeshSplitEdge(tess->mesh, e) == NULL)
            {
                tess->outOfMemory = 1;
                return;
            }
            /* The split puts the new edge after e in the loop; stepping onto it makes e->Org the
               new vertex and appends the next one behind it. */
            e = e->Lnext;
        }

        /* The new vertex is e->Org. */
        e->Org->coords[0] = coords[0];
        e->Org->coords[1] = coords[1];
        e->Org->coords[2] = coords[2];
        /* The counter runs on across contours: after one of 4 vertices, the next contour starts at
           4. tessTesselate resets it to 0. */
        e->Org->idx = tess->vertexIndexCounter++;

        /* Crossing an edge from its right to its left adds its winding, so a
         * counter-clockwise contour adds +1 inside. */
        e->winding = 1;
        e->Sym->winding = -1;
    }
}

/* The range tests rely on the values of both enums being consecutive. polySize is ignored for
   boundary contours, which have no corner limit. */
static int IsValidRequest(int windingRule, int elementType, int polySize)
{
    if (windingRule < TESS_WINDING_ODD || windingRule > TESS_WINDING_ABS_GEQ_TWO)
        return 0;
    if (elementType < TESS_POLYGONS || elementType > TESS_BOUNDARY_CONTOURS)
        return 0;
    return elementType == TESS_BOUNDARY_CONTOURS || polySize >= 3;
}

/* Everything that may jump back on an allocation failure. Kept apart from
 * tessTesselate so that no caller variable lives across the jump. */
static int RunTessellation(TESStesselator* tess, int elementType, int polySize, int vertexSize)
{
    /* Returns 0 when first called and nonzero when a failed allocation jumps back. The saved
       environment is valid only while this function is running, so code that may jump must be
       called from within it. */
    if (setjmp(tess->env) != 0)
        return 0;

    ProjectPolygon(tess);
    if (tess->bmin[0] == tess->bmax[0] || tess->bmin[1] == tess->bmax[1])
    {
        /* Everything lies on one line: nothing has area. The sweep's sentinels
         * would coincide with the input there. */
        tess->vertexCount = 0;
        tess->elementCount = 0;
        /* Counts as success: no elements, but non-null arrays. */
        return AllocateOutput(tess, 0, vertexSize);
    }

    /* Cut the arrangement into faces marked inside or outside, inside faces
     * monotone. */
    if (!tessComputeInterior(tess))
        return 0;

    TESSmesh* mesh = tess->mesh;
    if (elementType == TESS_BOUNDARY_CONTOURS)
    {
        /* Resets the windings so that only edges between inside and outside remain, which removes
           the cuts the sweep made inside a region. OutputContours then sees whole outlines. */
        if (!tessMeshSetWindingNumber(mesh, 1, 1))
            return 0;
        tessMeshCheckMesh(mesh);
        return OutputContours(tess, mesh, vertexSize);
    }
    /* Cuts the monotone inside faces into triangles, which OutputPolymesh expects to start from. */
    if (!tessMeshTessellateInterior(mesh))
        return 0;
    tessMeshCheckMesh(mesh);
    return OutputPolymesh(tess, mesh, elementType, polySize, vertexSize);
}

int tessTesselate(TESStesselator* tess, int windingRule, int elementType, int polySize, int vertexSize,
                  const TESSreal* normal)
{
    if (tess == NULL)
        return 0;
    /* Happens before the arguments are checked, so a rejected call also invalidates the arrays of
       the previous result. */
    FreeOutput(tess);
    tess->vertexIndexCounter = 0;

    if (tess->mesh == NULL || tess->outOfMemory || tess->invalidInput
        || !IsValidRequest(windingRule, elementType, polySize))
    {
        /* A rejected request drops the contours and clears the recorded failures, so the
           tessellator can take new input afterwards. */
        DiscardInput(tess);
        return 0;
    }
    tess->windingRule = windingRule;
    tess->normal[0] = normal != NULL ? normal[0] : 0;
    tess->normal[1] = normal != NULL ? normal[1] : 0;
    tess->normal[2] = normal != NULL ? normal[2] : 0;
    /* Clamped like the input size; the result is also the number of floats from one output vertex
       to the next. A request for 5 produces 3 per vertex. */
    if (vertexSize < 2)
        vertexSize = 2;
    if (vertexSize > 3)
        vertexSize = 3;

    const int ok = RunTessellation(tess, elementType, polySize, vertexSize);
    if (!ok)
    {
        /* After a failure the sweep's structures may still be allocated. They are released while
           the mesh still exists, before DiscardInput deletes it. */
        tessAbandonSweep(tess);
        FreeOutput(tess);
    }
    /* The output arrays hold copies of coordinates and indices, so the mesh can be deleted on
       success too. */
    DiscardInput(tess);
    return ok;
}

/* Returns 0 for a null tessellator, before the first tessellation and after a failed one. */
int tessGetVertexCount(const TESStesselator* tess)
{
    return tess != NULL ? tess->vertexCount : 0;
}

/* The array stays owned by the tessellator and lasts until the next tessTesselate or
   tessDeleteTess; copy it to keep it longer. */
const TESSreal* tessGetVertices(const TESStesselator* tess)
{
    return tess != NULL ? tess->vertices : NULL;
}

const TESSindex* tessGetVertexIndices(const TESStesselator* tess)
{
    return tess != NULL ? tess->vertexIndices : NULL;
}

/* Counts polygons or contours, not indices; the length of the element array depends on the element
   type and polySize used for the run. */
int tessGetElementCount(const TESStesselator* tess)
{
    return tess != NULL ? tess->elementCount : 0;
}

/* Non-null after a successful run even if there are no elements, so test tessGetElementCount
   before reading. */
const TESSindex* tessGetElements(const TESStesselator* tess)
{
    return tess != NULL ? tess->elements : NULL;
}
