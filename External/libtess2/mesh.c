#include "External/libtess2/mesh.h"

#include "External/libtess2/bucketalloc.h"
#include "External/libtess2/geom.h"

#include <assert.h>
#include <string.h>

typedef struct
{
    TESShalfEdge e, eSym;
} EdgePair;

/* ---- Primitive list and ring updates; they allocate nothing but MakeEdge. ---- */

/* A new edge pair as a loop of its own, linked into the edge list before eNext. */
static TESShalfEdge* MakeEdge(TESSmesh* mesh, TESShalfEdge* eNext)
{
    EdgePair* pair = (EdgePair*)bucketAlloc(mesh->edgeBucket);
    if (pair == NULL)
        return NULL;
    TESShalfEdge* e = &pair->e;
    TESShalfEdge* eSym = &pair->eSym;

    /* The forward list links the first half of each pair. */
    if (eNext->Sym < eNext)
        eNext = eNext->Sym;
    TESShalfEdge* ePrev = eNext->Sym->next;
    eSym->next = ePrev;
    ePrev->Sym->next = e;
    e->next = eNext;
    eNext->Sym->next = eSym;

    e->Sym = eSym;
    e->Onext = e;
    e->Lnext = eSym;
    e->Org = NULL;
    e->Lface = NULL;
    e->winding = 0;
    e->activeRegion = NULL;

    eSym->Sym = e;
    eSym->Onext = eSym;
    eSym->Lnext = e;
    eSym->Org = NULL;
    eSym->Lface = NULL;
    eSym->winding = 0;
    eSym->activeRegion = NULL;
    return e;
}

/* The basic ring exchange: a->Onext and b->Onext trade places, and so do the
 * Lnext links that point back at a and b. */
static void Splice(TESShalfEdge* a, TESShalfEdge* b)
{
    TESShalfEdge* aOnext = a->Onext;
    TESShalfEdge* bOnext = b->Onext;
    aOnext->Sym->Lnext = b;
    bOnext->Sym->Lnext = a;
    a->Onext = bOnext;
    b->Onext = aOnext;
}

/* Makes vNew the origin of every edge around eOrig and links it before vNext. */
static void MakeVertex(TESSvertex* vNew, TESShalfEdge* eOrig, TESSvertex* vNext)
{
    TESSvertex* vPrev = vNext->prev;
    vNew->prev = vPrev;
    vPrev->next = vNew;
    vNew->next = vNext;
    vNext->prev = vNew;

    vNew->anEdge = eOrig;
    vNew->coords[0] = vNew->coords[1] = vNew->coords[2] = 0;
    vNew->s = vNew->t = 0;
    vNew->pqHandle = 0;
    vNew->n = TESS_UNDEF;
    vNew->idx = TESS_UNDEF;

    TESShalfEdge* e = eOrig;
    do
    {
        e->Org = vNew;
        e = e->Onext;
    } while (e != eOrig);
}

/* Makes fNew the left face of every edge on eOrig's loop and links it before
 * fNext. The new face starts with fNext's inside flag: faces split off during
 * triangulation must stay inside. */
static void MakeFace(TESSface* fNew, TESShalfEdge* eOrig, TESSface* fNext)
{
    TESSface* fPrev = fNext->prev;
    fNew->prev = fPrev;
    fPrev->next = fNew;
    fNew->next = fNext;
    fNext->prev = fNew;

    fNew->anEdge = eOrig;
    fNew->n = TESS_UNDEF;
    fNew->inside = fNext->inside;

    TESShalfEdge* e = eOrig;
    do
    {
        e->Lface = fNew;
        e = e->Lnext;
    } while (e != eOrig);
}

static void KillEdge(TESSmesh* mesh, TESShalfEdge* eDel)
{
    if (eDel->Sym < eDel)
        eDel = eDel->Sym;
    TESShalfEdge* eNext = eDel->next;
    TESShalfEdge* ePrev = eDel->Sym->next;
    eNext->Sym->next = ePrev;
    ePrev->Sym->next = eNext;
    bucketFree(mesh->edgeBucket, eDel);
}

/* Removes vDel, giving its edges newOrg as origin. */
static void KillVertex(TESSmesh* mesh, TESSvertex* vDel, TESSvertex* newOrg)
{
    TESShalfEdge* eStart = vDel->anEdge;
    TESShalfEdge* e = eStart;
    do
    {
        e->Org = newOrg;
        e = e->Onext;
    } while (e != eStart);

    TESSvertex* vPrev = vDel->prev;
    TESSvertex* vNext = vDel->next;
    vNext->prev = vPrev;
    vPrev->next = vNext;
    bucketFree(mesh->vertexBucket, vDel);
}

/* Removes fDel, giving its edges newLface as left face. */
static void KillFace(TESSmesh* mesh, TESSface* fDel, TESSface* newLface)
{
    TESShalfEdge* eStart = fDel->anEdge;
    TESShalfEdge* e = eStart;
    do
    {
        e->Lface = newLface;
        e = e->Lnext;
    } while (e != eStart);

    TESSface* fPrev = fDel->prev;
    TESSface* fNext = fDel->next;
    fNext->prev = fPrev;
    fPrev->next = fNext;
    bucketFree(mesh->faceBucket, fDel);
}

/* ---- Mesh operations ---- */

TESShalfEdge* tessMeshMakeEdge(TESSmesh* mesh)
{
    TESSvertex* v1 = (TESSvertex*)bucketAlloc(mesh->vertexBucket);
    TESSvertex* v2 = (TESSvertex*)bucketAlloc(mesh->vertexBucket);
    TESSface* f = (TESSface*)bucketAlloc(mesh->faceBucket);
    TESShalfEdge* e = NULL;
    if (v1 != NULL && v2 != NULL && f != NULL)
        e = MakeEdge(mesh, &mesh->eHead);
    if (e == NULL)
    {
        if (v1 != NULL)
            bucketFree(mesh->vertexBucket, v1);
        if (v2 != NULL)
            bucketFree(mesh->vertexBucket, v2);
        if (f != NULL)
            bucketFree(mesh->faceBucket, f);
        return NULL;
    }
    MakeVertex(v1, e, &mesh->vHead);
    MakeVertex(v2, e->Sym, &mesh->vHead);
    MakeFace(f, e, &mesh->fHead);
    return e;
}

int tessMeshSplice(TESSmesh* mesh, TESShalfEdge* eOrg, TESShalfEdge* eDst)
{
    if (eOrg == eDst)
        return 1;

    /* Allocate up front so a failure leaves the mesh as it was. */
    const int joiningVertices = eDst->Org != eOrg->Org;
    const int joiningLoops = eDst->Lface != eOrg->Lface;
    TESSvertex* vNew = NULL;
    TESSface* fNew = NULL;
    if (!joiningVertices && (vNew = (TESSvertex*)bucketAlloc(mesh->vertexBucket)) == NULL)
        return 0;
    if (!joiningLoops && (fNew = (TESSface*)bucketAlloc(mesh->faceBucket)) == NULL)
    {
        if (vNew != NULL)
            bucketFree(mesh->vertexBucket, vNew);
        return 0;
    }

    if (joiningVertices)
        KillVertex(mesh, eDst->Org, eOrg->Org);
    if (joiningLoops)
        KillFace(mesh, eDst->Lface, eOrg->Lface);

    Splice(eDst, eOrg);

    if (!joiningVertices)
    {
        /* One vertex became two: eDst's ring gets the new one. */
        MakeVertex(vNew, eDst, eOrg->Org);
        eOrg->Org->anEdge = eOrg;
    }
    if (!joiningLoops)
    {
        /* One loop became two: eDst's loop gets the new face. */
        MakeFace(fNew, eDst, eOrg->Lface);
        eOrg->Lface->anEdge = eOrg;
    }
    return 1;
}

int tessMeshDelete(TESSmesh* mesh, TESShalfEdge* eDel)
{
    TESShalfEdge* eDelSym = eDel->Sym;
    const int joiningLoops = eDel->Lface != eDel->Rface;

    /* Deleting an edge inside one loop splits it; only then is a face needed. */
    TESSface* fNew = NULL;
    if (!joiningLoops && eDel->Onext != eDel && (fNew = (TESSface*)bucketAlloc(mesh->faceBucket)) == NULL)
        return 0;

    if (joiningLoops)
        KillFace(mesh, eDel->Lface, eDel->Rface);

    if (eDel->Onext == eDel)
    {
        KillVertex(mesh, eDel->Org, NULL);
    }
    else
    {
        /* Keep the right face and the origin pointing at surviving edges. */
        eDel->Rface->anEdge = eDel->Oprev;
        eDel->Org->anEdge = eDel->Onext;
        Splice(eDel, eDel->Oprev);
        if (!joiningLoops)
            MakeFace(fNew, eDel, eDel->Lface);
    }

    /* eDel is now alone at its origin; detach its other end. */
    if (eDelSym->Onext == eDelSym)
    {
        KillVertex(mesh, eDelSym->Org, NULL);
        KillFace(mesh, eDelSym->Lface, NULL);
    }
    else
    {
        eDel->Lface->anEdge = eDelSym->Oprev;
        eDelSym->Org->anEdge = eDelSym->Onext;
        Splice(eDelSym, eDelSym->Oprev);
    }

    KillEdge(mesh, eDel);
    return 1;
}

TESShalfEdge* tessMeshAddEdgeVertex(TESSmesh* mesh, TESShalfEdge* eOrg)
{
    TESSvertex* vNew = (TESSvertex*)bucketAlloc(mesh->vertexBucket);
    if (vNew == NULL)
        return NULL;
    TESShalfEdge* eNew = MakeEdge(mesh, eOrg);
    if (eNew == NULL)
    {
        bucketFree(mesh->vertexBucket, vNew);
        return NULL;
    }
    TESShalfEdge* eNewSym = eNew->Sym;

    Splice(eNew, eOrg->Lnext);
    eNew->Org = eOrg->Dst;
    MakeVertex(vNew, eNewSym, eNew->Org);
    eNew->Lface = eNewSym->Lface = eOrg->Lface;
    return eNew;
}

TESShalfEdge* tessMeshSplitEdge(TESSmesh* mesh, TESShalfEdge* eOrg)
{
    TESShalfEdge* tempHalfEdge = tessMeshAddEdgeVertex(mesh, eOrg);
    if (tempHalfEdge == NULL)
        return NULL;
    TESShalfEdge* eNew = tempHalfEdge->Sym;

    /* Move eOrg's far end from eOrg->Dst to the new vertex. */
    Splice(eOrg->Sym, eOrg->Sym->Oprev);
    Splice(eOrg->Sym, eNew);

    eOrg->Dst = eNew->Org;
    eNew->Dst->anEdge = eNew->Sym; /* it may have been eOrg->Sym */
    eNew->Rface = eOrg->Rface;
    eNew->winding = eOrg->winding;
    eNew->Sym->winding = eOrg->Sym->winding;
    return eNew;
}

TESShalfEdge* tessMeshConnect(TESSmesh* mesh, TESShalfEdge* eOrg, TESShalfEdge* eDst)
{
    const int joiningLoops = eDst->Lface != eOrg->Lface;
    TESSface* fNew = NULL;
    if (!joiningLoops && (fNew = (TESSface*)bucketAlloc(mesh->faceBucket)) == NULL)
        return NULL;
    TESShalfEdge* eNew = MakeEdge(mesh, eOrg);
    if (eNew == NULL)
    {
        if (fNew != NULL)
            bucketFree(mesh->faceBucket, fNew);
        return NULL;
    }
    TESShalfEdge* eNewSym = eNew->Sym;

    if (joiningLoops)
        KillFace(mesh, eDst->Lface, eOrg->Lface);

    Splice(eNew, eOrg->Lnext);
    Splice(eNewSym, eDst);

    eNew->Org = eOrg->Dst;
    eNewSym->Org = eDst->Org;
    eNew->Lface = eNewSym->Lface = eOrg->Lface;

    /* eOrg's face might have pointed at an edge that is now on the other side. */
    eOrg->Lface->anEdge = eNewSym;

    if (!joiningLoops)
        MakeFace(fNew, eNew, eOrg->Lface);
    return eNew;
}

void tessMeshZapFace(TESSmesh* mesh, TESSface* fZap)
{
    TESShalfEdge* eStart = fZap->anEdge;
    TESShalfEdge* eNext = eStart->Lnext;
    TESShalfEdge* e;
    do
    {
        e = eNext;
        eNext = e->Lnext;

        e->Lface = NULL;
        if (e->Rface == NULL)
        {
            /* Neither side has a face left: remove the edge. */
            if (e->Onext == e)
            {
                KillVertex(mesh, e->Org, NULL);
            }
            else
            {
                e->Org->anEdge = e->Onext;
                Splice(e, e->Oprev);
            }
            TESShalfEdge* eSym = e->Sym;
            if (eSym->Onext == eSym)
            {
                KillVertex(mesh, eSym->Org, NULL);
            }
            else
            {
                eSym->Org->anEdge = eSym->Onext;
                Splice(eSym, eSym->Oprev);
            }
            KillEdge(mesh, e);
        }
    } while (e != eStart);

    TESSface* fPrev = fZap->prev;
    TESSface* fNext = fZap->next;
    fNext->prev = fPrev;
    fPrev->next = fNext;
    bucketFree(mesh->faceBucket, fZap);
}

/* ---- Creation and deletion ---- */

static int ClampBucketSize(int size)
{
    return size < 16 ? 16 : size > 4096 ? 4096 : size;
}

TESSmesh* tessMeshNewMesh(const TESSalloc* alloc)
{
    TESSmesh* mesh = (TESSmesh*)alloc->memalloc(alloc->userData, sizeof(TESSmesh));
    if (mesh == NULL)
        return NULL;
    mesh->alloc = alloc;
    mesh->edgeBucket =
        createBucketAlloc(alloc, "Mesh Edges", sizeof(EdgePair), ClampBucketSize(alloc->meshEdgeBucketSize));
    mesh->vertexBucket =
        createBucketAlloc(alloc, "Mesh Vertices", sizeof(TESSvertex), ClampBucketSize(alloc->meshVertexBucketSize));
    mesh->faceBucket =
        createBucketAlloc(alloc, "Mesh Faces", sizeof(TESSface), ClampBucketSize(alloc->meshFaceBucketSize));
    if (mesh->edgeBucket == NULL || mesh->vertexBucket == NULL || mesh->faceBucket == NULL)
    {
        tessMeshDeleteMesh(mesh);
        return NULL;
    }

    TESSvertex* v = &mesh->vHead;
    TESSface* f = &mesh->fHead;
    TESShalfEdge* e = &mesh->eHead;
    TESShalfEdge* eSym = &mesh->eHeadSym;

    memset(v, 0, sizeof(*v));
    v->next = v->prev = v;
    v->anEdge = NULL;

    f->next = f->prev = f;
    f->anEdge = NULL;
    f->n = TESS_UNDEF;
    f->inside = 0;

    e->next = e;
    e->Sym = eSym;
    e->Onext = NULL;
    e->Lnext = NULL;
    e->Org = NULL;
    e->Lface = NULL;
    e->winding = 0;
    e->activeRegion = NULL;

    eSym->next = eSym;
    eSym->Sym = e;
    eSym->Onext = NULL;
    eSym->Lnext = NULL;
    eSym->Org = NULL;
    eSym->Lface = NULL;
    eSym->winding = 0;
    eSym->activeRegion = NULL;
    return mesh;
}

/* Everything lives in the pools, so the links need not be walked (or even be intact). */
void tessMeshDeleteMesh(TESSmesh* mesh)
{
    const TESSalloc* alloc = mesh->alloc;
    if (mesh->edgeBucket != NULL)
        deleteBucketAlloc(mesh->edgeBucket);
    if (mesh->vertexBucket != NULL)
        deleteBucketAlloc(mesh->vertexBucket);
    if (mesh->faceBucket != NULL)
        deleteBucketAlloc(mesh->faceBucket);
    alloc->memfree(alloc->userData, mesh);
}

/* ---- Output preparation ---- */

/* Triangulates a monotone face whose loop runs counter-clockwise, from its
 * rightmost vertex leftwards along both chains, then fans from the leftmost. */
static int TessellateMonoRegion(TESSmesh* mesh, TESSface* face)
{
    TESShalfEdge* up = face->anEdge;
    assert(up->Lnext != up && up->Lnext->Lnext != up);

    /* Find the upper chain's first edge: the one leaving the rightmost vertex leftwards. */
    while (VertLeq(up->Dst, up->Org))
        up = up->Lprev;
    while (VertLeq(up->Org, up->Dst))
        up = up->Lnext;
    TESShalfEdge* lo = up->Lprev;

    while (up->Lnext != lo)
    {
        if (VertLeq(up->Dst, lo->Org))
        {
            /* lo->Org is the rightmost pending vertex: cut triangles off the lower
             * chain at it while they are convex. The left-going test keeps progress
             * on chains that are only weakly monotone. */
            while (lo->Lnext != up && (EdgeGoesLeft(lo->Lnext) || EdgeSign(lo->Org, lo->Dst, lo->Lnext->Dst) <= 0))
            {
                TESShalfEdge* eNew = tessMeshConnect(mesh, lo->Lnext, lo);
                if (eNew == NULL)
                    return 0;
                lo = eNew->Sym;
            }
            lo = lo->Lprev;
        }
        else
        {
            /* up->Dst is the rightmost pending vertex: same on the upper chain. */
            while (lo->Lnext != up && (EdgeGoesRight(up->Lprev) || EdgeSign(up->Dst, up->Org, up->Lprev->Org) >= 0))
            {
                TESShalfEdge* eNew = tessMeshConnect(mesh, up, up->Lprev);
                if (eNew == NULL)
                    return 0;
                up = eNew->Sym;
            }
            up = up->Lnext;
        }
    }

    /* lo->Org == up->Dst is the leftmost vertex; fan out from it. */
    assert(lo->Lnext != up);
    while (lo->Lnext->Lnext != up)
    {
        TESShalfEdge* eNew = tessMeshConnect(mesh, lo->Lnext, lo);
        if (eNew == NULL)
            return 0;
        lo = eNew->Sym;
    }
    return 1;
}

int tessMeshTessellateInterior(TESSmesh* mesh)
{
    TESSface* next;
    for (TESSface* f = mesh->fHead.next; f != &mesh->fHead; f = next)
    {
        /* New triangles are linked before f, so they are not visited again. */
        next = f->next;
        if (f->inside && !TessellateMonoRegion(mesh, f))
            return 0;
    }
    return 1;
}

static int CountFaceVertices(const TESSface* f)
{
    const TESShalfEdge* e = f->anEdge;
    int n = 0;
    do
    {
        n++;
        e = e->Lnext;
    } while (e != f->anEdge);
    return n;
}

/* The edge shared by f and its inside neighbour across e, if deleting it keeps
 * the merged face convex and within maxVertsPerFace corners. */
static int CanMergeAcross(const TESShalfEdge* e, int maxVertsPerFace)
{
    const TESShalfEdge* eSym = e->Sym;
    const TESSface* other = eSym->Lface;
    if (other == NULL || !other->inside || other == e->Lface)
        return 0;
    if (CountFaceVertices(e->Lface) + CountFaceVertices(other) - 2 > maxVertsPerFace)
        return 0;
    /* The two corners at the ends of the shared edge are the only ones that change. */
    const TESSvertex* va = e->Lprev->Org;
    const TESSvertex* vb = e->Org;
    const TESSvertex* vc = eSym->Lnext->Dst;
    const TESSvertex* vd = eSym->Lprev->Org;
    const TESSvertex* ve = eSym->Org;
    const TESSvertex* vf = e->Lnext->Dst;
    return VertCCW(va, vb, vc) && VertCCW(vd, ve, vf);
}

int tessMeshMergeConvexFaces(TESSmesh* mesh, int maxVertsPerFace)
{
    for (TESSface* f = mesh->fHead.next; f != &mesh->fHead; f = f->next)
    {
        if (!f->inside)
            continue;
        /* Walk f's loop, absorbing neighbours; restart the walk after each merge
         * since the loop has changed. Absorbed faces are unlinked from the face
         * list, so f->next stays valid. */
        int merged;
        do
        {
            merged = 0;
            TESShalfEdge* e = f->anEdge;
            do
            {
                if (CanMergeAcross(e, maxVertsPerFace))
                {
                    /* Deleting the neighbour's half keeps f and kills the neighbour. */
                    if (!tessMeshDelete(mesh, e->Sym))
                        return 0;
                    merged = 1;
                    break;
                }
                e = e->Lnext;
            } while (e != f->anEdge);
        } while (merged);
    }
    return 1;
}

int tessMeshSetWindingNumber(TESSmesh* mesh, int value, int keepOnlyBoundary)
{
    TESShalfEdge* eNext;
    for (TESShalfEdge* e = mesh->eHead.next; e != &mesh->eHead; e = eNext)
    {
        eNext = e->next;
        if (e->Rface->inside != e->Lface->inside)
        {
            e->winding = e->Lface->inside ? value : -value;
        }
        else if (!keepOnlyBoundary)
        {
            e->winding = 0;
        }
        else if (!tessMeshDelete(mesh, e))
        {
            return 0;
        }
    }
    return 1;
}

/* ---- Consistency check ---- */

void tessMeshCheckMesh(TESSmesh* mesh)
{
#ifndef NDEBUG
    TESSface* fHead = &mesh->fHead;
    TESSvertex* vHead = &mesh->vHead;
    TESShalfEdge* eHead = &mesh->eHead;

    TESSface* fPrev = fHead;
    for (TESSface* f = fHead->next; f != fHead; fPrev = f, f = f->next)
    {
        assert(f->prev == fPrev);
        TESShalfEdge* e = f->anEdge;
        do
        {
            assert(e->Sym != e);
            assert(e->Sym->Sym == e);
            assert(e->Lnext->Onext->Sym == e);
            assert(e->Onext->Sym->Lnext == e);
            assert(e->Lface == f);
            e = e->Lnext;
        } while (e != f->anEdge);
    }
    assert(fHead->prev == fPrev && fHead->anEdge == NULL);

    TESSvertex* vPrev = vHead;
    for (TESSvertex* v = vHead->next; v != vHead; vPrev = v, v = v->next)
    {
        assert(v->prev == vPrev);
        TESShalfEdge* e = v->anEdge;
        do
        {
            assert(e->Sym != e);
            assert(e->Sym->Sym == e);
            assert(e->Lnext->Onext->Sym == e);
            assert(e->Onext->Sym->Lnext == e);
            assert(e->Org == v);
            e = e->Onext;
        } while (e != v->anEdge);
    }
    assert(vHead->prev == vPrev && vHead->anEdge == NULL);

    TESShalfEdge* ePrev = eHead;
    for (TESShalfEdge* e = eHead->next; e != eHead; ePrev = e, e = e->next)
    {
        assert(e->Sym->next == ePrev->Sym);
        assert(e->Sym != e);
        assert(e->Sym->Sym == e);
        assert(e->Org != NULL);
        assert(e->Dst != NULL);
        assert(e->Lnext->Onext->Sym == e);
        assert(e->Onext->Sym->Lnext == e);
    }
    assert(eHead->Sym->next == ePrev->Sym && eHead->Sym == &mesh->eHeadSym && eHead->Sym->Sym == eHead
           && eHead->Org == NULL && eHead->Dst == NULL && eHead->Lface == NULL && eHead->Rface == NULL);
#else
    (void)mesh;
#endif
}
