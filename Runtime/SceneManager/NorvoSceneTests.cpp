/*
 * Checks how a scene derives its name, fills and empties its manager slots, and links and unlinks
 * its roots. The manager tests build an awake queue by hand and pass it to the extraction,
 * standing in for a real load. Results are read back through the scene, the manager context and
 * the object table, so that ownership is tested as well as the stored IDs. Since unloading
 * destroys objects, IDs needed afterwards are taken beforehand.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/SceneManager/SceneTestFixture.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Testing/NativeTestReporter.h"

using namespace scenetest;

namespace
{
    // Queue items are matched to slots by these class IDs, so they have to agree with the manager
    // context's table.
    const ClassIDType kSceneSettingsClassID = 29;
    const ClassIDType kRenderSettingsClassID = 104;
    const ClassIDType kNavMeshSettingsClassID = 196;

    struct LevelManagerFixture : SceneFixture
    {
        // A test may have destroyed some of these objects through the scene, so each ID is looked
        // up again and what is left, such as a rejected duplicate, is destroyed here.
        ~LevelManagerFixture() override
        {
            for (int instanceID : loaded)
            {
                if (Object* object = InstanceIDToObject(instanceID))
                    DestroySingleObject(object);
            }
        }

        // As a scene file leaves it: in the object table, in the awake queue.
        Object* Load(ClassIDType classID, AwakeFromLoadQueue& queue)
        {
            Object* object = Object::Produce(classID, 0, kMemBaseObject, kObjectCreationMainThread);
            object->Reset();
            // The ID is stored rather than the pointer, which would dangle once a scene destroys
            // its managers.
            loaded.push_back(object->GetInstanceID());
            queue.Add(*object);
            return object;
        }

        std::vector<int> loaded;
    };
}

SUITE(NorvoScene)
{
    TEST(Name_IsThePathsLastComponentWithoutExtension)
    {
        // In the third case only ".scene" is removed: "Forest.v2" keeps its inner dot. The second
        // has neither directory nor extension and passes through unchanged.
        const char* cases[][2] = {
            {"Assets/Levels/Forest.scene", "Forest"},
            {"Forest", "Forest"},
            {"Assets/Levels/Forest.v2.scene", "Forest.v2"},
            {"", ""},
        };
        for (const auto& test : cases)
        {
            NorvoScene scene(-2, test[0], "", NorvoGUID(), -1);
            CHECK_EQUAL(test[1], scene.GetName().c_str());
            CHECK_EQUAL(test[0], scene.GetPath().c_str());
            CHECK_EQUAL(NorvoScene::kNotLoaded, scene.GetLoadingState());
        }
    }

    TEST_FIXTURE(LevelManagerFixture, ExtractLevelGameManagers_KeepsTheFirstOfEachAndCreatesTheMissing)
    {
        AwakeFromLoadQueue queue(kMemTempAlloc);
        // Queue order decides the outcome: this one is added first and must win the slot over the
        // next.
        Object* firstRender = Load(kRenderSettingsClassID, queue);
        Object* secondRender = Load(kRenderSettingsClassID, queue);
        Object* sceneSettings = Load(kSceneSettingsClassID, queue);
        NorvoScene* scene = NewScene("Assets/Levels/Forest.scene");

        // Announced before the call, because the error is logged during the extraction.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Multiple managers are loaded of type: RenderSettings");
        scene->ExtractLevelGameManagers(queue);

        CHECK(scene->GetLevelGameManager(ManagerContext::kRenderSettings) == firstRender);
        CHECK(scene->GetLevelGameManager(ManagerContext::kSceneSettings) == sceneSettings);
        // Nothing in the queue has the class of these two slots, so their managers must come from
        // the second pass.
        for (int slot : {int(ManagerContext::kLightmapSettings), int(ManagerContext::kNavMeshSettings)})
        {
            Object* created = scene->GetLevelGameManager(slot);
            CHECK(created != nullptr);
            // A failed CHECK doesn't end the test, so the null pointer has to be skipped before it
            // is used below.
            if (created == nullptr)
                continue;
            CHECK_EQUAL(GetManagerContext().m_ManagerClassIDs[slot], created->GetClassID());
            CHECK_EQUAL(Object::ClassIDToString(created->GetClassID()), created->GetName());
        }
        CHECK_EQUAL(kNavMeshSettingsClassID, scene->GetLevelGameManager(ManagerContext::kNavMeshSettings)->GetClassID());
        CHECK_EQUAL("NavMeshSettings", scene->GetLevelGameManager(ManagerContext::kNavMeshSettings)->GetName());
        CHECK(scene->HasLevelGameManager(static_cast<GameManager*>(firstRender)));
        // The duplicate is still alive, but no slot refers to it.
        CHECK(!scene->HasLevelGameManager(static_cast<GameManager*>(secondRender)));

        // Only managers that exist go into the context.
        Object* contextBefore = GetManagerPtrFromContext(ManagerContext::kRenderSettings);
        scene->RegisterLevelGameManagersWithManagerContext();
        CHECK(GetManagerPtrFromContext(ManagerContext::kRenderSettings) == firstRender);

        const int navMeshID = scene->GetLevelGameManagerInstanceID(ManagerContext::kNavMeshSettings);
        const int sceneSettingsID = sceneSettings->GetInstanceID();
        scene->UnloadLevelGameManagers();
        CHECK(!IsAlive(navMeshID));
        CHECK(!IsAlive(sceneSettingsID));
        // Unloading reaches managers through the slots, so the rejected duplicate survives and is
        // left to the fixture.
        CHECK(IsAlive(secondRender->GetInstanceID()));
        CHECK(scene->GetLevelGameManager(ManagerContext::kRenderSettings) == nullptr);
        // A destroyed manager leaves its context slot.
        CHECK(GetManagerPtrFromContext(ManagerContext::kRenderSettings) == nullptr);
        // The context is shared beyond this test, so the entry saved before registering is put
        // back.
        SetManagerPtrInContext(ManagerContext::kRenderSettings, contextBefore);
    }

    TEST_FIXTURE(LevelManagerFixture, ExtractLevelGameManagers_AManagerThatIsGoneCountsAsEmpty)
    {
        NorvoScene* scene = NewScene("Level");
        scene->CreateLevelGameManagers();
        const int created = scene->GetLevelGameManagerInstanceID(ManagerContext::kRenderSettings);
        CHECK(created != 0);
        // Destroyed without telling the scene, whose slot still holds the old ID.
        DestroySingleObject(InstanceIDToObject(created));

        AwakeFromLoadQueue queue(kMemTempAlloc);
        scene->ExtractLevelGameManagers(queue);
        const int replaced = scene->GetLevelGameManagerInstanceID(ManagerContext::kRenderSettings);
        // The extraction zeroes the slots and finds the queue empty, so a new manager with a
        // different ID must appear.
        CHECK(replaced != 0 && replaced != created);
        CHECK(IsAlive(replaced));
    }

    TEST_FIXTURE(SceneFixture, Roots_JoinOnceAndClearingOrUnloadingEmptiesTheList)
    {
        NorvoScene* scene = NewScene("Level");
        NorvoScene* other = NewScene("Other");
        Transform* a = NewGameObject("a", nullptr, scene);
        Transform* b = NewGameObject("b", nullptr, scene);
        Transform* child = NewGameObject("c", a);
        CHECK_EQUAL("ab", RootNames(*scene));
        // The child isn't in the root list, which reads "ab", yet it reports the scene through its
        // parent. That is why clearing the roots below also leaves it without a scene.
        CHECK(child->GetScene() == scene);

        // Already a root elsewhere: it stays where it is.
        NorvoScene::AddRootToScene(*other, *b);
        CHECK_EQUAL("ab", RootNames(*scene));
        CHECK_EQUAL(0, other->GetRootCount());
        CHECK(b->GetScene() == scene);

        scene->ClearRoots();
        CHECK_EQUAL(0, scene->GetRootCount());
        for (Transform* transform : {a, b, child})
        {
            CHECK(IsAlive(IDOf(transform)));
            CHECK(transform->GetScene() == nullptr);
        }

        // Both can join now because clearing unlinked their nodes; the same call had no effect
        // while b was still linked.
        NorvoScene::AddRootToScene(*other, *a);
        NorvoScene::AddRootToScene(*other, *b);
        // Collected before the unload, after which the transforms can't be touched. The last entry
        // is the transform's own ID.
        const int ids[] = {IDOf(a), IDOf(b), IDOf(child), a->GetInstanceID()};
        other->UnloadSceneObjects();
        CHECK_EQUAL(0, other->GetRootCount());
        for (int id : ids)
            CHECK(!IsAlive(id));
    }
}
