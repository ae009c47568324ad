/*
 * Checks the stored form of the wind asset and its registration with the manager. The first two
 * tests look at one layout from two sides, as streamed bytes and as a type tree, and their counts
 * must agree. The third reads a smaller stored layout into an asset, using the partial structures
 * below, and the last follows the manager's entry count through awakening and destruction.
 */
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Terrain/SpeedTreeWindAsset.h"
#include "Runtime/Terrain/SpeedTreeWindManager.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

#include <UnitTest++/UnitTest++.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
    // Two parameters and one flag, as a file of another layout might hold them.
    struct StoredPartialParams
    {
        float strengthResponse = 9.0f;
        float oscillation = 2.0f;
        // The type strings and field names repeat those the asset's own tree reports, so the
        // stored nodes can be matched although most fields are absent.
        static const char* GetTypeString() { return "SParams"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(strengthResponse, "m_fStrengthResponse");
            transfer.Transfer(oscillation, "Oscillation3_7");
        }
    };

    struct StoredPartialWind
    {
        StoredPartialParams params;
        bool rolling = true;
        static const char* GetTypeString() { return "SpeedTreeWind"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(params, "m_sParams");
            transfer.Transfer(rolling, "ROLLING");
        }
    };

    struct StoredPartialAsset
    {
        StoredPartialWind wind;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(wind, "m_Wind");
        }
    };

    // Looks at direct children only and returns a null iterator when the name is missing, so
    // callers test IsNull or pass a parent known to hold it.
    TypeTreeIterator FindChild(TypeTreeIterator parent, const char* name)
    {
        for (TypeTreeIterator child = parent.Children(); !child.IsNull(); child = child.Next())
        {
            if (std::strcmp(child.Name().c_str(), name) == 0)
                return child;
        }
        return TypeTreeIterator();
    }

    // Keeps stored order, which lets the tests check a type by its position.
    std::vector<std::string> ChildTypes(TypeTreeIterator parent)
    {
        std::vector<std::string> types;
        for (TypeTreeIterator child = parent.Children(); !child.IsNull(); child = child.Next())
            types.push_back(child.Type().c_str());
        return types;
    }
}

SUITE(SpeedTreeWindAssetTests)
{
    TEST_FIXTURE(TestFixtureBase, StreamedWind_Is1376Bytes_FloatsThenFlagsWithoutPadding)
    {
        SpeedTreeWindAsset* asset = NewTestObject<SpeedTreeWindAsset>(true);
        asset->m_Wind.m_sParams.m_fGustFallScalar = 6.0f;
        asset->m_Wind.m_fMaxBranchLevel1Length = 4.0f;
        asset->m_Wind.m_abOptions[SpeedTreeWind::GLOBAL_WIND] = true;
        asset->m_Wind.m_abOptions[SpeedTreeWind::ROLLING] = true;
        const dynamic_array<std::uint8_t> bytes = WriteStoredForm<false>(asset->m_Wind);
        // 337 floats take 1348 bytes and 28 one-byte flags follow, which gives 1376.
        CHECK_EQUAL(1376u, bytes.size());
        float lastParam = 0.0f;
        float lastFloat = 0.0f;
        // Float 332 is the last of the 333 in the parameter block, and float 336 the last of the
        // four that follow it. They are copied out with memcpy because the buffer is only bytes.
        std::memcpy(&lastParam, bytes.data() + 332 * 4, 4);
        std::memcpy(&lastFloat, bytes.data() + 336 * 4, 4);
        CHECK_EQUAL(6.0f, lastParam);
        CHECK_EQUAL(4.0f, lastFloat);
        // Byte 1348 is the first flag and 1375 the last. The zero between them at 1349 shows that
        // a flag takes one byte, not a padded word.
        CHECK_EQUAL(1, bytes[1348]);
        CHECK_EQUAL(0, bytes[1349]);
        CHECK_EQUAL(1, bytes[1375]);
    }

    TEST_FIXTURE(TestFixtureBase, TypeTree_ListsTheBlockInStoredOrder)
    {
        SpeedTreeWindAsset* asset = NewTestObject<SpeedTreeWindAsset>(true);
        TypeTree tree;
        // The proxy records names and types into the tree as the asset's transfer runs, so the
        // tree follows the order of the transfer calls.
        ProxyTransfer proxy(tree, kNoTransferInstructionFlags, asset, int(sizeof(SpeedTreeWindAsset)));
        asset->VirtualRedirectTransfer(proxy);
        CHECK_EQUAL("SpeedTreeWindAsset", tree.Root().Type().c_str());
        const TypeTreeIterator wind = FindChild(tree.Root(), "m_Wind");
        REQUIRE CHECK(!wind.IsNull());
        CHECK_EQUAL("SpeedTreeWind", wind.Type().c_str());
        const std::vector<std::string> windTypes = ChildTypes(wind);
        // One parameter block, four floats and 28 flags make 33 children.
        REQUIRE CHECK_EQUAL(33u, windTypes.size());
        CHECK_EQUAL("SParams", windTypes[0]);
        CHECK_EQUAL("float", windTypes[4]);
        CHECK_EQUAL("bool", windTypes[5]);
        // Five steps pass the parameter block and the four floats and reach child 5, the first
        // flag.
        CHECK_EQUAL("GLOBAL_WIND", wind.Children().Next().Next().Next().Next().Next().Name().c_str());
        CHECK_EQUAL("ROLLING", wind.Children().Last().Name().c_str());

        const TypeTreeIterator params = FindChild(wind, "m_sParams");
        const std::vector<std::string> paramTypes = ChildTypes(params);
        // 155 loose floats and four nested structures. With 33 floats in a branch level and 56 in
        // a leaf group, 155 + 2 * 33 + 2 * 56 = 333, the float count the streamed test relies on.
        REQUIRE CHECK_EQUAL(159u, paramTypes.size());
        std::vector<std::string> structures;
        size_t floats = 0;
        for (const std::string& type : paramTypes)
        {
            if (type == "float")
                ++floats;
            else
                structures.push_back(type);
        }
        CHECK_EQUAL(155u, floats);
        CHECK(structures == (std::vector<std::string>{"SBranchWindLevel", "SBranchWindLevel", "SWindGroup", "SWindGroup"}));
        // The position matters as well as the count: 126 children come before this branch
        // structure.
        CHECK_EQUAL("SBranchWindLevel", paramTypes[126]);
        CHECK_EQUAL(33u, ChildTypes(FindChild(params, "BranchLevel2")).size());
        CHECK_EQUAL(56u, ChildTypes(FindChild(params, "LeafGroup1")).size());
        // Array elements are stored as single fields with the indices in their names, not as array
        // nodes.
        CHECK(!FindChild(params, "Oscillation9_9").IsNull());
        CHECK(!FindChild(FindChild(params, "LeafGroup2"), "m_afTumbleDirectionAdherence_9").IsNull());
    }

    TEST_FIXTURE(TestFixtureBase, SafeRead_OfPartialData_KeepsTheOtherDefaults)
    {
        SpeedTreeWindAsset* asset = NewTestObject<SpeedTreeWindAsset>(true);
        StoredPartialAsset stored;
        ReadStoredFormSafely(stored, "SpeedTreeWindAsset", *asset);
        const SpeedTreeWind& wind = asset->m_Wind;
        // These three values come from the stored data; the checks after them expect what the
        // asset held before the read.
        CHECK_EQUAL(9.0f, wind.m_sParams.m_fStrengthResponse);
        CHECK_EQUAL(2.0f, wind.m_sParams.m_afOscillation[3][7]);
        CHECK(wind.m_abOptions[SpeedTreeWind::ROLLING]);
        CHECK_EQUAL(2.5f, wind.m_sParams.m_fDirectionResponse);
        // The neighbour of the stored element stays zero, so Oscillation3_7 reached element [3][7]
        // alone.
        CHECK_EQUAL(0.0f, wind.m_sParams.m_afOscillation[3][6]);
        CHECK_EQUAL(20.0f, wind.m_sParams.m_sLeaf[1].m_fTwitchSharpness);
        CHECK_EQUAL(0.3f, wind.m_sParams.m_sBranch[0].m_fTwitchFreqScale);
        CHECK(!wind.m_abOptions[SpeedTreeWind::GLOBAL_WIND]);
    }

    TEST_FIXTURE(TestFixtureBase, AwakeTwice_GivesOneManagerEntry_CleanupRemovesIt)
    {
        SpeedTreeWindManager& manager = SpeedTreeWindManager::GetInstance();
        // The manager is shared and may already hold other winds, so the test compares with this
        // count and not with zero.
        const size_t before = manager.GetGlobalWindCount();
        SpeedTreeWindAsset* asset = NewTestObject<SpeedTreeWindAsset>(false);
        asset->AwakeFromLoad(kAwakeDefault);
        // The second awakening passes the same m_Wind address, which registration finds in its
        // list and skips.
        asset->AwakeFromLoad(kAwakeDefault);
        CHECK_EQUAL(before + 1, manager.GetGlobalWindCount());
        DestroySingleObject(asset);
        CHECK_EQUAL(before, manager.GetGlobalWindCount());
    }
}
