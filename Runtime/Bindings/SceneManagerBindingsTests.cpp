#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/PreloadManager/PreloadManagerOperation.h"
#include "Runtime/SceneManager/NorvoScene.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/SceneManager/SceneLoading.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>

using namespace runtimebindingstest;

namespace
{
    std::string Scenes(const char* scenario) { return ProbeOf("SceneProbe", scenario); }
    template<class... Adders>
    std::string Scenes(const char* scenario, Adders... adders)
    {
        return ProbeOf("SceneProbe", scenario, adders...);
    }

    // Activates its scene as a scene load does; reads nothing.
    class FakeSceneLoad : public PreloadManagerOperation
    {
    public:
        explicit FakeSceneLoad(NorvoScene& scene) : m_Scene(scene) {}
        void Perform() override {}
        void IntegrateMainThread() override
        {
            GetSceneManager()->BeginIntegrateMainThread(&m_Scene);
            GetSceneManager()->EndIntegrateMainThread();
        }
        NorvoStr GetDebugName() override { return "fake scene load"; }

    private:
        NorvoScene& m_Scene;
    };

    PreloadManagerOperation* MakeSceneLoad(NorvoScene& scene, const NorvoStr&, const NorvoStr&, RuntimeSceneManager::LoadingMode, bool)
    {
        return new FakeSceneLoad(scene);
    }

    PreloadManagerOperation* MakeUnload(bool) { return nullptr; }

    // Three scenes in the three loading states and a build of five scenes;
    // every scene the test adds is gone afterwards.
    struct SceneBindingsFixture : scriptframetest::ScriptFrameFixture
    {
        SceneBindingsFixture()
            : manager(*GetSceneManager()), settings(*NewTestObject<BuildSettings>(true)),
              previousSettings(GetManagerPtrFromContext(ManagerContext::kBuildSettings))
        {
            settings.scenes = {"Assets/Scenes/Menu.scene", "Assets/Scenes/Level1.scene", "Assets/Scenes/Level2.scene",
                               "Assets/Other/Credits.scene", "Assets/Scenes/Boss.scene"};
            settings.AwakeFromLoad(kAwakeLoadedFromFile);
            SetManagerPtrInContext(ManagerContext::kBuildSettings, &settings);
            gSceneLoadOperationHooks.Install(SceneLoadOperationFactories{MakeSceneLoad, MakeUnload});
            menu = NewScene("Assets/Scenes/Menu.scene", 0, NorvoScene::kLoaded);
            level = NewScene("Assets/Scenes/Level1.scene", 1, NorvoScene::kLoading);
            credits = NewScene("Assets/Other/Credits.scene", 3, NorvoScene::kNotLoaded);
        }

        ~SceneBindingsFixture() override
        {
            GetPreloadManager().WaitForAllAsyncOperationsToComplete();
            while (manager.GetSceneCount() > 0)
                manager.RemoveSceneWithoutDestroyingGameObjects(manager.GetSceneAt(manager.GetSceneCount() - 1));
            SetManagerPtrInContext(ManagerContext::kBuildSettings, previousSettings);
        }

        NorvoScene* NewScene(const char* path, int buildIndex, NorvoScene::LoadingState state)
        {
            NorvoScene* scene = manager.CreateScene(path, "", NorvoGUID(), buildIndex);
            scene->SetLoadingState(state);
            return scene;
        }

        // A root of the scene.
        Norvo::GameObject& RootIn(NorvoScene& scene, const char* name)
        {
            Norvo::GameObject& gameObject = Make(name);
            Transform& transform = *static_cast<Transform*>(gameObject.QueryComponentTransform());
            NorvoScene::RemoveRootFromScene(transform, false);
            NorvoScene::AddRootToScene(scene, transform);
            return gameObject;
        }

        static MonoObject* Wrapper(Object& object) { return Scripting::ScriptingWrapperFor(&object); }

        RuntimeSceneManager& manager;
        BuildSettings& settings;
        Object* previousSettings;
        ScopedHook<SceneLoadOperationFactories> keepFactories{gSceneLoadOperationHooks, gSceneLoadOperationHooks.Get()};
        NorvoScene* menu;
        NorvoScene* level;
        NorvoScene* credits;
    };
}

SUITE(SceneManagerBindingsTests)
{
    TEST_FIXTURE(SceneBindingsFixture, Lookups_ByPositionPathAndName)
    {
        CHECK_EQUAL("3 5", Scenes("Counts"));
        CHECK_EQUAL("Level1|Assets/Scenes/Level1.scene|1|False|0", Scenes("At", Int(1)));
        CHECK_EQUAL("System.IndexOutOfRangeException: Scene index \"-1\" is out of range.", Scenes("At", Int(-1)));
        CHECK_EQUAL("System.IndexOutOfRangeException: Scene index \"3\" is out of range.", Scenes("At", Int(3)));

        struct Case
        {
            const char* text;
            bool byPath;
            const char* expected;
        };
        const Case cases[] = {
            {"Assets/Other/Credits.scene", true, "Credits|Assets/Other/Credits.scene|3|False|0"},
            {"assets/other/credits.scene", true, "none"},
            {"CREDITS", false, "Credits|Assets/Other/Credits.scene|3|False|0"},
            {"Boss", false, "none"},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, Scenes("Find", Str(c.text), Bool(c.byPath)));
    }

    TEST_FIXTURE(SceneBindingsFixture, SceneQueries_AnswerNothingForHandlesOfNoScene)
    {
        struct Case
        {
            int handle;
            const char* expected;
        };
        const Case cases[] = {
            {menu->GetHandle(), "Assets/Scenes/Menu.scene Menu True False 0 0"},
            {level->GetHandle(), "Assets/Scenes/Level1.scene Level1 False False 1 0"},
            {0, "null null False False -1 0"},
            {123456789, "null null False False -1 0"},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, Scenes("Queries", Int(c.handle)));
    }

    TEST_FIXTURE(SceneBindingsFixture, SetActiveScene_ByLoadingState)
    {
        CHECK_EQUAL("False", Scenes("SetActive", Int(level->GetHandle())));
        CHECK_EQUAL("System.ArgumentException: SceneManager.SetActiveScene failed; scene 'Credits' is not loaded and therefore cannot be set active",
                    Scenes("SetActive", Int(credits->GetHandle())));
        CHECK_EQUAL("System.ArgumentException: SceneManager.SetActiveScene failed; invalid scene", Scenes("SetActiveNone"));
        CHECK_EQUAL("True", Scenes("SetActive", Int(menu->GetHandle())));
        CHECK_EQUAL("False", Scenes("SetActive", Int(menu->GetHandle())));
        CHECK_EQUAL("Menu|Assets/Scenes/Menu.scene|0|True|0", Scenes("Active"));
    }

    TEST_FIXTURE(SceneBindingsFixture, MoveGameObjectToScene_TakesRootsIntoLoadedOrLoadingScenes)
    {
        Norvo::GameObject& root = RootIn(*menu, "root");
        Norvo::GameObject& child = Make("child", true, &root);
        struct Case
        {
            Object* gameObject;
            int handle;
            const char* expected;
        };
        const Case cases[] = {
            {&root, 0, "System.ArgumentException: Destination scene is not valid"},
            {&root, credits->GetHandle(), "System.ArgumentException: Destination scene is not loaded"},
            {&child, level->GetHandle(), "System.ArgumentException: Gameobject is not a root in a scene"},
            {&root, level->GetHandle(), "ok"},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, Scenes("Move", Obj(Wrapper(*c.gameObject)), Int(c.handle)));
        CHECK_EQUAL(0, menu->GetRootCount());
        CHECK_EQUAL(1, level->GetRootCount());
    }

    TEST_FIXTURE(SceneBindingsFixture, MergeScenes_ChecksBothScenesThenMovesTheRoots)
    {
        NorvoScene* extra = NewScene("Assets/Scenes/Extra.scene", -1, NorvoScene::kLoaded);
        RootIn(*extra, "extraRoot");
        const int menuHandle = menu->GetHandle();
        const int extraHandle = extra->GetHandle();
        struct Case
        {
            int source;
            int destination;
            const char* expected;
        };
        const Case cases[] = {
            {extraHandle, 0, "System.ArgumentException: DestinationScene is invalid"},
            {extraHandle, level->GetHandle(), "System.ArgumentException: Destination scene is not loaded"},
            {0, menuHandle, "System.ArgumentException: Source scene is invalid"},
            {credits->GetHandle(), menuHandle, "System.ArgumentException: Source scene is not loaded"},
            {extraHandle, extraHandle, "ok"},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, Scenes("Merge", Int(c.source), Int(c.destination)));
        CHECK_EQUAL(4, manager.GetSceneCount());
        CHECK_EQUAL(1, extra->GetRootCount());

        CHECK_EQUAL("ok", Scenes("Merge", Int(extraHandle), Int(menuHandle)));
        CHECK_EQUAL(3, manager.GetSceneCount());
        CHECK_EQUAL(1, menu->GetRootCount());
    }

    TEST_FIXTURE(SceneBindingsFixture, LoadSceneAsync_ResolvesByNameOrIndex)
    {
        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        "Scene 'Nowhere' (-1) couldn't be loaded because it has not been added to the build settings or the "
                                        "AssetBundle has not been loaded.\nTo add a scene to the build settings use the menu File->Build Settings...");
        CHECK_EQUAL("null", Scenes("LoadByName", Str("Nowhere"), Bool(true)));
        CHECK_EQUAL("null", Scenes("LoadByIndex", Int(99)));
        CHECK_EQUAL("null", Scenes("LoadByIndex", Int(-2)));
        CHECK_EQUAL(3, manager.GetSceneCount());

        CHECK_EQUAL("AsyncOperation", Scenes("LoadByName", Str("scenes/Level2"), Bool(true)));
        CHECK_EQUAL(4, manager.GetSceneCount());
        NorvoScene* loaded = manager.GetSceneAt(3);
        CHECK_EQUAL("scenes/Level2", std::string(loaded->GetName().c_str()));
        CHECK_EQUAL("Assets/Scenes/Level2.scene", std::string(loaded->GetPath().c_str()));
        CHECK_EQUAL(2, loaded->GetBuildIndex());

        CHECK_EQUAL("AsyncOperation", Scenes("LoadByIndex", Int(4)));
        CHECK_EQUAL("Boss", std::string(manager.GetSceneAt(4)->GetName().c_str()));
    }

    TEST_FIXTURE(SceneBindingsFixture, UnloadScene_ByNameOrBuildIndex)
    {
        CHECK_EQUAL("False", Scenes("Unload", Str("Nowhere"), Int(-1)));
        CHECK_EQUAL("False", Scenes("Unload", Str(""), Int(4)));
        // Still loading: refused.
        CHECK_EQUAL("False", Scenes("Unload", Str(""), Int(1)));
        CHECK_EQUAL("True", Scenes("Unload", Str("credits"), Int(-1)));
        CHECK_EQUAL(2, manager.GetSceneCount());
    }
}
