/*
 * Splits item counts into ranges for jobs and packs groups of items into tasks of fixed capacity.
 * The job count is worked out first, then the ranges are cut from it, which may give fewer ranges
 * than jobs. Packing keeps its position in the workload between calls, so groups must be added one
 * after another to the same workload and the same two arrays.
 */
#include "Runtime/Jobs/BlockRangeJob.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cstdint>

ProfilerInformation gCombineJobResults("CombineJobResults", kGroupOther, false);

namespace
{
    const int64_t kMaxJobCount = 16;

    int64_t CeilDivide(int64_t numerator, int64_t denominator)
    {
        return (numerator + denominator - 1) / denominator;
    }
}

int CalculateJobCountWithMinIndicesPerJob(int count, int minIndicesPerJob)
{
    return CalculateJobCountWithMinIndicesPerJob(count, minIndicesPerJob, GetJobQueueThreadCount());
}

int CalculateJobCountWithMinIndicesPerJob(int count, int minIndicesPerJob, int workerCount)
{
    if (workerCount <= 0)
        return 1;
    // The clamps turn a negative count into 0 and a minimum below 1 into 1, so the division is
    // defined.
    const int64_t byItems = CeilDivide(std::max(count, 0), std::max(minIndicesPerJob, 1));
    const int64_t jobs = std::min({byItems, 2 * int64_t(workerCount) + 2, kMaxJobCount});
    return int(std::max<int64_t>(jobs, 1));
}

int ConfigureBlockRanges(BlockRange* ranges, int count, int jobCount)
{
    if (count <= 0)
        return 0;
    // 64-bit arithmetic keeps the rounding sum from overflowing for counts near the int limit.
    const int64_t perJob = CeilDivide(count, std::max(jobCount, 1));
    // Rounding up can use up the items early: 99 items for 16 jobs give 7 each, and 15 ranges are
    // enough.
    const int64_t rangeCount = CeilDivide(count, perJob);
    for (int64_t i = 0; i < rangeCount; ++i)
    {
        ranges[i].startIndex = unsigned(i * perJob);
        ranges[i].rangeSize = unsigned(i + 1 < rangeCount ? perJob : count - (rangeCount - 1) * perJob);
        ranges[i].rangesTotal = unsigned(rangeCount);
    }
    return int(rangeCount);
}

int ConfigureBlockRangesWithMinIndicesPerJob(BlockRange* ranges, int count, int minIndicesPerJob)
{
    return ConfigureBlockRanges(ranges, count, CalculateJobCountWithMinIndicesPerJob(count, minIndicesPerJob));
}

std::pair<size_t, size_t> AddGroupToWorkload(BlockRangeBalancedWorkload& workload, unsigned long groupSize,
                                             dynamic_array<BlockRange>& subtasks, dynamic_array<unsigned int>& subtaskGroups)
{
    const size_t firstSubtask = subtasks.size();
    if (workload.indicesPerTask == 0 && groupSize > 0)
    {
        // No task could ever take an item.
        ErrorString("A balanced workload needs at least one index per task");
        ++workload.groupCount;
        return std::make_pair(firstSubtask, size_t(0));
    }
    unsigned long placed = 0;
    while (placed < groupSize)
    {
        // A full task is closed only when another item arrives, so no empty task is opened. The
        // initial fill of -1 reads as the largest unsigned value and opens task 0.
        if (unsigned(workload.taskFill) >= workload.indicesPerTask)
        {
            ++workload.taskIndex;
            BlockRange& task = workload.tasks[workload.taskIndex];
            task.startIndex = unsigned(subtasks.size());
            task.rangeSize = 0;
            workload.taskFill = 0;
        }
        const unsigned long room = workload.indicesPerTask - unsigned(workload.taskFill);
        const unsigned long taken = std::min(room, groupSize - placed);
        subtasks.push_back(BlockRange{unsigned(placed), unsigned(taken), 0});
        subtaskGroups.push_back(workload.groupCount);
        ++workload.tasks[workload.taskIndex].rangeSize;
        workload.taskFill += int(taken);
        placed += taken;
    }
    ++workload.groupCount;
    return std::make_pair(firstSubtask, subtasks.size() - firstSubtask);
}
