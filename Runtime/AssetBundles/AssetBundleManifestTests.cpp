#include <UnitTest++/UnitTest++.h>
#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
    typedef std::vector<std::string> Names;

    struct ManifestFixture : TestFixtureBase
    {
        ManifestFixture() : manifest(*NewTestObject<AssetBundleManifest>(true)) {}

        void AddBundle(int index, const char* name, std::initializer_list<int> dependencies = {}, std::uint8_t hashByte = 0)
        {
            manifest.AssetBundleNames.insert(std::make_pair(index, NorvoStr(name)));
            AssetBundleManifest::AssetBundleInfo info;
            info.AssetBundleHash.hashData.bytes[0] = hashByte;
            for (int dependency : dependencies)
                info.AssetBundleDependencies.insert(dependency);
            manifest.AssetBundleInfos.insert(std::make_pair(index, info));
        }

        AssetBundleManifest& manifest;
    };
}

SUITE(AssetBundleManifestTests)
{
    TEST_FIXTURE(ManifestFixture, Lookup_FoldsCaseAndBackslashesOfTheQueryOnly)
    {
        AddBundle(0, "ui/atlas", {}, 7);
        AddBundle(1, "Mixed/Case");
        CHECK_EQUAL(0, manifest.GetAssetBundleIndex("UI\\Atlas"));
        CHECK_EQUAL(7, int(manifest.GetAssetBundleHash("UI\\Atlas").hashData.bytes[0]));
        // Stored names are compared as stored.
        CHECK_EQUAL(-1, manifest.GetAssetBundleIndex("Mixed/Case"));
    }

    TEST_FIXTURE(ManifestFixture, UnknownName_WarnsWithTheNameAsPassedAndGivesZeroHashAndNoDependencies)
    {
        AddBundle(0, "ui/atlas", {}, 7);
        ExpectLogMessageTriggeredByTest(LogType_Warning, "AssetBundle with name \"UI\\Nope\" doesn't exist in the AssetBundleManifest.");
        CHECK(manifest.GetAssetBundleHash("UI\\Nope") == Hash128());
        Names out = {"stale"};
        manifest.CollectAllDependencies("UI\\Nope", out);
        CHECK(out.empty());
        manifest.CollectDirectDependencies("UI\\Nope", out);
        CHECK(out.empty());
    }

    TEST_FIXTURE(ManifestFixture, Lists_AreSortedByteWise)
    {
        AddBundle(0, "b");
        AddBundle(1, "a");
        AddBundle(2, "ab");
        manifest.AssetBundlesWithVariant.insert(0);
        manifest.AssetBundlesWithVariant.insert(2);
        Names out;
        manifest.GetAllAssetBundles(out);
        CHECK(out == Names({"a", "ab", "b"}));
        manifest.GetAllAssetBundlesWithVariant(out);
        CHECK(out == Names({"ab", "b"}));
    }

    TEST_FIXTURE(ManifestFixture, Dependencies_DirectAndTransitiveEachOnceThroughCycles)
    {
        struct Case
        {
            std::vector<std::vector<int> > dependencies;
            Names direct;
            Names all;
        } cases[] = {
            {{{1}, {2}, {1}}, {"n1"}, {"n1", "n2"}},
            {{{1}, {0}}, {"n1"}, {"n0", "n1"}},
            {{{2, 1}, {3}, {}, {}}, {"n1", "n2"}, {"n1", "n2", "n3"}},
            // An index without name gives an empty name; one without info
            // has no dependencies.
            {{{5}}, {""}, {""}},
        };
        for (const Case& c : cases)
        {
            manifest.AssetBundleNames.clear();
            manifest.AssetBundleInfos.clear();
            for (size_t i = 0; i < c.dependencies.size(); ++i)
            {
                const std::string name = "n" + std::to_string(i);
                AddBundle(int(i), name.c_str());
                for (int dependency : c.dependencies[i])
                    manifest.AssetBundleInfos.find(int(i))->second.AssetBundleDependencies.insert(dependency);
            }
            Names out;
            manifest.CollectDirectDependencies("n0", out);
            CHECK(out == c.direct);
            manifest.CollectAllDependencies("n0", out);
            CHECK(out == c.all);
        }
    }

    TEST_FIXTURE(ManifestFixture, StoredForm_ReadsBackEveryTable)
    {
        AddBundle(3, "x", {4}, 9);
        AddBundle(4, "y");
        manifest.AssetBundlesWithVariant.insert(4);
        dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
        WriteObjectToVector(manifest, &bytes, kNoTransferInstructionFlags);
        AssetBundleManifest& read = *NewTestObject<AssetBundleManifest>(true);
        ReadObjectFromVector(&read, bytes, kNoTransferInstructionFlags);
        Names out;
        read.CollectAllDependencies("x", out);
        CHECK(out == Names({"y"}));
        CHECK_EQUAL(9, int(read.GetAssetBundleHash("x").hashData.bytes[0]));
        read.GetAllAssetBundlesWithVariant(out);
        CHECK(out == Names({"y"}));
    }
}
