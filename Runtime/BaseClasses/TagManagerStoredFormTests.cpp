#include <UnitTest++/UnitTest++.h>
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheWriter.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/Word.h"
#include <string>
#include <vector>

namespace
{
    typedef std::vector<NorvoStr> Names;
    const TransferMetaFlags kNameListFlags = TransferMetaFlags(0x800);

    const char* LegacyLayerFieldName(int layer)
    {
        static std::string names[TagManager::kLayerCount];
        if (names[layer].empty())
            names[layer] = Format(layer < 8 ? "Builtin Layer %d" : "User Layer %d", layer);
        return names[layer].c_str();
    }

    // What a settings file may hold for the tag manager, in either version.
    struct StoredTagManager
    {
        int version = 2;
        bool hasSortingLayers = true;
        Names tags;
        Names layers;
        // Version 1 only.
        NorvoStr legacyLayers[TagManager::kLayerCount];
        std::vector<SortingLayerEntry> sortingLayers;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(version);
            transfer.Transfer(tags, "tags", kNameListFlags);
            if (version == 1)
            {
                for (int layer = 0; layer < TagManager::kLayerCount; ++layer)
                    transfer.Transfer(legacyLayers[layer], LegacyLayerFieldName(layer));
            }
            else
            {
                transfer.Transfer(layers, "layers", kNameListFlags);
            }
            if (hasSortingLayers)
                transfer.Transfer(sortingLayers, "m_SortingLayers");
        }
    };

    SortingLayerEntry Layer(const char* name, uint32_t uniqueID)
    {
        SortingLayerEntry entry;
        entry.name = name;
        entry.uniqueID = uniqueID;
        return entry;
    }

    Names NumberedNames(const char* prefix, int count)
    {
        Names names;
        for (int i = 0; i < count; ++i)
            names.push_back(Format("%s%d", prefix, i));
        return names;
    }

    void ReadStreamed(const StoredTagManager& stored, TagManager& manager)
    {
        StoredTagManager copy = stored;
        dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
        WriteTypeToVector(copy, &bytes, kNoTransferInstructionFlags);
        ReadObjectFromVector(&manager, bytes, kNoTransferInstructionFlags);
    }

    void ReadSwapped(const StoredTagManager& stored, TagManager& manager)
    {
        StoredTagManager copy = stored;
        dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
        {
            MemoryCacheWriter sink(bytes);
            StreamedBinaryWrite<true> writer;
            CachedWriter& cache = writer.Init(kInstrSwapBytes, BuildTargetSelection::NoTarget());
            cache.InitWrite(sink);
            copy.Transfer(writer);
            cache.CompleteWriting();
        }
        MemoryCacheReader source(bytes);
        StreamedBinaryRead<true> reader;
        CachedReader& cache = reader.Init(kInstrSwapBytes, kMemTempAlloc);
        cache.InitRead(source, 0, bytes.size());
        manager.VirtualRedirectTransfer(reader);
        cache.End();
    }

    // Against the stored form's own type tree, as a file with type trees is read.
    void ReadSafe(const StoredTagManager& stored, TagManager& manager)
    {
        StoredTagManager copy = stored;
        ReadStoredFormSafely(copy, "TagManager", manager);
    }

    typedef void StoredFormReader(const StoredTagManager& stored, TagManager& manager);
    StoredFormReader* const kReaders[] = {&ReadStreamed, &ReadSwapped, &ReadSafe};

    // What the manager writes, read back in the stored form.
    StoredTagManager WriteBack(TagManager& manager)
    {
        dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
        WriteObjectToVector(manager, &bytes, kNoTransferInstructionFlags);
        StoredTagManager stored;
        MemoryCacheReader source(bytes);
        StreamedBinaryRead<false> reader;
        CachedReader& cache = reader.Init(kNoTransferInstructionFlags, kMemTempAlloc);
        cache.InitRead(source, 0, bytes.size());
        stored.Transfer(reader);
        CHECK_EQUAL(bytes.size(), cache.End());
        return stored;
    }

    struct TagManagerFixture : TestFixtureBase
    {
        TagManagerFixture() : manager(*NewTestObject<TagManager>(true)) {}

        StoredTagManager WithBuiltinLayers()
        {
            StoredTagManager stored;
            for (int layer = 0; layer < TagManager::kLayerCount; ++layer)
                stored.layers.push_back(manager.LayerToString(uint32_t(layer)));
            stored.sortingLayers.push_back(Layer("Default", 0));
            return stored;
        }

        TagManager& manager;
    };
}

SUITE(TagManagerStoredFormTests)
{
    TEST_FIXTURE(TagManagerFixture, Reset_GivesTheBuiltinTagsAndLayers)
    {
        CHECK_EQUAL(7u, manager.GetTags().size());
        CHECK_EQUAL("", manager.TagToString(4).c_str());
        CHECK_EQUAL(-1, manager.StringToTag(""));
        CHECK_EQUAL(4, manager.StringToLayer("Water"));
        CHECK_EQUAL(-1, manager.StringToLayer("water"));
        CHECK_EQUAL(2, manager.StringToLayer("Ignore Raycast"));
        CHECK_EQUAL("", manager.LayerToString(3).c_str());
        CHECK_EQUAL("UI", manager.LayerToString(5).c_str());
        CHECK_EQUAL(1, manager.GetSortingLayerCount());
        CHECK_EQUAL("Default", manager.GetSortingLayerName(0).c_str());
        CHECK_EQUAL(0, manager.GetSortingLayerUniqueID(0));
    }

    TEST_FIXTURE(TagManagerFixture, Read_UserTags_NumberedInStoredOrderSkippingEmptyNames_InEveryReader)
    {
        for (StoredFormReader* read : kReaders)
        {
            StoredTagManager stored = WithBuiltinLayers();
            stored.tags = {"A", "", "B"};
            read(stored, manager);
            CHECK_EQUAL(20000, manager.StringToTag("A"));
            CHECK_EQUAL(20001, manager.StringToTag("B"));
            CHECK_EQUAL("B", manager.TagToString(20001).c_str());
            CHECK_EQUAL("", manager.TagToString(20002).c_str());
            CHECK_EQUAL(9u, manager.GetTags().size());

            // A new read starts from the built-in state.
            stored.tags = {"C"};
            read(stored, manager);
            CHECK_EQUAL(-1, manager.StringToTag("A"));
            CHECK_EQUAL("C", manager.TagToString(20000).c_str());
            CHECK_EQUAL(8u, manager.GetTags().size());
        }
    }

    TEST_FIXTURE(TagManagerFixture, Read_TagNamedLikeABuiltinTag_KeepsTheBuiltinIDAndIsWrittenBack)
    {
        StoredTagManager stored = WithBuiltinLayers();
        stored.tags = {"Player"};
        ExpectLogMessageTriggeredByTest(LogType_Log, "Default GameObject Tag: Player already registered");
        ReadStreamed(stored, manager);
        CHECK_EQUAL(6, manager.StringToTag("Player"));
        CHECK_EQUAL("Player", manager.TagToString(20000).c_str());
        const StoredTagManager written = WriteBack(manager);
        CHECK(written.tags == Names{"Player"});
    }

    TEST_FIXTURE(TagManagerFixture, Read_ManyUserTags_ThoseAbove30000AreKnownButNotWrittenBack)
    {
        StoredTagManager stored = WithBuiltinLayers();
        stored.tags = NumberedNames("T", 10003);
        ReadStreamed(stored, manager);
        CHECK_EQUAL(30002, manager.StringToTag("T10002"));
        CHECK_EQUAL("T10002", manager.TagToString(30002).c_str());
        const StoredTagManager written = WriteBack(manager);
        CHECK_EQUAL(10001u, written.tags.size());
        CHECK_EQUAL("T10000", written.tags.back().c_str());
    }

    TEST_FIXTURE(TagManagerFixture, Read_UserLayers_ComeOnlyFromEntries8To31)
    {
        StoredTagManager stored = WithBuiltinLayers();
        stored.layers = NumberedNames("L", 8);
        ReadStreamed(stored, manager);
        CHECK_EQUAL("", manager.LayerToString(8).c_str());
        CHECK_EQUAL("Default", manager.LayerToString(0).c_str());
        CHECK_EQUAL(-1, manager.StringToLayer("L0"));

        stored.layers = NumberedNames("L", 40);
        for (StoredFormReader* read : kReaders)
        {
            read(stored, manager);
            CHECK_EQUAL("Default", manager.LayerToString(0).c_str());
            CHECK_EQUAL(-1, manager.StringToLayer("L3"));
            CHECK_EQUAL("L8", manager.LayerToString(8).c_str());
            CHECK_EQUAL("L31", manager.LayerToString(31).c_str());
            CHECK_EQUAL(31, manager.StringToLayer("L31"));
            CHECK_EQUAL(-1, manager.StringToLayer("L32"));
        }
        const StoredTagManager written = WriteBack(manager);
        CHECK_EQUAL(32u, written.layers.size());
        CHECK_EQUAL("Water", written.layers[4].c_str());
        CHECK_EQUAL("L31", written.layers[31].c_str());
    }

    TEST_FIXTURE(TagManagerFixture, Read_UserLayerNamedLikeABuiltinLayer_IsNamedButTheNameKeepsTheBuiltinLayer)
    {
        StoredTagManager stored = WithBuiltinLayers();
        stored.layers[8] = "Water";
        ExpectLogMessageTriggeredByTest(LogType_Log, "Default GameObject BitMask: Water already registered");
        ReadStreamed(stored, manager);
        CHECK_EQUAL("Water", manager.LayerToString(8).c_str());
        CHECK_EQUAL(4, manager.StringToLayer("Water"));
    }

    TEST_FIXTURE(TagManagerFixture, Read_UnnamedUserLayers_TheFirstOwnsTheEmptyName)
    {
        StoredTagManager stored = WithBuiltinLayers();
        ReadStreamed(stored, manager);
        CHECK_EQUAL(8, manager.StringToLayer(""));
        manager.Reset();
        CHECK_EQUAL(-1, manager.StringToLayer(""));
    }

    TEST_FIXTURE(TagManagerFixture, Read_SortingLayersWithoutDefault_GainDefaultAtTheFront)
    {
        StoredTagManager stored = WithBuiltinLayers();
        stored.sortingLayers = {Layer("Front", 5), Layer("Back", 9)};
        ReadStreamed(stored, manager);
        CHECK_EQUAL(3, manager.GetSortingLayerCount());
        CHECK_EQUAL("Default", manager.GetSortingLayerName(0).c_str());
        const int uniqueIDs[] = {0, 5, 9};
        for (int value = 0; value < 3; ++value)
            CHECK_EQUAL(value, manager.GetSortingLayerValueFromUniqueID(uniqueIDs[value]));
        CHECK_EQUAL("<unknown layer>", manager.GetSortingLayerNameFromUniqueID(7).c_str());
        CHECK(!manager.IsSortingLayerUniqueIDValid(7));
        CHECK(manager.IsSortingLayerUniqueIDValid(9));
        CHECK(manager.IsSortingLayerUniqueIDValid(0));
    }

    TEST_FIXTURE(TagManagerFixture, Read_SortingLayersAroundDefault_ValuesCountFromTheDefaultLayer)
    {
        StoredTagManager stored = WithBuiltinLayers();
        stored.sortingLayers = {Layer("Back", 9), Layer("Base", 0), Layer("Front", 5)};
        ReadStreamed(stored, manager);
        CHECK_EQUAL(1, manager.GetDefaultSortingLayerIndex());
        CHECK_EQUAL(-1, manager.GetSortingLayerValueFromUniqueID(9));
        CHECK_EQUAL(5, manager.GetSortingLayerUniqueIDFromValue(1));
        CHECK_EQUAL(9, manager.GetSortingLayerUniqueIDFromValue(-1));
        CHECK_EQUAL(0, manager.GetSortingLayerUniqueIDFromValue(2));
        CHECK_EQUAL(0, manager.GetSortingLayerIndexFromValue(-2));
        CHECK_EQUAL(2, manager.GetSortingLayerIndexFromValue(1));
        CHECK_EQUAL(1, manager.GetSortingLayerValueFromName("Front"));
        CHECK_EQUAL(0, manager.GetSortingLayerValueFromName("Nowhere"));
        CHECK_EQUAL(5, manager.GetSortingLayerUniqueIDFromName("Front"));
        CHECK_EQUAL(0, manager.GetSortingLayerUniqueIDFromName(""));
        // The default layer is called "Default" whatever its entry says.
        CHECK_EQUAL("Default", manager.GetSortingLayerNameFromUniqueID(0).c_str());
        CHECK_EQUAL("Base", manager.GetSortingLayerName(1).c_str());
        CHECK_EQUAL("", manager.GetSortingLayerName(3).c_str());
        CHECK_EQUAL("", manager.GetSortingLayerName(-1).c_str());
    }

    TEST_FIXTURE(TagManagerFixture, SafeRead_WithoutSortingLayers_KeepsTheBuiltinDefault)
    {
        StoredTagManager stored = WithBuiltinLayers();
        stored.hasSortingLayers = false;
        stored.tags = {"A"};
        ReadSafe(stored, manager);
        CHECK_EQUAL(20000, manager.StringToTag("A"));
        CHECK_EQUAL(1, manager.GetSortingLayerCount());
        CHECK_EQUAL(0, manager.GetSortingLayerUniqueID(0));
    }

    TEST_FIXTURE(TagManagerFixture, SafeRead_Version1_NamesUserLayersFromTheirOwnFields)
    {
        StoredTagManager stored;
        stored.version = 1;
        stored.legacyLayers[0] = "NotDefault";
        stored.legacyLayers[8] = "Eight";
        stored.legacyLayers[31] = "ThirtyOne";
        stored.sortingLayers = {Layer("Default", 0)};
        ReadSafe(stored, manager);
        CHECK_EQUAL("Default", manager.LayerToString(0).c_str());
        CHECK_EQUAL(-1, manager.StringToLayer("NotDefault"));
        CHECK_EQUAL("Eight", manager.LayerToString(8).c_str());
        CHECK_EQUAL(31, manager.StringToLayer("ThirtyOne"));
    }

    TEST_FIXTURE(TagManagerFixture, TypeTree_IsVersion2WithTheThreeNamedLists)
    {
        TypeTree tree(kMemTempAlloc);
        GenerateTypeTree(manager, &tree, kNoTransferInstructionFlags);
        const TypeTreeIterator root = tree.Root();
        CHECK_EQUAL("Base", root.Name().c_str());
        CHECK_EQUAL("TagManager", root.Type().c_str());
        CHECK_EQUAL(2, root->m_Version);

        struct Field
        {
            const char* name;
            const char* type;
            bool listFlag;
        };
        const Field fields[] = {{"tags", "vector", true}, {"layers", "vector", true}, {"m_SortingLayers", "vector", false}};
        TypeTreeIterator child = root.Children();
        for (const Field& field : fields)
        {
            CHECK(!child.IsNull());
            if (child.IsNull())
                return;
            CHECK_EQUAL(field.name, child.Name().c_str());
            CHECK_EQUAL(field.type, child.Type().c_str());
            CHECK_EQUAL(field.listFlag, (child->m_MetaFlag & 0x800) != 0);
            child = child.Next();
        }
        CHECK(child.IsNull());

        const TypeTreeIterator entry = FindAttributeInTypeTreeNoArrays(root, "m_SortingLayers.Array.data");
        CHECK(!entry.IsNull());
        if (entry.IsNull())
            return;
        CHECK_EQUAL("SortingLayerEntry", entry.Type().c_str());
        CHECK_EQUAL("string", entry.Children().Type().c_str());
        CHECK_EQUAL("name", entry.Children().Name().c_str());
        CHECK_EQUAL("uniqueID", entry.Children().Next().Name().c_str());
        CHECK_EQUAL("unsigned int", entry.Children().Next().Type().c_str());
    }

    TEST_FIXTURE(TagManagerFixture, WriteThenRead_GivesTheSameNames)
    {
        StoredTagManager stored = WithBuiltinLayers();
        stored.tags = {"Enemy", "Pickup"};
        stored.layers[12] = "Terrain";
        stored.sortingLayers = {Layer("Back", 9), Layer("Default", 0)};
        ReadStreamed(stored, manager);

        TagManager& other = *NewTestObject<TagManager>(true);
        dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
        WriteObjectToVector(manager, &bytes, kNoTransferInstructionFlags);
        ReadObjectFromVector(&other, bytes, kNoTransferInstructionFlags);
        CHECK_EQUAL(20001, other.StringToTag("Pickup"));
        CHECK_EQUAL(12, other.StringToLayer("Terrain"));
        CHECK_EQUAL(-1, other.GetSortingLayerValueFromUniqueID(9));
        CHECK_EQUAL(9u, other.GetTags().size());
    }
}
