#include <UnitTest++/UnitTest++.h>
#include "Runtime/AssetBundles/AssetBundleLoadAssetOperation.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleTestSupport.h"
#include "Runtime/SceneManager/LoadingTestFixture.h"
#include <string>
#include <vector>

using namespace bundletest;

namespace
{
    struct LoadAssetFixture : loadtest::LoadingFixture
    {
        LoadAssetFixture() : bundle(*NewTestObject<AssetBundle>(false))
        {
            WriteFile("a.assets", AssetFile({1, 2, 3, 4, 5, 6}));
            for (int i = 1; i <= 6; ++i)
                a[i] = manager.GetInstanceIDFromPathAndFileID("a.assets", i);
            SetPreloadTable(bundle, {a[1], a[2], a[3], a[4], a[5], a[6]});
        }
        ~LoadAssetFixture() override
        {
            for (AssetBundle* dependency : registered)
                GetAssetBundleManager().UnloadAssetBundle(dependency);
        }

        bool IsLoaded(int instanceID) const { return Object::IDToPointer(instanceID) != nullptr; }
        std::vector<int> Calculate(const std::string& name, bool withSubAssets, int* mainAsset = nullptr)
        {
            dynamic_array<int> list(kMemTempAlloc);
            list.push_back(-1);
            const int main = CalculatePreloadAssetsAndObjectToLoad(bundle, name, withSubAssets, list);
            if (mainAsset != nullptr)
                *mainAsset = main;
            return ToVector(list);
        }

        AssetBundle& bundle;
        std::vector<AssetBundle*> registered;
        int a[7] = {};
    };
}

SUITE(AssetBundleLoadAssetOperationTests)
{
    TEST_FIXTURE(LoadAssetFixture, Lists_FollowTheNameSubAssetsAndMainAssetRules)
    {
        AddEntry(bundle, "assets/a/sword.prefab", a[1], 0, 2);
        AddEntry(bundle, "assets/b/sword.mat", a[3], 2, 1);
        AddEntry(bundle, "assets/b/sword.mat", a[4], 3, 1);
        // Ordered by file and local ID.
        CHECK(Calculate("Sword", false) == std::vector<int>({a[1], a[2]}));
        CHECK(Calculate("sword.mat", false) == std::vector<int>({a[3]}));
        CHECK(Calculate("sword.mat", true) == std::vector<int>({a[3], a[4]}));
        // Two keys of one file name: only the one the path look-up picks.
        CHECK(Calculate("sword", true) == std::vector<int>({a[1], a[2]}));
        CHECK(Calculate("", true) == std::vector<int>({a[1], a[2], a[3], a[4]}));
        CHECK(Calculate("nothing", true).empty());
        int main = -1;
        CHECK(Calculate("", false, &main).empty());
        CHECK_EQUAL(0, main);
    }

    TEST_FIXTURE(LoadAssetFixture, LoadedAssets_AddNothing)
    {
        AddEntry(bundle, "assets/sword.prefab", a[1], 0, 3);
        AddEntry(bundle, "assets/shield.prefab", a[4], 3, 2);
        ReadObjectFromPersistentManager(a[1]);

        AssetBundleLoadAssetOperation* operation = AssetBundleLoadAssetOperation::LoadAsset(bundle, "Sword", false);
        CHECK(operation->IsDone());
        CHECK_EQUAL(1.0f, operation->GetProgress());
        CHECK_EQUAL("Loading AssetBundle asset: Sword", std::string(operation->GetDebugName().c_str()));
        CHECK(!IsLoaded(a[2]) && !IsLoaded(a[3]));
        operation->Release();

        // Sub-assets of the whole bundle: only the entry not loaded counts.
        CHECK(Calculate("", true) == std::vector<int>({a[4], a[5]}));
    }

    TEST_FIXTURE(LoadAssetFixture, QueuedLoad_ReadsTheRunWithItsDependencies)
    {
        AssetBundle& dependency = *NewTestObject<AssetBundle>(false);
        dependency.m_AssetBundleName = "shared";
        SetPreloadTable(dependency, {a[6]});
        AddEntry(dependency, "assets/texture.png", a[5], 0, 1);
        GetAssetBundleManager().RegisterAssetBundle(&dependency);
        registered.push_back(&dependency);
        bundle.m_Dependencies.push_back(ConstantString("shared", kMemString));
        AddEntry(bundle, "assets/sword.prefab", a[1], 0, 2);
        SetPreloadTable(bundle, {a[1], a[5]});

        AssetBundleLoadAssetOperation* operation = AssetBundleLoadAssetOperation::LoadAsset(bundle, "sword", false);
        CHECK(RunUntilDone(*operation));
        CHECK(IsLoaded(a[1]) && IsLoaded(a[5]) && IsLoaded(a[6]));
        CHECK(!IsLoaded(a[2]));
        operation->Release();
    }

    TEST_FIXTURE(LoadAssetFixture, MainAsset_ReadOnTheCallingThread)
    {
        CHECK_EQUAL(0, AssetBundleLoadAssetOperation::PreloadSyncAndGetMainObject(bundle));
        bundle.m_MainAsset.asset = PPtr<Object>(a[3]);
        // A run of size 0 is no main asset.
        CHECK_EQUAL(0, AssetBundleLoadAssetOperation::PreloadSyncAndGetMainObject(bundle));
        CHECK(!IsLoaded(a[3]));

        bundle.m_MainAsset.preloadIndex = 1;
        bundle.m_MainAsset.preloadSize = 2;
        CHECK_EQUAL(a[3], AssetBundleLoadAssetOperation::PreloadSyncAndGetMainObject(bundle));
        CHECK(IsLoaded(a[2]) && IsLoaded(a[3]));
        CHECK(!IsLoaded(a[1]));

        // A run past the table reads nothing.
        bundle.m_MainAsset.asset = PPtr<Object>(a[5]);
        bundle.m_MainAsset.preloadIndex = 4;
        bundle.m_MainAsset.preloadSize = 3;
        CHECK_EQUAL(a[5], AssetBundleLoadAssetOperation::PreloadSyncAndGetMainObject(bundle));
        CHECK(!IsLoaded(a[5]));
    }
}
