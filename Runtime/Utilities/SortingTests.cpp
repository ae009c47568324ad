/*
 * Checks the engine's quicksort family against std::sort, and its partition steps on their own.
 * Templated helpers hide the differences between the calls: some pick the sort at compile time,
 * others from a run-time value, so that one test can loop over the variants. Multi-threaded sorts
 * take a scheduler type and a fence, and their range may be read only once that fence is
 * completed. The threaded scheduler counts the jobs it starts in one static counter shared by the
 * tests, so a run to be measured must begin by resetting it.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/Utilities/sorting.h"
#include "Runtime/Jobs/JobSystemForTests.h"
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
    // Starts every job on a thread of its own; a fence is the thread.
    struct ThreadPerJobScheduler
    {
        struct Fence
        {
            // Not joinable means there is nothing to wait for. A std::thread destroyed while still
            // joinable ends the program, so a fence has to be completed before it leaves scope.
            std::thread thread;
        };

        // Counts calls of ScheduleJob and nothing else; a thread put into a fence by hand is not
        // included. Atomic, so that jobs scheduled from several threads at once still add up.
        static inline std::atomic<int> s_JobsStarted{0};

        static void ScheduleJob(Fence& fence, void (*job)(void*), void* userData)
        {
            // Assigning to a std::thread that is still joinable calls std::terminate, so the
            // fence's previous job is joined first. Jobs scheduled on one fence therefore run one
            // after another.
            CompleteFence(fence);
            ++s_JobsStarted;
            fence.thread = std::thread(job, userData);
        }

        static void CompleteFence(Fence& fence)
        {
            // Joining a thread that isn't joinable throws. With this test, completing an unused or
            // already completed fence does nothing.
            if (fence.thread.joinable())
                fence.thread.join();
        }
    };

    enum SortKind
    {
        kStdSort = 0,
        kQuickSort = 1,
        kQuickSortFast = 2,
        kQuickSortMT = 3,
        kQuickSortMTFast = 4
    };

    // The wait belongs in here for two reasons: the range may still be changing until the fence
    // completes, and the fence is a local that must not be destroyed with a running thread.
    template<class Scheduler, class T, class Less>
    void SortMTAndWait(T* begin, T* end, Less less)
    {
        typename Scheduler::Fence fence;
        QSortMT<Scheduler>(begin, end, less, fence);
        Scheduler::CompleteFence(fence);
    }

    template<class Scheduler, class T, class Less, class Equal>
    void SortMTFastAndWait(T* begin, T* end, Less less, Equal equal)
    {
        typename Scheduler::Fence fence;
        QSortMTFast<Scheduler>(begin, end, less, equal, fence);
        Scheduler::CompleteFence(fence);
    }

    // The kind is a template argument, so only the chosen branch is instantiated and no run-time
    // switch is part of the run. Both multi-threaded kinds use QSortMTInlineScheduler here;
    // SortWithVariant reaches the other schedulers.
    template<SortKind kind, class T>
    void SortWithKind(T* begin, T* end)
    {
        if constexpr (kind == kStdSort)
            std::sort(begin, end);
        else if constexpr (kind == kQuickSort)
            QSort(begin, end, std::less<T>());
        else if constexpr (kind == kQuickSortFast)
            QSortFast(begin, end, std::less<T>(), std::equal_to<T>());
        else if constexpr (kind == kQuickSortMT)
            SortMTAndWait<QSortMTInlineScheduler>(begin, end, std::less<T>());
        else
            SortMTFastAndWait<QSortMTInlineScheduler>(begin, end, std::less<T>(), std::equal_to<T>());
    }

    template<class T>
    void Generate(uint32_t seed, uint32_t count, dynamic_array<T>& data)
    {
        data.resize_uninitialized(count);
        // Reseeding makes the data depend on seed and count alone, so each sort kind meets the
        // same numbers in the same iteration. It also restarts the sequence that later rand calls
        // in the process continue.
        srand(seed + 1903374384u);
        for (uint32_t k = 0; k < count; ++k)
            data[k] = T(rand());
    }

    // Looks at order only: equal neighbours pass, and a lost or doubled element goes unnoticed.
    // For 3, 1, 2, 0 the result is 2, from the pairs 3, 1 and 2, 0.
    template<class T>
    int CountOutOfOrderNeighbours(const dynamic_array<T>& data)
    {
        int count = 0;
        // Written as k + 1 < size because size() - 1 would wrap around for an empty array.
        for (size_t k = 0; k + 1 < data.size(); ++k)
            count += data[k + 1] < data[k] ? 1 : 0;
        return count;
    }

    template<SortKind kind, bool sorted, class T>
    void SortingTest(uint32_t count, uint32_t iterations)
    {
        dynamic_array<T> data(kMemDynamicArray);
        // Sorted input is built once, since sorting it again leaves it unchanged.
        if (sorted)
        {
            Generate(0, count, data);
            std::sort(data.begin(), data.end());
        }
        for (uint32_t i = 0; i < iterations; ++i)
        {
            // Random input has to be generated anew each time, because the previous iteration left
            // the array in order. The iteration number is the seed, so the rounds differ from each
            // other but repeat between runs.
            if (!sorted)
                Generate(i, count, data);
            SortWithKind<kind>(data.begin(), data.end());
            CHECK_EQUAL(0, CountOutOfOrderNeighbours(data));
        }
    }

    // The multi-threaded sort on n random values, sorting a copy with the
    // standard sort while its jobs may still run; returns the jobs it started.
    template<class Scheduler>
    void VerifySortMT(int n, int jobSlots)
    {
        // Two identical halves: the first goes to the sort under test, the second to std::sort.
        // The vector never grows afterwards, so the pointers handed to the jobs stay valid.
        std::vector<int> values(2 * size_t(n));
        for (int i = 0; i < n; ++i)
            values[i] = values[n + i] = rand();
        ThreadPerJobScheduler::s_JobsStarted = 0;

        typename Scheduler::Fence fence;
        QSortMT<Scheduler>(values.data(), values.data() + n, std::less<int>(), fence);
        // Runs before the fence is completed on purpose. The halves don't overlap, so the result
        // is wrong only if a job strays outside its own range.
        std::sort(values.begin() + n, values.end());
        Scheduler::CompleteFence(fence);

        CHECK_EQUAL(0, memcmp(values.data() + n, values.data(), size_t(n) * sizeof(int)));
        // The extra one is the clean-up job that follows the sort jobs. Under
        // QSortMTInlineScheduler this counter isn't the one in use, so the check says something
        // only for the threaded run.
        CHECK(ThreadPerJobScheduler::s_JobsStarted <= jobSlots + 1);
    }

    // The threaded run comes last, which lets callers read s_JobsStarted afterwards and get that
    // run's count. jobSlots is the expected result of MaxJobsForCount for n, not a setting passed
    // to the sort.
    void VerifySortMTWithBothSchedulers(int n, int jobSlots)
    {
        CHECK_EQUAL(jobSlots, qsort_internal::MaxJobsForCount(n));
        VerifySortMT<QSortMTInlineScheduler>(n, jobSlots);
        VerifySortMT<ThreadPerJobScheduler>(n, jobSlots);
    }

    // Tests loop from 0 up to kVariantCount, so the values must stay contiguous with the count
    // last. A new variant also needs a case in SortWithVariant and a name in kVariantNames.
    enum Variant
    {
        kVariantQSort,
        kVariantQSortFast,
        kVariantMTInline,
        kVariantMTFastInline,
        kVariantMTThreads,
        kVariantMTFastThreads,
        kVariantMTJobs,
        kVariantMTFastJobs,
        kVariantCount
    };

    // Indexed by Variant, so the order must match the enum. An enumerator without a name would
    // leave a null pointer here, from which no std::string can be built.
    const char* const kVariantNames[kVariantCount] = {"QSort", "QSortFast", "QSortMT inline", "QSortMTFast inline",
                                                      "QSortMT threads", "QSortMTFast threads",
                                                      "QSortMT jobs", "QSortMTFast jobs"};

    // Returns with the range fully sorted for the multi-threaded variants too, as their helpers
    // wait. An unknown value leaves the range untouched, which shows up as a mismatch wherever the
    // input wasn't already sorted.
    template<class T, class Less, class Equal>
    void SortWithVariant(Variant variant, T* begin, T* end, Less less, Equal equal)
    {
        switch (variant)
        {
            case kVariantQSort: QSort(begin, end, less); break;
            case kVariantQSortFast: QSortFast(begin, end, less, equal); break;
            case kVariantMTInline: SortMTAndWait<QSortMTInlineScheduler>(begin, end, less); break;
            case kVariantMTFastInline: SortMTFastAndWait<QSortMTInlineScheduler>(begin, end, less, equal); break;
            case kVariantMTThreads: SortMTAndWait<ThreadPerJobScheduler>(begin, end, less); break;
            case kVariantMTFastThreads: SortMTFastAndWait<ThreadPerJobScheduler>(begin, end, less, equal); break;
            case kVariantMTJobs: SortMTAndWait<QSortMTJobScheduler>(begin, end, less); break;
            case kVariantMTFastJobs: SortMTFastAndWait<QSortMTJobScheduler>(begin, end, less, equal); break;
            default: break;
        }
    }

    struct Pattern
    {
        const char* name;
        // Called once for each index from 0 to count - 1. A plain function pointer is enough
        // because the lambdas in the table capture nothing.
        int (*value)(int index, int count);
    };

    // For five elements, descending gives 5, 4, 3, 2, 1 and organ pipe gives 0, 1, 2, 2, 1. The
    // patterns with few distinct values put many keys equal to the pivot, the case in which the
    // two partition schemes differ.
    const Pattern kPatterns[] = {
        {"random", [](int, int) { return rand(); }},
        {"ascending", [](int i, int) { return i; }},
        {"descending", [](int i, int n) { return n - i; }},
        {"all equal", [](int, int) { return 7; }},
        {"four values", [](int, int) { return rand() % 4; }},
        {"organ pipe", [](int i, int n) { return std::min(i, n - i); }},
        {"sawtooth", [](int i, int) { return i % 37; }},
    };

    // Besides empty and tiny ranges, the sizes crowd around 32 and 64. Ranges of 63 get no job
    // slot while 64 gets one, so an off-by-one at that limit has a size on either side.
    const int kSizes[] = {0, 1, 2, 3, 31, 32, 33, 63, 64, 65, 66, 67, 200, 1000, 5000};

    struct Record
    {
        uint32_t key;
        // The record's index before sorting. It is unique, so it shows whether each record
        // survived even when keys repeat.
        uint32_t order;
    };

    // Holds state and has no default constructor, like the render loops'
    // sorters.
    class RecordsByKey
    {
    public:
        explicit RecordsByKey(bool descending) : m_Descending(descending) {}
        // Descending order swaps the operands instead of negating the ascending result. Negation
        // would make equal keys compare as less in both directions and break the strict ordering
        // that a sort needs.
        bool operator()(const Record& a, const Record& b) const { return m_Descending ? b.key < a.key : a.key < b.key; }

    private:
        bool m_Descending;
    };

    // True exactly when RecordsByKey finds neither record less than the other, in either
    // direction; the two predicates have to agree like this. The unused int parameter takes away
    // the default constructor here as well.
    class RecordKeysEqual
    {
    public:
        explicit RecordKeysEqual(int) {}
        bool operator()(const Record& a, const Record& b) const { return a.key == b.key; }
    };
}

SUITE(QSortPerf)
{
// One group of five per sort kind; the cache-heating test repeats the random
// ints so that the others start from a warm cache.
#define QSORT_PERF_TESTS(kind)                                                   \
    TEST(kind##_CacheHeating) { SortingTest<kind, false, int>(1024, 2); }        \
    TEST(kind##_RandomInts) { SortingTest<kind, false, int>(1024, 2); }          \
    TEST(kind##_SortedInts) { SortingTest<kind, true, int>(1024, 2); }           \
    TEST(kind##_RandomFloats) { SortingTest<kind, false, float>(1024, 2); }      \
    TEST(kind##_SortedFloats) { SortingTest<kind, true, float>(1024, 2); }

    // The argument is pasted into the test name and also used as the template argument, giving
    // names like kQuickSortMT_SortedInts, so it must be a bare SortKind enumerator. The kStdSort
    // group is the baseline for the others.
    QSORT_PERF_TESTS(kStdSort)
    QSORT_PERF_TESTS(kQuickSort)
    QSORT_PERF_TESTS(kQuickSortFast)
    QSORT_PERF_TESTS(kQuickSortMT)
    QSORT_PERF_TESTS(kQuickSortMTFast)

#undef QSORT_PERF_TESTS
}

SUITE(QSortTests)
{
    TEST(SortMT_VerifySort4Jobs)
    {
        // Four slots allow up to five started jobs, and the check below demands all five: four
        // sort jobs and the clean-up.
        VerifySortMTWithBothSchedulers(8192, 4);
        // So large a random input splits off four parts of 32 or more.
        CHECK_EQUAL(5, ThreadPerJobScheduler::s_JobsStarted.load());
    }

    TEST(SortMT_VerifySort3Jobs)
    {
        // Here only the upper limit of four jobs is checked, since how many parts are large enough
        // for a job depends on the random pivots.
        VerifySortMTWithBothSchedulers(256, 3);
    }

    TEST(SortMT_VerifySort2Jobs)
    {
        VerifySortMTWithBothSchedulers(128, 2);
    }

    TEST(SortMT_VerifySort1Jobs)
    {
        // One slot exists but no part is large enough to use it, so the single job counted below
        // is the clean-up.
        VerifySortMTWithBothSchedulers(64, 1);
        // Every split of 64 leaves a smaller part of at most 31: no sort job.
        CHECK_EQUAL(1, ThreadPerJobScheduler::s_JobsStarted.load());
    }

    TEST(SortMT_VerifySort0Jobs)
    {
        VerifySortMTWithBothSchedulers(31, 0);
        CHECK_EQUAL(0, ThreadPerJobScheduler::s_JobsStarted.load());
    }

    // A range without job slots is sorted on return, with no job, not even
    // the clean-up; the fence's earlier work is done and the fence names none.
    TEST(SortMT_RangesWithoutJobSlots_SortAtOnceAndCompleteTheFence)
    {
        // The counts run up to 63, the largest size without a slot; 64 already has one.
        for (int count : {0, 1, 2, 31, 63})
        {
            std::vector<int> values(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i)
                values[size_t(i)] = count - i;
            std::atomic<bool> earlierDone{false};
            ThreadPerJobScheduler::Fence fence;
            // Started directly and not through ScheduleJob, so it doesn't disturb the job count.
            fence.thread = std::thread([&earlierDone] { earlierDone = true; });
            ThreadPerJobScheduler::s_JobsStarted = 0;
            QSortMT<ThreadPerJobScheduler>(values.data(), values.data() + count, std::less<int>(), fence);
            // No CompleteFence comes before these checks, because the sort itself must have joined
            // the earlier thread. Once it is joined, reading earlierDone can't race with the
            // write.
            CHECK(!fence.thread.joinable());
            CHECK(earlierDone.load());
            CHECK_EQUAL(0, ThreadPerJobScheduler::s_JobsStarted.load());
            CHECK(std::is_sorted(values.begin(), values.end()));
        }
    }

    TEST(AllVariants_OnEveryPatternAndSize_MatchTheStandardSort)
    {
        // The job variants split onto real workers here.
        JobSystemForTests jobSystem(2);
        // Collects the mismatches so that a single check reports all of them, with entries such as
        // "QSortFast on sawtooth of 33; ".
        std::string failures;
        for (const Pattern& pattern : kPatterns)
        {
            for (int n : kSizes)
            {
                std::vector<int> input(n);
                for (int i = 0; i < n; ++i)
                    input[i] = pattern.value(i, n);
                std::vector<int> expected = input;
                std::sort(expected.begin(), expected.end());
                for (int variant = 0; variant < kVariantCount; ++variant)
                {
                    // Each variant gets its own copy of the same input. Calling the pattern again
                    // would give other numbers for those that use rand.
                    std::vector<int> actual = input;
                    SortWithVariant(Variant(variant), actual.data(), actual.data() + n, std::less<int>(), std::equal_to<int>());
                    if (actual != expected)
                        failures += std::string(kVariantNames[variant]) + " on " + pattern.name + " of " + std::to_string(n) + "; ";
                }
            }
        }
        CHECK_EQUAL("", failures);
    }

    TEST(AllVariants_StatefulRecordPredicates_SortByKeyAndKeepEveryRecord)
    {
        const int n = 3000;
        for (int variant = 0; variant < kVariantCount; ++variant)
        {
            std::vector<Record> records(n);
            // 3000 records share at most 500 keys, so many ties are certain. The order among ties
            // isn't checked, as the sorts need not be stable.
            for (int i = 0; i < n; ++i)
                records[i] = {uint32_t(rand() % 500), uint32_t(i)};
            SortWithVariant(Variant(variant), records.data(), records.data() + n, RecordsByKey(true), RecordKeysEqual(0));

            int outOfOrder = 0;
            // The sort is descending, so a neighbour with a larger key is the error here.
            for (int i = 0; i + 1 < n; ++i)
                outOfOrder += records[i].key < records[i + 1].key ? 1 : 0;
            // There are as many flags as records, so a record that was duplicated over another
            // leaves the lost one's flag unset.
            std::vector<bool> seen(n, false);
            for (const Record& record : records)
                seen[record.order] = true;
            CHECK_EQUAL(0, outOfOrder);
            CHECK(std::all_of(seen.begin(), seen.end(), [](bool s) { return s; }));
        }
    }

    // Equal keys show the difference most clearly. The two-way scheme halves the range: 32 keys
    // give parts of 15 and 16 with one pivot between them. The three-way scheme gathers the equal
    // keys in the middle: 32 keys leave parts of 1 and 2, so 29 need no more sorting.
    TEST(Partition_AllKeysEqual_SplitsAsEachSchemeDoes)
    {
        struct Case
        {
            bool threeWay;
            int count;
            int leftCount;
            int rightCount;
        };
        const Case cases[] = {
            {false, 32, 15, 16},
            {false, 33, 16, 16},
            {true, 32, 1, 2},
            {true, 33, 1, 1},
            {true, 64, 1, 2},
        };
        for (const Case& c : cases)
        {
            std::vector<int> keys(c.count, 9);
            int* begin = keys.data();
            int* end = begin + c.count;
            // The returned pair is crossed: first is where the right part begins, second is where
            // the left part ends.
            std::pair<int*, int*> parts = c.threeWay
                                              ? qsort_internal::_Partition3Way(begin, end, c.count, std::less<int>(), std::equal_to<int>())
                                              : qsort_internal::_Partition3Way(begin, end, c.count, std::less<int>());
            CHECK_EQUAL(c.leftCount, int(parts.second - begin));
            CHECK_EQUAL(c.rightCount, int(end - parts.first));
        }
    }

    // Whatever was gathered, the pivot belongs to neither part, so the two
    // parts can be sorted at the same time.
    TEST(Partition_LeavesThePivotOutsideBothParts)
    {
        for (int threeWay = 0; threeWay < 2; ++threeWay)
        {
            for (int trial = 0; trial < 200; ++trial)
            {
                // Gives 32 to 231 elements.
                const int n = 32 + rand() % 200;
                const int spread = trial % 2 ? 1000000 : 10; // distinct keys, or many duplicates
                std::vector<int> keys(n);
                for (int& key : keys)
                    key = rand() % spread;
                int* begin = keys.data();
                int* end = begin + n;
                std::pair<int*, int*> parts = threeWay ? qsort_internal::_Partition3Way(begin, end, n, std::less<int>(), std::equal_to<int>())
                                                       : qsort_internal::_Partition3Way(begin, end, n, std::less<int>());
                int* leftEnd = parts.second;
                int* rightBegin = parts.first;
                CHECK(leftEnd < rightBegin);
                // A failed CHECK doesn't leave the test, and without a gap between the parts
                // leftEnd may point at no pivot or past the range, so the reads below are skipped.
                if (leftEnd >= rightBegin)
                    continue;
                // What lies between the parts is the pivot and any keys gathered with it, so its
                // first element stands for the pivot value.
                const int pivot = *leftEnd;
                CHECK(std::all_of(begin, leftEnd, [pivot](int k) { return k <= pivot; }));
                CHECK(std::all_of(leftEnd, rightBegin, [pivot](int k) { return k == pivot; }));
                CHECK(std::all_of(rightBegin, end, [pivot](int k) { return k >= pivot; }));
            }
        }
    }

    TEST(QSort_DepthBudgetRunsOut_FinishesWithHeapSort)
    {
        // Budgets of 0 to 2 are used up long before 1000 elements are split into small pieces, so
        // the fallback has to handle large ranges.
        for (int depth = 0; depth <= 2; ++depth)
        {
            std::vector<int> twoWay(1000);
            for (int i = 0; i < 1000; ++i)
                twoWay[i] = i % 2 ? rand() : 1000 - i;
            std::vector<int> threeWay = twoWay;
            std::vector<int> expected = twoWay;
            std::sort(expected.begin(), expected.end());

            qsort_internal::_QSort(twoWay.data(), twoWay.data() + 1000, depth, std::less<int>());
            qsort_internal::_QSort(threeWay.data(), threeWay.data() + 1000, depth, std::less<int>(), std::equal_to<int>());
            CHECK(twoWay == expected);
            CHECK(threeWay == expected);
        }
    }

    // A predicate that is no strict weak ordering gives no useful order, but
    // the sort must stay inside the range and keep every element.
    TEST(AllVariants_InconsistentPredicates_StayInsideTheRange)
    {
        // Both break the rule that an element is never less than itself. Scans that rely on the
        // pivot to stop them would run on with such predicates, so the sorts need bounds of their
        // own.
        const auto lessOrEqual = [](int a, int b) { return a <= b; };
        const auto alwaysTrue = [](int, int) { return true; };
        for (int n : {40, 100, 1000})
        {
            std::vector<int> input(n);
            // Only eight distinct values, so that lessOrEqual often meets the ties on which it
            // differs from a proper less.
            for (int& v : input)
                v = rand() % 8;
            std::vector<int> sortedInput = input;
            std::sort(sortedInput.begin(), sortedInput.end());
            for (int variant = 0; variant < kVariantCount; ++variant)
            {
                std::vector<int> a = input;
                std::vector<int> b = input;
                SortWithVariant(Variant(variant), a.data(), a.data() + n, lessOrEqual, alwaysTrue);
                SortWithVariant(Variant(variant), b.data(), b.data() + n, alwaysTrue, alwaysTrue);
                // The order left by the sort means nothing here. Sorting again with the ordinary
                // less reduces the comparison to contents, so a lost, doubled or foreign element
                // shows up.
                std::sort(a.begin(), a.end());
                std::sort(b.begin(), b.end());
                CHECK(a == sortedInput);
                CHECK(b == sortedInput);
            }
        }
    }
}
