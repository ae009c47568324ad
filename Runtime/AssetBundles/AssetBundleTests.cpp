#include <UnitTest++/UnitTest++.h>
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleTestSupport.h"
#include "Runtime/AssetBundles/AssetBundleUtility.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <map>
#include <string>
#include <vector>

using namespace bundletest;

namespace
{
    typedef std::vector<std::pair<std::string, int> > EntryList;

    struct BundleFixture : TestFixtureBase
    {
        BundleFixture() : bundle(*NewTestObject<AssetBundle>(true)) {}

        // Reads the stored form by name against its own type tree, as data
        // of an older layout is read.
        template<class Stored>
        void LoadSafe(Stored& stored)
        {
            ReadStoredFormSafely(stored, "AssetBundle", bundle);
        }

        AssetBundle& bundle;
    };

    struct StoredInfo
    {
        int preloadIndex = 0;
        int preloadSize = 0;
        PPtr<Object> asset;
        DECLARE_SERIALIZE(AssetInfo)
    };

    template<class TransferFunction>
    void StoredInfo::Transfer(TransferFunction& transfer)
    {
        TRANSFER(preloadIndex);
        TRANSFER(preloadSize);
        TRANSFER(asset);
    }

    // Paths straight to assets.
    struct StoredBundleVersion1
    {
        NorvoStr m_Name = "old";
        std::multimap<NorvoStr, PPtr<Object> > m_Container;
        PPtr<Object> m_MainAsset;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(1);
            TRANSFER(m_Name);
            TRANSFER(m_Container);
            TRANSFER(m_MainAsset);
        }
    };

    // Runs, but no compatibility marker.
    struct StoredBundleVersion2
    {
        NorvoStr m_Name = "old";
        std::vector<PPtr<Object> > m_PreloadTable;
        std::multimap<NorvoStr, StoredInfo> m_Container;
        StoredInfo m_MainAsset;
        NorvoStr m_AssetBundleName = "named";
        std::vector<NorvoStr> m_Dependencies;
        bool m_IsStreamedSceneAssetBundle = false;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(2);
            TRANSFER(m_Name);
            TRANSFER(m_PreloadTable);
            TRANSFER(m_Container);
            TRANSFER(m_MainAsset);
            TRANSFER(m_AssetBundleName);
            TRANSFER(m_Dependencies);
            TRANSFER(m_IsStreamedSceneAssetBundle);
            transfer.Align();
        }
    };
}

SUITE(AssetBundleTests)
{
    TEST_FIXTURE(BundleFixture, GetPathRange_FindsByPathOrByFileName)
    {
        AddEntry(bundle, "assets/models/tree.prefab", 1);
        AddEntry(bundle, "assets/a/tree.prefab", 2);
        AddEntry(bundle, "assets/b/tree.mat", 3);
        AddEntry(bundle, "assets/x.old/readme", 4);
        AddEntry(bundle, "assets/twice.asset", 5);
        AddEntry(bundle, "assets/twice.asset", 6);
        struct Case
        {
            const char* query;
            EntryList expected;
        } cases[] = {
            {"Assets\\Models\\Tree.PREFAB", {{"assets/models/tree.prefab", 1}}},
            // The first key in key order whose file name matches.
            {"Tree", {{"assets/a/tree.prefab", 2}}},
            {"tree.mat", {{"assets/b/tree.mat", 3}}},
            {"readme", {{"assets/x.old/readme", 4}}},
            // An empty extension compares with names without extension.
            {"tree.", {}},
            {"assets/a/tree", {}},
            {"TWICE", {{"assets/twice.asset", 5}, {"assets/twice.asset", 6}}},
            {"", {}},
        };
        for (const Case& c : cases)
        {
            const EntryList found = Entries(bundle.GetPathRange(c.query));
            CHECK(found == c.expected);
            if (found != c.expected)
                printf("query '%s' found %zu entries\n", c.query, found.size());
        }
    }

    TEST_FIXTURE(BundleFixture, GetPreloadData_AppendsTheRunOfEveryEntryOfTheAsset)
    {
        SetPreloadTable(bundle, {10, 11, 12, 13, 14});
        AddEntry(bundle, "assets/a.prefab", 7, 0, 2);
        AddEntry(bundle, "assets/other.prefab", 8, 2, 1);
        AddEntry(bundle, "assets/z.prefab", 7, 3, 2);
        dynamic_array<int> out(kMemTempAlloc);
        out.push_back(99);
        CHECK(bundle.GetPreloadData(7, out));
        CHECK(ToVector(out) == std::vector<int>({99, 10, 11, 13, 14}));
        CHECK(!bundle.GetPreloadData(12345, out));
        CHECK_EQUAL(5u, out.size());
    }

    TEST_FIXTURE(BundleFixture, RunsNotWhollyInsideTheTable_AreEmpty)
    {
        SetPreloadTable(bundle, {10, 11, 12});
        struct Run
        {
            std::int32_t index;
            std::int32_t size;
            size_t expected;
        } runs[] = {
            {0, 3, 3}, {2, 1, 1}, {1, 0, 0}, {0, -5, 0},
            {-1, 2, 0}, {2, 2, 0}, {3, 1, 0}, {1, INT_MAX, 0}, {INT_MAX, INT_MAX, 0}, {INT_MIN, INT_MAX, 0},
        };
        for (const Run& run : runs)
        {
            bundle.m_Container.clear();
            AddEntry(bundle, "assets/a.prefab", 7, run.index, run.size);
            dynamic_array<int> out(kMemTempAlloc);
            // The entry still matches, whatever its run.
            CHECK(bundle.GetPreloadData(7, out));
            CHECK_EQUAL(run.expected, out.size());
        }
    }

    TEST_FIXTURE(BundleFixture, NewBundle_IsCompatibleHiddenAndEmpty)
    {
        CHECK_EQUAL(1u, bundle.m_RuntimeCompatibility);
        CHECK_EQUAL(61, int(bundle.GetHideFlags()));
        CHECK_EQUAL(0, bundle.m_MainAsset.preloadIndex + bundle.m_MainAsset.preloadSize + bundle.m_MainAsset.asset.GetInstanceID());
        CHECK(bundle.ShouldIgnoreInGarbageDependencyTracking());
    }

    TEST_FIXTURE(BundleFixture, CurrentStoredForm_ReadsBackEveryStoredField)
    {
        AssetBundle& written = *NewTestObject<AssetBundle>(true);
        AddEntry(written, "assets/b.prefab", 0, 1, 2);
        AddEntry(written, "assets/a.prefab", 0, 0, 1);
        AddEntry(written, "assets/a.prefab", 0, 2, 1);
        SetPreloadTable(written, {0, 0, 0});
        written.m_RuntimeCompatibility = 5;
        written.m_AssetBundleName = "ui";
        written.m_Dependencies.push_back(ConstantString("shared", kMemString));
        written.m_IsStreamedSceneAssetBundle = true;
        written.m_MainAsset.preloadSize = 3;
        dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
        WriteObjectToVector(written, &bytes, kNoTransferInstructionFlags);

        AddEntry(bundle, "assets/stale", 0);
        ReadObjectFromVector(&bundle, bytes, kNoTransferInstructionFlags);
        CHECK_EQUAL(5u, bundle.m_RuntimeCompatibility);
        CHECK_EQUAL(3u, bundle.m_PreloadTable.size());
        CHECK_EQUAL(3, bundle.m_MainAsset.preloadSize);
        CHECK_EQUAL("ui", std::string(bundle.m_AssetBundleName.c_str()));
        CHECK_EQUAL(1u, bundle.m_Dependencies.size());
        CHECK(bundle.m_IsStreamedSceneAssetBundle);
        std::vector<int> starts;
        for (const auto& entry : bundle.m_Container)
            starts.push_back(entry.second.preloadIndex);
        // Key order, equal keys in stored order; the stale entry is gone.
        CHECK(starts == std::vector<int>({0, 2, 1}));
    }

    TEST_FIXTURE(BundleFixture, Version1And2_ReadAsIncompatible)
    {
        StoredBundleVersion1 version1;
        version1.m_Container.insert(std::make_pair(NorvoStr("assets/b"), PPtr<Object>()));
        version1.m_Container.insert(std::make_pair(NorvoStr("assets/a"), PPtr<Object>()));
        LoadSafe(version1);
        CHECK_EQUAL(0u, bundle.m_RuntimeCompatibility);
        CHECK(Entries(bundle.GetAll()) == EntryList({{"assets/a", 0}, {"assets/b", 0}}));
        for (const auto& entry : bundle.m_Container)
            CHECK_EQUAL(0, entry.second.preloadIndex + entry.second.preloadSize);
        std::string message = "stale";
        CHECK(!TestAssetBundleCompatibility(bundle, "X", message));
        CHECK_EQUAL("The AssetBundle 'X' could not be loaded because it is not compatible with this newer version of the Norvo "
                    "runtime. Rebuild the AssetBundle to fix this error.",
                    message);

        AssetBundle& second = *NewTestObject<AssetBundle>(true);
        StoredBundleVersion2 version2;
        StoredInfo info;
        info.preloadIndex = 4;
        info.preloadSize = 2;
        version2.m_Container.insert(std::make_pair(NorvoStr("assets/c"), info));
        version2.m_Dependencies.push_back("dep");
        bundle.m_RuntimeCompatibility = 1;
        LoadSafe(version2);
        CHECK_EQUAL(0u, bundle.m_RuntimeCompatibility);
        CHECK_EQUAL("named", std::string(bundle.m_AssetBundleName.c_str()));
        CHECK_EQUAL(1u, bundle.m_Dependencies.size());
        CHECK_EQUAL(4, bundle.m_Container.begin()->second.preloadIndex);
        CHECK(!TestAssetBundleCompatibility(bundle, "X", message));

        // A compatible bundle clears the message.
        CHECK(TestAssetBundleCompatibility(second, "X", message));
        CHECK(message.empty());
    }

    TEST_FIXTURE(BundleFixture, DebugPrintContents_OneLinePerKeyInKeyOrder)
    {
        {
            logtest::LogCapture console;
            bundle.DebugPrintContents();
            CHECK_EQUAL("", console.Text());
        }
        AddEntry(bundle, "assets/b.mat", 1);
        AddEntry(bundle, "assets/a.prefab", 2);
        AddEntry(bundle, "assets/twice.asset", 3);
        AddEntry(bundle, "assets/twice.asset", 4);
        logtest::LogCapture console;
        bundle.DebugPrintContents();
        CHECK_EQUAL("- assets/a.prefab\n- assets/b.mat\n- assets/twice.asset\n- assets/twice.asset\n", console.Text());
    }
}
