/*
 * Sweep-line pass over the projected mesh, from left to right in (s, t) order.
 *
 * The dictionary holds the regions between the edges that cross the sweep
 * line, bottom to top, each keyed by its upper edge directed right to left.
 * Invariants restored at every event:
 *  - every pair of neighbouring dictionary edges is ordered correctly at the
 *    sweep line and does not cross left of it (crossings are split as soon as
 *    two edges become neighbours);
 *  - each region's winding number is the one of the area it covers, and each
 *    face left of the sweep line has its final inside flag;
 *  - a vertex with no right-going edges keeps a temporary ("fixable") edge to
 *    the right, so that inside regions stay monotone.
 * Numerical trouble is settled combinatorially: when predicates disagree after
 * an edge was split, the offending vertex is spliced into the other edge.
 */
#include "External/libtess2/sweep.h"

#include "External/libtess2/bucketalloc.h"
#include "External/libtess2/geom.h"

#include <assert.h>

#define RegionBelow(r) ((ActiveRegion*)dictKey(dictPred((r)->nodeUp)))
#define RegionAbove(r) ((ActiveRegion*)dictKey(dictSucc((r)->nodeUp)))

#define Fail(tess) longjmp((tess)->env, 1)

static void SweepEvent(TESStesselator* tess, TESSvertex* vEvent);
static void WalkDirtyRegions(TESStesselator* tess, ActiveRegion* regUp);
static int CheckForRightSplice(TESStesselator* tess, ActiveRegion* regUp);

/* Order of two regions' upper edges at the current event. */
static int EdgeLeq(void* frame, DictKey key1, DictKey key2)
{
    TESStesselator* tess = (TESStesselator*)frame;
    const TESSvertex* event = tess->event;
    const TESShalfEdge* e1 = ((const ActiveRegion*)key1)->eUp;
    const TESShalfEdge* e2 = ((const ActiveRegion*)key2)->eUp;

    if (e1->Dst == event)
    {
        if (e2->Dst == event)
        {
            /* Both start at the event: compare slopes. */
            if (VertLeq(e1->Org, e2->Org))
                return EdgeSign(e2->Dst, e1->Org, e2->Org) <= 0;
            return EdgeSign(e1->Dst, e2->Org, e1->Org) >= 0;
        }
        return EdgeSign(e2->Dst, event, e2->Org) <= 0;
    }
    if (e2->Dst == event)
        return EdgeSign(e1->Dst, event, e1->Org) >= 0;

    /* General case: compare the edges' distances below the event. */
    const TESSreal t1 = EdgeEval(e1->Dst, event, e1->Org);
    const TESSreal t2 = EdgeEval(e2->Dst, event, e2->Org);
    return t1 >= t2;
}

static void DeleteRegion(TESStesselator* tess, ActiveRegion* reg)
{
    /* A fixable edge was made with winding 0 and must not have absorbed a real edge. */
    assert(!reg->fixUpperEdge || reg->eUp->winding == 0);
    reg->eUp->activeRegion = NULL;
    dictDelete(tess->dict, reg->nodeUp);
    bucketFree(tess->regionPool, reg);
}

/* Replaces a region's temporary upper edge by a real one. */
static int FixUpperEdge(TESStesselator* tess, ActiveRegion* reg, TESShalfEdge* newEdge)
{
    assert(reg->fixUpperEdge);
    if (!tessMeshDelete(tess->mesh, reg->eUp))
        return 0;
    reg->fixUpperEdge = 0;
    reg->eUp = newEdge;
    newEdge->activeRegion = reg;
    return 1;
}

/* The region above the uppermost edge that shares reg's upper edge's origin. */
static ActiveRegion* TopLeftRegion(TESStesselator* tess, ActiveRegion* reg)
{
    const TESSvertex* org = reg->eUp->Org;
    do
    {
        reg = RegionAbove(reg);
    } while (reg->eUp->Org == org);

    /* A temporary edge above can now be connected to its real vertex. */
    if (reg->fixUpperEdge)
    {
        TESShalfEdge* e = tessMeshConnect(tess->mesh, RegionBelow(reg)->eUp->Sym, reg->eUp->Lnext);
        if (e == NULL || !FixUpperEdge(tess, reg, e))
            return NULL;
        reg = RegionAbove(reg);
    }
    return reg;
}

/* The region above the uppermost edge that shares reg's upper edge's destination. */
static ActiveRegion* TopRightRegion(ActiveRegion* reg)
{
    const TESSvertex* dst = reg->eUp->Dst;
    do
    {
        reg = RegionAbove(reg);
    } while (reg->eUp->Dst == dst);
    return reg;
}

/* A new region with upper edge eNewUp, placed by search below regAbove. The
 * winding number and inside flag are left to the caller. */
static ActiveRegion* AddRegionBelow(TESStesselator* tess, ActiveRegion* regAbove, TESShalfEdge* eNewUp)
{
    ActiveRegion* regNew = (ActiveRegion*)bucketAlloc(tess->regionPool);
    if (regNew == NULL)
        Fail(tess);
    regNew->eUp = eNewUp;
    regNew->nodeUp = dictInsertBefore(tess->dict, regAbove->nodeUp, regNew);
    if (regNew->nodeUp == NULL)
    {
        bucketFree(tess->regionPool, regNew);
        Fail(tess);
    }
    regNew->windingNumber = 0;
    regNew->inside = 0;
    regNew->fixUpperEdge = 0;
    regNew->sentinel = 0;
    regNew->dirty = 0;
    eNewUp->activeRegion = regNew;
    return regNew;
}

static int IsWindingInside(const TESStesselator* tess, int n)
{
    switch (tess->windingRule)
    {
        case TESS_WINDING_ODD:
            return (n & 1) != 0;
        case TESS_WINDING_NONZERO:
            return n != 0;
        case TESS_WINDING_POSITIVE:
            return n > 0;
        case TESS_WINDING_NEGATIVE:
            return n < 0;
        case TESS_WINDING_ABS_GEQ_TWO:
            return n >= 2 || n <= -2;
    }
    assert(0 && "winding rule is checked by tessTesselate");
    return 0;
}

static void ComputeWinding(TESStesselator* tess, ActiveRegion* reg)
{
    reg->windingNumber = RegionAbove(reg)->windingNumber + reg->eUp->winding;
    reg->inside = IsWindingInside(tess, reg->windingNumber);
}

/* The region's upper and lower chains met at the event: hand its inside flag
 * to its face, which now lies wholly left of the sweep line. */
static void FinishRegion(TESStesselator* tess, ActiveRegion* reg)
{
    TESShalfEdge* e = reg->eUp;
    TESSface* f = e->Lface;
    f->inside = (char)reg->inside;
    f->anEdge = e; /* the rightmost edge: where triangulation starts */
    DeleteRegion(tess, reg);
}

/* Walks down from regFirst over the regions whose edges all leave the event
 * to the left, finishing them, and stops above regLast (or as far as possible
 * when null). Temporary edges met on the way are replaced by edges to the
 * event, and the mesh's ring around the event is relinked to the dictionary's
 * order. Returns the lowest left-going edge. */
static TESShalfEdge* FinishLeftRegions(TESStesselator* tess, ActiveRegion* regFirst, ActiveRegion* regLast)
{
    ActiveRegion* regPrev = regFirst;
    TESShalfEdge* ePrev = regFirst->eUp;
    while (regPrev != regLast)
    {
        regPrev->fixUpperEdge = 0; /* its placement proved right */
        ActiveRegion* reg = RegionBelow(regPrev);
        TESShalfEdge* e = reg->eUp;
        if (e->Org != ePrev->Org)
        {
            if (!reg->fixUpperEdge)
            {
                /* No more left-going edges in the dictionary. The vertex may have
                 * others already in the mesh, so finish rather than just delete. */
                FinishRegion(tess, regPrev);
                break;
            }
            /* The temporary edge below can be connected to the event now. */
            e = tessMeshConnect(tess->mesh, ePrev->Lprev, e->Sym);
            if (e == NULL || !FixUpperEdge(tess, reg, e))
                Fail(tess);
        }

        if (ePrev->Onext != e)
        {
            if (!tessMeshSplice(tess->mesh, e->Oprev, e) || !tessMeshSplice(tess->mesh, ePrev, e))
                Fail(tess);
        }
        FinishRegion(tess, regPrev); /* may change reg->eUp */
        ePrev = reg->eUp;
        regPrev = reg;
    }
    return ePrev;
}

static void AddWinding(TESShalfEdge* eDst, const TESShalfEdge* eSrc)
{
    eDst->winding += eSrc->winding;
    eDst->Sym->winding += eSrc->Sym->winding;
}

/* Inserts the right-going edges of one vertex, from eFirst counter-clockwise
 * up to (not including) eLast, below regUp. Then walks all right-going edges of
 * that vertex in dictionary order, setting the new regions' winding numbers and
 * relinking the mesh to match. eTopLeft is the vertex's uppermost left-going
 * edge, or null when it has none. With cleanUp, newly neighbouring edges are
 * checked for crossings. */
static void AddRightEdges(TESStesselator* tess, ActiveRegion* regUp, TESShalfEdge* eFirst, TESShalfEdge* eLast,
                          TESShalfEdge* eTopLeft, int cleanUp)
{
    TESShalfEdge* e = eFirst;
    do
    {
        assert(VertLeq(e->Org, e->Dst));
        AddRegionBelow(tess, regUp, e->Sym);
        e = e->Onext;
    } while (e != eLast);

    if (eTopLeft == NULL)
        eTopLeft = RegionBelow(regUp)->eUp->Rprev;

    ActiveRegion* regPrev = regUp;
    ActiveRegion* reg;
    TESShalfEdge* ePrev = eTopLeft;
    int firstTime = 1;
    for (;;)
    {
        reg = RegionBelow(regPrev);
        e = reg->eUp->Sym;
        if (e->Org != ePrev->Org)
            break;

        if (e->Onext != ePrev)
        {
            /* Move e to just below ePrev around the vertex. */
            if (!tessMeshSplice(tess->mesh, e->Oprev, e) || !tessMeshSplice(tess->mesh, ePrev->Oprev, e))
                Fail(tess);
        }
        reg->windingNumber = regPrev->windingNumber - e->winding;
        reg->inside = IsWindingInside(tess, reg->windingNumber);

        /* Edges of numerically equal slope are merged before any crossing test. */
        regPrev->dirty = 1;
        if (!firstTime && CheckForRightSplice(tess, regPrev))
        {
            AddWinding(e, ePrev);
            DeleteRegion(tess, regPrev);
            if (!tessMeshDelete(tess->mesh, ePrev))
                Fail(tess);
        }
        firstTime = 0;
        regPrev = reg;
        ePrev = e;
    }
    regPrev->dirty = 1;
    assert(regPrev->windingNumber - e->winding == reg->windingNumber);

    if (cleanUp)
        WalkDirtyRegions(tess, regPrev);
}

/* Merges two vertices at the same position; e1->Org survives. */
static void SpliceMergeVertices(TESStesselator* tess, TESShalfEdge* e1, TESShalfEdge* e2)
{
    if (!tessMeshSplice(tess->mesh, e1, e2))
        Fail(tess);
}

/* A crossing's weights on one edge: half in all, split between the ends by
 * the L1 distance of the other end to the crossing. */
static void VertexWeights(TESSvertex* isect, const TESSvertex* org, const TESSvertex* dst)
{
    const TESSreal t1 = VertL1dist(org, isect);
    const TESSreal t2 = VertL1dist(dst, isect);
    const TESSreal sum = t1 + t2;
    const TESSreal w0 = sum > 0 ? (TESSreal)0.5 * t2 / sum : (TESSreal)0.25;
    const TESSreal w1 = sum > 0 ? (TESSreal)0.5 * t1 / sum : (TESSreal)0.25;
    isect->coords[0] += w0 * org->coords[0] + w1 * dst->coords[0];
    isect->coords[1] += w0 * org->coords[1] + w1 * dst->coords[1];
    isect->coords[2] += w0 * org->coords[2] + w1 * dst->coords[2];
}

/* Coordinates of a crossing vertex from the four end points of its edges. */
static void GetIntersectData(TESSvertex* isect, const TESSvertex* orgUp, const TESSvertex* dstUp,
                             const TESSvertex* orgLo, const TESSvertex* dstLo)
{
    isect->coords[0] = isect->coords[1] = isect->coords[2] = 0;
    isect->idx = TESS_UNDEF;
    VertexWeights(isect, orgUp, dstUp);
    VertexWeights(isect, orgLo, dstLo);
}

/* Makes sure regUp's upper edge's origin lies above its lower edge, or the
 * lower edge's origin below the upper edge, whichever origin is further left,
 * by splicing the offending origin into the other edge. This merges
 * right-going edges of indistinguishable slope and repairs orderings that a
 * later split has upset. It needs no crossing computation, so it works where
 * CheckForIntersect cannot. Returns 1 when it changed something. */
static int CheckForRightSplice(TESStesselator* tess, ActiveRegion* regUp)
{
    ActiveRegion* regLo = RegionBelow(regUp);
    TESShalfEdge* eUp = regUp->eUp;
    TESShalfEdge* eLo = regLo->eUp;

    if (VertLeq(eUp->Org, eLo->Org))
    {
        if (EdgeSign(eLo->Dst, eUp->Org, eLo->Org) > 0)
            return 0;
        /* eUp->Org is on or below eLo. */
        if (!VertEq(eUp->Org, eLo->Org))
        {
            /* Split eLo at eUp->Org. */
            if (tessMeshSplitEdge(tess->mesh, eLo->Sym) == NULL || !tessMeshSplice(tess->mesh, eUp, eLo->Oprev))
                Fail(tess);
            regUp->dirty = regLo->dirty = 1;
        }
        else if (eUp->Org != eLo->Org)
        {
            /* Same position: merge, dropping eUp->Org's queue entry. */
            pqDelete(tess->pq, eUp->Org->pqHandle);
            SpliceMergeVertices(tess, eLo->Oprev, eUp);
        }
    }
    else
    {
        if (EdgeSign(eUp->Dst, eLo->Org, eUp->Org) < 0)
            return 0;
        /* eLo->Org is on or above eUp: split eUp there. */
        RegionAbove(regUp)->dirty = regUp->dirty = 1;
        if (tessMeshSplitEdge(tess->mesh, eUp->Sym) == NULL || !tessMeshSplice(tess->mesh, eLo->Oprev, eUp))
            Fail(tess);
    }
    return 1;
}

/* The same for the destinations (left ends): the rightmost of them must lie
 * on the correct side of the other edge. Returns 1 when it changed something. */
static int CheckForLeftSplice(TESStesselator* tess, ActiveRegion* regUp)
{
    ActiveRegion* regLo = RegionBelow(regUp);
    TESShalfEdge* eUp = regUp->eUp;
    TESShalfEdge* eLo = regLo->eUp;
    TESShalfEdge* e;

    assert(!VertEq(eUp->Dst, eLo->Dst));

    if (VertLeq(eUp->Dst, eLo->Dst))
    {
        if (EdgeSign(eUp->Dst, eLo->Dst, eUp->Org) < 0)
            return 0;
        /* eLo->Dst is on or above eUp: split eUp there. */
        RegionAbove(regUp)->dirty = regUp->dirty = 1;
        e = tessMeshSplitEdge(tess->mesh, eUp);
        if (e == NULL || !tessMeshSplice(tess->mesh, eLo->Sym, e))
            Fail(tess);
        /* The face split off lies left of the sweep line, inside regUp's area. */
        e->Lface->inside = (char)regUp->inside;
    }
    else
    {
        if (EdgeSign(eLo->Dst, eUp->Dst, eLo->Org) > 0)
            return 0;
        /* eUp->Dst is on or below eLo: split eLo there. */
        regUp->dirty = regLo->dirty = 1;
        e = tessMeshSplitEdge(tess->mesh, eLo);
        if (e == NULL || !tessMeshSplice(tess->mesh, eUp->Lnext, eLo->Sym))
            Fail(tess);
        e->Rface->inside = (char)regUp->inside;
    }
    return 1;
}

/* Splits regUp's upper and lower edges where they cross and queues the
 * crossing vertex. Returns 1 when handling a crossing at the event recursed
 * into AddRightEdges; then every dirty region has been checked and regUp may
 * be gone. */
static int CheckForIntersect(TESStesselator* tess, ActiveRegion* regUp)
{
    ActiveRegion* regLo = RegionBelow(regUp);
    TESShalfEdge* eUp = regUp->eUp;
    TESShalfEdge* eLo = regLo->eUp;
    TESSvertex* orgUp = eUp->Org;
    TESSvertex* orgLo = eLo->Org;
    TESSvertex* dstUp = eUp->Dst;
    TESSvertex* dstLo = eLo->Dst;
    TESSvertex isect;
    TESShalfEdge* e;

    assert(!VertEq(dstLo, dstUp));
    assert(EdgeSign(dstUp, tess->event, orgUp) <= 0);
    assert(EdgeSign(dstLo, tess->event, orgLo) >= 0);
    assert(orgUp != tess->event && orgLo != tess->event);
    assert(!regUp->fixUpperEdge && !regLo->fixUpperEdge);

    if (orgUp == orgLo)
        return 0; /* common right end */

    const TESSreal tMinUp = orgUp->t < dstUp->t ? orgUp->t : dstUp->t;
    const TESSreal tMaxLo = orgLo->t > dstLo->t ? orgLo->t : dstLo->t;
    if (tMinUp > tMaxLo)
        return 0; /* t ranges apart */

    if (VertLeq(orgUp, orgLo))
    {
        if (EdgeSign(dstLo, orgUp, orgLo) > 0)
            return 0;
    }
    else
    {
        if (EdgeSign(dstUp, orgLo, orgUp) < 0)
            return 0;
    }

    /* They cross, if only barely. */
    tesedgeIntersect(dstUp, orgUp, dstLo, orgLo, &isect);
    assert((orgUp->t < dstUp->t ? orgUp->t : dstUp->t) <= isect.t);
    assert(isect.t <= (orgLo->t > dstLo->t ? orgLo->t : dstLo->t));
    assert((dstLo->s < dstUp->s ? dstLo->s : dstUp->s) <= isect.s);
    assert(isect.s <= (orgLo->s > orgUp->s ? orgLo->s : orgUp->s));

    if (VertLeq(&isect, tess->event))
    {
        /* Rounding put the crossing left of the sweep line: use the event itself. */
        isect.s = tess->event->s;
        isect.t = tess->event->t;
    }
    /* A crossing right of the leftmost right end (rounding again) would make
     * degenerate input very slow: clamp it there. */
    TESSvertex* orgMin = VertLeq(orgUp, orgLo) ? orgUp : orgLo;
    if (VertLeq(orgMin, &isect))
    {
        isect.s = orgMin->s;
        isect.t = orgMin->t;
    }

    if (VertEq(&isect, orgUp) || VertEq(&isect, orgLo))
    {
        /* Crossing at a right end. */
        (void)CheckForRightSplice(tess, regUp);
        return 0;
    }

    if ((!VertEq(dstUp, tess->event) && EdgeSign(dstUp, tess->event, &isect) >= 0)
        || (!VertEq(dstLo, tess->event) && EdgeSign(dstLo, tess->event, &isect) <= 0))
    {
        /* A new edge segment would pass on the wrong side of the event, or through
         * it (rounding). Route it through the event instead. */
        if (dstLo == tess->event)
        {
            /* Split eUp at the event and process the event's new edges. */
            if (tessMeshSplitEdge(tess->mesh, eUp->Sym) == NULL || !tessMeshSplice(tess->mesh, eLo->Sym, eUp))
                Fail(tess);
            regUp = TopLeftRegion(tess, regUp);
            if (regUp == NULL)
                Fail(tess);
            eUp = RegionBelow(regUp)->eUp;
            FinishLeftRegions(tess, RegionBelow(regUp), regLo);
            AddRightEdges(tess, regUp, eUp->Oprev, eUp, eUp, 1);
            return 1;
        }
        if (dstUp == tess->event)
        {
            /* Split eLo at the event and process the event's new edges. */
            if (tessMeshSplitEdge(tess->mesh, eLo->Sym) == NULL || !tessMeshSplice(tess->mesh, eUp->Lnext, eLo->Oprev))
                Fail(tess);
            regLo = regUp;
            regUp = TopRightRegion(regUp);
            e = RegionBelow(regUp)->eUp->Rprev;
            regLo->eUp = eLo->Oprev;
            eLo = FinishLeftRegions(tess, regLo, NULL);
            AddRightEdges(tess, regUp, eLo->Onext, eUp->Rprev, e, 1);
            return 1;
        }
        /* Neither edge ends at the event (we come from ConnectRightVertex):
         * split whichever passes on the wrong side at the event, and leave the
         * splicing to ConnectRightVertex. */
        if (EdgeSign(dstUp, tess->event, &isect) >= 0)
        {
            RegionAbove(regUp)->dirty = regUp->dirty = 1;
            if (tessMeshSplitEdge(tess->mesh, eUp->Sym) == NULL)
                Fail(tess);
            eUp->Org->s = tess->event->s;
            eUp->Org->t = tess->event->t;
        }
        if (EdgeSign(dstLo, tess->event, &isect) <= 0)
        {
            regUp->dirty = regLo->dirty = 1;
            if (tessMeshSplitEdge(tess->mesh, eLo->Sym) == NULL)
                Fail(tess);
            eLo->Org->s = tess->event->s;
            eLo->Org->t = tess->event->t;
        }
        return 0;
    }

    /* General case: split both edges and join them at a new vertex. Splicing
     * eLo's new segment into eUp keeps the face walk on the processed side,
     * whose faces are the small ones. */
    if (tessMeshSplitEdge(tess->mesh, eUp->Sym) == NULL || tessMeshSplitEdge(tess->mesh, eLo->Sym) == NULL
        || !tessMeshSplice(tess->mesh, eLo->Oprev, eUp))
        Fail(tess);
    eUp->Org->s = isect.s;
    eUp->Org->t = isect.t;
    eUp->Org->pqHandle = pqInsert(&tess->alloc, tess->pq, eUp->Org);
    if (eUp->Org->pqHandle == INV_HANDLE)
        Fail(tess);
    GetIntersectData(eUp->Org, orgUp, dstUp, orgLo, dstLo);
    RegionAbove(regUp)->dirty = regUp->dirty = regLo->dirty = 1;
    return 0;
}

/* Restores the dictionary invariants on every dirty region, lowest first;
 * fixing one may dirty others. */
static void WalkDirtyRegions(TESStesselator* tess, ActiveRegion* regUp)
{
    ActiveRegion* regLo = RegionBelow(regUp);
    for (;;)
    {
        while (regLo->dirty)
        {
            regUp = regLo;
            regLo = RegionBelow(regLo);
        }
        if (!regUp->dirty)
        {
            regLo = regUp;
            regUp = RegionAbove(regUp);
            if (regUp == NULL || !regUp->dirty)
                return;
        }
        regUp->dirty = 0;
        TESShalfEdge* eUp = regUp->eUp;
        TESShalfEdge* eLo = regLo->eUp;

        if (eUp->Dst != eLo->Dst)
        {
            /* Check the order at the left ends. */
            if (CheckForLeftSplice(tess, regUp))
            {
                /* A temporary edge is no longer needed once the vertex it
                 * served has gained a real right-going edge. */
                if (regLo->fixUpperEdge)
                {
                    DeleteRegion(tess, regLo);
                    if (!tessMeshDelete(tess->mesh, eLo))
                        Fail(tess);
                    regLo = RegionBelow(regUp);
                    eLo = regLo->eUp;
                }
                else if (regUp->fixUpperEdge)
                {
                    DeleteRegion(tess, regUp);
                    if (!tessMeshDelete(tess->mesh, eUp))
                        Fail(tess);
                    regUp = RegionAbove(regLo);
                    eUp = regUp->eUp;
                }
            }
        }
        if (eUp->Org != eLo->Org)
        {
            if (eUp->Dst != eLo->Dst && !regUp->fixUpperEdge && !regLo->fixUpperEdge
                && (eUp->Dst == tess->event || eLo->Dst == tess->event))
            {
                /* CheckForIntersect may fall back on the event as the crossing,
                 * which needs the event between the edges and no temporary edge
                 * (it could splice one into the event). */
                if (CheckForIntersect(tess, regUp))
                    return; /* the recursion walked everything */
            }
            else
            {
                /* No crossing test possible, but the right ends may still be out of order. */
                (void)CheckForRightSplice(tess, regUp);
            }
        }
        if (eUp->Org == eLo->Org && eUp->Dst == eLo->Dst)
        {
            /* Two edges forming a loop of their own: keep one. */
            AddWinding(eLo, eUp);
            DeleteRegion(tess, regUp);
            if (!tessMeshDelete(tess->mesh, eUp))
                Fail(tess);
            regUp = RegionAbove(regLo);
        }
    }
}

/* The event has only left-going edges, so the regions above and below it
 * merge. It gets a right-going edge anyway: an inside region must stay
 * monotone, and later features (an edge just right of it, say) must be able to
 * find it. The edge goes to the nearer right end of the two bounding edges,
 * marked temporary: it is moved to the first vertex processed in the merged
 * region if that is not the one. Connecting to an arbitrary vertex could cross
 * edges and create crossings the input does not have. */
static void ConnectRightVertex(TESStesselator* tess, ActiveRegion* regUp, TESShalfEdge* eBottomLeft)
{
    TESShalfEdge* eTopLeft = eBottomLeft->Onext;
    ActiveRegion* regLo = RegionBelow(regUp);
    TESShalfEdge* eUp = regUp->eUp;
    TESShalfEdge* eLo = regLo->eUp;
    int degenerate = 0;

    if (eUp->Dst != eLo->Dst)
        (void)CheckForIntersect(tess, regUp);

    /* The bounding edges may now pass through the event, or their crossing coincide with it. */
    if (VertEq(eUp->Org, tess->event))
    {
        /* eUp's split end brings a right-going segment and the left-going eUp,
         * which belong counter-clockwise after the lowest left-going edge (on
         * the vertex's right side), not after the topmost: AddRightEdges reads
         * the right-going edges from eBottomLeft->Onext on. */
        if (!tessMeshSplice(tess->mesh, eBottomLeft, eUp))
            Fail(tess);
        regUp = TopLeftRegion(tess, regUp);
        if (regUp == NULL)
            Fail(tess);
        eTopLeft = RegionBelow(regUp)->eUp;
        FinishLeftRegions(tess, RegionBelow(regUp), regLo);
        degenerate = 1;
    }
    if (VertEq(eLo->Org, tess->event))
    {
        if (!tessMeshSplice(tess->mesh, eBottomLeft, eLo->Oprev))
            Fail(tess);
        eBottomLeft = FinishLeftRegions(tess, regLo, NULL);
        degenerate = 1;
    }
    if (degenerate)
    {
        AddRightEdges(tess, regUp, eBottomLeft->Onext, eTopLeft, eTopLeft, 1);
        return;
    }

    TESShalfEdge* eNew = VertLeq(eLo->Org, eUp->Org) ? eLo->Oprev : eUp;
    eNew = tessMeshConnect(tess->mesh, eBottomLeft->Lprev, eNew);
    if (eNew == NULL)
        Fail(tess);

    /* No clean-up yet: it could remove eNew before it is marked temporary. */
    AddRightEdges(tess, regUp, eNew, eNew->Onext, eNew->Onext, 0);
    eNew->Sym->activeRegion->fixUpperEdge = 1;
    WalkDirtyRegions(tess, regUp);
}

/* The event lies exactly on an edge or vertex already swept: splice it into
 * the processed part of the mesh. */
static void ConnectLeftDegenerate(TESStesselator* tess, ActiveRegion* regUp, TESSvertex* vEvent)
{
    TESShalfEdge* e = regUp->eUp;
    if (VertEq(e->Org, vEvent))
    {
        /* e->Org is not processed yet: merge and let it come out of the queue. */
        SpliceMergeVertices(tess, e, vEvent->anEdge);
        return;
    }

    if (!VertEq(e->Dst, vEvent))
    {
        /* The event lies on e: split e there and sweep the event again. */
        if (tessMeshSplitEdge(tess->mesh, e->Sym) == NULL)
            Fail(tess);
        if (regUp->fixUpperEdge)
        {
            /* Drop the unused right segment of the temporary edge. */
            if (!tessMeshDelete(tess->mesh, e->Onext))
                Fail(tess);
            regUp->fixUpperEdge = 0;
        }
        if (!tessMeshSplice(tess->mesh, vEvent->anEdge, e))
            Fail(tess);
        SweepEvent(tess, vEvent);
        return;
    }

    /* The event coincides with the processed vertex e->Dst: add its right-going edges there. */
    regUp = TopRightRegion(regUp);
    ActiveRegion* reg = RegionBelow(regUp);
    TESShalfEdge* eTopRight = reg->eUp->Sym;
    TESShalfEdge* eTopLeft = eTopRight->Onext;
    TESShalfEdge* eLast = eTopLeft;
    if (reg->fixUpperEdge)
    {
        /* e->Dst's only right-going edge was temporary; real ones replace it. */
        assert(eTopLeft != eTopRight);
        DeleteRegion(tess, reg);
        if (!tessMeshDelete(tess->mesh, eTopRight))
            Fail(tess);
        eTopRight = eTopLeft->Oprev;
    }
    if (!tessMeshSplice(tess->mesh, vEvent->anEdge, eTopRight))
        Fail(tess);
    if (!EdgeGoesLeft(eTopLeft))
        eTopLeft = NULL; /* e->Dst had no left-going edges */
    AddRightEdges(tess, regUp, eTopRight->Onext, eLast, eTopLeft, 1);
}

/* The event has only right-going edges. Normally it splits the region R that
 * contains it: connect it to the rightmost processed vertex of R's bounding
 * chains. If it lies on R's upper edge it is spliced in instead. */
static void ConnectLeftVertex(TESStesselator* tess, TESSvertex* vEvent)
{
    /* Find the region containing the event with a stand-in whose edge ends there. */
    ActiveRegion tmp;
    tmp.eUp = vEvent->anEdge->Sym;
    ActiveRegion* regUp = (ActiveRegion*)dictKey(dictSearch(tess->dict, &tmp));
    if (regUp == NULL)
        return;
    ActiveRegion* regLo = RegionBelow(regUp);
    if (regLo == NULL)
        return; /* only on flat input, which is filtered out before the sweep */
    TESShalfEdge* eUp = regUp->eUp;
    TESShalfEdge* eLo = regLo->eUp;

    if (EdgeSign(eUp->Dst, vEvent, eUp->Org) == 0)
    {
        ConnectLeftDegenerate(tess, regUp, vEvent);
        return;
    }

    /* Connect to the rightmost of the two left ends. */
    ActiveRegion* reg = VertLeq(eLo->Dst, eUp->Dst) ? regUp : regLo;

    if (regUp->inside || reg->fixUpperEdge)
    {
        TESShalfEdge* eNew;
        if (reg == regUp)
        {
            eNew = tessMeshConnect(tess->mesh, vEvent->anEdge->Sym, eUp->Lnext);
            if (eNew == NULL)
                Fail(tess);
        }
        else
        {
            TESShalfEdge* tempHalfEdge = tessMeshConnect(tess->mesh, eLo->Dnext, vEvent->anEdge);
            if (tempHalfEdge == NULL)
                Fail(tess);
            eNew = tempHalfEdge->Sym;
        }
        if (reg->fixUpperEdge)
        {
            if (!FixUpperEdge(tess, reg, eNew))
                Fail(tess);
        }
        else
        {
            ComputeWinding(tess, AddRegionBelow(tess, regUp, eNew));
        }
        SweepEvent(tess, vEvent);
    }
    else
    {
        /* Outside the polygon no connecting edge is needed. */
        AddRightEdges(tess, regUp, vEvent->anEdge, vEvent->anEdge, NULL, 1);
    }
}

/* Moves the sweep line to vEvent and updates mesh and dictionary. */
static void SweepEvent(TESStesselator* tess, TESSvertex* vEvent)
{
    tess->event = vEvent;

    /* Is the event the right end of an edge in the dictionary? Then the
     * place for its edges is known without a search. */
    TESShalfEdge* e = vEvent->anEdge;
    while (e->activeRegion == NULL)
    {
        e = e->Onext;
        if (e == vEvent->anEdge)
        {
            ConnectLeftVertex(tess, vEvent);
            return;
        }
    }

    /* First finish the regions the event closes: all its left-going edges. */
    ActiveRegion* regUp = TopLeftRegion(tess, e->activeRegion);
    if (regUp == NULL)
        Fail(tess);
    ActiveRegion* reg = RegionBelow(regUp);
    TESShalfEdge* eTopLeft = reg->eUp;
    TESShalfEdge* eBottomLeft = FinishLeftRegions(tess, reg, NULL);

    /* Then open regions for its right-going edges. */
    if (eBottomLeft->Onext == eTopLeft)
        ConnectRightVertex(tess, regUp, eBottomLeft);
    else
        AddRightEdges(tess, regUp, eBottomLeft->Onext, eTopLeft, eTopLeft, 1);
}

/* One of the two horizontal edges beyond the bounds at t, from smax to smin,
 * that keep the top and bottom free of special cases. */
static void AddSentinel(TESStesselator* tess, TESSreal smin, TESSreal smax, TESSreal t)
{
    ActiveRegion* reg = (ActiveRegion*)bucketAlloc(tess->regionPool);
    if (reg == NULL)
        Fail(tess);
    TESShalfEdge* e = tessMeshMakeEdge(tess->mesh);
    if (e == NULL)
    {
        bucketFree(tess->regionPool, reg);
        Fail(tess);
    }
    e->Org->s = smax;
    e->Org->t = t;
    e->Dst->s = smin;
    e->Dst->t = t;
    tess->event = e->Dst;

    reg->eUp = e;
    reg->windingNumber = 0;
    reg->inside = 0;
    reg->fixUpperEdge = 0;
    reg->sentinel = 1;
    reg->dirty = 0;
    reg->nodeUp = dictInsert(tess->dict, reg);
    if (reg->nodeUp == NULL)
    {
        bucketFree(tess->regionPool, reg);
        Fail(tess);
    }
}

static void InitEdgeDict(TESStesselator* tess)
{
    tess->dict = dictNewDict(&tess->alloc, tess, EdgeLeq);
    if (tess->dict == NULL)
        Fail(tess);

    const TESSreal w = tess->bmax[0] - tess->bmin[0];
    const TESSreal h = tess->bmax[1] - tess->bmin[1];
    const TESSreal smin = tess->bmin[0] - w;
    const TESSreal smax = tess->bmax[0] + w;
    const TESSreal tmin = tess->bmin[1] - h;
    const TESSreal tmax = tess->bmax[1] + h;

    AddSentinel(tess, smin, smax, tmin);
    AddSentinel(tess, smin, smax, tmax);
}

static void DoneEdgeDict(TESStesselator* tess)
{
    ActiveRegion* reg;
#ifndef NDEBUG
    int fixedEdges = 0;
#endif
    while ((reg = (ActiveRegion*)dictKey(dictMin(tess->dict))) != NULL)
    {
        /* Left over: the sentinels and at most one temporary edge. */
#ifndef NDEBUG
        if (!reg->sentinel)
        {
            assert(reg->fixUpperEdge);
            assert(++fixedEdges == 1);
        }
#endif
        assert(reg->windingNumber == 0);
        DeleteRegion(tess, reg);
    }
    dictDeleteDict(&tess->alloc, tess->dict);
    tess->dict = NULL;
}

/* Removes zero-length edges and contours of fewer than three edges. */
static void RemoveDegenerateEdges(TESStesselator* tess)
{
    TESShalfEdge* eHead = &tess->mesh->eHead;
    TESShalfEdge* eNext;
    for (TESShalfEdge* e = eHead->next; e != eHead; e = eNext)
    {
        eNext = e->next;
        TESShalfEdge* eLnext = e->Lnext;

        if (VertEq(e->Org, e->Dst) && e->Lnext->Lnext != e)
        {
            /* Zero length in a contour of three or more edges: merge its ends, then drop it. */
            SpliceMergeVertices(tess, eLnext, e);
            if (!tessMeshDelete(tess->mesh, e))
                Fail(tess);
            e = eLnext;
            eLnext = e->Lnext;
        }
        if (eLnext->Lnext == e)
        {
            /* A contour of one or two edges. */
            if (eLnext != e)
            {
                if (eLnext == eNext || eLnext == eNext->Sym)
                    eNext = eNext->next;
                if (!tessMeshDelete(tess->mesh, eLnext))
                    Fail(tess);
            }
            if (e == eNext || e == eNext->Sym)
                eNext = eNext->next;
            if (!tessMeshDelete(tess->mesh, e))
                Fail(tess);
        }
    }
}

static int VertexLeq(PQkey key1, PQkey key2)
{
    return tesvertLeq((const TESSvertex*)key1, (const TESSvertex*)key2);
}

static int InitPriorityQ(TESStesselator* tess)
{
    TESSvertex* vHead = &tess->mesh->vHead;
    int vertexCount = 0;
    for (TESSvertex* v = vHead->next; v != vHead; v = v->next)
        vertexCount++;
    /* Room for crossings before the heap has to grow. */
    vertexCount += tess->alloc.extraVertices > 8 ? tess->alloc.extraVertices : 8;

    tess->pq = pqNewPriorityQ(&tess->alloc, vertexCount, VertexLeq);
    if (tess->pq == NULL)
        return 0;

    for (TESSvertex* v = vHead->next; v != vHead; v = v->next)
    {
        v->pqHandle = pqInsert(&tess->alloc, tess->pq, v);
        if (v->pqHandle == INV_HANDLE)
            return 0;
    }
    return pqInit(&tess->alloc, tess->pq);
}

static void DonePriorityQ(TESStesselator* tess)
{
    pqDeletePriorityQ(&tess->alloc, tess->pq);
    tess->pq = NULL;
}

/* Deletes faces of only two edges. The sweep avoids most of them, but splices
 * on processed edges (temporary edges reconnected, left splices) can leave
 * some behind, and deleting them on the spot would pull edges from under
 * callers up the stack. */
static int RemoveDegenerateFaces(TESSmesh* mesh)
{
    TESSface* fNext;
    for (TESSface* f = mesh->fHead.next; f != &mesh->fHead; f = fNext)
    {
        fNext = f->next;
        TESShalfEdge* e = f->anEdge;
        assert(e->Lnext != e);
        if (e->Lnext->Lnext == e)
        {
            AddWinding(e->Onext, e);
            if (!tessMeshDelete(mesh, e))
                return 0;
        }
    }
    return 1;
}

int tessComputeInterior(TESStesselator* tess)
{
    RemoveDegenerateEdges(tess);
    if (!InitPriorityQ(tess))
        return 0;
    InitEdgeDict(tess);

    TESSvertex* v;
    while ((v = (TESSvertex*)pqExtractMin(tess->pq)) != NULL)
    {
        /* Merge every vertex at this position first. Sweeping them one by one
         * could split an edge twice at slightly different crossings and leave
         * a gap, among other trouble. */
        for (;;)
        {
            TESSvertex* vNext = (TESSvertex*)pqMinimum(tess->pq);
            if (vNext == NULL || !VertEq(vNext, v))
                break;
            vNext = (TESSvertex*)pqExtractMin(tess->pq);
            SpliceMergeVertices(tess, v->anEdge, vNext->anEdge);
        }
        SweepEvent(tess, v);
    }

    DoneEdgeDict(tess);
    DonePriorityQ(tess);

    if (!RemoveDegenerateFaces(tess->mesh))
        return 0;
    tessMeshCheckMesh(tess->mesh);
    return 1;
}

void tessAbandonSweep(TESStesselator* tess)
{
    if (tess->dict != NULL)
    {
        ActiveRegion* reg;
        while ((reg = (ActiveRegion*)dictKey(dictMin(tess->dict))) != NULL)
        {
            dictDelete(tess->dict, reg->nodeUp);
            bucketFree(tess->regionPool, reg);
        }
        dictDeleteDict(&tess->alloc, tess->dict);
        tess->dict = NULL;
    }
    if (tess->pq != NULL)
        DonePriorityQ(tess);
}
