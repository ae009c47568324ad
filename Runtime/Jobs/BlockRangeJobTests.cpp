/*
 * Checks how items are cut into ranges and how groups are packed into tasks. The workload tests
 * share a fixture that owns the task, subtask and group arrays; a task points to a run of
 * subtasks, and each subtask points to a run of items in its group. Some tests compare exact
 * positions, others walk the whole structure and verify balance or full coverage. Tests that ask
 * for the real worker count first create a JobSystemForTests, while the rest pass a worker count
 * or do not depend on it.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Jobs/BlockRangeJob.h"
#include "Runtime/Jobs/JobSystemForTests.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <cmath>
#include <cstring>

namespace
{
    struct BlockRangeBalancedWorkloadFixture
    {
        // Index and fill both start at -1, so the first item opens task 0. The workload points
        // into the fixture's own task array and must not outlive it.
        BlockRangeBalancedWorkload Workload(unsigned perTask) { return BlockRangeBalancedWorkload{-1, -1, 0, tasks, perTask}; }

        // Follows the task's run of subtasks and adds up their item counts, since a task itself
        // stores the number of subtasks and not of items.
        unsigned TaskItems(int task) const
        {
            unsigned items = 0;
            for (unsigned i = 0; i < tasks[task].rangeSize; ++i)
                items += subtasks[tasks[task].startIndex + i].rangeSize;
            return items;
        }

        // Packs 2602 items in four uneven groups and compares the tasks with the first one, which
        // is full. Rounding the capacity up leaves any shortage to the last task, and the
        // tolerance is a share of task 0: 5 percent of 434 allows 21.
        void CheckBalancedWorkload(float tolerance, int workerCount)
        {
            // 2602 is the sum of the four group sizes below. A minimum of one item per job leaves
            // the worker rule and the cap of 16 to decide the count.
            const int jobCount = CalculateJobCountWithMinIndicesPerJob(2602, 1, workerCount);
            const unsigned perTask = unsigned(ceilf(2602.0f / float(jobCount)));
            BlockRangeBalancedWorkload workload = Workload(perTask);
            const unsigned long groups[] = {123, 456, 789, 1234};
            for (unsigned long size : groups)
                AddGroupToWorkload(workload, size, subtasks, subtaskGroups);

            // Every planned task was opened and none beyond them.
            CHECK_EQUAL(jobCount - 1, workload.taskIndex);
            const unsigned reference = TaskItems(0);
            const unsigned allowed = unsigned(float(reference) * tolerance);
            for (int task = 1; task < jobCount; ++task)
                CHECK_CLOSE(int(reference), int(TaskItems(task)), int(allowed));
        }

        // Sixteen entries match the highest job count the splitting rule returns.
        BlockRange tasks[16] = {};
        dynamic_array<BlockRange> subtasks;
        dynamic_array<unsigned int> subtaskGroups;
    };
}

SUITE(BlockRangeJobTests)
{
    TEST_FIXTURE(BlockRangeBalancedWorkloadFixture, EmptyGroup_GeneratesNoSubtasks)
    {
        BlockRangeBalancedWorkload workload = Workload(10);
        // Fifteen items at ten per task cross one task border, hence two subtasks.
        std::pair<size_t, size_t> first = AddGroupToWorkload(workload, 15, subtasks, subtaskGroups);
        CHECK_EQUAL(0u, first.first);
        CHECK_EQUAL(2u, first.second);
        const size_t count = subtasks.size();
        std::pair<size_t, size_t> empty = AddGroupToWorkload(workload, 0, subtasks, subtaskGroups);
        // An empty group still reports where its subtasks would have begun, with a count of zero.
        CHECK_EQUAL(count, empty.first);
        CHECK_EQUAL(0u, empty.second);
        CHECK_EQUAL(count, subtasks.size());
        CHECK_EQUAL(subtasks.size(), subtaskGroups.size());

        // 10 items in task 0 and 5 in task 1, both from group 0; the empty
        // group still took number 1.
        CHECK_EQUAL(0u, subtasks[0].startIndex);
        CHECK_EQUAL(10u, subtasks[0].rangeSize);
        CHECK_EQUAL(10u, subtasks[1].startIndex);
        CHECK_EQUAL(5u, subtasks[1].rangeSize);
        CHECK_EQUAL(1, workload.taskIndex);
        CHECK_EQUAL(0u, tasks[0].startIndex);
        CHECK_EQUAL(1u, tasks[0].rangeSize);
        CHECK_EQUAL(1u, tasks[1].startIndex);
        CHECK_EQUAL(1u, tasks[1].rangeSize);
        CHECK_EQUAL(0u, subtaskGroups[0]);
        CHECK_EQUAL(0u, subtaskGroups[1]);
        CHECK_EQUAL(2u, workload.groupCount);
    }

    // The empty group comes first here, so the only subtask must carry group number 1 and not 0.
    TEST_FIXTURE(BlockRangeBalancedWorkloadFixture, EmptyGroup_ConsumesGroupIndex)
    {
        BlockRangeBalancedWorkload workload = Workload(10);
        AddGroupToWorkload(workload, 0, subtasks, subtaskGroups);
        AddGroupToWorkload(workload, 1, subtasks, subtaskGroups);
        CHECK_EQUAL(1u, subtaskGroups.size());
        CHECK_EQUAL(1u, subtaskGroups[0]);
    }

    // Five groups of one item fill half of task 0. The group of ten is then split: five items
    // complete task 0 as its sixth subtask, and five go on to task 1.
    TEST_FIXTURE(BlockRangeBalancedWorkloadFixture, SmallGroups_CombineToOneTask)
    {
        BlockRangeBalancedWorkload workload = Workload(10);
        for (int i = 0; i < 5; ++i)
            AddGroupToWorkload(workload, 1, subtasks, subtaskGroups);
        AddGroupToWorkload(workload, 10, subtasks, subtaskGroups);
        CHECK_EQUAL(0u, tasks[0].startIndex);
        CHECK_EQUAL(6u, tasks[0].rangeSize);
        CHECK_EQUAL(5u, subtasks[5].rangeSize);
        // The rest of the last group opens task 1 at offset 5 of that group.
        CHECK_EQUAL(1, workload.taskIndex);
        CHECK_EQUAL(6u, tasks[1].startIndex);
        CHECK_EQUAL(5u, subtasks[6].startIndex);
        CHECK_EQUAL(5u, subtasks[6].rangeSize);
        CHECK_EQUAL(5u, subtaskGroups[6]);
    }

    TEST_FIXTURE(BlockRangeBalancedWorkloadFixture, MixedGroups_IsBalancedAcrossTasks_DualCore)
    {
        // Two workers allow 2 x 2 + 2 = 6 jobs of ceil(2602 / 6) = 434 items. Five full tasks hold
        // 2170, which leaves 432 for the last.
        CheckBalancedWorkload(0.05f, 2);
        CHECK_EQUAL(434u, TaskItems(0));
        CHECK_EQUAL(432u, TaskItems(5));
    }

    TEST_FIXTURE(BlockRangeBalancedWorkloadFixture, MixedGroups_IsBalancedAcrossTasks_QuadCore)
    {
        // Ten jobs of 261 items: nine full tasks hold 2349 and the last gets 253. The gap of 8 is
        // within the allowed 13.
        CheckBalancedWorkload(0.05f, 4);
        CHECK_EQUAL(261u, TaskItems(0));
        CHECK_EQUAL(253u, TaskItems(9));
    }

    TEST_FIXTURE(BlockRangeBalancedWorkloadFixture, MixedGroups_IsBalancedAcrossTasks_HexCore)
    {
        // Fourteen jobs of 186 items: thirteen full tasks hold 2418, leaving 184.
        CheckBalancedWorkload(0.05f, 6);
        CHECK_EQUAL(186u, TaskItems(0));
        CHECK_EQUAL(184u, TaskItems(13));
    }

    TEST_FIXTURE(BlockRangeBalancedWorkloadFixture, MixedGroups_IsBalancedAcrossTasks_OctoCore)
    {
        // Eight workers would allow 18 jobs, but the cap makes it 16 of 163 items. Fifteen full
        // tasks hold 2445, leaving 157.
        CheckBalancedWorkload(0.05f, 8);
        CHECK_EQUAL(163u, TaskItems(0));
        CHECK_EQUAL(157u, TaskItems(15));
    }

    TEST_FIXTURE(BlockRangeBalancedWorkloadFixture, MixedGroups_IsBalancedAcrossTasks_DynamicCores)
    {
        // The worker count depends on the machine, so only the balance is checked here and no
        // exact sizes.
        JobSystemForTests jobSystem;
        CheckBalancedWorkload(0.05f, GetJobQueueThreadCount());
    }

    // Walks from tasks to subtasks to items and marks each item in its group. The check before
    // marking catches an item handed out twice, and the final total catches one left out; together
    // they show that every item is covered exactly once.
    TEST_FIXTURE(BlockRangeBalancedWorkloadFixture, MixedGroups_AllWorkAccountedFor)
    {
        JobSystemForTests jobSystem;
        const int jobCount = CalculateJobCountWithMinIndicesPerJob(2602, 10);
        const unsigned perTask = unsigned(ceilf(2602.0f / float(jobCount)));
        BlockRangeBalancedWorkload workload = Workload(perTask);
        const unsigned long groups[] = {123, 456, 789, 1234};
        bool* marks[4];
        for (int g = 0; g < 4; ++g)
        {
            AddGroupToWorkload(workload, groups[g], subtasks, subtaskGroups);
            marks[g] = static_cast<bool*>(NORVO_MALLOC(kMemTempJobAlloc, groups[g]));
            memset(marks[g], 0, groups[g]);
        }

        unsigned marked = 0;
        for (int task = 0; task < jobCount; ++task)
            for (unsigned s = 0; s < tasks[task].rangeSize; ++s)
            {
                const unsigned subtask = tasks[task].startIndex + s;
                const unsigned group = subtaskGroups[subtask];
                for (unsigned k = 0; k < subtasks[subtask].rangeSize; ++k)
                {
                    // A subtask's start is an offset within its group, so the group number has to
                    // be looked up to find the right array.
                    bool& mark = marks[group][subtasks[subtask].startIndex + k];
                    CHECK(!mark);
                    mark = true;
                    ++marked;
                }
            }
        CHECK_EQUAL(2602u, marked);
        for (bool* m : marks)
            NORVO_FREE(kMemTempJobAlloc, m);
    }

    // Tries every item count and minimum from 1 to 99. The ranges must be non-empty, stay within
    // the items and add up to the item count, whatever number of workers the machine gives.
    TEST(Basic)
    {
        JobSystemForTests jobSystem;
        for (int n = 1; n < 100; ++n)
            for (int m = 1; m < 100; ++m)
            {
                BlockRange ranges[16];
                const int jobCount = ConfigureBlockRangesWithMinIndicesPerJob(ranges, n, m);
                // The item count divided by the number of ranges, rounded up: an upper limit for
                // the size of each range.
                const unsigned expected = unsigned((jobCount + n - 1) / jobCount);
                CHECK_EQUAL(true, jobCount < 17);
                CHECK_EQUAL(true, jobCount > 0);
                // Leaves the test before the loop below could read past the sixteen ranges.
                if (jobCount <= 0 || jobCount > 16)
                    return;
                unsigned total = 0;
                unsigned largest = 0;
                for (int i = 0; i < jobCount; ++i)
                {
                    CHECK_EQUAL(true, ranges[i].rangeSize != 0);
                    CHECK_EQUAL(true, ranges[i].rangeSize <= expected);
                    CHECK_EQUAL(true, ranges[i].rangesTotal == unsigned(jobCount));
                    CHECK_EQUAL(true, ranges[i].startIndex <= unsigned(n));
                    CHECK_EQUAL(true, ranges[i].startIndex + ranges[i].rangeSize <= unsigned(n));
                    total += ranges[i].rangeSize;
                    // The last range is kept out of the maximum because it holds the remainder. It
                    // is compared with the others afterwards, which needs at least two ranges.
                    if (i < jobCount - 1 && ranges[i].rangeSize > largest)
                        largest = ranges[i].rangeSize;
                }
                CHECK_EQUAL(true, total == unsigned(n));
                CHECK_EQUAL(true, jobCount == 1 || ranges[jobCount - 1].rangeSize <= largest);
            }
    }

    TEST(CalculateJobCount_FollowsTheSplittingRule)
    {
        struct Case
        {
            int count, minIndicesPerJob, workers, expected;
        };
        // In the last row, 0 items are raised to one job, and minimums of 0 and -3 count as 1, so
        // 5 items give 5 jobs, below the limit of 2 x 4 + 2 = 10.
        const Case cases[] = {
            {1000, 100, 3, 8},   // ceil(1000 / 100) = 10, capped by 2 x 3 + 2
            {10, 100, 1, 1},     {10, 100, 3, 1},    {10, 100, 8, 1},
            {1000, 100, 0, 1},   {1, 1, 0, 1},       {100000, 1, 0, 1},  // no workers: one job
            {99, 1, 8, 16},      {99, 1, 200, 16},   // at most 16
            {30, 10, 7, 3},
            {0, 10, 4, 1},       {5, 0, 4, 5},       {5, -3, 4, 5},      // nonsense in, a usable count out
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, CalculateJobCountWithMinIndicesPerJob(c.count, c.minIndicesPerJob, c.workers));
    }

    TEST(ConfigureBlockRanges_CutsEqualRangesAndALastRemainder)
    {
        struct Case
        {
            int count, jobCount, expectedRanges, expectedSize, expectedLast;
        };
        // Ten items for 4 jobs are cut as 3, 3, 3 and 1. A job count of 0 is treated as 1, and 3
        // items for 8 jobs need just three ranges of one item.
        const Case cases[] = {
            {1000, 8, 8, 125, 125},
            {10, 4, 4, 3, 1},
            {99, 16, 15, 7, 1},  // 16 planned jobs of up to 7 items need only 15 ranges
            {5, 1, 1, 5, 5},
            {5, 0, 1, 5, 5},
            {3, 8, 3, 1, 1},
        };
        for (const Case& c : cases)
        {
            BlockRange ranges[16];
            const int n = ConfigureBlockRanges(ranges, c.count, c.jobCount);
            CHECK_EQUAL(c.expectedRanges, n);
            for (int i = 0; i < n; ++i)
            {
                CHECK_EQUAL(unsigned(i * c.expectedSize), ranges[i].startIndex);
                CHECK_EQUAL(unsigned(i + 1 < n ? c.expectedSize : c.expectedLast), ranges[i].rangeSize);
                CHECK_EQUAL(unsigned(n), ranges[i].rangesTotal);
            }
        }
    }

    TEST(ConfigureBlockRanges_WithoutItemsWritesNothing)
    {
        BlockRange ranges[16];
        // The fill pattern makes a write visible: an untouched startIndex still reads 0xABABABAB.
        memset(ranges, 0xAB, sizeof(ranges));
        CHECK_EQUAL(0, ConfigureBlockRanges(ranges, 0, 4));
        CHECK_EQUAL(0, ConfigureBlockRanges(ranges, -5, 4));
        CHECK_EQUAL(0, ConfigureBlockRangesWithMinIndicesPerJob(ranges, 0, 10));
        for (const BlockRange& range : ranges)
            CHECK_EQUAL(0xABABABABu, range.startIndex);
    }

    TEST_FIXTURE(BlockRangeBalancedWorkloadFixture, WorkloadWithoutRoomPerTask_IsRefused)
    {
        // The expected error is announced before the call that logs it.
        ExpectLogMessageTriggeredByTest(LogType_Error, "A balanced workload needs at least one index per task");
        BlockRangeBalancedWorkload workload = Workload(0);
        std::pair<size_t, size_t> added = AddGroupToWorkload(workload, 5, subtasks, subtaskGroups);
        CHECK_EQUAL(0u, added.second);
        CHECK_EQUAL(0u, subtasks.size());
        // The refused group still takes its number, so later groups keep the numbers their order
        // gives them.
        CHECK_EQUAL(1u, workload.groupCount);
    }
}
