#include <UnitTest++/UnitTest++.h>
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <cstdint>
#include <string>
#include <vector>

namespace
{
    typedef dynamic_array<int> IntArray;

    void VerifyConsecutiveIntArray(IntArray& array, int size, int capacity)
    {
        CHECK_EQUAL(capacity, (int)array.capacity());
        CHECK_EQUAL(size, (int)array.size());
        for (int i = 0; i < size && i < (int)array.size(); ++i)
            CHECK_EQUAL(i, array[i]);
    }

    void CheckContents(const IntArray& array, std::vector<int> expected)
    {
        CHECK_EQUAL(expected.size(), array.size());
        if (expected.size() == array.size())
            CHECK_ARRAY_EQUAL(expected.data(), array.data(), (int)expected.size());
    }

    // An array of exactly `values.size()` elements with that capacity.
    void FillExact(IntArray& array, std::vector<int> values)
    {
        array.reserve(values.size());
        for (int v : values)
            array.push_back(v);
    }

    // Counts live instances and notices a relocation by raw byte copy, which
    // leaves `self` pointing at the old place.
    struct Tracked
    {
        static int live;
        Tracked* self;
        int value;

        Tracked(int v = 0) : self(this), value(v) { ++live; }
        Tracked(const Tracked& o) : self(this), value(o.value) { ++live; }
        Tracked(Tracked&& o) noexcept : self(this), value(o.value) { o.value = -1; ++live; }
        Tracked& operator=(const Tracked& o) { value = o.value; return *this; }
        Tracked& operator=(Tracked&& o) noexcept { value = o.value; o.value = -1; return *this; }
        ~Tracked() { --live; self = nullptr; }
        bool Intact() const { return self == this; }
    };
    int Tracked::live = 0;

    // Three bytes: a plain element whose size is no power of two, so a
    // block-copy fill that miscounts bytes shows.
    struct Rgb
    {
        uint8_t r, g, b;
        bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    };
    enum class Flag : uint8_t { kOff = 0, kOn = 0xA5 };

    // Grows an array holding `kept` copies of `old` by every count in the
    // table and checks each element: the kept ones untouched, the new ones
    // the fill, nothing written past the new end (the canary stays).
    template <typename T>
    void CheckGrowthFills(const T& old, const T& fill, const T& canary)
    {
        const size_t counts[] = {1, 2, 3, 4, 5, 7, 8, 9, 31, 64, 1000, 4097};
        for (size_t kept : {size_t(0), size_t(1), size_t(5)})
            for (size_t count : counts)
            {
                dynamic_array<T> array;
                array.reserve(kept + count + 1);
                array.resize_initialized(kept, old);
                while (array.size() < kept + count + 1)
                    array.push_back(canary);
                // Plain elements keep their bytes when the size drops.
                array.resize_uninitialized(kept);
                array.resize_initialized(kept + count, fill);
                REQUIRE CHECK_EQUAL(kept + count, array.size());
                size_t wrong = 0;
                for (size_t i = 0; i < array.size(); ++i)
                    wrong += !(array[i] == (i < kept ? old : fill));
                CHECK_EQUAL(0u, wrong);
                CHECK(array.data()[kept + count] == canary);
            }
    }

    void CheckTracked(const dynamic_array<Tracked>& array, std::vector<int> expected)
    {
        CHECK_EQUAL(expected.size(), array.size());
        for (size_t i = 0; i < expected.size() && i < array.size(); ++i)
        {
            CHECK(array[i].Intact());
            CHECK_EQUAL(expected[i], array[i].value);
        }
    }
}

SUITE(DynamicArrayTests)
{
    TEST(DynamicArray_NewArrayIsEmptyOwnedAndLabelled)
    {
        IntArray array;
        CHECK_EQUAL(0u, array.size());
        CHECK_EQUAL(0u, array.capacity());
        CHECK(array.owns_data());
        CHECK(array.begin() == array.end());
        CHECK(array.empty());
        CHECK(array.data() == nullptr);
        CHECK_EQUAL(kMemDynamicArray.identifier, array.get_memory_label().identifier);

        dynamic_array<int> labelled(kMemTempAlloc);
        CHECK_EQUAL(kMemTempAlloc.identifier, labelled.get_memory_label().identifier);
    }

    TEST(DynamicArray_PushClearSwapReserveAssign)
    {
        IntArray array;
        array.push_back(1);
        CHECK_EQUAL(1u, array.size());
        CHECK(array.capacity() > 0);
        array.push_back(666);
        CHECK_EQUAL(666, array.back());

        array.clear_and_free();
        CHECK_EQUAL(0u, array.size());
        CHECK_EQUAL(0u, array.capacity());
        CHECK(array.data() == nullptr);

        array.push_back(6);
        array.push_back(7);
        array.push_back(8);
        CHECK_EQUAL(3u, array.size());
        {
            IntArray empty;
            array.swap(empty);
            CHECK_EQUAL(3u, empty.size());
            CheckContents(empty, {6, 7, 8});
        }
        CHECK_EQUAL(0u, array.capacity());
        CHECK_EQUAL(0u, array.size());

        array.reserve(1024);
        CHECK_EQUAL(1024u, array.capacity());
        CHECK_EQUAL(0u, array.size());

        IntArray other;
        other.push_back(888);
        array = other;
        CHECK_EQUAL(1u, array.size());
        CHECK_EQUAL(888, array.back());
        CHECK_EQUAL(1u, other.size());
        CHECK_EQUAL(888, other.back());
        CHECK_EQUAL(1024u, array.capacity());
    }

    TEST(DynamicArray_PushBackDoublesFromOne)
    {
        const unsigned expected[] = {1, 2, 4, 4, 8, 8, 8, 8, 16, 16};
        IntArray array;
        for (unsigned i = 0; i < sizeof(expected) / sizeof(expected[0]); ++i)
        {
            array.push_back((int)i);
            CHECK_EQUAL(expected[i], (unsigned)array.capacity());
        }
        VerifyConsecutiveIntArray(array, 10, 16);
    }

    TEST(DynamicArray_InsertGrowsToLargerOfDoubleAndNeed)
    {
        struct Case { std::vector<int> initial; size_t index; std::vector<int> inserted; unsigned capacity; std::vector<int> result; };
        const Case cases[] = {
            {{}, 0, {0, 1}, 2, {0, 1}},                                   // into empty: exactly the count
            {{0, 1, 4, 5, 6}, 2, {2, 3}, 10, {0, 1, 2, 3, 4, 5, 6}},      // full 5 + 2: doubled, not 7
            {{0, 1}, 2, {2, 3, 4, 5, 6}, 7, {0, 1, 2, 3, 4, 5, 6}},       // need beats double
            {{0, 1, 2}, 0, {}, 3, {0, 1, 2}},                             // empty range: nothing
            {{1, 2}, 0, {0}, 4, {0, 1, 2}},                               // at the front
            {{0, 1}, 2, {2}, 4, {0, 1, 2}},                               // at the end
        };
        for (const Case& c : cases)
        {
            IntArray array;
            FillExact(array, c.initial);
            int* at = array.insert(array.begin() + c.index, c.inserted.data(), c.inserted.data() + c.inserted.size());
            CHECK_EQUAL(c.capacity, (unsigned)array.capacity());
            CHECK(at == array.begin() + c.index);
            CheckContents(array, c.result);
        }
    }

    TEST(DynamicArray_InsertFromItsOwnElements)
    {
        IntArray array;
        FillExact(array, {0, 1, 2});
        array.insert(array.begin() + 1, array.begin(), array.end());
        CheckContents(array, {0, 0, 1, 2, 1, 2});

        IntArray full;
        FillExact(full, {5, 6});
        full.push_back(full[0]);
        full.insert(full.begin(), 2, full[1]);
        CheckContents(full, {6, 6, 5, 6, 5});
    }

    TEST(DynamicArray_ResizeInitializedGrowsExactlyAndKeepsCapacityOnShrink)
    {
        struct Step { size_t size; int fill; bool doubling; unsigned capacity; std::vector<int> result; };
        const Step steps[] = {
            {3, 2, false, 3, {2, 2, 2}},
            {6, 3, false, 6, {2, 2, 2, 3, 3, 3}},
            {5, 3, false, 6, {2, 2, 2, 3, 3}},
            {2, 3, false, 6, {2, 2}},
            {7, 4, true, 12, {2, 2, 4, 4, 4, 4, 4}},
            {13, 5, true, 24, {2, 2, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5}},
        };
        IntArray array;
        for (const Step& s : steps)
        {
            array.resize_initialized(s.size, s.fill, s.doubling);
            CHECK_EQUAL(s.capacity, (unsigned)array.capacity());
            CheckContents(array, s.result);
        }
        IntArray zeroed;
        zeroed.resize_initialized(3);
        CheckContents(zeroed, {0, 0, 0});
    }

    TEST(DynamicArray_ResizeInitializedFillsPlainElementsOfEverySizeExactly)
    {
        CheckGrowthFills<uint8_t>(7, 0xC3, 0x11);
        CheckGrowthFills<uint8_t>(7, 0, 0x11);
        CheckGrowthFills<bool>(false, true, false);
        CheckGrowthFills<Flag>(Flag::kOff, Flag::kOn, Flag::kOff);
        CheckGrowthFills<int>(-1, 0x01020304, 99);
        CheckGrowthFills<Rgb>(Rgb{1, 2, 3}, Rgb{4, 5, 6}, Rgb{7, 8, 9});
        CheckGrowthFills<double>(0.5, -2.25, 1e300);
    }

    TEST(DynamicArray_ResizeInitializedFromItsOwnElementSurvivesTheGrowth)
    {
        // The value lives in the storage that the growth moves.
        for (size_t count : {size_t(2), size_t(3), size_t(100)})
        {
            dynamic_array<uint8_t> bytes;
            bytes.push_back(0x5A);
            bytes.resize_initialized(count, bytes[0]);
            dynamic_array<Rgb> colours;
            colours.push_back(Rgb{9, 8, 7});
            colours.resize_initialized(count, colours[0]);
            size_t wrong = 0;
            for (size_t i = 0; i < count; ++i)
                wrong += (bytes[i] != 0x5A) + !(colours[i] == Rgb{9, 8, 7});
            CHECK_EQUAL(0u, wrong);
        }
    }

    TEST(DynamicArray_ReserveAndCopyAssignGrowOnlyWhenShort)
    {
        IntArray array;
        array.reserve(8);
        CHECK_EQUAL(8u, array.capacity());
        array.reserve(4);
        CHECK_EQUAL(8u, array.capacity());

        IntArray big;
        FillExact(big, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        array = big;
        CHECK_EQUAL(10u, array.capacity());
        IntArray small;
        FillExact(small, {4});
        array = small;
        CHECK_EQUAL(10u, array.capacity());
        CheckContents(array, {4});

        IntArray labelled(kMemTempAlloc);
        labelled = big;
        CHECK_EQUAL(kMemTempAlloc.identifier, labelled.get_memory_label().identifier);
        IntArray copied(labelled);
        CHECK_EQUAL(kMemTempAlloc.identifier, copied.get_memory_label().identifier);
        CHECK_EQUAL(10u, copied.capacity());
        IntArray relabelled(labelled, kMemDefault);
        CHECK_EQUAL(kMemDefault.identifier, relabelled.get_memory_label().identifier);
    }

    TEST(DynamicArray_EraseMovesLaterElementsForward)
    {
        IntArray array;
        for (int i = 1; i <= 5; ++i)
            array.push_back(i);
        int* next = array.erase(array.begin());
        CHECK_EQUAL(2, *next);
        CheckContents(array, {2, 3, 4, 5});
        next = array.erase(array.end() - 2);
        CHECK_EQUAL(5, *next);
        CheckContents(array, {2, 3, 5});
        next = array.erase(array.end() - 1);
        CHECK(next == array.end());
        CheckContents(array, {2, 3});
        CHECK_EQUAL(8u, array.capacity());

        IntArray ranged;
        FillExact(ranged, {0, 1, 2, 3, 4});
        next = ranged.erase(ranged.begin() + 1, ranged.begin() + 4);
        CHECK_EQUAL(4, *next);
        CHECK_EQUAL(5u, ranged.capacity());
        CheckContents(ranged, {0, 4});
    }

    TEST(DynamicArray_BadPositionsAreReportedAndChangeNothing)
    {
        IntArray array;
        FillExact(array, {0, 1, 2});
        ExpectLogMessageTriggeredByTest(LogType_Error, "erase outside the array");
        ExpectLogMessageTriggeredByTest(LogType_Error, "erase of an invalid range");
        ExpectLogMessageTriggeredByTest(LogType_Error, "insert at a position outside the array");
        ExpectLogMessageTriggeredByTest(LogType_Error, "cannot change the memory label");
        CHECK(array.erase(array.end()) == array.end());
        CHECK(array.erase(array.begin() + 2, array.begin() + 1) == array.end());
        int elsewhere = 9;
        CHECK(array.insert(&elsewhere, 9) == array.end());
        array.set_memory_label(kMemTempAlloc);
        CheckContents(array, {0, 1, 2});
        CHECK_EQUAL(kMemDynamicArray.identifier, array.get_memory_label().identifier);
    }

    TEST(DynamicArray_ExternalMemoryIsCopiedOutOnFirstGrowthAndNeverFreed)
    {
        // Guard words after the borrowed part show the array never writes past it.
        int buffer[6] = {10, 11, 12, 13, -1, -1};
        {
            IntArray array;
            array.assign_external(buffer, buffer + 4);
            CHECK(!array.owns_data());
            CHECK_EQUAL(4u, array.capacity());
            CHECK_EQUAL(4u, array.size());
            CHECK(array.data() == buffer);

            array[1] = 21;                       // writes go to the caller's memory
            CHECK_EQUAL(21, buffer[1]);
            array.erase(array.begin());          // no growth: still borrowed
            CHECK(array.data() == buffer);
            array.push_back(14);
            CHECK(array.data() == buffer);
            CHECK_EQUAL(4u, array.capacity());

            array.push_back(15);                 // first growth
            CHECK(array.owns_data());
            CHECK(array.data() != buffer);
            CHECK_EQUAL(8u, array.capacity());
            CheckContents(array, {21, 12, 13, 14, 15});
            array[0] = 99;
        }
        // The old memory is left to its owner as it was at the growth.
        const int expected[6] = {21, 12, 13, 14, -1, -1};
        CHECK_ARRAY_EQUAL(expected, buffer, 6);

        int other[3] = {1, 2, 3};
        {
            IntArray array;
            array.assign_external(other, other + 3);
            IntArray copy(array);
            CHECK(copy.owns_data());
            CHECK(copy.data() != other);
            array.clear_and_free();
            CHECK_EQUAL(0u, array.capacity());
            CHECK(array.owns_data());
            array.assign_external(other, other + 3);
            array.reserve(5);
            CHECK(array.owns_data());
            CheckContents(array, {1, 2, 3});
            array.assign_external(other, other + 2);   // frees the owned block
            CHECK(!array.owns_data());
        }
        const int untouched[3] = {1, 2, 3};
        CHECK_ARRAY_EQUAL(untouched, other, 3);
    }

    TEST(DynamicArray_SwapExchangesStorageAndLabelIdentifiers)
    {
        IntArray a(kMemDefault);
        FillExact(a, {1, 2});
        int borrowed[3] = {7, 8, 9};
        IntArray b(kMemTempAlloc);
        b.assign_external(borrowed, borrowed + 3);
        int* aData = a.data();
        a.swap(b);
        CHECK(a.data() == borrowed);
        CHECK(!a.owns_data());
        CHECK(b.data() == aData);
        CHECK(b.owns_data());
        CHECK_EQUAL(kMemTempAlloc.identifier, a.get_memory_label().identifier);
        CHECK_EQUAL(kMemDefault.identifier, b.get_memory_label().identifier);

        IntArray moved(std::move(b));
        CHECK(moved.data() == aData);
        CHECK(b.empty());
        CHECK_EQUAL(0u, b.capacity());
        b = std::move(moved);
        CHECK(b.data() == aData);
        CheckContents(b, {1, 2});
    }

    TEST(DynamicArray_ClassElementsAreMovedNotCopiedByBytes)
    {
        {
            dynamic_array<Tracked> array;
            for (int i = 0; i < 9; ++i)
                array.emplace_back(i);
            CheckTracked(array, {0, 1, 2, 3, 4, 5, 6, 7, 8});
            array.push_back(array[0]);
            const Tracked extra[2] = {Tracked(20), Tracked(21)};
            array.insert(array.begin() + 1, extra, extra + 2);
            CheckTracked(array, {0, 20, 21, 1, 2, 3, 4, 5, 6, 7, 8, 0});
            array.erase(array.begin() + 2, array.begin() + 5);
            array.pop_back();
            CheckTracked(array, {0, 20, 3, 4, 5, 6, 7, 8});
            array.resize_initialized(10, Tracked(5));
            array.resize_initialized(3);
            CheckTracked(array, {0, 20, 3});

            dynamic_array<Tracked> copy(array);
            dynamic_array<Tracked> assigned;
            assigned = copy;
            assigned.swap(copy);
            CheckTracked(assigned, {0, 20, 3});
            CheckTracked(copy, {0, 20, 3});
            CHECK_EQUAL(9 + 2, Tracked::live);
        }
        CHECK_EQUAL(0, Tracked::live);

        dynamic_array<std::string> names;
        for (int i = 0; i < 20; ++i)
            names.push_back(std::string(i, 'x'));
        names.insert(names.begin(), 2, std::string("short"));
        CHECK_EQUAL("short", names[1]);
        CHECK_EQUAL(std::string(19, 'x'), names.back());
    }
}
