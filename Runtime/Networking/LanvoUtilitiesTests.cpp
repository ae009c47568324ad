/*
 * Exercises the comparisons, the generator, the stamps, the address set-up and the pointer
 * exchange. Where the input is fixed the expected values are too; the tests on the process-wide
 * clock and generator check properties instead, such as order and oddness.
 */
#include <UnitTest++/UnitTest++.h>
#include <cstring>
#include "Runtime/Networking/LanvoUtilities.h"
#include <netinet/in.h>
#include <thread>
#include <vector>

SUITE(LanvoUtilitiesTests)
{
    TEST(WrapAroundComparisons)
    {
        CHECK(LanvoGtrThen16(1, 65535));
        CHECK(!LanvoGtrThen16(65535, 1));
        // Both directions differ by 0x8000 here, so the tie rule decides: the smaller number
        // counts as the later one, and the two calls cannot both be true.
        CHECK(LanvoGtrThen16(0, 0x8000));
        CHECK(!LanvoGtrThen16(0x8000, 0));
        CHECK(LanvoGtrThen8(0, 128));
        CHECK(!LanvoGtrThen8(128, 0));
        // 5 - 250 is 11 modulo 256, a short way forward, so 5 is the later one.
        CHECK(LanvoGtrThen8(5, 250));
        CHECK(!LanvoGtrThen8(7, 7));
        CHECK(!LanvoGtrThen32(5, 5));
        CHECK(LanvoGtrThen32(2, 0xFFFFFFFEu));
        CHECK(LanvoGtrThen32(0, 0x80000000u));
        CHECK(!LanvoGtrThen32(0x80000000u, 0));
    }

    TEST(EqualSeeds_GiveEqualSequences)
    {
        Lanvo::XorShift128 a, b, c;
        a.Seed(1700000000u);
        b.Seed(1700000000u);
        c.Seed(1700000001u);
        bool allEqual = true, anyDiffers = false;
        for (int i = 0; i < 100; ++i)
        {
            uint32_t x = a.Next();
            allEqual = allEqual && x == b.Next();
            // Once a difference has been found, the short circuit stops drawing from c, and the
            // result stays true.
            anyDiffers = anyDiffers || x != c.Next();
        }
        CHECK(allEqual);
        CHECK(anyDiffers);
    }

    TEST(Xorshift_FirstValueOfKnownSeed)
    {
        // x = 1, y = x*1812433253, ...; first step by hand.
        Lanvo::XorShift128 generator;
        generator.Seed(1);
        uint32_t x = 1, y = 1812433253u, z = y * 1812433253u, w = z * 1812433253u;
        uint32_t s = x ^ (x << 11);
        uint32_t expected = w ^ (w >> 19) ^ s ^ (s >> 8);
        CHECK_EQUAL(expected, generator.Next());
        (void)y;
    }

    TEST(GetRandNotZero_AlwaysOdd_FromTwoThreads)
    {
        std::vector<uint32_t> first(20000), second(20000);
        // Two threads draw at once, so the shared generator is used under contention.
        std::thread other([&] {
            for (uint32_t& v : second)
                v = Lanvo::GetRandNotZero();
        });
        for (uint32_t& v : first)
            v = Lanvo::GetRandNotZero();
        // The join has to come before second is read, since the other thread writes to it until
        // then.
        other.join();
        bool allOdd = true;
        for (uint32_t v : first)
            allOdd = allOdd && (v & 1u);
        for (uint32_t v : second)
            allOdd = allOdd && (v & 1u);
        CHECK(allOdd);
    }

    TEST(TimeStamps_Advance)
    {
        uint32_t before = Lanvo::GetCurrentTimeStamp();
        // Taken after the integer stamp, which drops the fraction, so this value should not be the
        // smaller one.
        double precise = Lanvo::GetCurrentTimeStampDouble();
        CHECK(precise >= double(before));
        CHECK(!LanvoGtrThen32(before, Lanvo::GetCurrentTimeStamp()));
    }

    TEST(InetAddress_NetworkOrderKept)
    {
        sockaddr_in address;
        // Filled with ones first, so that the zero found in sin_zero must come from the set-up.
        memset(&address, 0xFF, sizeof(address));
        Lanvo::InitInetAddress(address, htonl(0x7F000001), htons(8888));
        CHECK_EQUAL(AF_INET, int(address.sin_family));
        CHECK_EQUAL(8888, int(ntohs(address.sin_port)));
        CHECK_EQUAL(0x7F000001u, ntohl(address.sin_addr.s_addr));
        CHECK_EQUAL(0, int(address.sin_zero[0]));
    }

    TEST(AtomicExchange_ReturnsPrevious)
    {
        int a = 1, b = 2;
        std::atomic<int*> slot{&a};
        CHECK_EQUAL(&a, Lanvo::LanvoAtomicExchangePointer(slot, &b));
        CHECK_EQUAL(&b, slot.load());
    }
}
