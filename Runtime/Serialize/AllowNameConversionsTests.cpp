#include <UnitTest++/UnitTest++.h>
#include "Runtime/Serialize/AllowNameConversions.h"
#include <cstring>
#include <string>

SUITE(AllowNameConversionsTests)
{
    TEST(OwningTable_KeepsOneCopyOfEachOldName)
    {
        AllowNameConversions* table = CreateAllowNameConversions();
        std::string oldName = "m_Old";
        RegisterAllowNameConversion(*table, "Type", oldName.c_str(), "m_New");
        RegisterAllowNameConversion(*table, "Type", "m_Old", "m_New");
        RegisterAllowNameConversion(*table, "Type", "m_Older", "m_New");
        oldName = "changed";

        const AllowNameConversions::OldNames* names = GetAllowNameConversions(table, "Type", "m_New");
        CHECK(names != nullptr);
        if (names != nullptr)
        {
            CHECK_EQUAL(2u, names->size());
            CHECK(names->count("m_Old") == 1);
            CHECK(names->count("m_Older") == 1);
        }
        DestroyAllowNameConversions(table);
    }

    TEST(Lookups_MatchTypeAndNewNameByCharacters)
    {
        AllowNameConversions table;
        table.Add("Projector", "m_IsOrthoGraphic", "m_Orthographic");
        const std::string type = "Projector";
        const std::string name = "m_Orthographic";
        CHECK(GetAllowNameConversions(&table, type.c_str(), name.c_str()) != nullptr);
        CHECK(GetAllowNameConversions(&table, "Camera", "m_Orthographic") == nullptr);
        CHECK(GetAllowNameConversions(&table, "Projector", "m_IsOrthoGraphic") == nullptr);
        CHECK(GetAllowNameConversions(nullptr, "Projector", "m_Orthographic") == nullptr);
    }

    TEST(GlobalTable_ExistsForTheRuntimesLifetime)
    {
        CHECK(GetGlobalAllowNameConversions() != nullptr);
        CHECK(!GetGlobalAllowNameConversions()->OwnsOldNames());
    }
}
