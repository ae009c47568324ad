/*
 * Checks the string helpers and the path lookup against small fixed inputs. The string tests
 * compare text, result and read position, then send three strings through one buffer and back. The
 * lookup test runs the Transfer method of a nested struct with ProxyTransfer to build a type tree,
 * and then resolves paths from its root.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include <cstdint>
#include <cstring>
#include <string>

namespace
{
    struct Inner
    {
        int m_Value = 0;
        int m_ValueTwo = 0;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(m_Value);
            TRANSFER(m_ValueTwo);
        }
        static const char* GetTypeString() { return "Inner"; }
    };

    // m_Val is a prefix of Inner's m_Value but sits one level higher, so the path "m_Inner.m_Val"
    // tests both the exact match and the level.
    struct Outer
    {
        int m_Val = 0;
        Inner m_Inner;
        NorvoStr m_Text;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(m_Val);
            TRANSFER(m_Inner);
            TRANSFER(m_Text);
        }
    };
}

SUITE(TransferUtilityTests)
{
    TEST(ReadString_TakesBytesUpToTheTerminatorOrTheEnd)
    {
        struct Case
        {
            const char* bytes;
            size_t size;
            const char* expected;
            size_t endOffset;
            bool terminated;
        };
        // In the first case the zero is at index 3, so reading stops at offset 4 with "de" unread.
        // In the second the size leaves out the literal's own zero, so the text counts as
        // unterminated.
        const Case cases[] = {
            {"abc\0de", 6, "abc", 4, true},
            {"de", 2, "de", 2, false},
            {"\0x", 2, "", 1, true},
            {"", 0, "", 0, false},
        };
        for (const Case& test : cases)
        {
            const std::uint8_t* begin = reinterpret_cast<const std::uint8_t*>(test.bytes);
            const std::uint8_t* position = begin;
            // Starts non-empty so that the cases with empty results prove that the old text is
            // replaced.
            NorvoStr text = "stale";
            CHECK_EQUAL(test.terminated, ReadString(text, position, begin + test.size));
            CHECK_EQUAL(test.expected, text);
            CHECK_EQUAL(test.endOffset, size_t(position - begin));
        }
    }

    TEST(WriteString_AppendsTheCharactersAndOneZero_AndReadsBack)
    {
        dynamic_array<std::uint8_t> data(kMemTempAlloc);
        WriteString("abc", data);
        WriteString("", data);
        WriteString("de", data);
        // 3 + 1, 0 + 1 and 2 + 1 bytes: the empty string still takes its zero.
        CHECK_EQUAL(8u, data.size());
        CHECK(std::memcmp(data.data(), "abc\0\0de\0", 8) == 0);

        const std::uint8_t* position = data.data();
        NorvoStr text;
        CHECK(ReadString(text, position, data.data() + data.size()));
        CHECK_EQUAL("abc", text);
        CHECK(ReadString(text, position, data.data() + data.size()));
        CHECK_EQUAL("", text);
        CHECK(ReadString(text, position, data.data() + data.size()));
        CHECK_EQUAL("de", text);
    }

    TEST(FindAttributeInTypeTreeNoArrays_FollowsExactNamesOnly)
    {
        Outer outer;
        TypeTree tree;
        ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
        proxy.BeginTransfer("Base", "Outer", nullptr, kNoTransferFlags);
        outer.Transfer(proxy);
        proxy.EndTransfer();

        struct Case
        {
            const char* path;
            const char* expectedName;
        };
        // Paths start below the root, so "Base" is in none of them. "m_Value" fails because a
        // segment is looked up among direct children only, and "m_Text.data" because the Array
        // level may not be skipped.
        const Case cases[] = {
            {"m_Inner.m_ValueTwo", "m_ValueTwo"},
            {"m_Inner.m_Value", "m_Value"},
            {"m_Inner", "m_Inner"},
            {"m_Text.Array.data", "data"},
            {"m_Val", "m_Val"},
            {"m_Inner.m_Val", nullptr},
            {"m_Inn.m_Value", nullptr},
            {"m_Value", nullptr},
            {"m_Text.data", nullptr},
            {"", nullptr},
        };
        for (const Case& test : cases)
        {
            const TypeTreeIterator found = FindAttributeInTypeTreeNoArrays(tree.Root(), test.path);
            if (test.expectedName == nullptr)
            {
                CHECK(found.IsNull());
                continue;
            }
            CHECK(!found.IsNull());
            // CHECK records a failure and goes on, so the name is read only when there is a node.
            if (!found.IsNull())
                CHECK_EQUAL(test.expectedName, found.Name().c_str());
        }
        // The grandchild, not its namesake elsewhere.
        CHECK(FindAttributeInTypeTreeNoArrays(tree.Root(), "m_Inner.m_Value").Father().Name() == "m_Inner");
    }
}
