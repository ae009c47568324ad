#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/SceneManager/SceneTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <set>

using namespace scenetest;
// Calls and JoinedCalls are named in full: the behaviour fixture has both too.

SUITE(RuntimeSceneManager)
{
    TEST_FIXTURE(SceneFixture, Handles_AreNegativeEvenAndDistinct_LookupsFindTheOldest)
    {
        NorvoScene* older = NewScene("Assets/Scenes/Level1.scene", 3);
        NorvoScene* newer = NewScene("Assets/Scenes/Level1.scene", 3);
        CHECK(older->GetHandle() != newer->GetHandle());
        for (NorvoScene* scene : {older, newer})
        {
            CHECK(scene->GetHandle() < 0);
            CHECK_EQUAL(0, scene->GetHandle() % 2);
            CHECK(manager.GetScene(scene->GetHandle()) == scene);
        }
        CHECK(manager.FindSceneByBuildIndex(3) == older);
        CHECK(manager.FindSceneByPath("Assets/Scenes/Level1.scene") == older);
        CHECK(manager.FindSceneByPath("assets/scenes/level1.scene") == nullptr);
        CHECK(manager.FindSceneByPath("Assets/Scenes/Level1") == nullptr);
        CHECK(manager.GetScene(0) == nullptr);

        dynamic_array<int> handles(kMemTempAlloc);
        handles.push_back(newer->GetHandle());
        handles.push_back(12345);
        handles.push_back(older->GetHandle());
        dynamic_array<NorvoScene*> found(kMemTempAlloc);
        manager.GetScenes(handles, found);
        CHECK_EQUAL(2u, found.size());
        CHECK(found[0] == newer && found[1] == older);
    }

    TEST_FIXTURE(SceneFixture, FindSceneByName_ComparesLastComponentsOrWholeNamesIgnoringCase)
    {
        NorvoScene* level = NewScene("Assets/Scenes/Level1.scene");
        level->SetName("Scenes/Level1");
        const struct
        {
            const char* name;
            bool found;
        } cases[] = {
            {"Level1", true}, {"level1", true}, {"scenes/level1", true}, {"Scenes/Level1", true},
            {"Other/Level1", false}, {"Level", false}, {"Scenes", false}, {"", false},
        };
        for (const auto& test : cases)
            CHECK_EQUAL(test.found, manager.FindSceneByName(test.name) == level);
    }

    TEST_FIXTURE(SceneFixture, UnloadScene_RefusesWhatItMustNotUnloadAndChangesNothing)
    {
        NorvoScene* only = NewScene("Assets/Only.scene", 4);
        NorvoScene* loading = NewScene("Loading", 5, NorvoScene::kLoading);
        NorvoScene* unloaded = NewScene("Unloaded", 6, NorvoScene::kNotLoaded);
        Transform* root = NewGameObject("r", nullptr, only);
        NorvoScene stranger(-9, "Stranger", "", NorvoGUID(), -1);

        CHECK(!manager.UnloadScene(loading));
        CHECK(!manager.UnloadScene(&stranger));
        CHECK(manager.UnloadScene(unloaded));
        ExpectLogMessageTriggeredByTest(LogType_Warning,
                                        "Unloading the last scene Assets/Only.scene(index: 4), is not supported. Please "
                                        "use SceneManager.LoadScene()/EditorSceneManager.OpenScene() to switch to "
                                        "another scene.");
        CHECK(!manager.UnloadAndRemoveScene(only));

        CHECK_EQUAL(3, manager.GetSceneCount());
        CHECK_EQUAL(NorvoScene::kLoaded, only->GetLoadingState());
        CHECK_EQUAL(NorvoScene::kLoading, loading->GetLoadingState());
        CHECK(IsAlive(IDOf(root)));
        CHECK_EQUAL("r", RootNames(*only));
        CHECK(scenetest::Calls().empty());
    }

    TEST_FIXTURE(SceneFixture, UnloadScene_OfTheActiveSceneActivatesTheNextLoadedOneBeforeDestroying)
    {
        NorvoScene* first = NewScene("A");
        NewScene("B", -1, NorvoScene::kLoading);
        NorvoScene* third = NewScene("C");
        NorvoScene* fourth = NewScene("D");
        CHECK(manager.SetActiveScene(*first));
        CHECK(!manager.SetActiveScene(*first));
        Transform* root = NewGameObject("r", nullptr, first);
        Transform* child = NewGameObject("c", root);
        const int ids[] = {IDOf(root), IDOf(child)};
        scenetest::Calls().clear();

        // Seen from the active-scene callback: the roots are still there.
        static int rootsWhenActivated;
        rootsWhenActivated = -1;
        struct Probe
        {
            static void Run(NorvoScene* previous, NorvoScene*) { rootsWhenActivated = previous->GetRootCount(); }
        };
        GlobalCallbacks::Get().activeSceneChanged.Register(Probe::Run);
        const bool unloaded = manager.UnloadAndRemoveScene(first);
        GlobalCallbacks::Get().activeSceneChanged.Unregister(Probe::Run);

        CHECK(unloaded);
        CHECK_EQUAL(1, rootsWhenActivated);
        CHECK_EQUAL("active:A>C unloaded:A", scenetest::JoinedCalls());
        CHECK(manager.GetActiveScene() == third);
        for (int id : ids)
            CHECK(!IsAlive(id));
        CHECK_EQUAL(3, manager.GetSceneCount());
        CHECK_EQUAL(2, manager.GetLoadedSceneCount());
        CHECK(manager.GetScene(fourth->GetHandle()) == fourth);
    }

    TEST_FIXTURE(SceneFixture, DontDestroyOnLoad_KeepsRootsOnlyListsRepeatsAndForgetsTheDestroyed)
    {
        NorvoScene* scene = NewScene("Level");
        Transform* root = NewGameObject("r", nullptr, scene);
        Transform* child = NewGameObject("c", root);
        Transform* other = NewGameObject("o", nullptr, scene);

        ExpectLogMessageTriggeredByTest(LogType_Warning,
                                        "DontDestroyOnLoad only work for root GameObjects or components on root GameObjects.");
        CHECK(!manager.DontDestroyOnLoad(*child->GetGameObjectPtr()));
        CHECK(child->GetScene() == scene);

        CHECK(manager.DontDestroyOnLoad(*root->GetGameObjectPtr()));
        CHECK(manager.DontDestroyOnLoad(*root));
        CHECK(manager.DontDestroyOnLoad(*other));
        CHECK_EQUAL("", RootNames(*scene));
        CHECK(root->GetScene() == nullptr && child->GetScene() == nullptr);
        CHECK_EQUAL(3u, manager.GetDontDestroyOnLoadObjects().size());

        std::set<int> kept;
        manager.CollectDontDestroyOnLoadObjects(kept);
        CHECK_EQUAL(1u, kept.count(IDOf(root)));
        CHECK_EQUAL(1u, kept.count(IDOf(other)));
        CHECK_EQUAL(1u, kept.count(IDOf(child)));
        CHECK_EQUAL(1u, kept.count(root->GetInstanceID()));

        const int rootID = IDOf(root);
        DestroyObjectHighLevel(root->GetGameObjectPtr());
        manager.CollectDontDestroyOnLoadObjects(kept);
        CHECK_EQUAL(0u, kept.count(rootID));
        CHECK_EQUAL(1u, kept.count(IDOf(other)));
        CHECK_EQUAL(1u, manager.GetDontDestroyOnLoadObjects().size());

        // The start of the first scene empties the list and gives its storage back.
        manager.ClearDontDestroyOnLoadObjects();
        CHECK_EQUAL(0u, manager.GetDontDestroyOnLoadObjects().size());
        CHECK_EQUAL(0u, manager.GetDontDestroyOnLoadObjects().capacity());
    }

    TEST_FIXTURE(SceneFixture, MergeScenes_AppendsTheRootsAndRemovesTheSource)
    {
        NorvoScene* source = NewScene("Source");
        NorvoScene* destination = NewScene("Destination");
        NewGameObject("d", nullptr, destination);
        Transform* a = NewGameObject("a", nullptr, source);
        NewGameObject("b", nullptr, source);
        CHECK(manager.SetActiveScene(*source));
        scenetest::Calls().clear();

        manager.MergeScenes(*source, *destination);
        CHECK_EQUAL("dab", RootNames(*destination));
        CHECK(a->GetScene() == destination);
        CHECK_EQUAL(1, manager.GetSceneCount());
        CHECK(manager.GetActiveScene() == destination);
        CHECK_EQUAL("active:Source>Destination unloaded:Source", scenetest::JoinedCalls());
        CHECK(IsAlive(IDOf(a)));
    }

    TEST_FIXTURE(SceneFixture, BootstrapScene_IsLoadedActiveAndHoldsFourNewManagers)
    {
        Object* contextBefore[NorvoScene::kLevelGameManagerCount];
        for (int i = 0; i < NorvoScene::kLevelGameManagerCount; ++i)
            contextBefore[i] = GetManagerPtrFromContext(NorvoScene::kFirstLevelGameManagerSlot + i);

        NorvoScene* scene = manager.PrepareNewBootstrapScene();
        CHECK(manager.GetActiveScene() == scene);
        CHECK(scene->IsLoaded());
        CHECK_EQUAL("", scene->GetPath().c_str());
        CHECK_EQUAL(-1, scene->GetBuildIndex());
        CHECK_EQUAL("active:null>", scenetest::JoinedCalls());
        for (int i = 0; i < NorvoScene::kLevelGameManagerCount; ++i)
        {
            const int slot = NorvoScene::kFirstLevelGameManagerSlot + i;
            Object* created = scene->GetLevelGameManager(slot);
            CHECK(created != nullptr);
            CHECK(GetManagerPtrFromContext(slot) == created);
            CHECK(manager.IsLevelManagerOwnedByScene(static_cast<GameManager*>(created)));
        }

        manager.UnloadAllScenesWithoutDestroyingGameObjects();
        for (int i = 0; i < NorvoScene::kLevelGameManagerCount; ++i)
            SetManagerPtrInContext(NorvoScene::kFirstLevelGameManagerSlot + i, contextBefore[i]);
    }

    TEST_FIXTURE(SceneFixture, UnloadAllScenes_KeepsLoadingScenesAndTheGameObjects)
    {
        NorvoScene* loaded = NewScene("Loaded");
        NorvoScene* loading = NewScene("Loading", -1, NorvoScene::kLoading);
        NewScene("Unloaded", -1, NorvoScene::kNotLoaded);
        NorvoScene* other = NewScene("Other");
        Transform* root = NewGameObject("r", nullptr, loaded);
        CHECK(manager.SetActiveScene(*other));
        scenetest::Calls().clear();

        manager.UnloadAllScenesWithoutDestroyingGameObjects();
        CHECK_EQUAL("unloaded:Loaded unloaded:Other", scenetest::JoinedCalls());
        CHECK_EQUAL(1, manager.GetSceneCount());
        CHECK(manager.GetSceneAt(0) == loading);
        CHECK(manager.GetActiveScene() == nullptr);
        CHECK(IsAlive(IDOf(root)));
        CHECK(!root->GetSceneRootNode().IsInList());
        // The dropped scene is gone; the survivor must not point at it.
        CHECK(root->GetScene() == nullptr);
    }

    TEST_FIXTURE(SceneFixture, Integration_NewRootsJoinTheSceneBeingActivatedWhichBecomesActive)
    {
        NorvoScene* loading = NewScene("Loading", -1, NorvoScene::kLoading);
        manager.BeginIntegrateMainThread(loading);
        CHECK(manager.GetActiveScene() == loading);
        Transform* root = NewGameObject("r");
        CHECK(root->GetScene() == loading);
        manager.EndIntegrateMainThread();

        CHECK(loading->IsLoaded());
        CHECK(manager.GetActiveScene() == loading);
        CHECK_EQUAL("active:null>Loading", scenetest::JoinedCalls());

        // With a scene active, a later activation does not take over.
        NorvoScene* second = NewScene("Second", -1, NorvoScene::kLoading);
        manager.BeginIntegrateMainThread(second);
        manager.EndIntegrateMainThread();
        CHECK(manager.GetActiveScene() == loading);
        CHECK_EQUAL(2, manager.GetLoadedSceneCount());
    }

    // Loading and loaded scenes, in list order, appended after what the
    // array held; a scene not loaded stays out.
    TEST_FIXTURE(SceneFixture, GetLoadedScenes_AppendsTheScenesThatAreLoadingOrLoaded)
    {
        NorvoScene* loaded = NewScene("Loaded");
        NewScene("NotLoaded", -1, NorvoScene::kNotLoaded);
        NorvoScene* loading = NewScene("Loading", -1, NorvoScene::kLoading);
        dynamic_array<NorvoScene*> scenes(kMemTempAlloc);
        scenes.push_back(nullptr);
        manager.GetLoadedScenes(scenes);
        REQUIRE CHECK_EQUAL(3u, scenes.size());
        CHECK(scenes[0] == nullptr);
        CHECK(scenes[1] == loaded);
        CHECK(scenes[2] == loading);
        CHECK_EQUAL(1, manager.GetLoadedSceneCount());
    }
}
