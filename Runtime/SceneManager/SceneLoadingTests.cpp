#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/SceneManager/SceneLoading.h"
#include "Runtime/SceneManager/SceneTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/Word.h"

using namespace scenetest;

namespace
{
    struct BuildFixture : SceneFixture
    {
        BuildFixture()
            : settings(*NewTestObject<BuildSettings>(true)),
              previous(GetManagerPtrFromContext(ManagerContext::kBuildSettings))
        {
            settings.scenes = {"Assets/Scenes/Menu.scene", "Assets/Scenes/Level1.scene", "Assets/Scenes/Level2.scene",
                               "Assets/Other/Credits.scene", "Assets/Scenes/Boss.scene"};
            settings.AwakeFromLoad(kAwakeLoadedFromFile);
            SetManagerPtrInContext(ManagerContext::kBuildSettings, &settings);
        }
        ~BuildFixture() override { SetManagerPtrInContext(ManagerContext::kBuildSettings, previous); }

        BuildSettings& settings;
        Object* previous;
    };

    // Activates its scene the way a scene load does, nothing read.
    class FakeSceneLoad : public PreloadManagerOperation
    {
    public:
        FakeSceneLoad(NorvoScene& scene, bool mustComplete) : m_Scene(scene), m_MustComplete(mustComplete) {}
        void Perform() override {}
        void IntegrateMainThread() override
        {
            GetSceneManager()->BeginIntegrateMainThread(&m_Scene);
            GetSceneManager()->EndIntegrateMainThread();
        }
        bool MustCompleteNextFrame() override { return m_MustComplete; }
        NorvoStr GetDebugName() override { return "fake scene load"; }

    private:
        NorvoScene& m_Scene;
        bool m_MustComplete;
    };

    class FakeUnload : public PreloadManagerOperation
    {
    public:
        void Perform() override {}
        NorvoStr GetDebugName() override { return "Garbage Collect Assets"; }
    };

    std::vector<std::string> gLoadNames;
    int gUnloadsQueued = 0;

    PreloadManagerOperation* MakeSceneLoad(NorvoScene& scene, const NorvoStr&, const NorvoStr& debugName,
                                           RuntimeSceneManager::LoadingMode, bool mustComplete)
    {
        gLoadNames.push_back(debugName.c_str());
        return new FakeSceneLoad(scene, mustComplete);
    }

    PreloadManagerOperation* MakeUnload(bool)
    {
        ++gUnloadsQueued;
        PreloadManagerOperation* unload = new FakeUnload();
        GetPreloadManager().AddToQueue(unload);
        return unload;
    }

    struct LoadFixture : BuildFixture
    {
        LoadFixture()
        {
            gLoadNames.clear();
            gUnloadsQueued = 0;
        }
        ~LoadFixture() override { ReleasePreloadManager(); }

        NorvoScene* LoadByIndex(int index, RuntimeSceneManager::LoadingMode mode)
        {
            SceneBuildInfo info;
            CHECK(GetSceneBuildInfo(nullptr, index, info));
            return manager.LoadScene(info.scenePath, info.sceneFilePath, info.sharedAssetFilePath, NorvoGUID(),
                                     info.buildIndex, mode);
        }

        ScopedHook<SceneLoadOperationFactories> factories{gSceneLoadOperationHooks,
                                                          SceneLoadOperationFactories{MakeSceneLoad, MakeUnload}};
    };
}

SUITE(SceneLoading)
{
    TEST_FIXTURE(BuildFixture, GetSceneBuildInfo_ResolvesBuildScenesByIndexAndName)
    {
        const struct
        {
            const char* name;
            int index;
            int resolvedIndex;
        } cases[] = {
            {nullptr, 2, 2}, {nullptr, 0, 0}, {"Level1", -1, 1}, {"scenes/level1", -1, 1}, {"BOSS", -1, 4},
        };
        for (const auto& test : cases)
        {
            SceneBuildInfo info;
            CHECK(GetSceneBuildInfo(test.name, test.index, info));
            CHECK_EQUAL(test.resolvedIndex, info.buildIndex);
            CHECK_EQUAL(settings.scenes[size_t(test.resolvedIndex)].c_str(), info.scenePath.c_str());
            CHECK_EQUAL(Format("level%d", test.resolvedIndex).c_str(), info.sceneFilePath.c_str());
            CHECK_EQUAL(Format("sharedassets%d.assets", test.resolvedIndex).c_str(), info.sharedAssetFilePath.c_str());
        }
    }

    TEST_FIXTURE(BuildFixture, GetSceneBuildInfo_AnIndexOutOfRangeFailsSilently)
    {
        for (int index : {5, 7, -2, -1000})
        {
            SceneBuildInfo info;
            info.scenePath = "stale";
            CHECK(!GetSceneBuildInfo("Level1", index, info));
            CHECK(info.scenePath.empty());
            CHECK_EQUAL(index, info.buildIndex);
        }
    }

    TEST_FIXTURE(BuildFixture, GetSceneBuildInfo_AnUnknownNameLogsHowToAddIt)
    {
        SceneBuildInfo info;
        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        "Scene 'X' (-1) couldn't be loaded because it has not been added to the build "
                                        "settings or the AssetBundle has not been loaded.\nTo add a scene to the build "
                                        "settings use the menu File->Build Settings...");
        CHECK(!GetSceneBuildInfo("X", -1, info));
        CHECK_EQUAL(-1, info.buildIndex);
        CHECK(info.sharedAssetFilePath.empty());
        CHECK(!GetHasLateBoundSceneFromAssetBundle("X"));
    }

    TEST_FIXTURE(LoadFixture, LoadScene_TheSameIndexTwiceGivesTwoScenesAndLookupsFindTheOlder)
    {
        NorvoScene* first = LoadByIndex(1, RuntimeSceneManager::kLoadSceneAdditive);
        NorvoScene* second = LoadByIndex(1, RuntimeSceneManager::kLoadSceneAdditive);
        CHECK(first != nullptr && second != nullptr);
        if (first == nullptr || second == nullptr)
            return;
        CHECK(first->GetHandle() != second->GetHandle());
        CHECK(first->GetHandle() < 0 && first->GetHandle() % 2 == 0);
        CHECK(second->GetHandle() < 0 && second->GetHandle() % 2 == 0);
        CHECK(first->IsLoaded() && second->IsLoaded());
        CHECK_EQUAL("Level1", first->GetName().c_str());
        CHECK_EQUAL("sharedassets1.assets", first->GetAssetPath().c_str());
        CHECK(manager.FindSceneByBuildIndex(1) == first);
        CHECK(manager.GetActiveScene() == first);
        CHECK_EQUAL(2u, gLoadNames.size());
        CHECK_EQUAL("Loading level1", gLoadNames[0]);
        CHECK_EQUAL(0, gUnloadsQueued);
        CHECK(!GetPreloadManager().IsLoadingOrQueued());
    }

    TEST_FIXTURE(LoadFixture, LoadSceneAsync_SingleLoadsAlsoQueueAnUnusedAssetUnload)
    {
        const struct
        {
            RuntimeSceneManager::LoadingMode mode;
            int unloads;
        } cases[] = {
            {RuntimeSceneManager::kLoadSceneSingle, 1},
            {RuntimeSceneManager::kLoadSceneAdditive, 0},
            {RuntimeSceneManager::kLoadSceneFirstScene, 0},
            {RuntimeSceneManager::kLoadSceneSingleAfterFirst, 1},
        };
        for (const auto& test : cases)
        {
            gUnloadsQueued = 0;
            NorvoScene* scene = nullptr;
            PreloadManagerOperation* operation =
                manager.LoadSceneAsync("Assets/Scenes/Boss.scene", "level4", "sharedassets4.assets", NorvoGUID(), 4,
                                       test.mode, false, scene);
            CHECK(operation != nullptr && scene != nullptr);
            if (operation == nullptr || scene == nullptr)
                continue;
            CHECK_EQUAL(NorvoScene::kLoading, scene->GetLoadingState());
            CHECK_EQUAL(test.unloads, gUnloadsQueued);
            GetPreloadManager().WaitForAllAsyncOperationsToComplete();
            CHECK(operation->IsDone());
            CHECK(scene->IsLoaded());
            operation->Release();
        }
    }

    TEST_FIXTURE(SceneFixture, LoadSceneAsync_WithoutASceneLoaderQueuesNothing)
    {
        ScopedHook noLoader(gSceneLoadOperationHooks, SceneLoadOperationFactories());
        NorvoScene* scene = reinterpret_cast<NorvoScene*>(1);
        CHECK(manager.LoadSceneAsync("A", "level0", "sharedassets0.assets", NorvoGUID(), 0,
                                     RuntimeSceneManager::kLoadSceneSingle, false, scene) == nullptr);
        CHECK(scene == nullptr);
        CHECK_EQUAL(0, manager.GetSceneCount());
    }
}
