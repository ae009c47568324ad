/*
 * Checks the interning of property names: the hash against zlib, the numbering, lookup by hash,
 * and the start-up queue. Tests in the main process share its live name tables, so they compare
 * indices relative to each other and use names of their own. The two queue tests tear the tables
 * down and therefore run in child processes, whose printed output is compared.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/BuiltinShaderParamsNames.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Utilities/Word.h"
#include <map>
#include <zlib.h>

using Prismal::FastPropertyName;

namespace
{
    FastPropertyName Named(const char* text)
    {
        FastPropertyName name;
        name.Init(text);
        return name;
    }
}

SUITE(FastPropertyNameTests)
{
    TEST(Hash_IsTheLow28BitsOfZlibsCrc32)
    {
        CHECK_EQUAL(0x52441C2u, Prismal::GenerateFastPropertyName28BitHash("abc"));
        CHECK_EQUAL(0u, Prismal::GenerateFastPropertyName28BitHash(""));
        // The last text has bytes above 0x7F, which would show up a hash that sign-extends its
        // characters.
        for (const char* text : {"_MainTex", "norvo_MatrixV", "a", "\xFF\x01 high bytes"})
        {
            const unsigned zlib = unsigned(crc32(0, reinterpret_cast<const Bytef*>(text), uInt(strlen(text)))) & 0x0FFFFFFFu;
            CHECK_EQUAL(zlib, Prismal::GenerateFastPropertyName28BitHash(text));
        }
    }

    TEST(OrdinaryNames_AreNumberedInOrderOfFirstUse_BuiltinsTakeNoNumber)
    {
        // Other code may have registered names already, so the first index is not assumed to be 0;
        // only the distances between indices are checked.
        const FastPropertyName first = Named("__w45_First");
        const FastPropertyName builtin = Named("norvo_World2Shadow");
        const FastPropertyName second = Named("__w45_Second");
        const FastPropertyName third = Named("__w45_Third");
        CHECK_EQUAL(first.index + 1, second.index);
        CHECK_EQUAL(first.index + 2, third.index);
        CHECK_EQUAL(int32_t(0x80000000u + 5), builtin.index);
        CHECK_EQUAL(std::string(GetBuiltinMatrixParamName(5)), builtin.GetName());
        CHECK_EQUAL(std::string("__w45_Second"), second.GetName());
        // The same text again, by either entry point, is the same index.
        CHECK_EQUAL(second.index, Named("__w45_Second").index);
        CHECK_EQUAL(second.index, Prismal::GetFastPropertyIndexByName("__w45_Second"));
        const int fresh = Prismal::GetFastPropertyIndexByName("__w45_ByIndex");
        CHECK_EQUAL(fresh, Named("__w45_ByIndex").index);
        // Also shows that looking up __w45_Second twice more used up no number.
        CHECK_EQUAL(third.index + 1, fresh);
    }

    TEST(UnknownIndices_ReadAsNoninit)
    {
        FastPropertyName name;
        CHECK_EQUAL(-1, name.index);
        CHECK_EQUAL(std::string("<noninit>"), name.GetName());
        // The largest index without tag bits: it counts as ordinary but lies far beyond the end of
        // the index array.
        name.index = 0x3FFFFFFF;
        CHECK_EQUAL(std::string("<noninit>"), name.GetName());
    }

    TEST(InitBy28BitHash_FindsTheName_LastInNameOrderWins)
    {
        const FastPropertyName hashed = Named("__w45_Hashed");
        const FastPropertyName time = Named("_Time");
        FastPropertyName name;
        name.InitBy28BitHash(Prismal::GenerateFastPropertyName28BitHash("__w45_Hashed"));
        CHECK_EQUAL(hashed.index, name.index);
        name.InitBy28BitHash(Prismal::GenerateFastPropertyName28BitHash("_Time"));
        CHECK_EQUAL(time.index, name.index);

        // No registered name has the hash of a text never registered.
        const unsigned unused = Prismal::GenerateFastPropertyName28BitHash("__w45_NeverRegistered_7c1");
        // name still holds the index of _Time here, so the check also proves that a failed search
        // resets it.
        name.InitBy28BitHash(unused);
        CHECK_EQUAL(-1, name.index);

        // Two texts whose CRC-32s differ only above bit 27 share a hash; a
        // birthday search finds such a pair. The suffixes differ over many
        // bytes: a CRC never maps short equal-length differences together.
        std::string low, high;
        {
            std::map<unsigned, std::string> seen;
            // A 28-bit hash has about 268 million values, so 400000 evenly spread texts would hold
            // some 300 colliding pairs; the loop ends at the first.
            for (unsigned i = 0; i < 400000 && low.empty(); ++i)
            {
                // The first eight digits are i itself, so no text repeats and an equal hash means
                // two different names.
                const std::string text = Format("__w45_C%08x%08x", i, i * 2654435761u);
                const unsigned hash = Prismal::GenerateFastPropertyName28BitHash(text.c_str());
                auto inserted = seen.emplace(hash, text);
                // A failed emplace leaves the earlier text in place, and inserted.first points at
                // it: that text and the current one are the pair.
                if (!inserted.second)
                {
                    // For these plain ASCII texts std::string order agrees with the strcmp order
                    // of the name map.
                    low = std::min(inserted.first->second, text);
                    high = std::max(inserted.first->second, text);
                }
            }
        }
        CHECK(!low.empty());
        if (low.empty())
            return;
        // The higher text is registered first on purpose: a search that preferred the newest name
        // would then return last and fail the check.
        const FastPropertyName first = Named(high.c_str());
        const FastPropertyName last = Named(low.c_str());
        name.InitBy28BitHash(Prismal::GenerateFastPropertyName28BitHash(low.c_str()));
        // high sorts after low by strcmp, whichever was registered first.
        CHECK_EQUAL(first.index, name.index);
        CHECK(last.index != first.index);
    }

    TEST(BeforeStartUp_InitIsQueued_AndStartUpResolvesTheQueueInOrder)
    {
        // StaticCleanup would invalidate the names of the whole process, so the test does this in
        // a child.
        logtest::ChildResult child = logtest::RunInChildProcess([] {
            // Brings back the state before start-up: no map, an empty queue and numbering from 0,
            // which is why exact indices can be expected below.
            Prismal::CommonPropertyNames::StaticCleanup();
            static FastPropertyName a, b, builtin, again;
            a.Init("__w45_QueuedA");
            builtin.Init("norvo_World2Shadow");
            b.Init("__w45_QueuedB");
            again.Init("__w45_QueuedA");
            FastPropertyName byHash;
            // Unlike the Init calls this one is not queued, so byHash reads -1 although its name
            // is waiting.
            byHash.InitBy28BitHash(Prismal::GenerateFastPropertyName28BitHash("__w45_QueuedA"));
            printf("before %d %d %d %d\n", a.index, b.index, builtin.index, byHash.index);
            Prismal::CommonPropertyNames::StaticInitialize();
            printf("after %d %d %x %d %s\n", a.index, b.index, unsigned(builtin.index), again.index, b.GetName());
        });
        CHECK_EQUAL(0, child.exitCode);
        // A gets 0; the built-in name takes its tagged index and no number, so B gets 1; the
        // second A resolves to the same 0.
        CHECK_EQUAL("before -1 -1 -1 -1\nafter 0 1 80000005 0 __w45_QueuedB\n", child.output);
    }

    TEST(MoreThanTheQueueHolds_IsDroppedAndReported)
    {
        logtest::ChildResult child = logtest::RunInChildProcess([] {
            Prismal::CommonPropertyNames::StaticCleanup();
            // Three more objects than the queue has slots, so exactly the last three calls are
            // dropped.
            static FastPropertyName names[Prismal::kStaticFastPropertyCapacity + 3];
            for (FastPropertyName& name : names)
                name.Init("__w45_Overflow");
            Prismal::CommonPropertyNames::StaticInitialize();
            int resolved = 0;
            // All the objects ask for the same text, so validity is counted rather than distinct
            // indices: the 500 queued ones share one index and the 3 dropped ones stay at -1.
            for (const FastPropertyName& name : names)
                resolved += name.IsValid() ? 1 : 0;
            printf("resolved %d\n", resolved);
        });
        CHECK_EQUAL(0, child.exitCode);
        CHECK(child.output.find("3 shader property names were set before start-up after the queue of 500 was full") != std::string::npos);
        CHECK(child.output.find("resolved 500\n") != std::string::npos);
    }
}
