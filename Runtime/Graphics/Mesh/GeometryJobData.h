#pragma once
// The header of a geometry job's argument block: the scheduler stores the
// mapped ranges of the job's buffers here before the job function runs.
#include <cstdint>

struct GeometryJobData
{
    void* vertexDest;
    void* indexDest;
    uint32_t vertexBytes;
    uint32_t indexBytes;
};
