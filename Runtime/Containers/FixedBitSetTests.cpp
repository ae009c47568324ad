#include <UnitTest++/UnitTest++.h>
#include "Runtime/Containers/fixed_bitset.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <algorithm>

static_assert(sizeof(fixed_bitset<48, unsigned short>) == 6, "exactly three words");
static_assert(sizeof(fixed_bitset<49, unsigned short>) == 8, "a fourth word for the 49th bit");

namespace
{
    template<typename BitSet>
    void CheckWords(const BitSet& set, unsigned w0, unsigned w1, unsigned w2)
    {
        CHECK_EQUAL(w0, (unsigned)set.word(0));
        CHECK_EQUAL(w1, (unsigned)set.word(1));
        CHECK_EQUAL(w2, (unsigned)set.word(2));
        for (size_t i = 3; i < BitSet::word_count(); ++i)
            CHECK_EQUAL(0u, (unsigned)set.word(i));
    }

    template<typename BitSet>
    void RunFixedBitSetChecks()
    {
        const BitSet A = {0x0011, 0x0220, 0x3300};
        const BitSet B = {0x4400, 0x0550, 0x0067};
        const BitSet C = {0x4400, 0x0550, 0x0065};
        const BitSet Z;
        const BitSet M = {0xFFFF, 0x0020, 0x3000};

        dynamic_array<BitSet> sets;
        sets.push_back(A);
        sets.push_back(B);
        sets.push_back(C);
        sets.push_back(Z);
        std::sort(sets.begin(), sets.end());
        CHECK_EQUAL(4u, sets.size());
        CheckWords(sets[0], 0, 0, 0);
        CheckWords(sets[1], 17408, 1360, 101);
        CheckWords(sets[2], 17408, 1360, 103);
        CheckWords(sets[3], 17, 544, 13056);
        CHECK(!sets[0].any());
        CHECK(sets[1].any() && sets[2].any() && sets[3].any());

        CHECK(!(A < A));
        CHECK(Z < C);
        CHECK(C < B);
        CHECK(!(A == M));

        CheckWords(A | M, 0xFFFF, 0x0220, 0x3300);
        CheckWords(A & M, 0x0011, 0x0020, 0x3000);
        CheckWords(A ^ M, 0xFFEE, 0x0200, 0x0300);
    }
}

SUITE(FixedBitSetTests)
{
    TEST(FixedBitSet)
    {
        RunFixedBitSetChecks<fixed_bitset<48, unsigned short> >();
        RunFixedBitSetChecks<fixed_bitset<49, unsigned short> >();
    }

    TEST(FixedBitSet_LastWordKeepsOnlyItsUsedBits)
    {
        typedef fixed_bitset<49, unsigned short> Set49;
        Set49 set = {0, 0, 0, 0xFFFF};
        CHECK_EQUAL(1u, (unsigned)set.word(3));
        set.set_word(3, 0xFFFE);
        CHECK(!set.any());
        set.set(48);
        CHECK(set.test(48));
        CHECK_EQUAL(1u, (unsigned)set.word(3));
        set.set(49);                                    // past the end: ignored
        CHECK(!set.test(49));
        // The 49th bit outranks every lower word.
        const Set49 low = {0xFFFF, 0xFFFF, 0xFFFF};
        CHECK(low < set);
        set.reset(48);
        CHECK(set.none());

        fixed_bitset<48, unsigned short> single;
        single.set(17);
        CHECK_EQUAL(2u, (unsigned)single.word(1));
    }
}
