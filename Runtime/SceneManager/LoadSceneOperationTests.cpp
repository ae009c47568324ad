/*
 * Runs real scene loads through the preload manager and checks which objects, managers and scenes
 * are in place afterwards. The fixture writes a small shared asset file and a level file, and a
 * counter takes the place of the clean-up hook. The asynchronous tests start a load, step the
 * preload manager from the test until the operation is done or has reached the state of interest,
 * inspect the scene manager and the loaded objects, and then release the operation. Objects that a
 * load is meant to find already alive are created before it starts, and the operation is read
 * before its release.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/MessageTestSupport.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/PreloadManager/PreloadData.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/LoadingTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <fstream>
#include <string>

namespace
{
    using loadtest::FileContents;
    using loadtest::LoadingFixture;

    // Shared by the whole file because the hook is a plain function pointer and can carry no
    // state; the fixture's constructor sets it back to 0 for each test.
    int gCleanupAfterLoadCalls = 0;
    void CountCleanupAfterLoad() { ++gCleanupAfterLoadCalls; }

    // "level1": root "Loaded" (a mesh filter pointing at the shared texture,
    // a child "LoadedChild"), a mesh, and a tag manager that must never be
    // read. "sharedassets1.assets": its preload list, then the texture.
    struct SceneLoadFixture : LoadingFixture
    {
        SceneLoadFixture()
        {
            FileContents shared;
            // Path IDs follow the order of adding, starting at 1: the preload list gets 1 and the
            // texture 2. The level's external reference below relies on that 2, so adding an
            // object before the texture would break it.
            PreloadData* preload = shared.Add<PreloadData>(PreloadData::kClassID, "");
            Object* texture = shared.Add(Texture2D::kClassID, "SharedTexture");
            preload->m_Assets.push_back(PPtr<Object>(texture));
            // Writing builds the file and destroys the live objects, so preload and texture dangle
            // from here on. It also means that a later FindNamed("SharedTexture") can't find this
            // original, just one that a load created.
            Write("sharedassets1.assets", shared);

            FileContents level;
            Transform* loaded = level.AddGameObject("Loaded");
            level.AddGameObject("LoadedChild", loaded);
            MeshFilter* filter = level.AddComponent<MeshFilter>(*loaded, MeshFilter::kClassID);
            Object* fakeTexture = level.Add(Texture2D::kClassID, "Placeholder");
            level.MapToExternal(*fakeTexture, "sharedassets1.assets", 2);
            filter->SetSharedMesh(PPtr<Object>(fakeTexture));
            level.Add(Mesh::kClassID, "LevelMesh");
            // The single-load test counts the live tag managers before and after loading; reading
            // this one would raise the count.
            level.Add(TagManager::kClassID);
            Write("level1", level);
            gCleanupAfterLoadCalls = 0;
        }

        // The host's hooks, with the clean-up after a load counted.
        static SceneActivationHooks CountingCleanup()
        {
            // Starts from a copy of the current hooks, so replacing the clean-up leaves the input
            // reset as it was.
            SceneActivationHooks hooks = gSceneActivationHooks.Get();
            hooks.cleanupAfterLoad = CountCleanupAfterLoad;
            return hooks;
        }

        // A live game object in scene (a root) or under parent.
        Transform* NewLive(const char* name, NorvoScene* scene, Transform* parent = nullptr)
        {
            // Builds the pair by hand, without a file. When parent is given, scene is not used:
            // the object just joins the parent's hierarchy.
            Transform* transform = NewTestObject<Transform>(false);
            Norvo::GameObject* gameObject = NewTestObject<Norvo::GameObject>(false);
            gameObject->AddComponentInternal(transform);
            gameObject->SetName(name);
            if (parent != nullptr)
                transform->SetParent(parent, kLocalPositionStays);
            else
            {
                // The transform is taken out of the root list it may already be in before it joins
                // the requested scene, so that it isn't listed as a root twice.
                NorvoScene::RemoveRootFromScene(*transform, false);
                NorvoScene::AddRootToScene(*scene, *transform);
            }
            return transform;
        }
        // Gives a test the scene that is current before its load, complete with level managers of
        // its own, so that a load has something to replace or to leave alone.
        NorvoScene* NewActiveScene(const char* path)
        {
            NorvoScene* scene = scenes.CreateScene(path);
            scene->CreateLevelGameManagers();
            scene->SetLoadingState(NorvoScene::kLoaded);
            scenes.SetActiveScene(*scene);
            return scene;
        }
        // Starts the load and returns at once; the caller has to step the preload manager and
        // finally release the operation. The new scene comes back through the scene parameter,
        // before its contents are loaded.
        PreloadManagerOperation* Load(int mode, NorvoScene*& scene, const char* file = "level1", bool mustComplete = false)
        {
            return scenes.LoadSceneAsync("Assets/Level1.scene", file, "sharedassets1.assets", NorvoGUID(), 1,
                                         RuntimeSceneManager::LoadingMode(mode), mustComplete, scene);
        }
        // Tests keep IDs across a load because a pointer to a destroyed object would dangle, while
        // looking up its ID gives null.
        static int IDOf(Transform* transform) { return transform->GetGameObjectPtr()->GetInstanceID(); }
        // Takes the same creation steps as FileContents::Make, but the object is recorded for no
        // file and belongs to no game object, so it can stay loaded only through a reference or a
        // flag.
        static Object* NewObject(ClassIDType classID)
        {
            Object* object = Object::Produce(classID, 0, kMemBaseObject, kObjectCreationMainThread);
            object->Reset();
            object->AwakeFromLoad(kAwakeDefault);
            return object;
        }

        // As a member it is set up after LoadingFixture and before this constructor's body. It is
        // destroyed before LoadingFixture's destructor drains the remaining operations, so the
        // counter doesn't see those.
        ScopedHook<SceneActivationHooks> countingCleanup{gSceneActivationHooks, CountingCleanup()};
    };
}

SUITE(LoadSceneOperationTests)
{
    TEST_FIXTURE(SceneLoadFixture, SingleLoad_KeepsWhatSurvivesDestroysTheRestAndTellsEveryGameObject)
    {
        // Only mesh filters get a handler, so the log counts filters and not game objects.
        messagetest::ScopedMessageHandler messages;
        messages.Register(MeshFilter::kClassID, kSceneWasLoaded, &messagetest::Record<'L'>, kMessageParamInt);
        messages.Build();

        NorvoScene* previous = NewActiveScene("Assets/Previous.scene");
        Transform* gone = NewLive("Gone", previous);
        Transform* goneChild = NewLive("GoneChild", previous, gone);
        Transform* kept = NewLive("Kept", previous);
        Transform* keptChild = NewLive("KeptChild", previous, kept);
        // The texture below is reachable only through this filter. Its survival therefore shows
        // that the clean-up of unused assets follows references from kept objects.
        MeshFilter* keptFilter = NewTestObject<MeshFilter>(false);
        kept->GetGameObjectPtr()->AddComponentInternal(keptFilter);
        kept->GetGameObjectPtr()->Activate();
        Object* keptTexture = NewObject(Texture2D::kClassID);
        keptFilter->SetSharedMesh(PPtr<Object>(keptTexture));
        Transform* hidden = NewLive("Hidden", previous);
        hidden->GetGameObjectPtr()->SetHideFlags(4);
        // Its root survives, but it lacks the flag: the second pass takes it.
        Transform* hiddenChild = NewLive("HiddenChild", previous, hidden);
        // Cleared after parenting, so the child is without the flag whatever it may have taken
        // over from its parent.
        hiddenChild->GetGameObjectPtr()->SetHideFlags(0);
        CHECK(scenes.DontDestroyOnLoad(*kept->GetGameObjectPtr()));
        const int ids[] = {IDOf(gone), IDOf(goneChild), IDOf(kept), IDOf(keptChild), keptFilter->GetInstanceID(),
                           keptTexture->GetInstanceID(), IDOf(hidden), IDOf(hiddenChild)};
        const int tagManagers = CountOfClass(TagManager::kClassID);

        // Has to exist before the load runs, since the unload timing checked at the end is logged
        // during it.
        logtest::LogCapture console;
        NorvoScene* scene = nullptr;
        PreloadManagerOperation* operation = Load(RuntimeSceneManager::kLoadSceneSingle, scene);
        CHECK(operation != nullptr);
        if (operation == nullptr)
            return;
        CHECK(RunUntilDone(*operation));
        // RunUntilDone stops as soon as this one operation is done; the wait also drains whatever
        // else is still queued, so the survivors are looked up in a settled state.
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();

        const char* expected = "--KKKKH-";
        std::string alive;
        for (size_t i = 0; i < sizeof(ids) / sizeof(ids[0]); ++i)
            alive += Object::IDToPointer(ids[i]) != nullptr ? expected[i] : '-';
        CHECK_EQUAL(expected, alive);
        // The checks below go through the kept and hidden pointers, which would dangle if those
        // objects had been destroyed.
        if (alive != expected)
            return;
        // Kept came through the load without bit 4 being left on it, whereas Hidden still carries
        // the bit it was given.
        CHECK_EQUAL(0, kept->GetGameObjectPtr()->GetHideFlags() & 4);
        CHECK_EQUAL(4, hidden->GetGameObjectPtr()->GetHideFlags() & 4);

        // The previous scene is gone; the new one is loaded and active.
        CHECK_EQUAL(1, scenes.GetSceneCount());
        CHECK(scenes.GetActiveScene() == scene);
        CHECK_EQUAL(int(NorvoScene::kLoaded), int(scene->GetLoadingState()));
        Object* loaded = FindNamed("Loaded");
        CHECK(loaded != nullptr && FindNamed("LoadedChild") != nullptr);
        // Two game objects were loaded, but LoadedChild sits under Loaded, so only one of them is
        // a root.
        CHECK_EQUAL(1, scene->GetRootCount());
        CHECK_EQUAL(tagManagers, CountOfClass(TagManager::kClassID));
        // The preloaded texture stays: the scene's mesh filter refers to it.
        CHECK(FindNamed("SharedTexture", Texture2D::kClassID) != nullptr);

        CHECK_EQUAL(1, gCleanupAfterLoadCalls);
        int told = 0;
        for (const messagetest::Received& received : messagetest::Log())
        {
            CHECK_EQUAL(kSceneWasLoaded.messageID, received.messageID);
            CHECK_EQUAL(1u, unsigned(received.data.data));
            ++told;
        }
        CHECK_EQUAL(2, told);  // the kept object's filter and the loaded one's
        CHECK(console.Text().find("UnloadTime: ") != std::string::npos);
        CHECK(console.Text().find(" ms\n") != std::string::npos);
        CHECK_EQUAL(1.0f, operation->GetProgress());
        operation->Release();
    }

    // Once a procedural material started the procedural system, every scene
    // load counts on it as it starts reading.
    TEST_FIXTURE(SceneLoadFixture, SceneLoad_CountsOnTheProceduralSystemAsItsFirstStep)
    {
        // The system is global and earlier tests may have raised its count, so only the difference
        // matters.
        const int before = GetSubstanceSystem().GetStartedLoadCount();
        NorvoScene* scene = nullptr;
        PreloadManagerOperation* operation = Load(RuntimeSceneManager::kLoadSceneAdditive, scene);
        CHECK(RunUntilDone(*operation));
        CHECK_EQUAL(before + 1, GetSubstanceSystem().GetStartedLoadCount());
        operation->Release();
    }

    TEST_FIXTURE(SceneLoadFixture, AdditiveLoad_DestroysNothingAndLeavesManagersAndActiveSceneAlone)
    {
        messagetest::ScopedMessageHandler messages;
        messages.Register(MeshFilter::kClassID, kSceneWasLoaded, &messagetest::Record<'L'>, kMessageParamInt);
        messages.Build();

        NorvoScene* previous = NewActiveScene("Assets/Previous.scene");
        Transform* existing = NewLive("Existing", previous);
        const int existingID = IDOf(existing);
        // An additive load must leave these context slots pointing at the same objects, even
        // though the new scene gets level managers of its own. The loop after the load checks
        // both: unchanged pointers in the context and a nonzero ID per slot in the scene.
        Object* managersBefore[4];
        for (int slot = 0; slot < 4; ++slot)
            managersBefore[slot] = GetManagerPtrFromContext(NorvoScene::kFirstLevelGameManagerSlot + slot);

        NorvoScene* scene = nullptr;
        PreloadManagerOperation* operation = Load(RuntimeSceneManager::kLoadSceneAdditive, scene);
        CHECK(RunUntilDone(*operation));

        CHECK(Object::IDToPointer(existingID) != nullptr);
        CHECK(FindNamed("Loaded") != nullptr);
        CHECK(scenes.GetActiveScene() == previous);
        CHECK_EQUAL(2, scenes.GetSceneCount());
        for (int slot = 0; slot < 4; ++slot)
        {
            CHECK(managersBefore[slot] == GetManagerPtrFromContext(NorvoScene::kFirstLevelGameManagerSlot + slot));
            CHECK(scene->GetLevelGameManagerInstanceID(NorvoScene::kFirstLevelGameManagerSlot + slot) != 0);
        }
        // The loaded filter would have been recorded had the message been sent, so an empty log
        // means that an additive load doesn't send it to filters.
        CHECK(messagetest::Log().empty());
        CHECK_EQUAL(0, gCleanupAfterLoadCalls);
        operation->Release();
    }

    TEST_FIXTURE(SceneLoadFixture, FirstSceneLoad_AwakensThePhysicsManagerAgainAfterTheCleanUp)
    {
        // A stand-in physics manager that counts its awake calls.
        LoadTestAsset* physics = NewTestObject<LoadTestAsset>(false);
        // Creating the object may already have awakened it; counting starts from here.
        physics->awakeCount = 0;
        Object* previousPhysics = GetManagerPtrFromContext(ManagerContext::kPhysicsManager);
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, physics);
        SceneActivationHooks hooks = gSceneActivationHooks.Get();
        // The hook is a plain function pointer, so the lambda can capture nothing and finds the
        // physics manager through its context slot.
        hooks.cleanupAfterLoad = []() {
            GetManagerPtrFromContext(ManagerContext::kPhysicsManager)->AwakeFromLoad(kAwakeDefault);
        };
        ScopedHook awakeningCleanup(gSceneActivationHooks, hooks);

        // This call is synchronous and returns the finished scene, so no stepping is needed before
        // the checks.
        NorvoScene* scene = scenes.LoadScene("Assets/Level1.scene", "level1", "sharedassets1.assets", NorvoGUID(), 1,
                                             RuntimeSceneManager::kLoadSceneFirstScene);
        CHECK(scene != nullptr);
        // A clean-up that runs once accounts for one call; the load itself has to make the other.
        CHECK_EQUAL(2, physics->awakeCount);
        CHECK(scenes.GetActiveScene() == scene);
        // Put back before the tear-down frees the test's objects, or the slot would keep pointing
        // at a destroyed one.
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, previousPhysics);
    }

    TEST_FIXTURE(SceneLoadFixture, UnreadableSceneFile_StillUnloadsThePreviousScenesWithFreshLevelManagers)
    {
        {
            // The inner block closes the stream, so the three bytes are on disk before the loading
            // thread opens the file.
            std::ofstream junk(folder / "level7", std::ios::binary);
            junk << "abc";
        }
        manager.SetPathRemap("level7", folder / "level7");
        NorvoScene* previous = NewActiveScene("Assets/Previous.scene");
        const int goneID = IDOf(NewLive("Gone", previous));

        ExpectLogMessageTriggeredByTest(LogType_Error, "Unknown error occurred while loading 'level7'.");
        NorvoScene* scene = nullptr;
        PreloadManagerOperation* operation = Load(RuntimeSceneManager::kLoadSceneSingle, scene, "level7");
        // A failed read must still end in a finished operation; otherwise a caller waiting on it
        // would never get out.
        CHECK(RunUntilDone(*operation));
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();

        CHECK(Object::IDToPointer(goneID) == nullptr);
        CHECK_EQUAL(1, scenes.GetSceneCount());
        CHECK(scenes.GetActiveScene() == scene);
        // The junk file can't have supplied any managers, so those found here were created by the
        // load, and each must also be the one in the context.
        for (int slot = 0; slot < 4; ++slot)
        {
            Object* fresh = scene->GetLevelGameManager(NorvoScene::kFirstLevelGameManagerSlot + slot);
            CHECK(fresh != nullptr);
            CHECK(fresh == GetManagerPtrFromContext(NorvoScene::kFirstLevelGameManagerSlot + slot));
        }
        operation->Release();
    }

    TEST_FIXTURE(SceneLoadFixture, Activation_NeverInTheStepThatFinishedTheLastSlice)
    {
        NorvoScene* scene = nullptr;
        PreloadManagerOperation* operation = Load(RuntimeSceneManager::kLoadSceneAdditive, scene);
        float last = 0.0f;
        bool monotonic = true;
        // Runs until the loading thread has performed the operation; the frame limit keeps a stuck
        // load from hanging the test.
        for (int frame = 0; frame < 20000 && operation->GetStatus() == PreloadManagerOperation::kStatusWaiting; ++frame)
        {
            // A budget of 0 integrates nothing, so the slices stay unfinished.
            GetPreloadManager().UpdatePreloadingSingleStep(PreloadManager::kStepNone, 0);
            const float progress = operation->GetProgress();
            // Progress may stand still but not fall, and it may not pass 0.9, as the last tenth is
            // reserved for activation.
            monotonic = monotonic && progress >= last && progress <= 0.9f;
            last = progress;
            Thread::Sleep(0.0005);
        }
        CHECK(monotonic);
        CHECK_EQUAL(0.9f, operation->GetProgress());
        // Performed but given no budget, the operation stays pending. The two steps after it get a
        // large budget: the first returns false with the scene still loading, the second returns
        // true with it loaded.
        CHECK(!GetPreloadManager().UpdatePreloadingSingleStep(PreloadManager::kStepNone, 0));

        // This step finishes the slices; activation waits for the next one.
        CHECK(!GetPreloadManager().UpdatePreloadingSingleStep(PreloadManager::kStepNone, 100000));
        CHECK(!operation->IsDone());
        CHECK_EQUAL(int(NorvoScene::kLoading), int(scene->GetLoadingState()));
        CHECK(GetPreloadManager().UpdatePreloadingSingleStep(PreloadManager::kStepNone, 100000));
        CHECK(operation->IsDone());
        CHECK_EQUAL(1.0f, operation->GetProgress());
        CHECK_EQUAL(int(NorvoScene::kLoaded), int(scene->GetLoadingState()));
        operation->Release();
    }

    TEST_FIXTURE(SceneLoadFixture, HeldBackActivation_StaysAtNinetyPercentUntilAllowedOrCompletedNextFrame)
    {
        // The first pass holds the activation back and then allows it; the second asks for
        // completion in the next frame and never lifts the hold.
        for (int mustComplete = 0; mustComplete < 2; ++mustComplete)
        {
            NorvoScene* scene = nullptr;
            PreloadManagerOperation* operation = Load(RuntimeSceneManager::kLoadSceneAdditive, scene, "level1", mustComplete == 1);
            operation->SetAllowSceneActivation(false);
            if (mustComplete == 1)
            {
                // Synchronous: the next frame drains everything, held or not.
                GetPreloadManager().UpdatePreloading();
                // One update has to cover both the reading and the activation, although activation
                // is still disallowed.
                CHECK(operation->IsDone());
                operation->Release();
                continue;
            }
            // Steps with a budget of 0, so the slices are left for the 50 updates that follow.
            // Those have time to finish them, which leaves the hold as the thing keeping the scene
            // from going live.
            CHECK(WaitUntilPerformed(*operation));
            for (int frame = 0; frame < 50; ++frame)
                GetPreloadManager().UpdatePreloading();
            CHECK(!operation->IsDone());
            CHECK_EQUAL(0.9f, operation->GetProgress());
            CHECK_EQUAL(int(NorvoScene::kLoading), int(scene->GetLoadingState()));
            // A held operation still counts as loading, so code that waits for the preload manager
            // to become idle would keep waiting.
            CHECK(GetPreloadManager().IsLoadingOrQueued());

            operation->SetAllowSceneActivation(true);
            // One update is enough here because the slices were dealt with in the earlier ones.
            GetPreloadManager().UpdatePreloading();
            CHECK(operation->IsDone());
            CHECK_EQUAL(int(NorvoScene::kLoaded), int(scene->GetLoadingState()));
            operation->Release();
        }
    }
}
