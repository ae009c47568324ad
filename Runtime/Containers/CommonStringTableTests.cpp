#include <UnitTest++/UnitTest++.h>
#include "Runtime/Containers/CommonStringTable.h"
#include <cstring>

namespace
{
    ptrdiff_t OffsetOf(const char* text) { return text - Norvo::CommonString::BufferBegin; }
}

SUITE(CommonStringTableTests)
{
    TEST(Buffer_HoldsTheStoredOffsets)
    {
        using namespace Norvo::CommonString;
        struct Case { const char* text; const char* literal; ptrdiff_t offset; };
        const Case cases[] = {
            {"AABB", gLiteral_AABB, 0},
            {"AnimationClip", gLiteral_AnimationClip, 5},
            {"Array", gLiteral_Array, 49},
            {"m_Name", gLiteral_m_Name, 427},
            {"PPtr<Object>", gLiteral_PPtr_Object, 633},
            {"string", gLiteral_string, 840},
            {"m_ScriptingClassIdentifier", gLiteral_m_ScriptingClassIdentifier, 1015},
            {"", gLiteralEmpty, 1042},
        };
        CHECK_EQUAL(1043, BufferEnd - BufferBegin);
        for (const Case& c : cases)
        {
            CHECK_EQUAL(c.offset, OffsetOf(GetCommonStringTable().FindCommonString(c.text)));
            CHECK_EQUAL(c.offset, OffsetOf(c.literal));
            CHECK_EQUAL(c.text, c.literal);
        }
        CHECK_EQUAL("long long", gLiteral_long_long);
        CHECK_EQUAL("unsigned int", gLiteral_unsigned_int);
        CHECK_EQUAL("Generic Mono", gLiteral_Generic_Mono);
        CHECK_EQUAL('\0', BufferEnd[-1]);
    }

    TEST(FindCommonString_FindsEveryBufferStringAtItsOwnAddress)
    {
        const CommonStringTable& table = GetCommonStringTable();
        int count = 0;
        for (const char* text = Norvo::CommonString::BufferBegin; text < Norvo::CommonString::BufferEnd;
             text += strlen(text) + 1, ++count)
        {
            // A copy outside the buffer must lead back to the buffer's string.
            char copy[64];
            strncpy(copy, text, sizeof(copy));
            CHECK(table.FindCommonString(copy) == text);
        }
        CHECK_EQUAL(100, count);

        size_t entries = 0;
        for (int bucket = 0; bucket < CommonStringTable::kBucketCount; ++bucket)
        {
            entries += table.GetBucketSize(bucket);
            CHECK(table.GetBucketSize(bucket) <= 10);
            CHECK_EQUAL(table.GetBucketSize(bucket), table.GetBucketCapacity(bucket));
        }
        CHECK_EQUAL(100u, entries);
    }

    TEST(FindCommonString_OtherTexts)
    {
        const CommonStringTable& table = GetCommonStringTable();
        const char* inside = Norvo::CommonString::gLiteral_m_Name + 2;  // "Name", not itself a table string
        CHECK(table.FindCommonString(inside) == inside);
        CHECK(table.FindCommonString(nullptr) == nullptr);
        CHECK(table.FindCommonString("m_name") == nullptr);
        CHECK(table.FindCommonString("MyConstantString") == nullptr);
        CHECK(table.FindCommonString("m_Name ") == nullptr);
    }

    TEST(Hash_SignExtendsBytesAndPicksTheBuckets)
    {
        struct Case { const char* text; int bucket; };
        const Case cases[] = {{"AABB", 9}, {"m_Name", 3}, {"Array", 3}, {"string", 10}, {"", 0}};
        for (const Case& c : cases)
            CHECK_EQUAL(c.bucket, CommonStringTable::BucketOf(CommonStringTable::Hash(c.text)));
        CHECK_EQUAL(0u, CommonStringTable::Hash(""));
        // 0xE9 counts as -23: unsigned bytes would give 0xE9.
        CHECK_EQUAL(0x0FFFFF19u, CommonStringTable::Hash("\xE9"));
    }
}
