/*
 * Half-edge mesh of the tessellator.
 *
 * Every edge is a pair of half-edges (e, e->Sym) running in opposite
 * directions. e->Onext is the next half-edge counter-clockwise around e->Org,
 * e->Lnext the next one counter-clockwise around the face on e's left. The
 * other neighbours derive from these (macros below). Vertices, faces and edge
 * pairs sit in circular lists with a dummy head each; the previous edge of the
 * edge list is kept in e->Sym->next.
 */
#ifndef NORVO_LIBTESS2_MESH_H
#define NORVO_LIBTESS2_MESH_H

#include "External/libtess2/tesselator.h"

typedef struct TESSmesh TESSmesh;
typedef struct TESSvertex TESSvertex;
typedef struct TESSface TESSface;
typedef struct TESShalfEdge TESShalfEdge;
typedef struct ActiveRegion ActiveRegion;
typedef struct BucketAlloc BucketAlloc;

struct TESSvertex
{
    TESSvertex* next;
    TESSvertex* prev;
    TESShalfEdge* anEdge; /* any half-edge leaving this vertex */

    TESSreal coords[3];
    TESSreal s, t;  /* projection onto the sweep plane */
    int pqHandle;   /* place in the event queue */
    TESSindex n;    /* output vertex number */
    TESSindex idx;  /* input vertex number, TESS_UNDEF for crossings */
};

struct TESSface
{
    TESSface* next;
    TESSface* prev;
    TESShalfEdge* anEdge; /* any half-edge with this face on its left */

    TESSindex n; /* output element number */
    char inside; /* lies inside the polygon under the winding rule */
};

struct TESShalfEdge
{
    TESShalfEdge* next; /* edge list; only the first half of each pair is linked forward */
    TESShalfEdge* Sym;
    TESShalfEdge* Onext;
    TESShalfEdge* Lnext;
    TESSvertex* Org;
    TESSface* Lface;

    ActiveRegion* activeRegion; /* sweep region whose upper edge this is, or null */
    int winding; /* change of winding number from the right face to the left face */
};

#define Rface Sym->Lface
#define Dst Sym->Org

#define Oprev Sym->Lnext
#define Lprev Onext->Sym
#define Dprev Lnext->Sym
#define Rprev Sym->Onext
#define Dnext Rprev->Sym
#define Rnext Oprev->Sym

struct TESSmesh
{
    TESSvertex vHead;
    TESSface fHead;
    TESShalfEdge eHead;
    TESShalfEdge eHeadSym;

    BucketAlloc* edgeBucket;
    BucketAlloc* vertexBucket;
    BucketAlloc* faceBucket;
    const TESSalloc* alloc;
};

/*
 * The operations return null or 0 when out of memory; the mesh may then be
 * inconsistent and can only be deleted.
 *
 * tessMeshMakeEdge: a new edge in a new loop, with two new vertices and one face.
 * tessMeshSplice: exchanges eOrg->Onext and eDst->Onext. Joins two vertices or
 *   two loops into one, or splits one into two, as the case may be.
 * tessMeshDelete: removes the edge, joining its faces or splitting its loop.
 * tessMeshAddEdgeVertex: a new edge from eOrg->Dst to a new vertex, left of eOrg's face.
 * tessMeshSplitEdge: splits eOrg in two at a new vertex; returns the second half,
 *   which is eOrg->Lnext afterwards.
 * tessMeshConnect: a new edge from eOrg->Dst to eDst->Org; splits the face when
 *   both lie on one loop, and the new face is on the new edge's left.
 * tessMeshZapFace: removes the face, and every edge that then borders no face.
 */
TESSmesh* tessMeshNewMesh(const TESSalloc* alloc);
void tessMeshDeleteMesh(TESSmesh* mesh);

TESShalfEdge* tessMeshMakeEdge(TESSmesh* mesh);
int tessMeshSplice(TESSmesh* mesh, TESShalfEdge* eOrg, TESShalfEdge* eDst);
int tessMeshDelete(TESSmesh* mesh, TESShalfEdge* eDel);
TESShalfEdge* tessMeshAddEdgeVertex(TESSmesh* mesh, TESShalfEdge* eOrg);
TESShalfEdge* tessMeshSplitEdge(TESSmesh* mesh, TESShalfEdge* eOrg);
TESShalfEdge* tessMeshConnect(TESSmesh* mesh, TESShalfEdge* eOrg, TESShalfEdge* eDst);
void tessMeshZapFace(TESSmesh* mesh, TESSface* fZap);

/* Triangulates every inside face; each must be monotone (one interval per vertical line). */
int tessMeshTessellateInterior(TESSmesh* mesh);
/* Merges neighbouring inside faces while they stay convex with at most maxVertsPerFace corners. */
int tessMeshMergeConvexFaces(TESSmesh* mesh, int maxVertsPerFace);
/* Gives edges between inside and outside the winding +-value, others 0 (or deletes them
 * when keepOnlyBoundary). */
int tessMeshSetWindingNumber(TESSmesh* mesh, int value, int keepOnlyBoundary);

/* Checks the mesh's links in debug builds. */
void tessMeshCheckMesh(TESSmesh* mesh);

#endif
