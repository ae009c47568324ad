#pragma once
// For tests: what a canvas's batches draw once its jobs are done.
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/UIBatchRecords.h"

namespace canvastest
{
    // The indices of the sub-batches in use.
    inline int DrawnIndexCount(UI::Canvas& canvas)
    {
        UI::WaitOnBatchGeneration(canvas.GetBatches());
        const UI::Batches& batches = canvas.GetBatches();
        int count = 0;
        for (size_t i = 0; i < size_t(batches.usedSubBatchCount) && i < batches.subBatches.size(); ++i)
            count += int(batches.subBatches[i].drawRange.indexCount);
        return count;
    }
}
