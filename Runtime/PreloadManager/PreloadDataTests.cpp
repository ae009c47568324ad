/*
 * Builds the stored bytes of one preload asset by hand, reads it back through the persistent
 * manager and checks the resulting IDs and dependency names. The writes must follow the order in
 * which the asset transfers its fields.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/PreloadManager/PreloadData.h"
#include "Runtime/Serialize/PersistentManagerTestFixture.h"
#include <cstring>
#include <string>

namespace
{
    class PreloadDataBytes
    {
    public:
        dynamic_array<std::uint8_t> bytes{kMemTempAlloc};

        void Int32(std::int32_t value) { Raw(&value, 4); }
        void Int64(std::int64_t value) { Raw(&value, 8); }
        // Length, characters, then zeros up to a multiple of four: five characters written from an
        // aligned position take 4 + 5 bytes and three zeros.
        void String(const std::string& text)
        {
            Int32(std::int32_t(text.size()));
            Raw(text.data(), text.size());
            while (bytes.size() % 4 != 0)
                bytes.push_back(0);
        }

    private:
        void Raw(const void* data, size_t size)
        {
            const std::uint8_t* begin = static_cast<const std::uint8_t*>(data);
            bytes.insert(bytes.end(), begin, begin + size);
        }
    };
}

SUITE(PreloadDataTests)
{
    TEST_FIXTURE(PersistentManagerFixture, PreloadData_ReadFromAFileListsItsAssetsAsInstanceIDs)
    {
        PreloadDataBytes stored;
        stored.String("");
        stored.Int32(2);
        // A reference is a file index and an object ID: 0 and 2 mean object 2 of this file, 1 and
        // 5 mean object 5 of the first external file.
        stored.Int32(0);
        stored.Int64(2);
        stored.Int32(1);
        stored.Int64(5);
        stored.Int32(1);
        stored.String("bundle-a");

        SerializedFileBuilder builder;
        builder.AddObject(1, PreloadData::kClassID, stored.bytes.data(), stored.bytes.size());
        AddAsset(builder, 2, 2);
        builder.AddExternal("other.assets");
        WriteFile("globalgamemanagers.assets", builder);

        Object* object = manager.ReadObject(manager.GetInstanceIDFromPathAndFileID("globalgamemanagers.assets", 1));
        CHECK(object != nullptr && object->GetClassID() == PreloadData::kClassID);
        // A failed CHECK does not end the test, so this return guards the cast.
        if (object == nullptr || object->GetClassID() != PreloadData::kClassID)
            return;
        PreloadData& preload = static_cast<PreloadData&>(*object);
        dynamic_array<int> instanceIDs(kMemTempAlloc);
        // A leftover element shows that the array is replaced, not appended to.
        instanceIDs.push_back(7);
        preload.GetInstanceIDArray(instanceIDs);
        CHECK_EQUAL(2u, instanceIDs.size());
        CHECK_EQUAL(manager.GetInstanceIDFromPathAndFileID("globalgamemanagers.assets", 2), instanceIDs[0]);
        CHECK_EQUAL(manager.GetInstanceIDFromPathAndFileID("other.assets", 5), instanceIDs[1]);
        CHECK_EQUAL(1u, preload.m_Dependencies.size());
        CHECK_EQUAL("bundle-a", std::string(preload.m_Dependencies[0].c_str()));
        CHECK(preload.ShouldIgnoreInGarbageDependencyTracking());
    }
}
