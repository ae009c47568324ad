/* The tessellator object shared by the driver and the sweep. */
#ifndef NORVO_LIBTESS2_TESS_H
#define NORVO_LIBTESS2_TESS_H

#include "External/libtess2/dict.h"
#include "External/libtess2/mesh.h"
#include "External/libtess2/priorityq.h"

#include <setjmp.h>

struct TESStesselator
{
    /* Input: contours added since the last tessellation. */
    TESSmesh* mesh;
    int outOfMemory;  /* an allocation failed while adding contours */
    int invalidInput; /* a coordinate was not finite or out of range */
    TESSindex vertexIndexCounter;

    TESSreal normal[3]; /* (0, 0, 0) computes one from the input */
    TESSreal sUnit[3];  /* projection onto the sweep plane */
    TESSreal tUnit[3];
    TESSreal bmin[2];   /* projected bounds */
    TESSreal bmax[2];

    int windingRule;

    /* Sweep state. */
    Dict* dict;
    PriorityQ* pq;
    TESSvertex* event; /* the vertex the sweep line is at */
    BucketAlloc* regionPool;

    /* Output. */
    TESSreal* vertices;
    TESSindex* vertexIndices;
    int vertexCount;
    TESSindex* elements;
    int elementCount;

    TESSalloc alloc;

    /* An allocation failure during tessTesselate jumps back here. */
    jmp_buf env;
};

#endif
