#include "Runtime/kinetra/generic/KeywordTable.h"
#include "Runtime/kinetra/generic/bitset.h"

#include <UnitTest++/UnitTest++.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

SUITE(KinetraKeywordTable)
{
// Kept first in the suite: nothing else in the test host touches the table before it.
TEST(CRCKey_AsTheFirstCallFromEightThreads_GivesTheSameHashes)
{
    std::atomic<int> ready{0};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&ready, &wrong] {
            ready.fetch_add(1);
            while (ready.load() < 8)
            {
            }
            if (kinetra::CRCKey(kinetra::eT) != 0xBE047A60u || kinetra::CRCKey(kinetra::ePositionX) != 0xF8D29E9Fu)
                wrong.fetch_add(1);
        });
    for (std::thread& thread : threads)
        thread.join();
    CHECK_EQUAL(0, wrong.load());
}

TEST(ProcessCRC32_Table)
{
    struct Case
    {
        const char* text;
        std::uint32_t crc;
    };
    const Case cases[] = {
        {"123456789", 0xCBF43926u},
        {"", 0u},
        {"T", 0xBE047A60u},
        {"PositionX", 0xF8D29E9Fu},
    };
    for (const Case& c : cases)
    {
        CHECK_EQUAL(c.crc, kinetra::processCRC32(c.text));
        CHECK_EQUAL(c.crc, kinetra::processCRC32(c.text, strlen(c.text)));
    }
}

TEST(KeywordTable_HashesEveryTextItHolds)
{
    const kinetra::KeywordEntry* table = kinetra::ReserveKeywordTable();
    CHECK_EQUAL("DynamicCurve", table[kinetra::eDynamicCurve].text);
    CHECK_EQUAL("LeftFoot.WeightT", table[kinetra::eLeftFootWeightT].text);
    CHECK_EQUAL("GravityWeight", table[kinetra::eGravityWeight].text);
    for (int i = 0; i < kinetra::eLastString; ++i)
        CHECK_EQUAL(kinetra::processCRC32(table[i].text), kinetra::CRCKey(kinetra::eString(i)));
}

TEST(Bitset_WordsAndBounds)
{
    kinetra::bitset<66> bits(true);
    CHECK_EQUAL(0xFFFFFFFFu, bits.word(0));
    CHECK_EQUAL(0xFFFFFFFFu, bits.word(1));
    CHECK_EQUAL(3u, bits.word(2));
    CHECK_EQUAL(66u, bits.count());
    bits.reset(65).set(200);
    CHECK(!bits.test(65));
    CHECK(!bits.test(200));
    CHECK(bits.test(64));
    bits.reset();
    CHECK(!bits.any());
}
}
