/*
 * The sweep: cuts the plane arrangement of the input contours into faces
 * (splitting edges where they cross, merging coincident vertices and edges),
 * marks each face inside or outside by its winding number, and splits every
 * inside face into monotone faces.
 */
#ifndef NORVO_LIBTESS2_SWEEP_H
#define NORVO_LIBTESS2_SWEEP_H

#include "External/libtess2/tess.h"

/* Regions of the sweep line: the area between two neighbouring edges that
 * cross it. Each is identified by its upper edge, directed right to left. */
struct ActiveRegion
{
    TESShalfEdge* eUp;
    DictNode* nodeUp;
    int windingNumber;
    int inside;
    int sentinel;     /* one of the two edges beyond the bounds */
    int dirty;        /* an edge changed: check it against its neighbours */
    int fixUpperEdge; /* eUp is a temporary edge from a vertex with no right-going edges */
};

/* Runs the sweep over tess->mesh. Returns 0 when out of memory; allocation
 * failures deep in the sweep jump to tess->env instead. */
int tessComputeInterior(TESStesselator* tess);

/* Releases the sweep's queue, dictionary and regions after an abandoned sweep. */
void tessAbandonSweep(TESStesselator* tess);

#endif
