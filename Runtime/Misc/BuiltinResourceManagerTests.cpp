/*
 * Checks that the built-in table is sorted, that a look-up needs the exact class and name, and how
 * instance IDs, loading and destruction fit together. Each fixture test writes a new resource
 * file, remaps the built-in path to it and works on its own manager object, which has no rows
 * until the test calls InitializeResources. An error that a look-up should log is announced just
 * before the call that logs it.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialize/PersistentManagerTestFixture.h"
#include "Runtime/Serialize/testing/BuiltinResourceWriter.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <cstring>
#include <set>
#include <string>

namespace
{
    // The built-in resource file of the built-in table, written afresh.
    struct BuiltinFixture : PersistentManagerFixture
    {
        BuiltinFixture()
        {
            const std::string path = folder / "norvo default resources";
            BuiltinResourceWriter writer;
            CHECK(writer.WriteToFile(path));
            // Rows are loaded through kResourcePath, so the remap has to be in place before the
            // first GetResource for the object to come from the file written above.
            manager.SetPathRemap(BuiltinResourceManager::kResourcePath, path);
        }

        // Call this before the look-up, once for each failing call; the name must be spelled as it
        // is passed to GetResource, because it becomes part of the expected text.
        void ExpectMissing(const std::string& name)
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, ("The resource " + name + " could not be loaded from the resource file!").c_str());
        }

        BuiltinResourceManager resources;
    };
}

SUITE(BuiltinResourceManagerTests)
{
    TEST_FIXTURE(BuiltinFixture, Table_HoldsItsSixtyNineRowsSortedByNameBytesThenClass)
    {
        resources.InitializeResources();
        const std::vector<BuiltinResourceManager::Resource>& rows = resources.GetResources();
        CHECK_EQUAL(69u, rows.size());
        CHECK_EQUAL(std::string("Library/norvo default resources"), resources.GetResourcePath());
        CHECK(resources.GetAllowAnyName());
        for (size_t i = 1; i < rows.size(); ++i)
        {
            // Both comparisons are strict, so two rows with the same name and class would fail as
            // well. Arial.ttf shows why the class matters: it has rows for classes 21, 28 and 128,
            // which tie on the name.
            const int order = std::strcmp(rows[i - 1].name, rows[i].name);
            CHECK(order < 0 || (order == 0 && rows[i - 1].classID < rows[i].classID));
        }
    }

    TEST(FindBuiltinTableRow_NeedsBothClassAndName)
    {
        const BuiltinResourceManager::TableRow* skin = BuiltinResourceManager::FindBuiltinTableRow(114, "GameSkin/GameSkin.guiskin");
        // REQUIRE ends the test when the check fails, so the null row is not dereferenced on the
        // next line.
        REQUIRE CHECK(skin != nullptr);
        CHECK_EQUAL(11000, skin->fileID);
        CHECK(BuiltinResourceManager::FindBuiltinTableRow(115, "GameSkin/GameSkin.guiskin") == nullptr);
        CHECK(BuiltinResourceManager::FindBuiltinTableRow(114, "GameSkin/GameSkin") == nullptr);
    }

    TEST_FIXTURE(BuiltinFixture, GetResource_FindsExactlyTheRowOfClassAndName)
    {
        resources.InitializeResources();
        struct Case
        {
            ClassIDType classID;
            const char* name;
            bool found;
        } cases[] = {
            {128, "Arial.ttf", true},
            {21, "Arial.ttf", true},
            {28, "Arial.ttf", true},
            {48, "Arial.ttf", false},
            {128, "arial.ttf", false},  // names are case-sensitive
            {27, "Soft.psd", false},    // a base class finds no row
            {28, "Soft.psd", true},
            {43, "Cube.fbx", true},
            {48, "UI/UI-Default.shader", true},
            {48, "UI/UI-DefaultFont.shader", false},  // allowed, but there is no row
        };
        for (const Case& c : cases)
        {
            if (!c.found)
                ExpectMissing(c.name);
            Object* object = resources.GetResource(c.classID, c.name);
            CHECK_EQUAL(c.found, object != nullptr);
            if (object != nullptr)
            {
                CHECK_EQUAL(c.classID, object->GetClassID());
                // The second request has to return the very same object, found in the object table
                // and not read again.
                CHECK(object == resources.GetResource(c.classID, c.name));
            }
        }
    }

    TEST_FIXTURE(BuiltinFixture, BeforeInitialisation_OnlyTheSixNamesAreLookedUp)
    {
        // These two names are refused before any look-up, so no error is announced. The two names
        // further down pass that gate, find no row in the empty table and therefore log.
        CHECK(resources.GetResource(48, "Font.shader") == nullptr);
        CHECK(resources.GetResource(43, "Cube.fbx") == nullptr);
        ExpectMissing("UI/UI-Default.shader");
        CHECK(resources.GetResource(48, "UI/UI-Default.shader") == nullptr);
        ExpectMissing("Soft.psd");
        CHECK(resources.GetResource(28, "Soft.psd") == nullptr);
        CHECK_EQUAL(0, resources.GetResourceInstanceID(28, "Soft.psd"));
    }

    TEST_FIXTURE(BuiltinFixture, GetResourceInstanceID_ReservesWithoutLoading)
    {
        resources.InitializeResources();
        const int instanceID = resources.GetResourceInstanceID(128, "Arial.ttf");
        CHECK(instanceID != 0);
        // The ID is reserved when the row is added, but no object exists under it until
        // GetResource loads the font, which must then take this same ID.
        CHECK(Object::IDToPointer(instanceID) == nullptr);
        CHECK_EQUAL(0, resources.GetResourceInstanceID(48, "Arial.ttf"));
        Object* font = resources.GetResource(128, "Arial.ttf");
        CHECK(font != nullptr && font->GetInstanceID() == instanceID);
    }

    TEST_FIXTURE(BuiltinFixture, DestroyAllResources_DestroysTheLoadedObjectsAndEveryLookupFails)
    {
        resources.InitializeResources();
        const std::vector<Object*> all = resources.GetAllResources();
        CHECK_EQUAL(69u, all.size());
        // IDs are kept because the pointers dangle after the destruction, while an ID can still be
        // looked up.
        std::set<int> loaded;
        for (Object* object : all)
        {
            CHECK(object != nullptr);
            if (object != nullptr)
                loaded.insert(object->GetInstanceID());
        }
        resources.DestroyAllResources();
        for (int instanceID : loaded)
            CHECK(Object::IDToPointer(instanceID) == nullptr);
        CHECK(resources.GetResources().empty());
        ExpectMissing("Arial.ttf");
        CHECK(resources.GetResource(128, "Arial.ttf") == nullptr);
        // Before initialisation this name was refused silently. Dropping the rows leaves any name
        // allowed, so the look-up now runs and logs.
        ExpectMissing("Cube.fbx");
        CHECK(resources.GetResource(43, "Cube.fbx") == nullptr);
    }
}
