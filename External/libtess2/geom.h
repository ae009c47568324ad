/*
 * Geometry predicates on projected (s, t) vertex positions. Vertices are
 * ordered lexicographically by (s, t), the order of the sweep; the "trans"
 * forms order by (t, s) instead.
 */
#ifndef NORVO_LIBTESS2_GEOM_H
#define NORVO_LIBTESS2_GEOM_H

#include "External/libtess2/mesh.h"

#define VertEq(u, v) ((u)->s == (v)->s && (u)->t == (v)->t)
#define VertLeq(u, v) (((u)->s < (v)->s) || ((u)->s == (v)->s && (u)->t <= (v)->t))
#define TransLeq(u, v) (((u)->t < (v)->t) || ((u)->t == (v)->t && (u)->s <= (v)->s))

#define EdgeEval(u, v, w) tesedgeEval(u, v, w)
#define EdgeSign(u, v, w) tesedgeSign(u, v, w)
#define TransEval(u, v, w) testransEval(u, v, w)
#define TransSign(u, v, w) testransSign(u, v, w)

#define EdgeGoesLeft(e) VertLeq((e)->Dst, (e)->Org)
#define EdgeGoesRight(e) VertLeq((e)->Org, (e)->Dst)

#define ABS(x) ((x) < 0 ? -(x) : (x))
#define VertL1dist(u, v) (ABS((u)->s - (v)->s) + ABS((u)->t - (v)->t))

#define VertCCW(u, v, w) tesvertCCW(u, v, w)

int tesvertLeq(const TESSvertex* u, const TESSvertex* v);

/* For u <= v <= w: the t of v minus the t of segment uw at v's s (0 if uw is vertical). */
TESSreal tesedgeEval(const TESSvertex* u, const TESSvertex* v, const TESSvertex* w);
/* Same sign as tesedgeEval, cheaper, not scaled to a distance. */
TESSreal tesedgeSign(const TESSvertex* u, const TESSvertex* v, const TESSvertex* w);
/* The same with s and t exchanged. */
TESSreal testransEval(const TESSvertex* u, const TESSvertex* v, const TESSvertex* w);
TESSreal testransSign(const TESSvertex* u, const TESSvertex* v, const TESSvertex* w);

/* u, v, w turn counter-clockwise or are collinear. */
int tesvertCCW(const TESSvertex* u, const TESSvertex* v, const TESSvertex* w);

/* Where segments o1-d1 and o2-d2 cross, within both segments' bounding boxes.
 * Sets v->s and v->t. */
void tesedgeIntersect(const TESSvertex* o1, const TESSvertex* d1, const TESSvertex* o2, const TESSvertex* d2,
                      TESSvertex* v);

#endif
