#pragma once
// In-place introspective quicksort for arrays of plain records.
//
//   QSort(begin, end, less)                    sorted when it returns
//   QSortFast(begin, end, less, equal)         the same, and gathers keys equal
//                                              to the pivot (many duplicates)
//   QSortMT(begin, end, less, fence)           hands smaller parts of splits to
//   QSortMTFast(begin, end, less, equal, fence) at most four jobs; the range is
//                                              sorted once the fence completes
//
// The caller of a multi-threaded form owns the fence: it completes it, or makes
// it the dependency of the work that reads the range, and touches the range
// only after that. Predicates are copied into each job and must be safe to call
// from several threads at once.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Threads/AtomicOps.h"
#include "Runtime/Utilities/QSortMTScheduler.h"
#include <algorithm>
#include <bit>
#include <cstddef>
#include <optional>
#include <utility>

namespace qsort_internal
{
    // Ranges of this many elements or fewer are finished by insertion sort.
    constexpr int kPartitionCutoff = 31;
    // Above this count the pivot is the median of three medians of three.
    constexpr int kNintherThreshold = 65;
    // A smaller part below this is never worth a job.
    constexpr int kMinJobElements = 32;
    constexpr int kMaxJobs = 4;

    // Each partition step shrinks the budget to three quarters; a range that
    // keeps splitting badly runs out of it and is heap sorted instead.
    template<class SizeT>
    inline SizeT DecayDepth(SizeT depth)
    {
        return depth / 2 + depth / 4;
    }

    template<class Iterator, class Predicate>
    inline void _MedianOfThreeSwap(Iterator a, Iterator b, Iterator c, Predicate& less)
    {
        if (less(*b, *a))
            std::iter_swap(a, b);
        if (less(*c, *b))
            std::iter_swap(b, c);
        if (less(*b, *a))
            std::iter_swap(a, b);
    }

    template<class Iterator, class SizeT, class Predicate>
    inline void _FindAndMovePivotToLastPosition(Iterator begin, Iterator /*end*/, SizeT count, Predicate& less)
    {
        const SizeT last = count - 1;
        const SizeT mid = last >> 1;
        if (count > kNintherThreshold)
        {
            const SizeT step = last >> 3;
            _MedianOfThreeSwap(begin, begin + step, begin + 2 * step, less);
            _MedianOfThreeSwap(begin + (mid - step), begin + mid, begin + (mid + step), less);
            _MedianOfThreeSwap(begin + (last - 2 * step), begin + (last - step), begin + last, less);
            _MedianOfThreeSwap(begin + step, begin + mid, begin + (last - step), less);
        }
        else
        {
            _MedianOfThreeSwap(begin, begin + mid, begin + last, less);
        }
        std::iter_swap(begin + mid, begin + last);
    }

    // One scan step of both partitions: i moves up past elements below the
    // pivot, j down past elements above it. Both stop on keys equal to the
    // pivot and on the range's ends, so a predicate that is no strict weak
    // ordering cannot lead them outside the range.
    template<class Iterator, class SizeT, class Predicate>
    inline void _ScanToNextSwap(Iterator begin, SizeT pivotIndex, SizeT& i, SizeT& j, Predicate& less)
    {
        const auto& pivot = *(begin + pivotIndex);
        while (++i < pivotIndex && less(*(begin + i), pivot))
        {
        }
        while (--j > 0 && less(pivot, *(begin + j)))
        {
        }
    }

    // Returns (start of the right part, end of the left part); the elements
    // between the two are in their final places.
    template<class Iterator, class SizeT, class Predicate>
    std::pair<Iterator, Iterator> _Partition3Way(Iterator begin, Iterator end, SizeT count, Predicate less)
    {
        _FindAndMovePivotToLastPosition(begin, end, count, less);
        const SizeT r = count - 1;
        SizeT i = -1;
        SizeT j = r;
        for (;;)
        {
            _ScanToNextSwap(begin, r, i, j, less);
            if (i >= j)
                break;
            std::iter_swap(begin + i, begin + j);
        }
        std::iter_swap(begin + i, begin + r);
        return std::make_pair(begin + (i + 1), begin + i);
    }

    // Three-way form: keys equal to the pivot are gathered at both ends while
    // scanning and then moved next to it. One gathered key of each side stays
    // inside its part, where the further sorting of that part places it.
    template<class Iterator, class SizeT, class Predicate, class EqualPredicate>
    std::pair<Iterator, Iterator> _Partition3Way(Iterator begin, Iterator end, SizeT count, Predicate less, EqualPredicate equal)
    {
        _FindAndMovePivotToLastPosition(begin, end, count, less);
        const SizeT r = count - 1;
        SizeT i = -1;
        SizeT j = r;
        SizeT p = -1; // last index of the keys gathered on the left
        SizeT q = r;  // first index of the keys gathered on the right
        for (;;)
        {
            _ScanToNextSwap(begin, r, i, j, less);
            if (i >= j)
                break;
            std::iter_swap(begin + i, begin + j);
            if (equal(*(begin + i), *(begin + r)))
                std::iter_swap(begin + ++p, begin + i);
            if (equal(*(begin + j), *(begin + r)))
                std::iter_swap(begin + j, begin + --q);
        }
        std::iter_swap(begin + i, begin + r);
        const SizeT pivot = i;
        for (SizeT k = 0; k < p; ++k)
            std::iter_swap(begin + k, begin + (pivot - 1 - k));
        for (SizeT k = 0; k < r - 1 - q; ++k)
            std::iter_swap(begin + (r - 1 - k), begin + (pivot + 1 + k));
        // With nothing gathered on a side, that side's part ends at the pivot:
        // neither part may include it, or two threads could sort it at once.
        const SizeT movedLeft = p > 0 ? p : 0;
        const SizeT movedRight = r - 1 - q > 0 ? r - 1 - q : 0;
        return std::make_pair(begin + (pivot + 1 + movedRight), begin + (pivot - movedLeft));
    }

    template<class Predicate>
    struct _TwoWayPredicates
    {
        Predicate less;

        template<class Iterator, class SizeT>
        std::pair<Iterator, Iterator> Partition(Iterator begin, Iterator end, SizeT count)
        {
            return _Partition3Way(begin, end, count, less);
        }
    };

    template<class Predicate, class EqualPredicate>
    struct _ThreeWayPredicates
    {
        Predicate less;
        EqualPredicate equal;

        template<class Iterator, class SizeT>
        std::pair<Iterator, Iterator> Partition(Iterator begin, Iterator end, SizeT count)
        {
            return _Partition3Way(begin, end, count, less, equal);
        }
    };

    template<class Iterator, class SizeT, class Predicate>
    void _FinishRange(Iterator begin, Iterator end, SizeT count, Predicate& less)
    {
        if (count > kPartitionCutoff)
        {
            std::make_heap(begin, end, less);
            std::sort_heap(begin, end, less);
            return;
        }
        if (count < 2)
            return;
        for (Iterator i = begin + 1; i != end; ++i)
        {
            for (Iterator j = i; j != begin && less(*j, *(j - 1)); --j)
                std::iter_swap(j, j - 1);
        }
    }

    // The sort loop shared by every variant: partitions while the budget
    // lasts, gives the smaller part (the right one on a tie) to sortSmaller
    // and goes on with the larger one, so the stack stays logarithmic.
    template<class Iterator, class SizeT, class Predicates, class SmallerPartSorter>
    void _SortLoop(Iterator begin, Iterator end, SizeT depth, Predicates& predicates, SmallerPartSorter sortSmaller)
    {
        SizeT count = SizeT(end - begin);
        while (depth > 0 && count > kPartitionCutoff)
        {
            std::pair<Iterator, Iterator> parts = predicates.Partition(begin, end, count);
            depth = DecayDepth(depth);
            const SizeT leftCount = SizeT(parts.second - begin);
            const SizeT rightCount = SizeT(end - parts.first);
            if (leftCount >= rightCount)
            {
                sortSmaller(parts.first, end, rightCount);
                end = parts.second;
                count = leftCount;
            }
            else
            {
                sortSmaller(begin, parts.second, leftCount);
                begin = parts.first;
                count = rightCount;
            }
        }
        _FinishRange(begin, end, count, predicates.less);
    }

    template<class Iterator, class SizeT, class Predicates>
    void _QSortWith(Iterator begin, Iterator end, SizeT depth, Predicates& predicates)
    {
        _SortLoop(begin, end, depth, predicates,
                  [&predicates](Iterator partBegin, Iterator partEnd, SizeT partCount) {
                      _QSortWith(partBegin, partEnd, partCount, predicates);
                  });
    }

    template<class Iterator, class SizeT, class Predicate>
    void _QSort(Iterator begin, Iterator end, SizeT depth, Predicate less)
    {
        _TwoWayPredicates<Predicate> predicates{less};
        _QSortWith(begin, end, depth, predicates);
    }

    template<class Iterator, class SizeT, class Predicate, class EqualPredicate>
    void _QSort(Iterator begin, Iterator end, SizeT depth, Predicate less, EqualPredicate equal)
    {
        _ThreeWayPredicates<Predicate, EqualPredicate> predicates{less, equal};
        _QSortWith(begin, end, depth, predicates);
    }

    // Job slots for a sort of count elements: none below 64, then one more
    // per doubling, at most four.
    inline int MaxJobsForCount(std::ptrdiff_t count)
    {
        const int highestBit = count > 0 ? int(std::bit_width(size_t(count))) - 1 : -1;
        if (highestBit < 5)
            return 0;
        return std::min(highestBit - 5, kMaxJobs);
    }

    // One per multi-threaded sort, allocated from the temporary job allocator
    // and freed by its clean-up job once every job of the sort has finished.
    template<class Iterator, class SizeT, class Predicates, class Scheduler>
    class _QSortMTSorter
    {
    public:
        struct JobHeader
        {
            _QSortMTSorter* sorter = nullptr;
            Iterator begin{};
            Iterator end{};
            SizeT depth = 0;
            // Filled when the slot is claimed: predicates need not be
            // default-constructible.
            std::optional<Predicates> pred;
            typename Scheduler::Fence fence{};
        };

        JobHeader jobs[kMaxJobs];
        volatile int jobIndex;
        int maxJobs;

        explicit _QSortMTSorter(int maxJobCount) : jobIndex(-1), maxJobs(maxJobCount) {}
        _QSortMTSorter(const _QSortMTSorter&) = delete;
        _QSortMTSorter& operator=(const _QSortMTSorter&) = delete;

        void SortMTInternal(Iterator begin, Iterator end, SizeT depth, Predicates& predicates)
        {
            _SortLoop(begin, end, depth, predicates, [this, &predicates](Iterator partBegin, Iterator partEnd, SizeT partCount) {
                if (partCount < kMinJobElements || !TryScheduleJob(partBegin, partEnd, partCount, predicates))
                    SortMTInternal(partBegin, partEnd, partCount, predicates);
            });
        }

        static void ThreadedSort(void* userData)
        {
            JobHeader* header = static_cast<JobHeader*>(userData);
            header->sorter->SortMTInternal(header->begin, header->end, header->depth, *header->pred);
        }

        // Slots are claimed in increasing order, each by the caller or by the
        // job of a lower slot, so waiting in slot order sees every slot that
        // will ever be filled.
        static void CleanupJob(void* userData)
        {
            _QSortMTSorter* sorter = static_cast<_QSortMTSorter*>(userData);
            for (int slot = 0; slot < kMaxJobs; ++slot)
                Scheduler::CompleteFence(sorter->jobs[slot].fence);
            delete_internal(sorter, kMemTempJobAlloc);
        }

    private:
        bool TryScheduleJob(Iterator begin, Iterator end, SizeT count, const Predicates& predicates)
        {
            const int slot = AtomicIncrement(&jobIndex);
            if (slot >= maxJobs)
            {
                // Keeps the counter bounded however many parts ask.
                AtomicExchange(&jobIndex, maxJobs);
                return false;
            }
            JobHeader& header = jobs[slot];
            header.sorter = this;
            header.begin = begin;
            header.end = end;
            header.depth = count;
            header.pred.emplace(predicates);
            Scheduler::ScheduleJob(header.fence, &ThreadedSort, &header);
            return true;
        }
    };

    template<class Iterator, class SizeT, class Predicate, class Scheduler = QSortMTDefaultScheduler>
    using _QSortMT = _QSortMTSorter<Iterator, SizeT, _TwoWayPredicates<Predicate>, Scheduler>;

    template<class Iterator, class SizeT, class Predicate, class EqualPredicate, class Scheduler = QSortMTDefaultScheduler>
    using _QSortMTFast = _QSortMTSorter<Iterator, SizeT, _ThreeWayPredicates<Predicate, EqualPredicate>, Scheduler>;

    template<class Sorter, class Scheduler, class Iterator, class Predicates>
    void _StartSortMT(Iterator begin, Iterator end, Predicates predicates, typename Scheduler::Fence& fence)
    {
        const std::ptrdiff_t count = end - begin;
        const int maxJobs = MaxJobsForCount(count);
        // A range too short for job slots is sorted here and needs neither a
        // sort object nor a clean-up job, whose wake-up of a sleeping worker
        // would cost more than the sort. Out of memory (already reported),
        // the sort runs here too. Either way the fence's earlier work is
        // done on return, as the clean-up job would have promised.
        Sorter* sorter = maxJobs > 0 ? NORVO_NEW(Sorter, kMemTempJobAlloc)(maxJobs) : nullptr;
        if (sorter == nullptr)
        {
            Scheduler::CompleteFence(fence);
            Sorter local(0);
            local.SortMTInternal(begin, end, count, predicates);
            return;
        }
        sorter->SortMTInternal(begin, end, count, predicates);
        Scheduler::ScheduleJob(fence, &Sorter::CleanupJob, sorter);
    }
}

template<class Iterator, class Predicate>
inline void QSort(Iterator begin, Iterator end, Predicate less)
{
    qsort_internal::_QSort(begin, end, std::ptrdiff_t(end - begin), less);
}

template<class Iterator, class Predicate, class EqualPredicate>
inline void QSortFast(Iterator begin, Iterator end, Predicate less, EqualPredicate equal)
{
    qsort_internal::_QSort(begin, end, std::ptrdiff_t(end - begin), less, equal);
}

template<class Scheduler = QSortMTDefaultScheduler, class Iterator, class Predicate>
inline void QSortMT(Iterator begin, Iterator end, Predicate less, typename Scheduler::Fence& fence)
{
    typedef qsort_internal::_QSortMT<Iterator, std::ptrdiff_t, Predicate, Scheduler> Sorter;
    qsort_internal::_StartSortMT<Sorter, Scheduler>(begin, end, qsort_internal::_TwoWayPredicates<Predicate>{less}, fence);
}

template<class Scheduler = QSortMTDefaultScheduler, class Iterator, class Predicate, class EqualPredicate>
inline void QSortMTFast(Iterator begin, Iterator end, Predicate less, EqualPredicate equal, typename Scheduler::Fence& fence)
{
    typedef qsort_internal::_QSortMTFast<Iterator, std::ptrdiff_t, Predicate, EqualPredicate, Scheduler> Sorter;
    qsort_internal::_StartSortMT<Sorter, Scheduler>(begin, end, qsort_internal::_ThreeWayPredicates<Predicate, EqualPredicate>{less, equal}, fence);
}
