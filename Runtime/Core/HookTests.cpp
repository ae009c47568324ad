/*
 * Exercises hook slots holding pointer records and struct records: installing, falling back to the
 * built-in, and restoring at the end of a scope. The slots are shared by the tests, so each test
 * leaves them as it found them, either by installing null last or through a ScopedHook. The plain
 * functions return different numbers, so calling through a slot shows which record it holds.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Core/Hook.h"

namespace HookTestsDetail
{
    int BuiltIn() { return 1; }
    int Installed() { return 2; }
    int Nested() { return 3; }

    struct Table
    {
        int (*first)() = nullptr;
        int (*second)() = nullptr;
    };

    constinit HookSlot<int (*)()> gEmptySlot;
    constinit HookSlot<int (*)()> gBuiltInSlot(&BuiltIn);
    constinit HookSlot<Table> gTableSlot;
    constinit HookSlot<Table> gStartedTableSlot(Table{&BuiltIn, nullptr});
}

SUITE(HookTests)
{
    using namespace HookTestsDetail;

    TEST(Install_ReturnsTheRecordItReplaces_AndNullPutsTheBuiltInBack)
    {
        CHECK(gEmptySlot.Get() == nullptr);
        CHECK(gEmptySlot.Install(&Installed) == nullptr);
        // Null is replaced by the slot's built-in, which is itself null here, so the slot is empty
        // again.
        CHECK(gEmptySlot.Install(nullptr) == &Installed);
        CHECK(gEmptySlot.Get() == nullptr);

        CHECK_EQUAL(1, gBuiltInSlot.Get()());
        CHECK(gBuiltInSlot.Install(&Installed) == &BuiltIn);
        CHECK_EQUAL(2, gBuiltInSlot.Get()());
        CHECK(gBuiltInSlot.Install(nullptr) == &Installed);
        CHECK_EQUAL(1, gBuiltInSlot.Get()());
    }

    TEST(BuiltIn_IsTheFallbackWhateverIsInstalled)
    {
        CHECK(gEmptySlot.BuiltIn() == nullptr);
        CHECK(gBuiltInSlot.BuiltIn() == &BuiltIn);
        // The record type is deduced from the slot alone; the function address then converts to
        // it.
        ScopedHook installed(gBuiltInSlot, &Installed);
        CHECK(gBuiltInSlot.BuiltIn() == &BuiltIn);
        CHECK(gBuiltInSlot.Get() != gBuiltInSlot.BuiltIn());
    }

    TEST(ScopedHook_PutsThePreviousRecordBack_InnermostFirst)
    {
        const struct
        {
            // outside is what call() gives after both scopes end: 0 stands for an empty slot, 1
            // comes from the built-in.
            HookSlot<int (*)()>* slot;
            int outside;
        } cases[] = {{&gEmptySlot, 0}, {&gBuiltInSlot, 1}};
        for (const auto& c : cases)
        {
            auto call = [&] {
                const auto hook = c.slot->Get();
                return hook != nullptr ? hook() : 0;
            };
            {
                ScopedHook outer(*c.slot, &Installed);
                CHECK_EQUAL(2, call());
                {
                    // inner saves &Installed and outer the starting record, so the results run 2,
                    // 3, 2, then outside.
                    ScopedHook inner(*c.slot, &Nested);
                    CHECK_EQUAL(3, call());
                }
                CHECK_EQUAL(2, call());
            }
            CHECK_EQUAL(c.outside, call());
        }
    }

    TEST(StructRecord_IsCopiedIn_AndRestoredWhole)
    {
        Table table;
        table.first = &Installed;
        {
            ScopedHook scoped(gTableSlot, table);
            table.second = &Nested;  // the slot holds its own copy
            CHECK(gTableSlot.Get().first == &Installed);
            CHECK(gTableSlot.Get().second == nullptr);
        }
        CHECK(gTableSlot.Get().first == nullptr);
    }

    TEST(StructBuiltIn_IsTheStartingRecordWhateverIsInstalled)
    {
        CHECK(gTableSlot.BuiltIn().first == nullptr && gTableSlot.BuiltIn().second == nullptr);
        CHECK(gStartedTableSlot.BuiltIn().first == &BuiltIn);
        Table table;
        table.second = &Installed;
        {
            ScopedHook scoped(gStartedTableSlot, table);
            // A struct record replaces the old one whole: a null member stays null and does not
            // fall back to the built-in's.
            CHECK(gStartedTableSlot.Get().first == nullptr);
            CHECK(gStartedTableSlot.BuiltIn().first == &BuiltIn);
            CHECK(gStartedTableSlot.BuiltIn().second == nullptr);
        }
        CHECK(gStartedTableSlot.Get().first == &BuiltIn);
    }
}
