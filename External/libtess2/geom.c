#include "External/libtess2/geom.h"

#include <assert.h>

int tesvertLeq(const TESSvertex* u, const TESSvertex* v)
{
    return VertLeq(u, v);
}

/* The difference is evaluated from the nearer end of uw, which keeps it
 * accurate when v lies close to one of them. */
TESSreal tesedgeEval(const TESSvertex* u, const TESSvertex* v, const TESSvertex* w)
{
    assert(VertLeq(u, v) && VertLeq(v, w));
    const TESSreal gapL = v->s - u->s;
    const TESSreal gapR = w->s - v->s;
    if (gapL + gapR > 0)
    {
        if (gapL < gapR)
            return (v->t - u->t) + (u->t - w->t) * (gapL / (gapL + gapR));
        return (v->t - w->t) + (w->t - u->t) * (gapR / (gapL + gapR));
    }
    return 0;
}

TESSreal tesedgeSign(const TESSvertex* u, const TESSvertex* v, const TESSvertex* w)
{
    assert(VertLeq(u, v) && VertLeq(v, w));
    const TESSreal gapL = v->s - u->s;
    const TESSreal gapR = w->s - v->s;
    if (gapL + gapR > 0)
        return (v->t - w->t) * gapL + (v->t - u->t) * gapR;
    return 0;
}

TESSreal testransEval(const TESSvertex* u, const TESSvertex* v, const TESSvertex* w)
{
    assert(TransLeq(u, v) && TransLeq(v, w));
    const TESSreal gapL = v->t - u->t;
    const TESSreal gapR = w->t - v->t;
    if (gapL + gapR > 0)
    {
        if (gapL < gapR)
            return (v->s - u->s) + (u->s - w->s) * (gapL / (gapL + gapR));
        return (v->s - w->s) + (w->s - u->s) * (gapR / (gapL + gapR));
    }
    return 0;
}

TESSreal testransSign(const TESSvertex* u, const TESSvertex* v, const TESSvertex* w)
{
    assert(TransLeq(u, v) && TransLeq(v, w));
    const TESSreal gapL = v->t - u->t;
    const TESSreal gapR = w->t - v->t;
    if (gapL + gapR > 0)
        return (v->s - w->s) * gapL + (v->s - u->s) * gapR;
    return 0;
}

int tesvertCCW(const TESSvertex* u, const TESSvertex* v, const TESSvertex* w)
{
    return (u->s * (v->t - w->t) + v->s * (w->t - u->t) + w->s * (u->t - v->t)) >= 0;
}

/* (b*x + a*y) / (a + b): the point between x and y whose distances to them are
 * in the ratio a : b. Negative weights (rounding) count as 0, and the result
 * never leaves [min(x, y), max(x, y)]. */
static TESSreal Interpolate(TESSreal a, TESSreal x, TESSreal b, TESSreal y)
{
    a = a < 0 ? 0 : a;
    b = b < 0 ? 0 : b;
    if (a <= b)
    {
        if (b == 0)
            return x / 2 + y / 2;
        return x + (y - x) * (a / (a + b));
    }
    return y + (x - y) * (b / (a + b));
}

#define Swap(a, b)                  \
    do                              \
    {                               \
        const TESSvertex* tmp = a;  \
        a = b;                      \
        b = tmp;                    \
    } while (0)

/* Each coordinate is interpolated between the two middle end points in that
 * coordinate's order, from the signed distances of those points to the other
 * segment. Slow but stable, and the result stays inside both bounding boxes. */
void tesedgeIntersect(const TESSvertex* o1, const TESSvertex* d1, const TESSvertex* o2, const TESSvertex* d2,
                      TESSvertex* v)
{
    TESSreal z1, z2;

    if (!VertLeq(o1, d1))
        Swap(o1, d1);
    if (!VertLeq(o2, d2))
        Swap(o2, d2);
    if (!VertLeq(o1, o2))
    {
        Swap(o1, o2);
        Swap(d1, d2);
    }

    if (!VertLeq(o2, d1))
    {
        /* The s ranges do not overlap: no real crossing, take the middle of the gap. */
        v->s = (o2->s + d1->s) / 2;
    }
    else if (VertLeq(d1, d2))
    {
        /* Overlap runs from o2 to d1. */
        z1 = EdgeEval(o1, o2, d1);
        z2 = EdgeEval(o2, d1, d2);
        if (z1 + z2 < 0)
        {
            z1 = -z1;
            z2 = -z2;
        }
        v->s = Interpolate(z1, o2->s, z2, d1->s);
    }
    else
    {
        /* Segment 2 lies within segment 1's s range. */
        z1 = EdgeSign(o1, o2, d1);
        z2 = -EdgeSign(o1, d2, d1);
        if (z1 + z2 < 0)
        {
            z1 = -z1;
            z2 = -z2;
        }
        v->s = Interpolate(z1, o2->s, z2, d2->s);
    }

    /* The same for t. */
    if (!TransLeq(o1, d1))
        Swap(o1, d1);
    if (!TransLeq(o2, d2))
        Swap(o2, d2);
    if (!TransLeq(o1, o2))
    {
        Swap(o1, o2);
        Swap(d1, d2);
    }

    if (!TransLeq(o2, d1))
    {
        v->t = (o2->t + d1->t) / 2;
    }
    else if (TransLeq(d1, d2))
    {
        z1 = TransEval(o1, o2, d1);
        z2 = TransEval(o2, d1, d2);
        if (z1 + z2 < 0)
        {
            z1 = -z1;
            z2 = -z2;
        }
        v->t = Interpolate(z1, o2->t, z2, d1->t);
    }
    else
    {
        z1 = TransSign(o1, o2, d1);
        z2 = -TransSign(o1, d2, d1);
        if (z1 + z2 < 0)
        {
            z1 = -z1;
            z2 = -z2;
        }
        v->t = Interpolate(z1, o2->t, z2, d2->t);
    }
}
