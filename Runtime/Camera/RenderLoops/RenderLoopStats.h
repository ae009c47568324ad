#pragma once
// Counters one render loop pass keeps; the per-object caches and the batch
// renderer share them.
#include <cstdint>

struct RenderLoopStats
{
    uint32_t batchedDraws = 0;
    uint32_t singleDraws = 0;
};
