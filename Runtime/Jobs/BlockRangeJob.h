#pragma once
// Cutting a range of work items into per-job ranges by the player's job-count
// rule, and spreading groups of items evenly over a fixed number of tasks.
#include "Runtime/Profiler/ProfilerInformation.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <utility>

struct BlockRange
{
    unsigned startIndex;
    unsigned rangeSize;
    unsigned rangesTotal;
};

// As a task, a BlockRange holds its first subtask and subtask count (the
// third word is the caller's); as a subtask, the offset of its first item in
// its group and its item count.
struct BlockRangeBalancedWorkload
{
    int taskIndex;     // -1 before the first task
    int taskFill;      // compared as unsigned: -1 reads as full
    unsigned groupCount;
    BlockRange* tasks;
    unsigned indicesPerTask;
};

// Marker for the jobs that combine per-range results.
extern ProfilerInformation gCombineJobResults;

// 1 without workers, else min(ceil(count / minIndicesPerJob), 2 x workers + 2, 16);
// never below 1.
int CalculateJobCountWithMinIndicesPerJob(int count, int minIndicesPerJob);
int CalculateJobCountWithMinIndicesPerJob(int count, int minIndicesPerJob, int workerCount);

// Writes ceil(count / per) ranges of per = ceil(count / jobCount) items (the
// last takes the rest) and returns their number; 0 for no items.
int ConfigureBlockRanges(BlockRange* ranges, int count, int jobCount);
// The job count from the global queue's workers; ranges must hold 16.
int ConfigureBlockRangesWithMinIndicesPerJob(BlockRange* ranges, int count, int minIndicesPerJob);

// Appends the group's subtasks, packing tasks in order; returns the index of
// the group's first subtask and the number appended. Every call takes a
// group number, also for an empty group.
std::pair<size_t, size_t> AddGroupToWorkload(BlockRangeBalancedWorkload& workload, unsigned long groupSize,
                                             dynamic_array<BlockRange>& subtasks, dynamic_array<unsigned int>& subtaskGroups);
